#pragma once

class Connection;

// One transaction on a connection, the only way the program writes several statements as one: begun
// (BEGIN IMMEDIATE) when made, rolled back when it goes out of scope uncommitted, so that a failure
// anywhere between leaves nothing of it in the file.
class Transaction {
  public:
    explicit Transaction(Connection& db); // throws StoreError (busy, read-only, ...)
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws StoreError; the transaction is then still open and rolls back when the guard goes.
    void commit();

  private:
    Connection& m_db;
    bool m_committed = false;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
class Statement;

// A connection to one enciphered data file (SQLCipher), keyed with a password or a raw key. Statements are given in the
// program's dialect (see SqlDialect.h); values always travel as bound parameters.
class Connection {
  public:
    enum class OpenMode { Existing, Create };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `key` is what sqlite3_key takes: a password, or a raw key as x'<64 hex digits>' (no key
    // derivation). Throws StoreError with a Chinese message: missing file, wrong key, not a database.
    // An existing file is never replaced; Existing never creates one.
    void open(const QString& path, const QByteArray& key, OpenMode mode = OpenMode::Existing);
    void close();
    // Enciphers every page of the open file with `key` (PRAGMA rekey) in one transaction; the file
    // then opens with `key` only. Throws StoreError.
    void rekey(const QByteArray& key);
    // Copies the open database, as it stood at one moment, into the new file `path` enciphered with
    // `key` in the same page size (SQLite's online backup: this and other programs may go on writing
    // meanwhile). The copy is checked (quick_check) before it counts. Throws StoreError; a half-made
    // copy is removed.
    void backupTo(const QString& path, const QByteArray& key);
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    void execute(const QString& sql, const QVariantList& params = {});
    int changes() const;
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Runs `sql` as given (no dialect translation); used by the layer itself and the builder.
    void executeRaw(const QString& sql, const QVariantList& params = {});
    std::unique_ptr<Statement> prepare(const QString& sql);

    // How long a statement waits for another program's lock before it fails as busy (2 s unless set;
    // kept across opens).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    // The program's writes go through Transaction (store/Transaction.h); these are its steps, and what
    // a test uses to hold a lock as another program would.
    void begin();
    void commit();
    void rollback();

    // Called now and then while a statement of this connection runs (every few thousand steps of the
    // engine), so that a window can go on painting and show that it is working during a long one.
    // It must not use this connection. An empty function removes it; closing removes it too.
    void setProgressHandler(std::function<void()> handler);

    // Expires when this connection is closed or destroyed: cursors made on it check it before they
    // touch the file, so a cursor that outlives its connection fails with a StoreError, not a crash.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

  private:
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_busyTimeout = 2000;
    std::shared_ptr<const void> m_lifetime;
    std::function<void()> m_progress;
};

// A progress handler on a connection for as long as this object lives.
class ConnectionProgress {
  public:
    ConnectionProgress(Connection& connection, std::function<void()> handler) : m_connection(connection)
    {
        m_connection.setProgressHandler(std::move(handler));
    }
    ~ConnectionProgress() { m_connection.setProgressHandler({}); }
    ConnectionProgress(const ConnectionProgress&) = delete;
    ConnectionProgress& operator=(const ConnectionProgress&) = delete;

  private:
    Connection& m_connection;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <sqlcipher/sqlite3.h>
#include <utility>
#include <vector>

// The baseline of every benchmark: a SQLCipher file opened through the C API alone, as the store layer
// opens it (the key, then the file's page size, then the journal and cache the store sets), to run the
// same statements as the program with nothing of the program around them. Every failure throws
// StoreError with the engine's text.
class RawEngine {
  public:
    struct Options {
        // The file's page size; 0 tries 8192, then 1024, as the store does with a file it does not know.
        int pageSize = 8192;
        // Write-ahead log and synchronous=FULL: how the store opens a file it writes.
        bool durable = false;
        // The store's page cache in KiB (cache_size=-N); 0 keeps the engine's default.
        int cacheKiB = 0;
        // Reads the first page at once, so that the key derivation is paid here and not in what is
        // timed next. (A page size probe or a durable open reads it anyway.)
        bool deriveKeyNow = false;
    };

    RawEngine(const QString& file, const QByteArray& password, const Options& options);
    ~RawEngine();
    RawEngine(const RawEngine&) = delete;
    RawEngine& operator=(const RawEngine&) = delete;

    sqlite3* db() const { return m_db; }

    // One or more statements through sqlite3_exec.
    void exec(const QByteArray& sql);
    // A prepared statement the caller finalises.
    sqlite3_stmt* prepare(const QByteArray& sql);
    // Steps through every row; returns the first column of the last row (the count of a count).
    qint64 run(const QByteArray& sql);
    // Steps through every row reading every column as the cursor layer does; returns the row count.
    int readAll(const QByteArray& sql);
    // The first column of the first row with `parameter` bound to the one placeholder; -1 without a row.
    qint64 value(const QByteArray& sql, qint64 parameter);
    // One statement with its placeholders bound to `values` (texts as texts, everything else as integers).
    void update(const QByteArray& sql, const QVariantList& values = {});
    // (rowid, text) of every row of a two-column statement.
    std::vector<std::pair<qint64, QString>> rowsAndTexts(const QByteArray& sql);
    // The bytes of every column of the one row the statement finds for `rowid`.
    int rowColumns(const QByteArray& sql, qint64 rowid);

    // What readAll read, summed, so that no read can be left out as unused.
    qint64 sink() const { return m_sink; }

  private:
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    qint64 m_sink = 0;
};

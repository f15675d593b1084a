#pragma once
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class StoreError;

// The error of a failed engine call on `db`, worded by its cause and naming the database file.
StoreError engineError(sqlite3* db, int resultCode);

// One prepared SQLite statement. Finalized in the destructor; multi-statement text is refused.
class Statement {
  public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value); // 1-based
    void bindAll(const QVariantList& values);
    bool step(); // true while a row is ready
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    qint64 columnInt64(int i) const;

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;
class Statement;

enum class CursorKind {
    ForwardOnly, // read once, a snapshot
    Keyset,      // membership and order fixed at open; values re-read from the file on every move
    Static       // membership, order and values fixed at open (own writes are kept)
};

// A scrollable cursor over a table name or a "select ..." statement.
// Rows of a table name and of "select * from T", optionally followed by "where ..." and/or
// "order by ...", are updatable: writes go back to the file with one bound UPDATE keyed by rowid,
// durable when update() returns. Any other statement gives a read-only snapshot.
// A question bank kept in two tables (T and T_body, see BankSchema.h) shows as one: the columns of
// both in the bank's column order; a write goes to the table that holds each column.
class Recordset {
  public:
    Recordset(Connection& connection, const QString& source, CursorKind kind);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int recordCount() const { return int(m_rowids.size()); }
    bool bof() const { return m_index < 0 || m_rowids.empty(); }
    bool eof() const { return m_index >= recordCount() || m_rowids.empty(); }
    // 1-based position of the current record; -1 before the first, -3 after the last (as ADO).
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int position) const { return m_columns.value(position); }
    bool hasField(const QString& name) const;
    QVariant field(const QString& name) const;
    QVariant field(int position) const;

    // The rowid of the current record of an updatable cursor.
    qint64 rowid() const;
    // Reads the current record again from the file, for a write made past the cursor.
    void refresh();
    // The value of one column for every record, in the cursor's order (index 0 is the first record),
    // pending values of the current record included. Read in one pass over the rows instead of one
    // whole row per record: filling a session's answer key from `da` must not read every question text.
    std::vector<QVariant> columnValues(const QString& name) const;

    void setField(const QString& name, const QVariant& value);
    void setField(int position, const QVariant& value);
    bool isUpdatable() const { return !m_table.isEmpty(); }
    // Writes the pending field values of the current record.
    void update();
    void cancelUpdate() { m_pending.clear(); }
    // Writes pending field values, then lets go of the rows. The destructor writes them too, when
    // the connection is still open.
    void close();

  private:
    int columnIndex(const QString& name) const;
    void describeColumns(Connection& connection);
    void writePart(bool body, const QList<int>& columns, const QHash<int, QVariant>& values);
    const std::vector<QVariant>& currentRow() const;
    void requireCurrent() const;
    void leaveRecord();
    void requireConnection() const;

    Connection& m_connection;
    std::weak_ptr<const void> m_alive; // the connection's lifetime
    CursorKind m_kind;
    QString m_table; // base table when updatable
    QString m_body;  // its body table, when the bank keeps its texts there
    QString m_from;  // what the rows are read from: the table, or the table joined with its body
    QString m_rowid; // the rowid in m_from
    QString m_tail;  // the statement's "where ..."/"order by ..." in SQLite's dialect
    QStringList m_columns;
    QStringList m_columnSql;            // each column as m_from gives it
    std::vector<bool> m_inBody;         // each column, whether it lives in m_body
    QHash<QString, int> m_columnByName; // lower-case names
    std::vector<qint64> m_rowids;
    std::vector<std::vector<QVariant>> m_snapshot; // static and forward-only
    int m_index = -1;
    mutable std::unique_ptr<Statement> m_rowQuery; // keyset
    mutable std::vector<QVariant> m_cache;
    mutable int m_cacheIndex = -2;
    QHash<int, QVariant> m_pending;
};

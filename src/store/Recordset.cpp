#include "Recordset.h"
#include "Connection.h"
#include "SqlDialect.h"
#include "Statement.h"
#include "StoreError.h"

#include <QRegularExpression>
#include <exception>

Recordset::Recordset(Connection& connection, const QString& source, CursorKind kind)
    : m_connection(connection), m_alive(connection.lifetime()), m_kind(kind)
{
    requireConnection();
    QString tail;
    const QString trimmed = source.trimmed();
    if (isPlainSqlName(trimmed)) {
        m_table = trimmed;
    } else {
        // Only a plain filter and order may follow the table: a join or a grouping would make the
        // rowids below mean something else.
        static const QRegularExpression selectAll(
            QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)(\s+(?:where|order\s+by)\b.*|\s*)$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const auto m = selectAll.match(source);
        if (m.hasMatch()) {
            m_table = m.captured(1);
            tail = toSqliteDialect(m.captured(2));
        }
    }

    if (m_table.isEmpty()) {
        // Not updatable: keep a snapshot of whatever the statement returns.
        m_kind = CursorKind::Static;
        auto st = connection.prepare(toSqliteDialect(source));
        for (int i = 0; i < st->columnCount(); ++i)
            m_columns << st->columnName(i);
        qint64 n = 0;
        while (st->step()) {
            std::vector<QVariant> row(m_columns.size());
            for (int i = 0; i < int(row.size()); ++i)
                row[i] = st->column(i);
            m_snapshot.push_back(std::move(row));
            m_rowids.push_back(++n);
        }
    } else if (m_kind == CursorKind::Keyset) {
        auto st = connection.prepare(QStringLiteral("select rowid from ") + m_table + tail);
        while (st->step())
            m_rowids.push_back(st->columnInt64(0));
        m_rowQuery = connection.prepare(QStringLiteral("select * from ") + m_table + QStringLiteral(" where rowid=?"));
        for (int i = 0; i < m_rowQuery->columnCount(); ++i)
            m_columns << m_rowQuery->columnName(i);
    } else {
        auto st = connection.prepare(QStringLiteral("select rowid, * from ") + m_table + tail);
        for (int i = 1; i < st->columnCount(); ++i)
            m_columns << st->columnName(i);
        while (st->step()) {
            m_rowids.push_back(st->columnInt64(0));
            std::vector<QVariant> row(m_columns.size());
            for (int i = 0; i < int(row.size()); ++i)
                row[i] = st->column(i + 1);
            m_snapshot.push_back(std::move(row));
        }
    }
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnByName.insert(m_columns[i].toLower(), i);
    m_index = 0; // ADO opens on the first record (or BOF=EOF when empty)
}

Recordset::~Recordset()
{
    if (m_pending.isEmpty() || m_alive.expired())
        return;
    try {
        update();
    } catch (...) {
        // Nothing can be reported from here; callers that care call update() or close() first.
    }
}

void Recordset::requireConnection() const
{
    if (m_alive.expired())
        throw StoreError(QStringLiteral("数据库连接已经关闭，无法读写记录。"));
}

void Recordset::close()
{
    // The rows are let go even when the last write fails; the failure is reported after that.
    std::exception_ptr failed;
    try {
        leaveRecord();
    } catch (const StoreError&) {
        failed = std::current_exception();
    }
    m_pending.clear();
    m_rowQuery.reset();
    m_rowids.clear();
    m_snapshot.clear();
    m_cache.clear();
    m_cacheIndex = -2;
    m_index = -1;
    if (failed)
        std::rethrow_exception(failed);
}

int Recordset::absolutePosition() const
{
    if (m_rowids.empty() || m_index < 0)
        return -1;
    if (m_index >= recordCount())
        return -3;
    return m_index + 1;
}

// Every move writes what is pending and forgets the keyset row read last, so the record moved to
// is read afresh, even when it is the same one.
void Recordset::leaveRecord()
{
    if (!m_pending.isEmpty())
        update();
    m_cacheIndex = -2;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || position > recordCount())
        throw StoreError(QStringLiteral("记录位置超出范围。"));
    leaveRecord();
    m_index = position - 1;
}

void Recordset::moveFirst()
{
    leaveRecord();
    m_index = 0;
}

void Recordset::moveLast()
{
    leaveRecord();
    m_index = m_rowids.empty() ? 0 : recordCount() - 1;
}

void Recordset::moveNext()
{
    if (eof())
        throw StoreError(QStringLiteral("已经在最后一条记录之后。"));
    leaveRecord();
    ++m_index;
}

void Recordset::movePrevious()
{
    if (bof())
        throw StoreError(QStringLiteral("已经在第一条记录之前。"));
    leaveRecord();
    --m_index;
}

void Recordset::requireCurrent() const
{
    if (bof() || eof())
        throw StoreError(QStringLiteral("没有当前记录。"));
}

const std::vector<QVariant>& Recordset::currentRow() const
{
    requireCurrent();
    if (m_kind != CursorKind::Keyset)
        return m_snapshot[m_index];
    if (m_cacheIndex != m_index) {
        requireConnection();
        m_rowQuery->reset();
        m_rowQuery->bind(1, m_rowids[m_index]);
        m_cache.assign(m_columns.size(), QVariant());
        if (!m_rowQuery->step())
            throw StoreError(QStringLiteral("当前记录已被删除。"));
        for (int i = 0; i < int(m_cache.size()); ++i)
            m_cache[i] = m_rowQuery->column(i);
        m_rowQuery->reset();
        m_cacheIndex = m_index;
    }
    return m_cache;
}

int Recordset::columnIndex(const QString& name) const
{
    const auto it = m_columnByName.constFind(name.toLower());
    if (it == m_columnByName.cend())
        throw StoreError(QStringLiteral("数据表中没有“%1”这一列。").arg(name));
    return it.value();
}

bool Recordset::hasField(const QString& name) const
{
    return m_columnByName.contains(name.toLower());
}

QVariant Recordset::field(const QString& name) const
{
    return field(columnIndex(name));
}

QVariant Recordset::field(int position) const
{
    if (position < 0 || position >= fieldCount())
        throw StoreError(QStringLiteral("列位置超出范围。"));
    const auto p = m_pending.constFind(position);
    if (p != m_pending.cend())
        return p.value();
    return currentRow()[position];
}

qint64 Recordset::rowid() const
{
    if (!isUpdatable())
        throw StoreError(QStringLiteral("这个记录集不能修改。"));
    requireCurrent();
    return m_rowids[m_index];
}

void Recordset::refresh()
{
    if (!isUpdatable() || bof() || eof())
        return;
    if (m_kind == CursorKind::Keyset) {
        m_cacheIndex = -2;
        return;
    }
    requireConnection();
    auto st = m_connection.prepare(QStringLiteral("select * from ") + m_table + QStringLiteral(" where rowid=?"));
    st->bind(1, m_rowids[m_index]);
    if (!st->step())
        throw StoreError(QStringLiteral("当前记录已被删除。"));
    std::vector<QVariant>& row = m_snapshot[m_index];
    for (int i = 0; i < int(row.size()) && i < st->columnCount(); ++i)
        row[i] = st->column(i);
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    setField(columnIndex(name), value);
}

void Recordset::setField(int position, const QVariant& value)
{
    if (!isUpdatable())
        throw StoreError(QStringLiteral("这个记录集不能修改。"));
    if (position < 0 || position >= fieldCount())
        throw StoreError(QStringLiteral("列位置超出范围。"));
    requireCurrent();
    m_pending.insert(position, value);
}

void Recordset::update()
{
    if (m_pending.isEmpty())
        return;
    requireCurrent();
    requireConnection();
    QString sql = QStringLiteral("update ") + m_table + QStringLiteral(" set ");
    QVariantList params;
    bool first = true;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (!first)
            sql += u',';
        first = false;
        sql += u'"' + QString(m_columns[it.key()]).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\"=?");
        params << it.value();
    }
    sql += QStringLiteral(" where rowid=?");
    params << m_rowids[m_index];
    const auto pending = m_pending;
    m_pending.clear(); // a failed write is not retried on the next move
    m_connection.executeRaw(sql, params);
    if (m_connection.changes() == 0)
        throw StoreError(QStringLiteral("当前记录已被删除，修改没有保存。"));
    if (m_kind == CursorKind::Keyset) {
        m_cacheIndex = -2;
    } else {
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            m_snapshot[m_index][it.key()] = it.value();
    }
}

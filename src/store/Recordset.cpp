#include "store/Recordset.h"
#include "store/BankSchema.h"
#include "store/Columns.h"
#include "store/Connection.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QDir>
#include <QRegularExpression>
#include <exception>

namespace {

QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

Recordset::Recordset(Connection& connection, const QString& source, CursorKind kind)
    : m_connection(connection), m_alive(connection.lifetime()), m_kind(kind)
{
    requireConnection();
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
            m_tail = toSqliteDialect(m.captured(2));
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
    } else {
        describeColumns(connection);
        const QString columns = m_columnSql.join(u',');
        if (m_kind == CursorKind::Keyset) {
            auto st =
                connection.prepare(QStringLiteral("select ") + m_rowid + QStringLiteral(" from ") + m_from + m_tail);
            while (st->step())
                m_rowids.push_back(st->columnInt64(0));
            m_rowQuery = connection.prepare(QStringLiteral("select ") + columns + QStringLiteral(" from ") + m_from +
                                            QStringLiteral(" where ") + m_rowid + QStringLiteral("=?"));
        } else {
            auto st = connection.prepare(QStringLiteral("select ") + m_rowid + u',' + columns +
                                         QStringLiteral(" from ") + m_from + m_tail);
            while (st->step()) {
                m_rowids.push_back(st->columnInt64(0));
                std::vector<QVariant> row(m_columns.size());
                for (int i = 0; i < int(row.size()); ++i)
                    row[i] = st->column(i + 1);
                m_snapshot.push_back(std::move(row));
            }
        }
    }
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnByName.insert(m_columns[i].toLower(), i);
    m_index = 0; // ADO opens on the first record (or BOF=EOF when empty)
}

// The columns of an updatable cursor, and where each is read from. A bank with a body table shows
// the columns of both in the bank's order, then any others of the table and of the body; the key
// they share is not shown.
void Recordset::describeColumns(Connection& connection)
{
    const auto tableColumns = [&connection](const QString& table) {
        QStringList names;
        auto st = connection.prepare(QStringLiteral("PRAGMA table_info(") + quotedName(table) + u')');
        while (st->step())
            names << st->column(1).toString();
        if (names.isEmpty())
            throw StoreError(
                QStringLiteral("数据文件%1中没有数据表“%2”。").arg(QDir::toNativeSeparators(connection.path()), table));
        return names;
    };
    QStringList own = tableColumns(m_table);
    m_body = bodyTableOf(connection, m_table);
    // A bank of the split layout begins with the key its body table shares; without that table its
    // texts are gone, and a cursor would show empty questions.
    if (m_body.isEmpty() && own.value(0).compare(QLatin1String("qid"), Qt::CaseInsensitive) == 0)
        throw StoreError(
            QStringLiteral("%1\n题库“%2”存放题目正文的数据表“%3”不见了，这个题库无法使用。")
                .arg(storeFaultText(StoreFault::Damaged, connection.path()), m_table, bodyTableName(m_table)),
            StoreFault::Damaged);
    if (m_body.isEmpty()) {
        m_from = m_table;
        m_rowid = QStringLiteral("rowid");
        for (const QString& name : own) {
            m_columns << name;
            m_columnSql << quotedName(name);
            m_inBody.push_back(false);
        }
        return;
    }
    m_from = m_table + QStringLiteral(" left join ") + m_body + QStringLiteral(" on ") + m_body +
             QStringLiteral(".qid=") + m_table + QStringLiteral(".rowid");
    m_rowid = m_table + QStringLiteral(".rowid");
    QStringList body = tableColumns(m_body);
    const auto isKey = [](const QString& n) { return n.compare(QLatin1String("qid"), Qt::CaseInsensitive) == 0; };
    own.removeIf(isKey);
    body.removeIf(isKey);
    const auto take = [this](QStringList& from, const QString& table, const QString& name, bool inBody) {
        for (int i = 0; i < from.size(); ++i) {
            if (from[i].compare(name, Qt::CaseInsensitive) == 0) {
                m_columns << from[i];
                m_columnSql << table + u'.' + quotedName(from[i]);
                m_inBody.push_back(inBody);
                from.removeAt(i);
                return true;
            }
        }
        return false;
    };
    for (const QString& name : questionColumnNames())
        take(own, m_table, name, false) || take(body, m_body, name, true);
    while (!own.isEmpty())
        take(own, m_table, own.first(), false);
    while (!body.isEmpty())
        take(body, m_body, body.first(), true);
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
        throw StoreError(QStringLiteral("数据文件%1的数据表“%2”中没有“%3”这一列。")
                             .arg(QDir::toNativeSeparators(m_connection.path()),
                                  m_table.isEmpty() ? QStringLiteral("（查询结果）") : m_table, name));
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
    auto st = m_connection.prepare(QStringLiteral("select ") + m_columnSql.join(u',') + QStringLiteral(" from ") +
                                   m_from + QStringLiteral(" where ") + m_rowid + QStringLiteral("=?"));
    st->bind(1, m_rowids[m_index]);
    if (!st->step())
        throw StoreError(QStringLiteral("当前记录已被删除。"));
    std::vector<QVariant>& row = m_snapshot[m_index];
    for (int i = 0; i < int(row.size()) && i < st->columnCount(); ++i)
        row[i] = st->column(i);
}

std::vector<QVariant> Recordset::columnValues(const QString& name) const
{
    const int column = columnIndex(name);
    std::vector<QVariant> values(m_rowids.size());
    if (m_kind != CursorKind::Keyset) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = m_snapshot[i][column];
    } else if (!values.empty()) {
        requireConnection();
        // The cursor's own statement again, with that one column: when it meets the same rows in the
        // same order, one pass gives every value. Rows changed since the open are read one by one.
        auto st = m_connection.prepare(QStringLiteral("select ") + m_rowid + u',' + m_columnSql[column] +
                                       QStringLiteral(" from ") + m_from + m_tail);
        size_t n = 0;
        bool same = true;
        while (st->step()) {
            if (n == values.size() || st->columnInt64(0) != m_rowids[n]) {
                same = false;
                break;
            }
            values[n++] = st->column(1);
        }
        if (!same || n != values.size()) {
            auto one = m_connection.prepare(QStringLiteral("select ") + m_columnSql[column] + QStringLiteral(" from ") +
                                            m_from + QStringLiteral(" where ") + m_rowid + QStringLiteral("=?"));
            for (size_t i = 0; i < values.size(); ++i) {
                one->reset();
                one->bind(1, m_rowids[i]);
                values[i] = one->step() ? one->column(0) : QVariant();
            }
        }
    }
    if (!bof() && !eof()) {
        const auto p = m_pending.constFind(column);
        if (p != m_pending.cend())
            values[size_t(m_index)] = p.value();
    }
    return values;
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
    QList<int> own, body;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        (m_inBody[size_t(it.key())] ? body : own) << it.key();
    const auto pending = m_pending;
    m_pending.clear(); // a failed write is not retried on the next move
    if (own.isEmpty() || body.isEmpty()) {
        writePart(!body.isEmpty(), body.isEmpty() ? own : body, pending);
    } else {
        // A question's texts and its other columns are written together or not at all.
        m_connection.executeRaw(QStringLiteral("savepoint recordset_update"));
        try {
            writePart(false, own, pending);
            writePart(true, body, pending);
        } catch (...) {
            try {
                m_connection.executeRaw(QStringLiteral("rollback to recordset_update"));
                m_connection.executeRaw(QStringLiteral("release recordset_update"));
            } catch (const StoreError&) {
                // The write's own failure is the one to report.
            }
            throw;
        }
        m_connection.executeRaw(QStringLiteral("release recordset_update"));
    }
    if (m_kind == CursorKind::Keyset) {
        m_cacheIndex = -2;
    } else {
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            m_snapshot[m_index][it.key()] = it.value();
    }
}

// One bound UPDATE of the columns of one table, keyed by the record's rowid. A question without a
// body row (the texts read as null) gets one.
void Recordset::writePart(bool body, const QList<int>& columns, const QHash<int, QVariant>& values)
{
    const QString table = body ? m_body : m_table;
    QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ");
    QVariantList params;
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += u',';
        sql += quotedName(m_columns[columns[i]]) + QStringLiteral("=?");
        names << quotedName(m_columns[columns[i]]);
        params << values.value(columns[i]);
    }
    sql += body ? QStringLiteral(" where qid=?") : QStringLiteral(" where rowid=?");
    params << m_rowids[m_index];
    m_connection.executeRaw(sql, params);
    if (m_connection.changes() != 0)
        return;
    if (!body)
        throw StoreError(QStringLiteral("当前记录已被删除，修改没有保存。"));
    QStringList marks;
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList row{m_rowids[m_index]};
    row.append(params.mid(0, columns.size()));
    m_connection.executeRaw(QStringLiteral("insert into ") + table + QStringLiteral(" (qid,") + names.join(u',') +
                                QStringLiteral(") values (") + marks.join(u',') + u')',
                            row);
}

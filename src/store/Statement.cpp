#include "store/Statement.h"
#include "store/StoreError.h"

#include <QDir>
#include <sqlcipher/sqlite3.h>

static QString engineMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

StoreError engineError(sqlite3* db, int resultCode)
{
    const char* name = sqlite3_db_filename(db, "main");
    const QString file = name ? QString::fromUtf8(name) : QString();
    const int primary = resultCode & 0xff;
    const bool access =
        primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH || primary == SQLITE_IOERR;
    const bool writable = !access || fileAndFolderWritable(file);
    const QString why = engineMessage(db);
    const bool bare = primary == SQLITE_ERROR && why == QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR));
    return storeFaultError(classifyEngineFault(resultCode, true, writable, bare), file, why);
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        const QString why = engineMessage(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        if ((rc & 0xff) == SQLITE_ERROR && why != QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR))) {
            const char* name = sqlite3_db_filename(db, "main");
            const QString shown = QDir::toNativeSeparators(name ? QString::fromUtf8(name) : QString());
            // A sound file of another kind (score.dat in the place of test.dat) lacks the table.
            const QString noTable = QStringLiteral("no such table: ");
            if (why.startsWith(noTable))
                throw StoreError(QStringLiteral("数据文件中没有%1表，它不是本程序需要的那个数据文件，或者题库不全：%2")
                                     .arg(why.mid(noTable.size()), shown));
            throw StoreError(QStringLiteral("数据库语句无法执行（%1）：%2").arg(why, shown));
        }
        throw engineError(db, rc);
    }
    if (tail && *tail) {
        for (const char* p = tail; *p; ++p) {
            if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw StoreError(QStringLiteral("数据库语句只能有一条。"));
            }
        }
    }
    if (!m_stmt)
        throw StoreError(QStringLiteral("数据库语句为空。"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库参数无法绑定（%1）。").arg(engineMessage(m_db)));
}

void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const StoreError error = engineError(m_db, rc);
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

qint64 Statement::columnInt64(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return QVariant();
    }
}

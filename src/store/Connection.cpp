#include "Connection.h"
#include "SqlDialect.h"
#include "Statement.h"
#include "StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const QString& path, const QByteArray& password, OpenMode mode)
{
    close();
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (mode == OpenMode::Existing && !info.isFile())
        throw StoreError(QStringLiteral("找不到数据文件：%1").arg(shown));
    if (mode == OpenMode::Create && info.exists())
        throw StoreError(QStringLiteral("数据文件已经存在，不会覆盖：%1").arg(shown));

    const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("无法打开数据文件：%1").arg(shown));
    }
    rc = sqlite3_key(db, password.constData(), int(password.size()));
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("无法打开数据文件：%1").arg(shown));
    }
    m_db = db;
    m_path = path;
    try {
        // The key is only checked when the first page is read.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        executeRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        executeRaw(QStringLiteral("PRAGMA synchronous=FULL"));
        sqlite3_busy_timeout(m_db, 2000);
    } catch (const StoreError&) {
        close();
        throw StoreError(
            QStringLiteral("数据文件已损坏，或数据库密码与密钥文件不符：%1").arg(shown));
    }
}

void Connection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

std::unique_ptr<Statement> Connection::prepare(const QString& sql)
{
    if (!m_db)
        throw StoreError(QStringLiteral("数据库尚未打开。"));
    return std::make_unique<Statement>(m_db, sql);
}

void Connection::executeRaw(const QString& sql, const QVariantList& params)
{
    auto st = prepare(sql);
    st->bindAll(params);
    while (st->step()) {
    }
}

void Connection::execute(const QString& sql, const QVariantList& params)
{
    executeRaw(toSqliteDialect(sql), params);
}

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    auto st = prepare(toSqliteDialect(sql));
    st->bindAll(params);
    if (!st->step())
        return QVariant();
    return st->column(0);
}

void Connection::begin() { executeRaw(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { executeRaw(QStringLiteral("COMMIT")); }
void Connection::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        executeRaw(QStringLiteral("ROLLBACK"));
}

#include "RawEngine.h"
#include "store/StoreError.h"

#include <QFile>

RawEngine::RawEngine(const QString& file, const QByteArray& password, const Options& options)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_key(m_db, password.constData(), int(password.size())) != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        throw StoreError(QStringLiteral("raw open failed: %1").arg(file));
    }
    try {
        if (options.pageSize > 0) {
            exec("PRAGMA cipher_page_size=" + QByteArray::number(options.pageSize));
            if (options.deriveKeyNow)
                exec("select count(*) from sqlite_master");
        } else {
            for (const int size : {8192, 1024}) {
                exec("PRAGMA cipher_page_size=" + QByteArray::number(size));
                if (sqlite3_exec(m_db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
                    break;
            }
        }
        if (options.durable)
            exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
        if (options.cacheKiB > 0)
            exec("PRAGMA cache_size=-" + QByteArray::number(options.cacheKiB));
    } catch (...) {
        sqlite3_close_v2(m_db);
        throw;
    }
}

RawEngine::~RawEngine()
{
    sqlite3_close_v2(m_db);
}

void RawEngine::fail() const
{
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void RawEngine::exec(const QByteArray& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString why = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw StoreError(why);
    }
}

sqlite3_stmt* RawEngine::prepare(const QByteArray& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        fail();
    return st;
}

qint64 RawEngine::run(const QByteArray& sql)
{
    sqlite3_stmt* st = prepare(sql);
    qint64 v = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail();
    return v;
}

int RawEngine::readAll(const QByteArray& sql)
{
    sqlite3_stmt* st = prepare(sql);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                m_sink += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                m_sink += qint64(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                break;
            default:
                m_sink += sqlite3_column_blob(st, c) != nullptr;
                m_sink += sqlite3_column_bytes(st, c);
            }
        }
    }
    sqlite3_finalize(st);
    return rows;
}

qint64 RawEngine::value(const QByteArray& sql, qint64 parameter)
{
    sqlite3_stmt* st = prepare(sql);
    sqlite3_bind_int64(st, 1, parameter);
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

void RawEngine::update(const QByteArray& sql, const QVariantList& values)
{
    sqlite3_stmt* st = prepare(sql);
    int i = 1;
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, i++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i++, v.toLongLong());
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail();
}

std::vector<std::pair<qint64, QString>> RawEngine::rowsAndTexts(const QByteArray& sql)
{
    sqlite3_stmt* st = prepare(sql);
    std::vector<std::pair<qint64, QString>> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(st, 0),
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return rows;
}

int RawEngine::rowColumns(const QByteArray& sql, qint64 rowid)
{
    sqlite3_stmt* st = prepare(sql);
    sqlite3_bind_int64(st, 1, rowid);
    int bytes = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            bytes += sqlite3_column_bytes(st, i);
    sqlite3_finalize(st);
    return bytes;
}

#include "store/Connection.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>
#include <sqlcipher/sqlite3.h>

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& path, const QByteArray& key, OpenMode mode)
{
    close();
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(file);
    if (mode == OpenMode::Existing && !info.exists())
        throw storeFaultError(StoreFault::Missing, file);
    if (mode == OpenMode::Existing && !info.isFile())
        throw storeFaultError(StoreFault::CannotOpen, file, QStringLiteral("不是一个文件"));
    if (mode == OpenMode::Create && info.exists())
        throw StoreError(QStringLiteral("数据文件已经存在，不会覆盖：%1").arg(shown));
    // SQLCipher leaves a file keyed with nothing unencrypted: never make or read one.
    if (key.isEmpty())
        throw StoreError(QStringLiteral("数据库密码为空，无法打开数据文件：%1").arg(shown));
    // SQLite takes an empty (or one-byte) file for a new database and would write one into it.
    // Every real data file holds at least one whole page (512 bytes at the least), so a shorter
    // one is a damaged file, and it must stay as it is.
    if (mode == OpenMode::Existing && info.size() < 512)
        throw storeFaultError(StoreFault::Damaged, file);

    const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    // Question rows take 2 to 3 KB. In SQLCipher's default 1 KB pages each row spills over into three
    // overflow pages, and every page is deciphered or enciphered (with its own HMAC) on its own, so
    // reading or rewriting rows cost four page transforms each; 8 KB pages hold two or three whole
    // rows. A file made with the 1 KB pages of earlier builds is still read in its own page size.
    const int pageSizes[] = {8192, 1024};
    for (int attempt = 0;; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_key(db, key.constData(), int(key.size()));
        if (rc == SQLITE_OK) {
            // Part of the file's format: set before its first page is read.
            const QByteArray pageSize = "PRAGMA cipher_page_size=" + QByteArray::number(pageSizes[attempt]);
            rc = sqlite3_exec(db, pageSize.constData(), nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, m_busyTimeout);
            // The key is only checked when the first page is read; nothing is written before that.
            rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
            // The engine opens a file the system will not let it write read-only, without a word;
            // every judgement and score would then fail later. Said now, by its cause.
            sqlite3_close(db);
            throw storeFaultError(StoreFault::ReadOnly, file);
        }
        if (rc == SQLITE_OK) {
            m_db = db;
            m_path = path;
            break;
        }
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        // A key that does not read the first page may still read it in the other page size.
        if ((rc & 0xff) == SQLITE_NOTADB && mode == OpenMode::Existing && attempt + 1 < int(std::size(pageSizes)))
            continue;
        const bool writable = fileAndFolderWritable(file);
        throw storeFaultError(classifyEngineFault(rc, false, writable), file, why);
    }
    try {
        executeRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        executeRaw(QStringLiteral("PRAGMA synchronous=FULL"));
        // Pages are deciphered when they enter the cache. The default 2 MB does not hold the counting
        // index of a large bank, nor the pages a session's flagging rewrites, which would then be
        // spilled to the journal and written again; 32 MB (an upper bound, used only as needed) does.
        executeRaw(QStringLiteral("PRAGMA cache_size=-32768"));
        // The log keeps the size it once reached; after a checkpoint has emptied it, a large one
        // (a whole bank flagged in a file of an earlier layout) is cut back to 4 MB.
        executeRaw(QStringLiteral("PRAGMA journal_size_limit=4194304"));
    } catch (const StoreError&) {
        close();
        throw;
    }
    m_lifetime = std::make_shared<const bool>(true);
}

void Connection::close()
{
    m_lifetime.reset();
    m_progress = nullptr;
    if (m_db) {
        // v2: a cursor still holding a statement keeps the handle alive until it lets go.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

void Connection::rekey(const QByteArray& key)
{
    if (!m_db)
        throw StoreError(QStringLiteral("数据库尚未打开。"));
    if (key.isEmpty())
        throw StoreError(QStringLiteral("新的数据库密钥为空，无法改换：%1").arg(QDir::toNativeSeparators(m_path)));
    const int rc = sqlite3_rekey(m_db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        const QString file = QFileInfo(m_path).absoluteFilePath();
        throw storeFaultError(classifyEngineFault(rc, true, fileAndFolderWritable(file)), file,
                              QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

void Connection::backupTo(const QString& path, const QByteArray& key)
{
    if (!m_db)
        throw StoreError(QStringLiteral("数据库尚未打开。"));
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(file))
        throw StoreError(QStringLiteral("数据文件已经存在，不会覆盖：%1").arg(QDir::toNativeSeparators(file)));
    if (key.isEmpty())
        throw StoreError(QStringLiteral("数据库密码为空，无法打开数据文件：%1").arg(QDir::toNativeSeparators(file)));
    const int pageSize = scalar(QStringLiteral("PRAGMA page_size")).toInt();
    sqlite3* to = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(to, key.constData(), int(key.size()));
    if (rc == SQLITE_OK) {
        const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
        rc = sqlite3_exec(to, pragma.constData(), nullptr, nullptr, nullptr);
    }
    QString why;
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(to, "main", m_db, "main");
        if (!b) {
            rc = sqlite3_errcode(to);
        } else {
            // Whole in one step: one read snapshot of this file, never a mix of two moments.
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finished = sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
    }
    if (rc != SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errmsg(to ? to : m_db));
    sqlite3_close(to);
    if (rc == SQLITE_OK) {
        try {
            Connection check;
            check.open(file, key);
            const QString verdict = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
            if (verdict != QLatin1String("ok"))
                throw storeFaultError(StoreFault::Damaged, file, verdict);
            return;
        } catch (const StoreError&) {
            QFile::remove(file);
            throw;
        }
    }
    QFile::remove(file);
    throw storeFaultError(classifyEngineFault(rc, false, fileAndFolderWritable(file)), file, why);
}

namespace {
int callProgress(void* handler)
{
    // Nothing may unwind through the engine; the statement goes on whatever the handler does.
    try {
        (*static_cast<std::function<void()>*>(handler))();
    } catch (...) {
    }
    return 0; // never interrupts the statement
}
} // namespace

void Connection::setProgressHandler(std::function<void()> handler)
{
    m_progress = std::move(handler);
    if (!m_db)
        return;
    if (m_progress)
        sqlite3_progress_handler(m_db, 4000, &callProgress, &m_progress);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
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

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    auto st = prepare(toSqliteDialect(sql));
    st->bindAll(params);
    if (!st->step())
        return QVariant();
    return st->column(0);
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

void Connection::begin()
{
    executeRaw(QStringLiteral("BEGIN IMMEDIATE"));
}
void Connection::commit()
{
    executeRaw(QStringLiteral("COMMIT"));
}
// Called while a failure is on its way out, and that failure is the one to report: a rollback the
// file refuses throws nothing over it. Nothing of the transaction stays either way: the engine drops
// an unfinished transaction when it cannot go on, and an uncommitted one never reaches the file.
void Connection::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

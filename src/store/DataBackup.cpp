#include "store/DataBackup.h"
#include "store/BackupRetention.h"
#include "store/Connection.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString nameFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString unfinishedSuffix = QStringLiteral(".part");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The file opens with the key and the engine finds nothing wrong in it.
void checkOpens(const QString& path, const StoreKeys& keys)
{
    Connection c;
    c.open(path, keys.databaseKey);
    const QString verdict = c.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw storeFaultError(StoreFault::Damaged, QFileInfo(path).absoluteFilePath(), verdict);
}

} // namespace

QString backupsFolder(const QString& dataDir)
{
    return QDir(dataDir).filePath(backupFolderName());
}

QString backupFolderNameFor(const QDateTime& takenAt)
{
    return takenAt.toString(nameFormat);
}

std::optional<QDateTime> backupTimeOf(const QString& folderName)
{
    const QDateTime t = QDateTime::fromString(folderName, nameFormat);
    if (!t.isValid() || t.toString(nameFormat) != folderName)
        return std::nullopt;
    return t;
}

QVector<DataBackup> listBackups(const QString& dataDir)
{
    QVector<DataBackup> found;
    const QDir dir(backupsFolder(dataDir));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const auto t = backupTimeOf(name))
            found.append({dir.filePath(name), *t});
    std::sort(found.begin(), found.end(),
              [](const DataBackup& a, const DataBackup& b) { return a.takenAt > b.takenAt; });
    return found;
}

DataBackup makeBackup(const QString& dataDir, const StoreKeys& keys, const QDateTime& now)
{
    const QString root = backupsFolder(dataDir);
    const QString name = backupFolderNameFor(now);
    const QString finished = QDir(root).filePath(name);
    const QString unfinished = finished + unfinishedSuffix;
    if (QFileInfo::exists(finished))
        throw StoreError(QStringLiteral("备份文件夹已经存在，不会覆盖：%1").arg(shown(finished)));
    QDir(unfinished).removeRecursively(); // left by a copy that was stopped
    if (!QDir().mkpath(unfinished))
        throw StoreError(QStringLiteral("无法建立备份文件夹：%1").arg(shown(unfinished)));
    try {
        for (const QString& file : {bankFileName(), scoreFileName()}) {
            Connection source;
            source.open(QDir(dataDir).filePath(file), keys.databaseKey);
            source.backupTo(QDir(unfinished).filePath(file), keys.databaseKey);
        }
        if (!QDir().rename(unfinished, finished))
            throw StoreError(QStringLiteral("备份文件夹无法改名：%1").arg(shown(unfinished)));
    } catch (const StoreError&) {
        QDir(unfinished).removeRecursively();
        throw;
    }
    return {finished, now};
}

QStringList pruneBackups(const QString& dataDir)
{
    const QVector<DataBackup> all = listBackups(dataDir);
    QVector<QDateTime> times;
    for (const DataBackup& b : all)
        times << b.takenAt;
    const QVector<QDateTime> kept = BackupRetention::keep(times);
    QStringList removed;
    for (const DataBackup& b : all) {
        if (kept.contains(b.takenAt))
            continue;
        if (QDir(b.folder).removeRecursively())
            removed << b.folder;
    }
    const QDir root(backupsFolder(dataDir));
    for (const QString& name : root.entryList({QLatin1Char('*') + unfinishedSuffix}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (backupTimeOf(name.chopped(unfinishedSuffix.size())) && QDir(root.filePath(name)).removeRecursively())
            removed << root.filePath(name);
    return removed;
}

std::optional<StoreError> damagedDataFile(const QString& path, const StoreKeys& keys)
{
    try {
        Connection c;
        c.open(path, keys.databaseKey);
        return std::nullopt;
    } catch (const StoreError& e) {
        switch (e.fault()) {
        case StoreFault::Missing:
        case StoreFault::Damaged:
        case StoreFault::NotADataFile:
            return e;
        default:
            return std::nullopt;
        }
    }
}

std::optional<DataBackup> newestBackupThatOpens(const QString& dataDir, const QString& fileName, const StoreKeys& keys)
{
    for (const DataBackup& b : listBackups(dataDir)) {
        try {
            checkOpens(QDir(b.folder).filePath(fileName), keys);
            return b;
        } catch (const StoreError&) {
        }
    }
    return std::nullopt;
}

QString restoreDataFile(const QString& backupFolder, const QString& dataDir, const QString& fileName,
                        const StoreKeys& keys, const QString& keptAs, const QDateTime& now)
{
    const QString copy = QDir(backupFolder).filePath(fileName);
    const QString target = QDir(dataDir).filePath(fileName);
    const QString incoming = target + QStringLiteral(".restoring");
    checkOpens(copy, keys);
    QFile::remove(incoming);
    if (!QFile::copy(copy, incoming))
        throw StoreError(QStringLiteral("备份无法复制到数据文件夹：%1").arg(shown(target)));
    try {
        checkOpens(incoming, keys);
    } catch (const StoreError&) {
        QFile::remove(incoming);
        throw;
    }
    // The present file goes aside whole, with the log files that belong to it: a log left beside the
    // restored file would be played into it.
    const QString stem = QFileInfo(fileName).completeBaseName();
    const QString kept = QStringLiteral("%1-%2-%3.dat").arg(stem, keptAs, now.toString(nameFormat));
    QString keptName;
    QStringList moved;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = target + suffix;
        if (!QFileInfo::exists(from))
            continue;
        const QString to = QDir(dataDir).filePath(kept + suffix);
        if (!QFile::rename(from, to)) {
            for (const QString& back : moved)
                QFile::rename(QDir(dataDir).filePath(kept + back), target + back);
            QFile::remove(incoming);
            throw StoreError(QStringLiteral("数据文件无法改名保留：%1").arg(shown(from)));
        }
        moved << suffix;
        if (suffix.isEmpty())
            keptName = kept;
    }
    if (!QFile::rename(incoming, target)) {
        for (const QString& back : moved)
            QFile::rename(QDir(dataDir).filePath(kept + back), target + back);
        QFile::remove(incoming);
        throw StoreError(QStringLiteral("恢复的数据文件无法放到原处：%1").arg(shown(target)));
    }
    return keptName;
}

#include "BackupRestore.h"
#include "BuildError.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/StoreContext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

BackupRestoreResult restoreBackup(const QString& backupDir, const QString& dataDir)
{
    const QString shownBackup = QDir::toNativeSeparators(QFileInfo(backupDir).absoluteFilePath());
    if (!QFileInfo(backupDir).isDir())
        throw BuildError(QStringLiteral("找不到备份文件夹：%1").arg(shownBackup));
    const StoreKeys keys = loadFolderKeys(dataDir);
    if (!keys.upgradedDatabaseKey.isEmpty())
        throw BuildError(QStringLiteral("数据文件夹的转换（upgrade）尚未完成，请先再运行一次 upgrade：%1")
                             .arg(QDir::toNativeSeparators(dataDir)));
    // The program must not have the files open while they are replaced; held until the end, so that it
    // cannot start meanwhile either.
    QLockFile running(QDir(dataDir).filePath(runLockFileName()));
    running.setStaleLockTime(0);
    if (!running.tryLock(0) && running.error() == QLockFile::LockFailedError)
        throw BuildError(QStringLiteral("练习程序正在使用这个数据文件夹，请先退出程序再恢复：%1")
                             .arg(QDir::toNativeSeparators(dataDir)));

    const QStringList files{bankFileName(), scoreFileName()};
    // Both copies must open with this folder's key before either file is touched.
    for (const QString& name : files) {
        const QString copy = QDir(backupDir).filePath(name);
        if (!QFileInfo::exists(copy))
            throw BuildError(QStringLiteral("备份文件夹中没有 %1：%2").arg(name, shownBackup));
        if (const auto fault = damagedDataFile(copy, keys))
            throw BuildError(QStringLiteral("备份中的 %1 无法用这个数据文件夹的密钥文件打开（%2），没有恢复。")
                                 .arg(name, fault->message()));
    }
    BackupRestoreResult result;
    const auto taken = backupTimeOf(QFileInfo(backupDir).fileName());
    result.takenAt = taken ? taken->toString(QStringLiteral("yyyy年M月d日 HH:mm")) : QFileInfo(backupDir).fileName();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& name : files) {
        const QString kept = restoreDataFile(backupDir, dataDir, name, keys, QStringLiteral("before-restore"), now);
        if (!kept.isEmpty())
            result.keptFiles << kept;
    }
    return result;
}

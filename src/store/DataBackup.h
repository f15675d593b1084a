#pragma once
#include "store/KeyFile.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Copies of a data folder's two databases, kept in its folder "backup" (backupFolderName()), one folder
// per copy named by the time it was taken ("2026-12-13_16-35-12") holding test.dat and score.dat. The
// copies are enciphered with the folder's key like the files they copy: they open only with the
// folder's key file, which is never copied beside them.
struct DataBackup {
    QString folder;
    QDateTime takenAt;
};

QString backupsFolder(const QString& dataDir);
QString backupFolderNameFor(const QDateTime& takenAt);
// The time a backup folder's name stands for; nothing for any other name.
std::optional<QDateTime> backupTimeOf(const QString& folderName);
// The finished backups of the data folder, newest first.
QVector<DataBackup> listBackups(const QString& dataDir);

// Copies test.dat and score.dat, each as it stood at one moment (SQLite's online backup; the program
// may go on writing meanwhile), into a new backup folder; the folder gets its name only when both
// copies are in and checked. Throws StoreError naming the file and the cause.
DataBackup makeBackup(const QString& dataDir, const StoreKeys& keys, const QDateTime& now);
// Removes the backups the rule (BackupRetention) does not keep, and copies left unfinished. Returns
// the folders removed.
QStringList pruneBackups(const QString& dataDir);

// Why the data file cannot be used as it is, when it is missing or damaged (not when it is locked,
// read-only or anything a copy would not mend). Nothing when it opens.
std::optional<StoreError> damagedDataFile(const QString& path, const StoreKeys& keys);
// The newest backup whose copy of `fileName` (test.dat or score.dat) opens with `keys` and passes the
// engine's quick check.
std::optional<DataBackup> newestBackupThatOpens(const QString& dataDir, const QString& fileName, const StoreKeys& keys);
// Puts the copy of `fileName` in `backupFolder` in place of the data folder's file. The copy is checked
// with the folder's key first; the file it replaces (with its log files) is kept beside it as
// "<name>-<keptAs>-<time>.dat", nothing is deleted. Returns that name, or "" when there was no file.
// Throws StoreError; the data folder is then as it was.
QString restoreDataFile(const QString& backupFolder, const QString& dataDir, const QString& fileName,
                        const StoreKeys& keys, const QString& keptAs, const QDateTime& now);

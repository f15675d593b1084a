#pragma once
#include <QString>
#include <QStringList>

// `bankbuilder restore BACKUP DATA`: puts the two data files of an automatic backup folder (one under
// DATA/backup, or a copy of one elsewhere) in place of DATA's. Both copies are checked with DATA's key
// file first; the files they replace are kept beside them as "<name>-before-restore-<time>.dat". Refused
// while the program runs on DATA. Throws StoreError or BuildError; DATA is then as it was.
struct BackupRestoreResult {
    QString takenAt;       // the backup's date and time as shown, or its folder name
    QStringList keptFiles; // the files replaced, as kept
};
BackupRestoreResult restoreBackup(const QString& backupDir, const QString& dataDir);

#include "store/DataLocation.h"
#include "store/DataFiles.h"
#include "store/KeyFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DataFolderChoice chooseDataFolder(const QString& programDir, const QString& envValue, const QString& userDataDir)
{
    if (!envValue.isEmpty())
        return {envValue, DataFolderKind::Named, false};
    // Whatever is there beside the program is taken, as always: a file in its place, or a folder
    // without a key, is told by the start-up as such.
    const QString beside = QDir(programDir).filePath(QStringLiteral("data"));
    if (QFileInfo::exists(beside))
        return {beside, DataFolderKind::BesideProgram, false};
    // Any one of the files means the learner has data here, whole or not: nothing is made over it.
    const QDir user(userDataDir);
    bool empty = true;
    for (const QString& name : {bankFileName(), scoreFileName(), keyFileName()})
        empty = empty && !QFileInfo::exists(user.filePath(name));
    return {userDataDir, DataFolderKind::User, empty};
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/caikuai-drill/data");
}

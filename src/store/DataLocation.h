#pragma once
#include <QString>

// Where the program keeps its data, in this order:
//  1. the folder named by DRILL_DATA_DIR, when that is set (test runs and measurements), as it is;
//  2. the folder "data" beside the program, when there is one (the install of ./run.sh);
//  3. the learner's own data folder (userDataFolder()), as for the packaged program in /usr/bin.
//     When it holds no data file and no key file yet, this is the first start: the demo data are to
//     be made there.
enum class DataFolderKind { Named, BesideProgram, User };

struct DataFolderChoice {
    QString folder;
    DataFolderKind kind = DataFolderKind::Named;
    bool makeDemo = false; // only for the learner's own folder
};

// `envValue` is the value of DRILL_DATA_DIR (empty when unset). Looks only at what is in the folders;
// makes nothing.
DataFolderChoice chooseDataFolder(const QString& programDir, const QString& envValue, const QString& userDataDir);

// ~/.local/share/caikuai-drill/data, or caikuai-drill/data under $XDG_DATA_HOME when that is set.
QString userDataFolder();

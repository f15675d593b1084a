#pragma once
#include <QString>

// The names of the files a data folder holds, for the program and the bank builder alike (the key
// file's name is keyFileName() in store/KeyFile.h).
QString bankFileName();      // "test.dat": question banks, chapter list, statistics, marks
QString scoreFileName();     // "score.dat": settings record and score history
QString wrongToneFileName(); // "mc1.wav"
QString rightToneFileName(); // "mc2.wav"
QString runLockFileName();   // "drill.lock": held by the program running on the folder
QString backupFolderName();  // "backup": the automatic copies of test.dat and score.dat

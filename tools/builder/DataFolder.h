#pragma once
#include "SourceModel.h"
#include "store/DataFiles.h"
#include "store/KeyFile.h"

// Writes test.dat, score.dat and the key file into `dataDir` (created when missing), and the two
// prompt tones where there are none (or all of them with `overwrite`). Validates first and throws
// BuildError listing every problem. Refuses to replace an existing data file unless `overwrite`, and
// a data file whose journal is still there (the program is using it, or was stopped in a crash).
// An empty score table is created beside regid. Nothing is left half written: the files are made
// under temporary names and put in place one by one when all are complete.
void writeDataFolder(const SourceSet& set, const QString& dataDir, const StoreKeys& keys, bool overwrite = false);

// Reads a built data folder back into the readable form (statistics and marks included). Throws
// StoreError when a file is missing, damaged or does not match the key file.
SourceSet readDataFolder(const QString& dataDir);

// Moves every bank of test.dat that still keeps its texts in the bank table itself (the layout of
// earlier builds) into the bank table and its body table, keeping every value. The work is done on a
// copy, compacted and checked; it then takes the place of test.dat, and the file as it was is kept
// beside it as test-before-upgrade.dat. Returns the banks moved (none when all were moved already,
// and then nothing is written). Throws StoreError or BuildError (a file in use, damaged or not
// matching the key file, a backup of an earlier upgrade still there, a bank with a column this
// program does not know); test.dat is then as it was.
QStringList upgradeDataFolder(const QString& dataDir);

// Writes a whole file in one step; throws BuildError naming the file and the cause.
void writeFileBytes(const QString& path, const QByteArray& bytes);

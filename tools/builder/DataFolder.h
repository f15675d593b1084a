#pragma once
#include "SourceModel.h"
#include "store/DataFiles.h"
#include "store/KeyFile.h"

#include <functional>

// Writes test.dat, score.dat and the key file into `dataDir` (created when missing), both files keyed
// with `keys` (a raw key from generateStoreKeys, or the password of a reused earlier key file), and the two
// prompt tones where there are none (or all of them with `overwrite`). Validates first and throws
// BuildError listing every problem. Refuses to replace an existing data file unless `overwrite`, and
// a data file whose journal is still there (the program is using it, or was stopped in a crash).
// An empty score table is created beside regid. Nothing is left half written: the files are made
// under temporary names and put in place one by one when all are complete.
void writeDataFolder(const SourceSet& set, const QString& dataDir, const StoreKeys& keys, bool overwrite = false);

// Reads a built data folder back into the readable form (statistics and marks included). Throws
// StoreError when a file is missing, damaged or does not match the key file.
SourceSet readDataFolder(const QString& dataDir);

// The steps of upgradeDataFolder, in order; a step that has nothing to do is left out.
enum class UpgradeStep {
    BankCopied,  // test.dat copied to a working name
    BankReady,   // the copy converted, compacted, re-keyed and checked with the new key
    ScoreReady,  // score.dat copied, re-keyed and checked with the new key
    KeyStaged,   // the new key file written whole as drill.key.new beside drill.key
    BankPlaced,  // test.dat kept as test-before-upgrade.dat, the copy put in its place
    ScorePlaced, // score.dat kept as score-before-upgrade.dat, the copy put in its place
    KeyKept,     // drill.key kept as drill-before-upgrade.key
    KeyPlaced    // drill.key.new put in the place of drill.key: the upgrade is done
};

struct UpgradeResult {
    QStringList movedBanks; // banks moved into the present layout
    bool rekeyed = false;   // the files moved from a password to a raw key
    QStringList keptFiles;  // the files as they were, kept beside the new ones (names)
    bool nothingToDo() const { return movedBanks.isEmpty() && !rekeyed && keptFiles.isEmpty(); }
};

// Brings a data folder of an earlier build to the present one, with the program closed:
// - every bank of test.dat that still keeps its texts in the bank table itself (the layout of earlier
//   builds) is moved into the bank table and its body table, keeping every value, and compacted;
// - test.dat and score.dat keyed with a password are re-keyed to a fresh raw key (same alphabets).
// The work is done on copies, each checked with the new key; only when both are ready is the new key
// file written whole as drill.key.new, then each copy takes the place of its file (the file as it was
// kept beside it as test-before-upgrade.dat / score-before-upgrade.dat), and last drill.key is kept as
// drill-before-upgrade.key and drill.key.new renamed to drill.key. Stopped at any moment, the folder
// opens: while drill.key.new is there each file opens with one of the two keys (loadFolderKeys), and
// running the upgrade again finishes it. Throws StoreError or BuildError (a file in use, damaged or
// not matching the key file, a backup of an earlier upgrade still there, a bank with a column this
// program does not know); the folder is then as it was. `afterStep`, for tests, runs after each step.
UpgradeResult upgradeDataFolder(const QString& dataDir, const std::function<void(UpgradeStep)>& afterStep = {});

// Writes a whole file in one step; throws BuildError naming the file and the cause.
void writeFileBytes(const QString& path, const QByteArray& bytes);

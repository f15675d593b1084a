#pragma once
#include <QByteArray>
#include <QString>

// The secrets of one installation: the key of test.dat and score.dat and the two cipher alphabets.
// They live in the key file "drill.key" in the data folder, written by the bank builder with the
// databases, readable by its owner only. Never logged or shown.
struct StoreKeys {
    // Password: a 16-character password, stretched by SQLCipher's key derivation (PBKDF2, 64,000
    // rounds, 35-45 ms at every open); folders made by earlier builds. Raw: 32 random bytes used as
    // the cipher key itself. Stretching a random secret nobody types buys nothing, so a raw key opens
    // a file without the derivation.
    enum class Kind { Password, Raw };
    Kind kind = Kind::Password;
    // What sqlite3_key is given: the password, or a raw key as x'<64 hex digits>'.
    QByteArray databaseKey;
    QString bankAlphabet;     // 62 ASCII letters and digits, split into four pieces in the file
    QString settingsAlphabet; // 62 ASCII letters and digits
    // Set only while an upgrade to a raw key stopped between its steps (see upgradedKeyFileName):
    // the raw key that test.dat and score.dat may each have already. Tried before databaseKey.
    QByteArray upgradedDatabaseKey;
};

QString keyFileName();
// The key file an upgrade to a raw key writes beside drill.key before it puts the re-keyed data files
// in place; it becomes drill.key when both are. Found beside drill.key, the upgrade stopped between
// its steps: each data file opens with one of the two keys (StoreKeys::upgradedDatabaseKey).
QString upgradedKeyFileName();

// Throws StoreError with a Chinese message naming the file and the cause when the file is missing,
// unreadable or damaged (not a key file, a key of the wrong length, an alphabet that is not one).
StoreKeys loadStoreKeys(const QString& path);
// Writes the file with owner-only permissions, in one step (a reader finds the old file or the new
// one). Refuses to replace an existing file unless `overwrite`. A password key file is written as
// earlier builds wrote it, so that they still read it.
void saveStoreKeys(const QString& path, const StoreKeys& keys, bool overwrite = false);
// Fresh random secrets for a new installation: 32 bytes from the system's random source for a raw key.
StoreKeys generateStoreKeys(StoreKeys::Kind kind = StoreKeys::Kind::Raw);
// A raw key of 32 bytes in the form sqlite3_key takes; empty unless `bytes` has 32.
QByteArray rawDatabaseKey(const QByteArray& bytes);
// Why `keys` cannot key a data file ("" when they can): the key or an alphabet is not of its form.
QString storeKeysProblem(const StoreKeys& keys);

#pragma once
#include <QByteArray>
#include <QString>

// The secrets of one installation: the database password of test.dat and score.dat and the two
// cipher alphabets. They live in the key file "drill.key" in the data folder, written by the bank
// builder with the databases, readable by its owner only. Never logged or shown.
struct StoreKeys {
    QByteArray password;      // 16 characters
    QString bankAlphabet;     // 62 ASCII letters and digits, split into four pieces in the file
    QString settingsAlphabet; // 62 ASCII letters and digits
};

QString keyFileName();

// Throws StoreError with a Chinese message when the file is missing or damaged.
StoreKeys loadStoreKeys(const QString& path);
// Writes the file with owner-only permissions. Refuses to replace an existing file unless `overwrite`.
void saveStoreKeys(const QString& path, const StoreKeys& keys, bool overwrite = false);
// Fresh random secrets for a new installation.
StoreKeys generateStoreKeys();

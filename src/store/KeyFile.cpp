#include "store/KeyFile.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

QString keyFileName()
{
    return QStringLiteral("drill.key");
}

static const QString alphanumerics = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

StoreKeys loadStoreKeys(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QFile f(path);
    if (!f.exists())
        throw StoreError(QStringLiteral("找不到密钥文件：%1").arg(shown));
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取密钥文件：%1").arg(shown));
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(64 * 1024));
    const QJsonObject o = doc.object();
    StoreKeys keys;
    keys.password = o.value(QStringLiteral("password")).toString().toUtf8();
    // The bank alphabet is kept as four pieces that the main board joins.
    for (const auto& piece : o.value(QStringLiteral("bankAlphabetPieces")).toArray())
        keys.bankAlphabet += piece.toString();
    keys.settingsAlphabet = o.value(QStringLiteral("settingsAlphabet")).toString();
    if (keys.password.size() != 16 || !isValidCipherAlphabet(keys.bankAlphabet) ||
        !isValidCipherAlphabet(keys.settingsAlphabet))
        throw StoreError(QStringLiteral("密钥文件已损坏：%1").arg(shown));
    return keys;
}

void saveStoreKeys(const QString& path, const StoreKeys& keys, bool overwrite)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!overwrite && QFileInfo::exists(path))
        throw StoreError(QStringLiteral("密钥文件已经存在，不会覆盖：%1").arg(shown));
    QJsonArray pieces;
    for (int i = 0; i < 4; ++i)
        pieces.append(keys.bankAlphabet.mid(i * 16, i == 3 ? -1 : 16));
    QJsonObject o;
    o.insert(QStringLiteral("password"), QString::fromUtf8(keys.password));
    o.insert(QStringLiteral("bankAlphabetPieces"), pieces);
    o.insert(QStringLiteral("settingsAlphabet"), keys.settingsAlphabet);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("无法写入密钥文件：%1").arg(shown));
    // Owner-only before a byte of the secrets is written.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.setPermissions(ownerOnly)) {
        f.cancelWriting();
        throw StoreError(QStringLiteral("无法设置密钥文件的权限：%1").arg(shown));
    }
    f.write(QJsonDocument(o).toJson());
    if (!f.commit())
        throw StoreError(QStringLiteral("无法写入密钥文件：%1").arg(shown));
    QFile::setPermissions(path, ownerOnly);
}

static QString shuffledAlphabet()
{
    QString a = alphanumerics;
    auto* rng = QRandomGenerator::system();
    for (int i = a.size() - 1; i > 0; --i)
        std::swap(a[i], a[int(rng->bounded(i + 1))]);
    return a;
}

StoreKeys generateStoreKeys()
{
    StoreKeys keys;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 16; ++i)
        keys.password += alphanumerics[int(rng->bounded(int(alphanumerics.size())))].toLatin1();
    keys.bankAlphabet = shuffledAlphabet();
    keys.settingsAlphabet = shuffledAlphabet();
    return keys;
}

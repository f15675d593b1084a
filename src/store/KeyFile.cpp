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
#include <array>

QString keyFileName()
{
    return QStringLiteral("drill.key");
}

QString upgradedKeyFileName()
{
    return keyFileName() + QStringLiteral(".new");
}

namespace {

const QString alphanumerics = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
constexpr int rawKeyBytes = 32;

// The key file's names: "password" as earlier builds wrote it; a raw key says so in "kind".
const QString kindName = QStringLiteral("kind");
const QString rawKindName = QStringLiteral("raw");
const QString passwordKindName = QStringLiteral("password");
const QString passwordName = QStringLiteral("password");
const QString rawKeyName = QStringLiteral("key");

bool isHex(const QString& s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// The 64 hex digits of a raw key in the form sqlite3_key takes, x'...'.
QString rawKeyHex(const QByteArray& databaseKey)
{
    if (databaseKey.size() != 2 * rawKeyBytes + 3 || !databaseKey.startsWith("x'") || !databaseKey.endsWith('\''))
        return {};
    const QString hex = QString::fromLatin1(databaseKey.mid(2, 2 * rawKeyBytes));
    return isHex(hex) ? hex : QString();
}

} // namespace

QByteArray rawDatabaseKey(const QByteArray& bytes)
{
    if (bytes.size() != rawKeyBytes)
        return {};
    return "x'" + bytes.toHex() + '\'';
}

QString storeKeysProblem(const StoreKeys& keys)
{
    if (keys.kind == StoreKeys::Kind::Raw && rawKeyHex(keys.databaseKey).isEmpty())
        return QStringLiteral("密钥不是 32 字节");
    if (keys.kind == StoreKeys::Kind::Password && keys.databaseKey.size() != 16)
        return QStringLiteral("数据库密码不是 16 个字符");
    if (!isValidCipherAlphabet(keys.bankAlphabet) || !isValidCipherAlphabet(keys.settingsAlphabet))
        return QStringLiteral("文字密码表不完整");
    return {};
}

StoreKeys loadStoreKeys(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QFile f(path);
    if (!f.exists())
        throw StoreError(QStringLiteral("找不到密钥文件：%1").arg(shown));
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取密钥文件：%1").arg(shown));
    // The cause is told, never the content: a damaged file may still hold most of the secrets.
    const auto damaged = [&](const QString& why) {
        return StoreError(QStringLiteral("密钥文件已损坏：%1（%2）").arg(shown, why));
    };
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(64 * 1024));
    if (!doc.isObject())
        throw damaged(QStringLiteral("内容不是密钥文件的格式"));
    const QJsonObject o = doc.object();
    StoreKeys keys;
    const QString kind = o.value(kindName).toString(passwordKindName);
    if (kind == rawKindName) {
        keys.kind = StoreKeys::Kind::Raw;
        const QString hex = o.value(rawKeyName).toString();
        if (hex.size() != 2 * rawKeyBytes)
            throw damaged(
                QStringLiteral("密钥长度不对：应为 64 位十六进制数字（32 字节），实为 %1 位").arg(hex.size()));
        if (!isHex(hex))
            throw damaged(QStringLiteral("密钥中有十六进制数字以外的字符"));
        keys.databaseKey = "x'" + hex.toLatin1().toLower() + '\'';
    } else if (kind == passwordKindName) {
        keys.databaseKey = o.value(passwordName).toString().toUtf8();
        if (keys.databaseKey.size() != 16)
            throw damaged(
                QStringLiteral("数据库密码长度不对：应为 16 个字符，实为 %1 个").arg(keys.databaseKey.size()));
    } else {
        throw damaged(QStringLiteral("不认识的密钥类型"));
    }
    // The bank alphabet is kept as four pieces that the main board joins.
    for (const auto& piece : o.value(QStringLiteral("bankAlphabetPieces")).toArray())
        keys.bankAlphabet += piece.toString();
    keys.settingsAlphabet = o.value(QStringLiteral("settingsAlphabet")).toString();
    if (!isValidCipherAlphabet(keys.bankAlphabet) || !isValidCipherAlphabet(keys.settingsAlphabet))
        throw damaged(QStringLiteral("文字密码表不完整"));
    // The key opens every data file: a copy or an archive tool that left it readable by others gets
    // it back to the owner alone. Where that is not allowed (someone else's file, a read-only share),
    // the key still serves.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.permissions() & others)
        f.setPermissions(ownerOnly);
    return keys;
}

void saveStoreKeys(const QString& path, const StoreKeys& keys, bool overwrite)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString problem = storeKeysProblem(keys);
    if (!problem.isEmpty())
        throw StoreError(QStringLiteral("密钥不完整（%1），无法写入密钥文件：%2").arg(problem, shown));
    if (!overwrite && QFileInfo::exists(path))
        throw StoreError(QStringLiteral("密钥文件已经存在，不会覆盖：%1").arg(shown));
    QJsonArray pieces;
    for (int i = 0; i < 4; ++i)
        pieces.append(keys.bankAlphabet.mid(i * 16, i == 3 ? -1 : 16));
    QJsonObject o;
    if (keys.kind == StoreKeys::Kind::Raw) {
        o.insert(kindName, rawKindName);
        o.insert(rawKeyName, rawKeyHex(keys.databaseKey));
    } else {
        o.insert(passwordName, QString::fromUtf8(keys.databaseKey));
    }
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

StoreKeys generateStoreKeys(StoreKeys::Kind kind)
{
    StoreKeys keys;
    keys.kind = kind;
    auto* rng = QRandomGenerator::system();
    if (kind == StoreKeys::Kind::Raw) {
        std::array<quint32, rawKeyBytes / 4> words;
        rng->fillRange(words.data(), qsizetype(words.size()));
        QByteArray bytes(reinterpret_cast<const char*>(words.data()), rawKeyBytes);
        keys.databaseKey = rawDatabaseKey(bytes);
        words.fill(0);
        bytes.fill('\0');
    } else {
        for (int i = 0; i < 16; ++i)
            keys.databaseKey += alphanumerics[int(rng->bounded(int(alphanumerics.size())))].toLatin1();
    }
    keys.bankAlphabet = shuffledAlphabet();
    keys.settingsAlphabet = shuffledAlphabet();
    return keys;
}

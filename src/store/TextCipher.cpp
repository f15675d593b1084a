#include "store/TextCipher.h"
#include "store/CodePage936.h"

#include <QRandomGenerator>
#include <array>
#include <vector>

namespace {

struct Variant {
    int divisor;
    int maxKey;
};
constexpr Variant bankVariant{12, 9};
constexpr Variant settingsVariant{8, 5};
constexpr int alphabetLength = 62;

// Index of each ASCII character in the alphabet, -1 when absent. False for an alphabet that is
// not 62 distinct ASCII letters and digits: with a repeated character two indexes would read alike.
bool indexTable(const QString& alphabet, std::array<int, 128>& idx)
{
    if (alphabet.size() != alphabetLength)
        return false;
    idx.fill(-1);
    for (int i = 0; i < alphabetLength; ++i) {
        const char16_t c = alphabet[i].unicode();
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!alnum || idx[c] >= 0)
            return false;
        idx[c] = i;
    }
    return true;
}

QString decipher(const QString& cipher, const QString& alphabet, Variant v)
{
    std::array<int, 128> idx;
    if (cipher.isEmpty() || !indexTable(alphabet, idx))
        return {};
    // What a second character of index q stands for: (q div D) * L and the key q mod D.
    std::array<int, alphabetLength> high, key;
    for (int q = 0; q < alphabetLength; ++q) {
        high[q] = q / v.divisor * alphabetLength;
        key[q] = q % v.divisor;
    }
    const qsizetype n = cipher.size();
    QByteArray bytes((n + 1) / 2, Qt::Uninitialized);
    char* out = bytes.data();
    const auto* s = reinterpret_cast<const char16_t*>(cipher.constData());
    qsizetype i = 0;
    for (; i + 1 < n; i += 2) {
        const char16_t c1 = s[i];
        const char16_t c2 = s[i + 1];
        if ((c1 | c2) >= 128)
            return {};
        const int p = idx[c1];
        const int q = idx[c2];
        if ((p | q) < 0)
            return {};
        const int value = p + high[q];
        if (value > 255)
            return {};
        *out++ = char(value ^ key[q]);
    }
    if (i < n) {
        // A lone last character: its pair partner counts as index 0, so the byte is its index.
        const char16_t c1 = s[i];
        if (c1 >= 128 || idx[c1] < 0)
            return {};
        *out++ = char(idx[c1]);
    }
    // A byte that is no part of a GBK character shows as the replacement character, so the rest
    // of the question can be read.
    return decodeCp936Lenient(bytes);
}

QString encipher(const QString& plain, const QString& alphabet, Variant v)
{
    if (plain.isEmpty() || !isValidCipherAlphabet(alphabet))
        return {};
    const auto bytes = encodeCp936(plain);
    if (!bytes)
        return {};
    const qsizetype n = bytes->size();
    // One draw for all keys; each 32-bit word is scaled to 0..maxKey.
    std::vector<quint32> draws(static_cast<size_t>(n));
    QRandomGenerator::global()->fillRange(draws.data(), n);
    QString out(n * 2, Qt::Uninitialized);
    QChar* dst = out.data();
    const QChar* letters = alphabet.constData();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes->constData());
    for (qsizetype i = 0; i < n; ++i) {
        const int r = int((quint64(draws[size_t(i)]) * quint64(v.maxKey + 1)) >> 32);
        const int x = src[i] ^ r;
        *dst++ = letters[x % alphabetLength];
        *dst++ = letters[r + (x / alphabetLength) * v.divisor];
    }
    return out;
}

} // namespace

bool isValidCipherAlphabet(const QString& alphabet)
{
    std::array<int, 128> idx;
    return indexTable(alphabet, idx);
}

QString DecipherText(const QString& cipher, const QString& alphabet)
{
    return decipher(cipher, alphabet, bankVariant);
}
QString EncipherText(const QString& plain, const QString& alphabet)
{
    return encipher(plain, alphabet, bankVariant);
}
QString DecipherSetting(const QString& cipher, const QString& alphabet)
{
    return decipher(cipher, alphabet, settingsVariant);
}
QString EncipherSetting(const QString& plain, const QString& alphabet)
{
    return encipher(plain, alphabet, settingsVariant);
}

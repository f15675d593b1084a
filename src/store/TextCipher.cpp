#include "TextCipher.h"
#include "CodePage936.h"

#include <QRandomGenerator>
#include <array>

namespace {

struct Variant {
    int divisor;
    int maxKey;
};
constexpr Variant bankVariant{12, 9};
constexpr Variant settingsVariant{8, 5};
constexpr int alphabetLength = 62;

// Index of each ASCII character in the alphabet, -1 when absent.
std::array<int, 128> indexTable(const QString& alphabet)
{
    std::array<int, 128> idx;
    idx.fill(-1);
    for (int i = 0; i < alphabet.size(); ++i) {
        const char16_t c = alphabet[i].unicode();
        if (c < 128)
            idx[c] = i;
    }
    return idx;
}

QString decipher(const QString& cipher, const QString& alphabet, Variant v)
{
    if (cipher.isEmpty() || alphabet.size() != alphabetLength)
        return {};
    const auto idx = indexTable(alphabet);
    const int n = cipher.size();
    QByteArray bytes;
    bytes.resize((n + 1) / 2);
    const char16_t* s = reinterpret_cast<const char16_t*>(cipher.constData());
    int out = 0;
    for (int i = 0; i < n; i += 2) {
        const char16_t c1 = s[i];
        if (c1 >= 128)
            return {};
        const int p = idx[c1];
        if (p < 0)
            return {};
        int q = 0;
        if (i + 1 < n) {
            const char16_t c2 = s[i + 1];
            if (c2 >= 128)
                return {};
            q = idx[c2];
            if (q < 0)
                return {};
        }
        const int hi = q / v.divisor;
        const int key = q - hi * v.divisor;
        const int value = p + hi * alphabetLength;
        if (value > 255)
            return {};
        bytes[out++] = char(value ^ key);
    }
    const auto text = decodeCp936(bytes);
    return text ? *text : QString();
}

QString encipher(const QString& plain, const QString& alphabet, Variant v)
{
    if (plain.isEmpty() || !isValidCipherAlphabet(alphabet))
        return {};
    const auto bytes = encodeCp936(plain);
    if (!bytes)
        return {};
    QString out;
    out.resize(bytes->size() * 2);
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < bytes->size(); ++i) {
        const int b = static_cast<unsigned char>(bytes->at(i));
        const int r = int(rng->bounded(v.maxKey + 1));
        const int x = b ^ r;
        out[2 * i] = alphabet[x % alphabetLength];
        out[2 * i + 1] = alphabet[r + (x / alphabetLength) * v.divisor];
    }
    return out;
}

} // namespace

bool isValidCipherAlphabet(const QString& alphabet)
{
    if (alphabet.size() != alphabetLength)
        return false;
    std::array<bool, 128> seen{};
    for (QChar c : alphabet) {
        const char16_t u = c.unicode();
        if (u >= 128 || !(QChar(u).isLetterOrNumber()) || seen[u])
            return false;
        seen[u] = true;
    }
    return true;
}

QString DecipherText(const QString& cipher, const QString& alphabet) { return decipher(cipher, alphabet, bankVariant); }
QString EncipherText(const QString& plain, const QString& alphabet) { return encipher(plain, alphabet, bankVariant); }
QString DecipherSetting(const QString& cipher, const QString& alphabet)
{
    return decipher(cipher, alphabet, settingsVariant);
}
QString EncipherSetting(const QString& plain, const QString& alphabet)
{
    return encipher(plain, alphabet, settingsVariant);
}

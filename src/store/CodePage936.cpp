#include "store/CodePage936.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

// Looking a converter up by name costs more than converting a short text, so each thread keeps
// one of each. They are stateless (every call converts a whole text), reset before each use, and
// replaced after an error: with ICU the error flag is not cleared by resetState().
namespace {

QStringEncoder& encoder()
{
    thread_local std::optional<QStringEncoder> enc;
    if (!enc || enc->hasError())
        enc.emplace("GBK", QStringConverter::Flag::Stateless);
    enc->resetState();
    return *enc;
}

QStringDecoder& decoder()
{
    thread_local std::optional<QStringDecoder> dec;
    if (!dec || dec->hasError())
        dec.emplace("GBK", QStringConverter::Flag::Stateless);
    dec->resetState();
    return *dec;
}

} // namespace

std::optional<QByteArray> encodeCp936(const QString& text)
{
    QStringEncoder& enc = encoder();
    if (!enc.isValid())
        return std::nullopt;
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        return std::nullopt;
    return out;
}

std::optional<QString> decodeCp936(const QByteArray& bytes)
{
    QStringDecoder& dec = decoder();
    if (!dec.isValid())
        return std::nullopt;
    QString out = dec.decode(bytes);
    if (dec.hasError())
        return std::nullopt;
    return out;
}

namespace {

bool isLeadByte(uchar c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isTrailByte(uchar c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Bytes made of whole characters: as one text, or character by character when some of them are
// not assigned.
QString decodeWholeCharacters(const QByteArray& run)
{
    if (const auto text = decodeCp936(run))
        return *text;
    QString out;
    for (qsizetype i = 0; i < run.size();) {
        const qsizetype len = isLeadByte(uchar(run[i])) ? 2 : 1;
        const auto one = decodeCp936(run.mid(i, len));
        out += one && !one->isEmpty() ? *one : QString(QChar::ReplacementCharacter);
        i += len;
    }
    return out;
}

} // namespace

QString decodeCp936Lenient(const QByteArray& bytes)
{
    if (const auto text = decodeCp936(bytes))
        return *text;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        if (b[i] <= 0x80) { // ASCII, and 0x80 the euro sign
            ++i;
            continue;
        }
        if (isLeadByte(b[i]) && i + 1 < n && isTrailByte(b[i + 1])) {
            i += 2;
            continue;
        }
        // A byte that starts no character: what came before reads on, the byte is replaced, and
        // the next byte starts afresh.
        out += decodeWholeCharacters(bytes.mid(start, i - start));
        out += QChar::ReplacementCharacter;
        start = ++i;
    }
    out += decodeWholeCharacters(bytes.mid(start));
    return out;
}

QString firstUnencodableCp936(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        if (!encodeCp936(one))
            return one;
        i += len - 1;
    }
    return {};
}

#include "CodePage936.h"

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

#include "CodePage936.h"

#include <QStringDecoder>
#include <QStringEncoder>

std::optional<QByteArray> encodeCp936(const QString& text)
{
    QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return std::nullopt;
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        return std::nullopt;
    return out;
}

std::optional<QString> decodeCp936(const QByteArray& bytes)
{
    QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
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

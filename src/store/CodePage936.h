#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Code page 936 (GBK; 0x80 is the euro sign), the code page all stored texts use.
// Returns nothing when a character cannot be represented.
std::optional<QByteArray> encodeCp936(const QString& text);
// Returns nothing when the bytes are not valid GBK.
std::optional<QString> decodeCp936(const QByteArray& bytes);
// Never fails: a byte that is no part of a GBK character becomes U+FFFD, the replacement character,
// and so does a character the code page does not assign; everything else reads as it is.
QString decodeCp936Lenient(const QByteArray& bytes);
// The first character of `text` that code page 936 cannot represent, or an empty string.
QString firstUnencodableCp936(const QString& text);

// The longest text of a question (its text, an option, the analysis) in code page 936 bytes. A board
// lays out and deciphers the whole text at every showing and judgement: a text of millions of
// characters froze it for seconds. 64 KB is far beyond any question.
inline constexpr qsizetype maxQuestionTextBytes = 64 * 1024;

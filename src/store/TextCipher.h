#pragma once
#include <QString>

// The substitution cipher of question texts, analyses and the settings texts: every byte of the
// code-page-936 form becomes two characters of a 62-character alphabet, with a small random key
// mixed in. Two variants differ in the divisor and the key range. None of these throws: a cipher that
// is not one gives the empty text; deciphered bytes that are not valid GBK read with the replacement
// character where a byte is bad.
QString DecipherText(const QString& cipher, const QString& alphabet);
QString EncipherText(const QString& plain, const QString& alphabet);
QString DecipherSetting(const QString& cipher, const QString& alphabet);
QString EncipherSetting(const QString& plain, const QString& alphabet);

// True for 62 distinct ASCII letters and digits.
bool isValidCipherAlphabet(const QString& alphabet);

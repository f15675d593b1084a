/*
 * Turns stored spreadsheet numbers into the text a cell shows. generalNumberText rounds a value to
 * 15 significant digits and writes it in its shortest form. formattedNumberText picks one section
 * of a format code and scans it for placeholders, the decimal point, a grouping comma and percent
 * signs; it then rounds the General text's digits with roundedDecimal and puts the code's text
 * before and after the number. builtInFormatCode maps built-in ids to codes, isDateFormat tells
 * whether an id or code shows a date or time, and serialDateText writes a date serial as a date
 * with an optional time. No state is shared between calls apart from constant tables.
 */
#include "NumberText.h"

#include <QDate>
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

QString generalNumberText(double value)
{
    // Infinity and NaN skip the rounding and come out in QString::number's form.
    if (!std::isfinite(value))
        return QString::number(value);
    // Zero, including -0, is written as "0" with no sign.
    if (value == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits, then write the shortest form of that number.
    char buf[64];
    // %.14e prints one digit before the point and 14 after, which is 15 significant digits:
    // 90.400000000000006 becomes 9.04000000000000e+01, and strtod reads that back as the double
    // nearest 90.4.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const double rounded = std::strtod(buf, nullptr);
    const double magnitude = std::fabs(rounded);
    // Outside [1e-9, 1e15) the default to_chars form is used, which may have an exponent; inside
    // that range, fixed notation still uses the fewest digits that read back to `rounded`, so the
    // result is 0.000012 rather than 1.2e-05.
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        auto r = std::to_chars(buf, buf + sizeof buf, rounded);
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

namespace {

// A format code split into its sections at ';' outside quotes and brackets.
QStringList sections(const QString& code)
{
    QStringList out;
    QString current;
    bool quote = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A backslash outside quotes keeps the next character as it is, so an escaped quote,
        // bracket or semicolon neither toggles any state nor splits the code.
        if (c == u'\\' && !quote && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        if (c == u'"')
            quote = !quote;
        else if (!quote && c == u'[')
            bracket = true;
        else if (!quote && c == u']')
            bracket = false;
        // Only a semicolon outside quotes and brackets splits the code, so 0;"a;b" gives the two
        // sections 0 and "a;b".
        if (c == u';' && !quote && !bracket) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is always appended, so a code ending in ';' yields an empty final section,
    // which formattedNumberText treats as absent.
    out << current;
    return out;
}

// The code with quoted texts and escapes marked: literal characters come out as themselves with
// `literal` set, the rest as format characters; brackets, padding (_x) and fills (*x) are dropped.
struct CodeChar {
    QChar c;
    bool literal;
};

QVector<CodeChar> codeChars(const QString& section)
{
    QVector<CodeChar> out;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            // A quoted run becomes literal characters, and an unclosed quote runs to the end of
            // the section.
            for (++i; i < section.size() && section[i] != u'"'; ++i)
                out.append({section[i], true});
        } else if (c == u'\\' && i + 1 < section.size()) {
            out.append({section[++i], true});
        } else if (c == u'[') {
            // A bracketed part such as a colour is skipped through its closing ']'.
            while (i < section.size() && section[i] != u']')
                ++i;
        } else if (c == u'_' || c == u'*') {
            // _ and * each consume the character after them, which only sets padding or fill in
            // the display.
            ++i;
        } else {
            out.append({c, false});
        }
    }
    return out;
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits left after it, so
        // "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// "2.675" rounded half up to 2 decimals: "2.68"; empty for a text with an exponent.
QString roundedDecimal(const QString& general, int decimals)
{
    // Texts with an exponent come back empty, and the caller then falls back to QString::number.
    if (general.contains(u'e') || general.contains(u'E'))
        return QString();
    const bool negative = general.startsWith(u'-');
    QString digits = negative ? general.mid(1) : general;
    qsizetype point = digits.indexOf(u'.');
    if (point < 0) {
        point = digits.size();
        digits += u'.';
    }
    // The zero padding makes sure the digit after the kept decimals exists: "2" with 2 decimals
    // becomes "2.000".
    digits += QString(decimals + 1, u'0'); // room to round
    // The first dropped digit decides the rounding: for "2.675" with 2 decimals it is digits[4] =
    // '5', so the kept "2.67" rounds up to "2.68".
    const bool up = digits[point + 1 + decimals] >= u'5';
    QString kept = digits.left(point + 1 + decimals);
    if (decimals == 0)
        kept.chop(1); // the point
    // The carry runs right to left, past the point: "9.99" rounded up becomes "10.00", with the
    // leading '1' added when every digit was 9.
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'.')
                continue;
            if (kept[i] == u'9') {
                kept[i] = u'0';
                continue;
            }
            kept[i] = QChar(kept[i].unicode() + 1);
            break;
        }
        if (i < 0)
            kept.prepend(u'1');
    }
    // A result made only of zeros loses its sign, so "-0.001" with 2 decimals gives "0.00" rather
    // than "-0.00".
    bool zero = true;
    for (QChar c : std::as_const(kept))
        zero = zero && (c == u'0' || c == u'.');
    return (negative && !zero ? QStringLiteral("-") : QString()) + kept;
}

} // namespace

QString formattedNumberText(double value, const QString& formatCode)
{
    const QString code = formatCode.trimmed();
    // An empty code, General in any case, and the text code @ all show the General form.
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || code == u"@")
        return generalNumberText(value);
    const QStringList parts = sections(code);
    QString section = parts.value(0);
    bool negativeSection = false;
    // A negative value uses the second section when there is one and draws its absolute value, so
    // the section supplies its own sign, such as parentheses. Zero uses a non-empty third section,
    // and otherwise the first section applies to every value.
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        section = parts[1];
        negativeSection = true;
    } else if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty()) {
        section = parts[2];
    }
    const QVector<CodeChar> chars = codeChars(section);
    int firstPlaceholder = -1, lastPlaceholder = -1, point = -1, percents = 0, minDecimals = 0, maxDecimals = 0;
    bool thousands = false;
    for (int i = 0; i < chars.size(); ++i) {
        const CodeChar& k = chars[i];
        if (k.literal)
            continue;
        const QChar c = k.c;
        // Placeholders after the point count toward maxDecimals, while minDecimals is the position
        // of the last 0 or ?, so "0.0#" gives maxDecimals 2 and minDecimals 1.
        if (c == u'0' || c == u'#' || c == u'?') {
            if (firstPlaceholder < 0)
                firstPlaceholder = i;
            lastPlaceholder = i;
            if (point >= 0) {
                ++maxDecimals;
                if (c != u'#')
                    minDecimals = maxDecimals;
            }
        } else if (c == u'.' && point < 0 && firstPlaceholder >= 0) {
            point = i;
        } else if (c == u',' && firstPlaceholder >= 0 && point < 0) {
            thousands = true;
        } else if (c == u'%') {
            // Each % multiplies the value by 100 once, wherever it sits in the code.
            ++percents;
        } else if (c == u'E' || c == u'e' || c == u'/' || c == u'@') {
            return generalNumberText(value); // scientific, fractions, text: shown here in the General form
        }
    }
    // A section with no digit placeholder, such as pure text, shows the General form.
    if (firstPlaceholder < 0)
        return generalNumberText(value);
    double v = negativeSection ? std::fabs(value) : value;
    for (int i = 0; i < percents; ++i)
        v *= 100;
    // Round to the decimals shown on the General form's digits, so that 2.675 under "0.00" shows 2.68
    // as in the spreadsheet (the binary 2.675 lies just below it).
    QString fixed = roundedDecimal(generalNumberText(v), maxDecimals);
    // Only an exponent text reaches this fallback, that is, a |v| of 1e15 or more, or one below
    // 1e-9.
    if (fixed.isEmpty())
        fixed = QString::number(v, 'f', maxDecimals);
    // QString::number can give "-0.00" for a tiny negative value, so the minus is dropped when the
    // text reads as zero.
    if (fixed.startsWith(u'-') && fixed.toDouble() == 0)
        fixed.remove(0, 1);
    const bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    QString integer = fixed.section(u'.', 0, 0);
    QString fraction = fixed.section(u'.', 1);
    // Trailing zeros beyond minDecimals are dropped: under "0.0#", 2.50 shows as "2.5", and under
    // "#.##", 3.00 leaves an empty fraction and so no point.
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (thousands)
        integer = groupThousands(integer);
    QString number = (negative ? QStringLiteral("-") : QString()) + integer;
    if (!fraction.isEmpty() || (point >= 0 && minDecimals > 0))
        number += u'.' + fraction;
    QString out;
    // Everything before the first placeholder is copied, literal or not, such as "(" or "$";
    // characters between the first and last placeholders are not copied, because the number takes
    // their place.
    for (int i = 0; i < firstPlaceholder; ++i)
        out += chars[i].c;
    out += number;
    // After the last placeholder, format commas and points are dropped and everything else is
    // copied. So "0.00%" with 0.1234 gives "12.34%", and "#,##0 ;(#,##0)" with -1234 gives
    // "(1,234)".
    for (int i = lastPlaceholder + 1; i < chars.size(); ++i)
        if (chars[i].literal || (chars[i].c != u',' && chars[i].c != u'.'))
            out += chars[i].c;
    return out;
}

// Ids missing from this table, the date ids among them, give an empty string.
QString builtInFormatCode(int id)
{
    static const QHash<int, QString> codes{{0, QStringLiteral("General")},
                                           {1, QStringLiteral("0")},
                                           {2, QStringLiteral("0.00")},
                                           {3, QStringLiteral("#,##0")},
                                           {4, QStringLiteral("#,##0.00")},
                                           {9, QStringLiteral("0%")},
                                           {10, QStringLiteral("0.00%")},
                                           {11, QStringLiteral("0.00E+00")},
                                           {12, QStringLiteral("# ?/?")},
                                           {13, QStringLiteral("# ?\?/??")},
                                           {37, QStringLiteral("#,##0 ;(#,##0)")},
                                           {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
                                           {39, QStringLiteral("#,##0.00;(#,##0.00)")},
                                           {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
                                           {48, QStringLiteral("##0.0E+0")},
                                           {49, QStringLiteral("@")}};
    return codes.value(id);
}

bool isDateFormat(int id, const QString& formatCode)
{
    // Built-in ids 14-22, 27-36, 45-47 and 50-58 count as dates or times whatever the code says.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    bool quote = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (c == u'"') {
            quote = !quote;
            continue;
        }
        if (quote)
            continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'[') {
            // [h], [mm], [ss] are elapsed times; colours and conditions are not dates.
            const int end = int(formatCode.indexOf(u']', i));
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            // A bracket counts only when it holds one letter repeated, h, m or s: "[hh]" and
            // "[mm]" count, while "[Red]" and "[h:mm]" do not.
            if (!inside.isEmpty() && (inside.startsWith(u'h') || inside.startsWith(u'm') || inside.startsWith(u's')) &&
                inside.count(inside.front()) == inside.size())
                return true;
            // When there is no closing ']', the scan ends here.
            i = end < 0 ? int(formatCode.size()) : end;
            continue;
        }
        // Outside quotes, brackets and escapes, the first y, d, h, s or m in either case makes the
        // code a date, as in "yyyy-mm-dd".
        const char16_t l = c.toLower().unicode();
        if (l == u'y' || l == u'd' || l == u'h' || l == u's' || l == u'm')
            return true;
        if (c == u'0' || c == u'#' || c == u'?')
            return false; // a number placeholder came first: "0.0 \"mm\"" would be quoted anyway
    }
    return false;
}

QString serialDateText(double serial, bool date1904)
{
    // The 1900 system counts from 1899-12-30, so after the adjustment below serial 1 lands on
    // 1900-01-01; the 1904 system counts from 1904-01-01, so serial 0 is that day.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    if (!date1904 && serial < 61)
        days += 1; // serials before 1900-03-01 count the 1900-02-29 that never was
    // Because of that extra day, serials 60 and 61 both show 1900-03-01.
    const QDate date = epoch.addDays(qint64(days));
    // The fraction of the day becomes whole seconds, rounded: 0.3541666 gives 30600, shown as "
    // 08:30". Leftover seconds are truncated rather than rounded into minutes, and a fraction that
    // rounds to 86400 shows no time and does not advance the date.
    const int seconds = int(std::lround((serial - std::floor(serial)) * 86400));
    QString out = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds > 0 && seconds < 86400)
        out += QStringLiteral(" %1:%2")
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
    return out;
}

/*
 * Turns a CSV file into a one-sheet SheetBook of text cells. decode() first settles the encoding,
 * either from a byte order mark or by decoding the first line as UTF-8 and as GBK and asking
 * `isHeader` which reading gives column names. splitCsv() then cuts the text into rows and fields,
 * using a separator chosen from the first line. Both public functions run decode, so
 * csvEncodingName reads the file again.
 */
#include "CsvReader.h"
#include "BuildError.h"
#include "SourceModel.h"
#include "store/CodePage936.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    // Only the file name, not the full path, prefixes each reason.
    throw BuildError(QStringLiteral("文件%1：%2").arg(quoted(QFileInfo(path).fileName()), reason));
}

QChar separatorOf(QStringView firstLine)
{
    int commas = 0, tabs = 0, semicolons = 0;
    bool quote = false;
    for (QChar c : firstLine) {
        if (c == u'"')
            quote = !quote;
        else if (!quote && c == u',')
            ++commas;
        else if (!quote && c == u'\t')
            ++tabs;
        else if (!quote && c == u';')
            ++semicolons;
    }
    // Counts separators outside quotes. Tabs win when there are more tabs than commas and at least
    // as many tabs as semicolons; semicolons win when there are more semicolons than commas;
    // otherwise the comma is used. For example, a;b;c,d gives ';', and a line with no separators
    // gives ','.
    if (tabs > commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

// The fields of the text's rows; `lineOfRow` gets the file line each row starts on.
QVector<QStringList> splitCsv(const QString& text, const QString& path)
{
    const int firstEnd = int(text.indexOf(u'\n'));
    // Only the first line is scanned, so a tab-separated header makes the whole file
    // tab-separated.
    const QChar sep = separatorOf(QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd));
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Inside quotes, a doubled quote stands for one quote, and separators and line breaks are
        // kept as text. A \r\n pair is stored as \n, and each \n is counted for the line number.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                if (!(c == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
                    field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field and only once per field. So in a"b
        // the quote stays as text, and "a"b reads as ab.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == sep) {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            wasQuoted = false;
            ++line;
        } else {
            field += c;
        }
    }
    // Text that ends while a quote is still open is refused.
    if (quoted)
        fail(path, QStringLiteral("第%1行开始的引号没有结束").arg(line));
    // A last row without a line break is still kept. A trailing line break adds no empty row,
    // because after it both field and row are empty.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QByteArray firstLineBytes(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    return end < 0 ? bytes : bytes.left(end);
}

QStringList headerCells(const QString& firstLine)
{
    // The first line is split by the same rules, so quoted column names are unquoted before
    // `isHeader` sees them.
    QVector<QStringList> rows = splitCsv(firstLine, QString());
    return rows.isEmpty() ? QStringList() : rows.first();
}

struct Decoded {
    QString text;
    QString encoding;
};

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless, so bytes cut off at the end count as an error instead of waiting for more input.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = d.decode(bytes);
    if (d.hasError())
        return std::nullopt;
    return s;
}

// The first line (1-based) whose bytes are not valid in the encoding.
int firstBadLine(const QByteArray& bytes, bool utf8)
{
    // Each line is decoded on its own. If every line passes, the number one past the last line is
    // returned.
    int line = 1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray part = bytes.mid(start, end - start);
        if (utf8 ? !strictUtf8(part) : !decodeCp936(part))
            return line;
        ++line;
        start = end + 1;
    }
    return line;
}

Decoded decode(const QString& path, const std::function<bool(const QStringList&)>& isHeader)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("无法读取（%1）").arg(f.errorString()));
    const QByteArray bytes = f.readAll();
    // A UTF-8 mark settles the encoding without consulting the header; the three mark bytes are
    // not part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const auto text = strictUtf8(bytes.mid(3));
        if (!text)
            fail(path, QStringLiteral("开头标明是UTF-8编码，但第%1行不是合法的UTF-8文字")
                           .arg(firstBadLine(bytes.mid(3), true)));
        return {*text, QStringLiteral("UTF-8（带BOM）")};
    }
    // FF FE marks little-endian UTF-16 and FE FF big-endian; the two mark bytes are skipped.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = d.decode(bytes.mid(2));
        if (d.hasError())
            fail(path, QStringLiteral("开头标明是UTF-16编码，但内容不是合法的UTF-16文字"));
        return {text, QStringLiteral("UTF-16")};
    }
    // Without a mark, only the first line decides: it is decoded both ways and each reading is
    // split into cells for `isHeader`.
    const QByteArray head = firstLineBytes(bytes);
    const auto headUtf8 = strictUtf8(head);
    const auto headGbk = decodeCp936(head);
    const bool utf8Header = headUtf8 && isHeader(headerCells(*headUtf8));
    const bool gbkHeader = headGbk && isHeader(headerCells(*headGbk));
    // An ASCII-only header reads the same both ways, so both passing with equal text is not
    // ambiguous and UTF-8 is taken below. Only two different readings that both look like headers
    // are refused.
    if (utf8Header && gbkHeader && *headUtf8 != *headGbk)
        fail(path, QStringLiteral("无法确定编码：表头按UTF-8和按GBK读都像是列名；请另存为“UTF-8（带BOM）”的CSV"));
    if (!utf8Header && !gbkHeader)
        fail(path, QStringLiteral("无法确定编码：第一行按UTF-8和按GBK读都不是认得的列名（如“题型”“题干”“答案”）；"
                                  "请确认第一行是表头，或另存为“UTF-8（带BOM）”的CSV"));
    if (utf8Header) {
        // The header settled the encoding, so the whole file must now decode in it; firstBadLine
        // names the first line that does not.
        const auto text = strictUtf8(bytes);
        if (!text)
            fail(path, QStringLiteral("表头是UTF-8编码，但第%1行不是合法的UTF-8文字（文件混用了编码？）")
                           .arg(firstBadLine(bytes, true)));
        return {*text, QStringLiteral("UTF-8")};
    }
    const auto text = decodeCp936(bytes);
    if (!text)
        fail(path, QStringLiteral("表头是GBK编码，但第%1行不是合法的GBK文字（文件混用了编码？）")
                       .arg(firstBadLine(bytes, false)));
    return {*text, QStringLiteral("GBK")};
}

} // namespace

QString csvEncodingName(const QString& path, const std::function<bool(const QStringList&)>& isHeader)
{
    return decode(path, isHeader).encoding;
}

SheetBook readCsvBook(const QString& path, const std::function<bool(const QStringList&)>& isHeader)
{
    const Decoded d = decode(path, isHeader);
    SheetBook book;
    book.path = path;
    book.csv = true;
    Sheet sheet;
    sheet.name = QFileInfo(path).fileName();
    const QVector<QStringList> rows = splitCsv(d.text, path);
    sheet.rows.reserve(rows.size());
    // Each non-empty field becomes a Text cell. Empty fields stay default-constructed, and each
    // row keeps as many cells as its line had fields.
    for (const QStringList& fields : rows) {
        QVector<SheetCell> cells(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            if (!fields[i].isEmpty()) {
                cells[i].kind = SheetCell::Kind::Text;
                cells[i].text = fields[i];
            }
        sheet.rows.append(std::move(cells));
    }
    book.sheets.append(std::move(sheet));
    return book;
}

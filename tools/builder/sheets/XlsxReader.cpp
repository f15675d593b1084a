#include "XlsxReader.h"
#include "BuildError.h"
#include "NumberText.h"
#include "SourceModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace {

// The workbook's zip through minizip (zlib's unzip, the zip library libxlsxwriter writes with).
class Workbook {
  public:
    explicit Workbook(const QString& path) : m_path(path) {}
    ~Workbook()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QString shownName() const { return quoted(QFileInfo(m_path).fileName()); }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw BuildError(QStringLiteral("工作簿%1：%2").arg(shownName(), reason));
    }

    void open()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("无法读取文件（%1）").arg(f.errorString()));
        const QByteArray head = f.read(8);
        if (head.startsWith("\xD0\xCF\x11\xE0"))
            fail(QStringLiteral("这是旧的 .xls 格式（或加了密码的工作簿），请在表格程序中另存为 .xlsx 后再导入"));
        if (!head.startsWith("PK"))
            fail(QStringLiteral("不是 .xlsx 工作簿（文件不是 zip 格式）"));
        f.close();
        m_zip = unzOpen64(QFile::encodeName(m_path).constData());
        if (!m_zip)
            fail(QStringLiteral("zip 结构损坏，无法打开"));
        for (int r = unzGoToFirstFile(m_zip); r == UNZ_OK; r = unzGoToNextFile(m_zip)) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                fail(QStringLiteral("zip 目录损坏"));
            const QString part = QString::fromUtf8(name);
            m_parts.insert(part.toLower(), part);
        }
    }

    bool has(const QString& part) const { return m_parts.contains(part.toLower()); }

    QByteArray read(const QString& part)
    {
        const QString name = m_parts.value(part.toLower());
        if (name.isEmpty())
            fail(QStringLiteral("缺少部件 %1").arg(part));
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            fail(QStringLiteral("无法找到部件 %1").arg(part));
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(QStringLiteral("部件 %1 的目录项损坏").arg(part));
        // A part of a question workbook is a few megabytes; a claimed size far beyond is damage or a trap.
        constexpr quint64 maxPart = 512ull * 1024 * 1024;
        if (info.uncompressed_size > maxPart)
            fail(QStringLiteral("部件 %1 太大（%2 字节）").arg(part).arg(info.uncompressed_size));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            fail(QStringLiteral("无法解压部件 %1（压缩方式不支持或已加密）").arg(part));
        QByteArray bytes;
        bytes.resize(qsizetype(info.uncompressed_size));
        qsizetype done = 0;
        char extra[1];
        for (;;) {
            const qsizetype room = bytes.size() - done;
            const int n =
                room > 0 ? unzReadCurrentFile(m_zip, bytes.data() + done, unsigned(std::min<qsizetype>(room, 1 << 24)))
                         : unzReadCurrentFile(m_zip, extra, 1);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                fail(QStringLiteral("部件 %1 已损坏，无法解压").arg(part));
            }
            if (n == 0)
                break;
            if (room <= 0) {
                unzCloseCurrentFile(m_zip);
                fail(QStringLiteral("部件 %1 已损坏（解压后比记录的大小更长）").arg(part));
            }
            done += n;
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK || done != bytes.size())
            fail(QStringLiteral("部件 %1 已损坏（校验失败）").arg(part));
        return bytes;
    }

    void xmlFailed(const QString& part, const QXmlStreamReader& x) const
    {
        if (x.hasError())
            fail(
                QStringLiteral("部件 %1 的 XML 有误（第%2行：%3）").arg(part).arg(x.lineNumber()).arg(x.errorString()));
    }

  private:
    QString m_path;
    unzFile m_zip = nullptr;
    QHash<QString, QString> m_parts; // lower-case name -> name in the zip
};

struct SheetEntry {
    QString name;
    QString part;
    bool hidden = false;
};

QString resolveTarget(const QString& base, const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base.isEmpty() ? target : base + QLatin1Char('/') + target);
}

struct Styles {
    QVector<int> formatOfStyle;      // numFmtId of each cellXfs entry
    QHash<int, QString> customCodes; // numFmtId -> formatCode
    QVector<bool> dateStyle;
    QVector<QString> codeOfStyle;
};

Styles readStyles(Workbook& book, const QString& part)
{
    Styles s;
    if (part.isEmpty() || !book.has(part))
        return s;
    QXmlStreamReader x(book.read(part));
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto name = x.name();
            if (name == u"numFmt")
                s.customCodes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     x.attributes().value(QLatin1String("formatCode")).toString());
            else if (name == u"cellXfs")
                inCellXfs = true;
            else if (name == u"xf" && inCellXfs)
                s.formatOfStyle.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    book.xmlFailed(part, x);
    for (int id : std::as_const(s.formatOfStyle)) {
        const QString code = s.customCodes.contains(id) ? s.customCodes.value(id) : builtInFormatCode(id);
        s.codeOfStyle.append(code);
        s.dateStyle.append(isDateFormat(s.customCodes.contains(id) ? -1 : id, code));
    }
    return s;
}

QStringList readSharedStrings(Workbook& book, const QString& part)
{
    QStringList out;
    if (part.isEmpty() || !book.has(part))
        return out;
    QXmlStreamReader x(book.read(part));
    QString current;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"si")
                current.clear();
            else if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && phonetic == 0)
                current += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"si")
                out.append(current);
            else if (x.name() == u"rPh")
                --phonetic;
        }
    }
    book.xmlFailed(part, x);
    return out;
}

// "B12" -> row 11, column 1; false when it is no cell reference.
bool parseReference(QStringView ref, int& row, int& column)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    column = columnFromName(ref.left(i));
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    return ok && column >= 0 && row >= 0;
}

struct BookContext {
    QStringList shared;
    Styles styles;
    bool date1904 = false;
};

// Rows and columns beyond these are refused: a workbook of a million rows is no question bank.
constexpr int maxRows = 200000;
constexpr int maxColumns = 200;

void readSheetPart(Workbook& book, const QString& part, const BookContext& ctx, Sheet& sheet)
{
    QXmlStreamReader x(book.read(part));
    int row = -1, column = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto name = x.name();
        if (name == u"row") {
            const auto a = x.attributes();
            bool ok = false;
            const int r = a.value(QLatin1String("r")).toInt(&ok);
            row = ok ? r - 1 : row + 1;
            column = -1;
            if (row < 0 || row >= maxRows)
                book.fail(QStringLiteral("工作表%1的行数超过%2行").arg(quoted(sheet.name)).arg(maxRows));
            const auto hidden = a.value(QLatin1String("hidden"));
            if (hidden == u"1" || hidden == u"true") {
                if (sheet.hiddenRows.size() <= row)
                    sheet.hiddenRows.resize(row + 1);
                sheet.hiddenRows[row] = true;
            }
        } else if (name == u"c") {
            const auto a = x.attributes();
            int r = row, c = column + 1;
            if (a.hasAttribute(QLatin1String("r")) && !parseReference(a.value(QLatin1String("r")), r, c))
                book.fail(QStringLiteral("工作表%1有不合法的单元格位置%2")
                              .arg(quoted(sheet.name), a.value(QLatin1String("r")).toString()));
            if (r < 0)
                r = 0;
            row = r;
            column = c;
            if (c >= maxColumns)
                book.fail(QStringLiteral("工作表%1的列数超过%2列").arg(quoted(sheet.name)).arg(maxColumns));
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            SheetCell cell;
            QString value, inlineText;
            bool hasValue = false, hasInline = false;
            while (!(x.isEndElement() && x.name() == u"c") && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement()) {
                    if (x.name() == u"f") {
                        cell.formula = true;
                        x.readElementText(QXmlStreamReader::SkipChildElements);
                    } else if (x.name() == u"v") {
                        value = x.readElementText();
                        hasValue = true;
                    } else if (x.name() == u"is") {
                        hasInline = true;
                    } else if (x.name() == u"t" && hasInline) {
                        inlineText += x.readElementText();
                    } else if (x.name() == u"rPh") {
                        x.skipCurrentElement();
                    }
                }
            }
            if (type == u"inlineStr") {
                if (hasInline) {
                    cell.kind = SheetCell::Kind::Text;
                    cell.text = inlineText;
                }
            } else if (!hasValue) {
                cell.formulaNoValue = cell.formula;
            } else if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= ctx.shared.size())
                    book.fail(QStringLiteral("工作表%1单元格%2引用了不存在的共享文字%3")
                                  .arg(quoted(sheet.name), columnName(c) + QString::number(r + 1), value));
                cell.kind = SheetCell::Kind::Text;
                cell.text = ctx.shared[index];
            } else if (type == u"str") {
                cell.kind = SheetCell::Kind::Text;
                cell.text = value;
            } else if (type == u"b") {
                cell.kind = SheetCell::Kind::Boolean;
                cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == u"e") {
                cell.kind = SheetCell::Kind::Error;
                cell.text = value;
            } else if (type == u"d") {
                cell.kind = SheetCell::Kind::Date;
                cell.text = value.left(10);
            } else {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (!ok)
                    book.fail(QStringLiteral("工作表%1单元格%2的数字%3不合法")
                                  .arg(quoted(sheet.name), columnName(c) + QString::number(r + 1), quoted(value)));
                const bool date = style >= 0 && style < ctx.styles.dateStyle.size() && ctx.styles.dateStyle[style];
                if (date) {
                    cell.kind = SheetCell::Kind::Date;
                    cell.text = serialDateText(d, ctx.date1904);
                } else {
                    cell.kind = SheetCell::Kind::Number;
                    cell.text = formattedNumberText(d, ctx.styles.codeOfStyle.value(style));
                }
            }
            if (cell.kind == SheetCell::Kind::Text && cell.text.isEmpty() && !cell.formula)
                cell.kind = SheetCell::Kind::Empty;
            if (cell.isEmpty() && !cell.formula)
                continue;
            if (sheet.rows.size() <= r)
                sheet.rows.resize(r + 1);
            auto& cells = sheet.rows[r];
            if (cells.size() <= c)
                cells.resize(c + 1);
            cells[c] = cell;
        } else if (name == u"mergeCell") {
            const QString ref = x.attributes().value(QLatin1String("ref")).toString();
            SheetMerge m;
            const QStringList ends = ref.split(u':');
            if (ends.size() == 2 && parseReference(ends[0], m.firstRow, m.firstColumn) &&
                parseReference(ends[1], m.lastRow, m.lastColumn))
                sheet.merges.append(m);
        }
    }
    book.xmlFailed(part, x);
}

} // namespace

SheetBook readXlsxBook(const QString& path)
{
    Workbook book(path);
    book.open();
    SheetBook out;
    out.path = path;

    // The workbook part, from the package's relationships (xl/workbook.xml in every known program).
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (book.has(QStringLiteral("_rels/.rels"))) {
        QXmlStreamReader x(book.read(QStringLiteral("_rels/.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship" &&
                x.attributes().value(QLatin1String("Type")).endsWith(u"/officeDocument"))
                workbookPart = resolveTarget(QString(), x.attributes().value(QLatin1String("Target")).toString());
        }
        book.xmlFailed(QStringLiteral("_rels/.rels"), x);
    }
    if (!book.has(workbookPart))
        book.fail(QStringLiteral("不是 .xlsx 工作簿（缺少 %1）").arg(workbookPart));
    const QString base = QFileInfo(workbookPart).path();
    const QString relsPart =
        base + QStringLiteral("/_rels/") + QFileInfo(workbookPart).fileName() + QStringLiteral(".rels");

    QHash<QString, QString> targets;
    QString sharedPart, stylesPart;
    if (book.has(relsPart)) {
        QXmlStreamReader x(book.read(relsPart));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != u"Relationship")
                continue;
            const auto a = x.attributes();
            const QString target = resolveTarget(base, a.value(QLatin1String("Target")).toString());
            targets.insert(a.value(QLatin1String("Id")).toString(), target);
            if (a.value(QLatin1String("Type")).endsWith(u"/sharedStrings"))
                sharedPart = target;
            else if (a.value(QLatin1String("Type")).endsWith(u"/styles"))
                stylesPart = target;
        }
        book.xmlFailed(relsPart, x);
    }

    BookContext ctx;
    QVector<SheetEntry> entries;
    {
        QXmlStreamReader x(book.read(workbookPart));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            if (x.name() == u"workbookPr") {
                const auto d = a.value(QLatin1String("date1904"));
                ctx.date1904 = d == u"1" || d == u"true";
            } else if (x.name() == u"sheet") {
                SheetEntry e;
                e.name = a.value(QLatin1String("name")).toString();
                e.hidden = !a.value(QLatin1String("state")).isEmpty() && a.value(QLatin1String("state")) != u"visible";
                QString id;
                for (const QXmlStreamAttribute& attr : a)
                    if (attr.name() == u"id")
                        id = attr.value().toString();
                e.part = targets.value(id);
                entries.append(e);
            }
        }
        book.xmlFailed(workbookPart, x);
    }
    if (entries.isEmpty())
        book.fail(QStringLiteral("工作簿中没有工作表"));

    ctx.shared = readSharedStrings(book, sharedPart);
    ctx.styles = readStyles(book, stylesPart);
    for (const SheetEntry& e : std::as_const(entries)) {
        Sheet sheet;
        sheet.name = e.name;
        sheet.hidden = e.hidden;
        // A chart sheet or a macro sheet has no cells: it is listed with none.
        if (!e.part.isEmpty() && book.has(e.part) && e.part.contains(QLatin1String("worksheets/"), Qt::CaseInsensitive))
            readSheetPart(book, e.part, ctx, sheet);
        out.sheets.append(std::move(sheet));
    }
    return out;
}

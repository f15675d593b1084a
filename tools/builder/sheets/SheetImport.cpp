/*
 * Turns one sheet of a workbook or CSV file into a SourceSet of questions, collecting every
 * problem with its sheet, row and column instead of stopping at the first. importSheetBook picks
 * the question sheet and hands it to SheetImporter::run, which fills merged ranges in a copy,
 * reads the header, then reads each row through readRow and readQuestion into Row records. run
 * then numbers ids, joins case material, orders chapters, reads an optional settings sheet and
 * checks stems. Problems gathers the messages and throws them as one BuildError after the header,
 * before building the set, and after the builder's own validation.
 */
#include "SheetImport.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "CsvReader.h"
#include "SheetColumns.h"
#include "SourceValidation.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

using F = SheetField;

// Collects located messages up to the limit given at construction; anything past it only sets a
// flag, so the thrown error lists the first ones plus a closing line saying more exist and will
// show after corrections.
class Problems {
  public:
    explicit Problems(int limit) : m_limit(limit) {}
    void add(const QString& place, const QString& reason)
    {
        if (m_list.size() < m_limit)
            m_list << QStringLiteral("%1：%2").arg(place, reason);
        else
            m_more = true;
    }
    bool full() const { return m_list.size() >= m_limit; }
    bool isEmpty() const { return m_list.isEmpty(); }
    int size() const { return int(m_list.size()); }
    [[noreturn]] void raise() const
    {
        QStringList lines = m_list;
        if (m_more)
            lines << QStringLiteral("问题太多，只列出了前%1处；改正后再导入会列出其余的").arg(m_limit);
        throw BuildError(lines.join(QLatin1Char('\n')));
    }
    void raiseIfAny() const
    {
        if (!m_list.isEmpty())
            raise();
    }

  private:
    int m_limit;
    QStringList m_list;
    bool m_more = false;
};

// Reads one sheet's questions.
class SheetImporter {
  public:
    // Keeps references to the book and sheet, so both must outlive the importer; pictures named in
    // the sheet are later resolved against the folder holding the book's file.
    SheetImporter(const SheetBook& book, const Sheet& sheet, const SheetImportOptions& options)
        : m_book(book), m_sheet(sheet), m_options(options), m_problems(options.maxProblems),
          m_folder(QFileInfo(book.path).absoluteDir())
    {
        // Every message begins with this label; a CSV source and a workbook sheet are worded
        // differently.
        m_label = book.csv ? QStringLiteral("文件%1").arg(quoted(sheet.name))
                           : QStringLiteral("工作表%1").arg(quoted(sheet.name));
    }

    SourceSet run(ImportedLayout* layout);

  private:
    // One visible data row with content: its trimmed cell texts by field and the question built
    // from them. ok turns false at the first problem; readQuestion runs only for rows still ok
    // after their cells are read, and the answer is parsed only if ok still holds.
    struct Row {
        int row = 0; // 0-based
        QMap<F, QString> values;
        SourceQuestion q;
        QString caseLabel;
        QString picturePath;
        bool ok = true;
        // Set only when the row gave a valid positive id; the others are numbered in run after all
        // rows are read.
        bool hasId = false;
    };

    // Questions sharing one case label: the first row seen, the material and the row it came from
    // (-1 until a row supplies it), and the indexes of its rows in m_rows.
    struct CaseGroup {
        int firstRow = 0;
        QString text;
        int textRow = -1;
        QVector<int> rows; // indexes into m_rows
    };

    QString rowPlace(int row) const { return QStringLiteral("%1 第%2行").arg(m_label).arg(row + 1); }
    QString cellPlace(int row, F field) const
    {
        // Names the column and its header text when the header mapped the field; otherwise the
        // place falls back to the row alone.
        const int column = m_columnOf.value(field, -1);
        if (column < 0)
            return rowPlace(row);
        return QStringLiteral("%1 %2列（%3）").arg(rowPlace(row), columnName(column), m_headerText.value(column));
    }
    // Records the problem and marks the row bad; readRow appends rows whether ok or not, so later
    // whole-sheet checks still see them.
    void fail(Row& r, F field, const QString& reason)
    {
        m_problems.add(cellPlace(r.row, field), reason);
        r.ok = false;
    }

    void applyMerges(Sheet& sheet);
    bool readHeader(const Sheet& sheet);
    void readRow(const Sheet& sheet, int row);
    void readQuestion(Row& r);
    std::optional<QString> answerKey(Row& r, const QString& text);
    std::optional<int> count(Row& r, F field, int max);
    std::optional<bool> yesNo(Row& r, F field);
    QVector<QString> chapterOrder(QHash<QString, int>& chapterRow);
    QVector<SourceSettings> settingsRows();

    const SheetBook& m_book;
    const Sheet& m_sheet;
    SheetImportOptions m_options;
    Problems m_problems;
    QDir m_folder;
    QString m_label;
    int m_headerRow = -1;
    QMap<F, int> m_columnOf;
    QHash<int, QString> m_headerText;
    QVector<Row> m_rows;
    QHash<QString, QByteArray> m_pictures;
};

// Copies the first cell of each single-column merged range into every row below it within the
// range, marked mergedCopy; e.g. a chapter merged over A5:A9 gives rows 6 to 9 the same chapter.
// Ranges spanning columns are reported and left as they are.
void SheetImporter::applyMerges(Sheet& sheet)
{
    for (const SheetMerge& m : std::as_const(sheet.merges)) {
        const QString range = columnName(m.firstColumn) + QString::number(m.firstRow + 1) + QLatin1Char(':') +
                              columnName(m.lastColumn) + QString::number(m.lastRow + 1);
        if (m.firstColumn != m.lastColumn) {
            m_problems.add(
                QStringLiteral("%1 第%2行 %3列").arg(m_label).arg(m.firstRow + 1).arg(columnName(m.firstColumn)),
                QStringLiteral("%1是跨列合并的单元格，无法确定它属于哪一列；请取消合并，把文字填在各自的列中")
                    .arg(range));
            continue;
        }
        // Taken by value: resizing rows below may reallocate the storage a reference would point
        // into, and cell() returns a shared empty cell for positions outside the grid.
        const SheetCell first = sheet.cell(m.firstRow, m.firstColumn);
        for (int r = m.firstRow + 1; r <= m.lastRow; ++r) {
            if (sheet.rows.size() <= r)
                sheet.rows.resize(r + 1);
            auto& cells = sheet.rows[r];
            if (cells.size() <= m.firstColumn)
                cells.resize(m.firstColumn + 1);
            cells[m.firstColumn] = first;
            cells[m.firstColumn].mergedCopy = true;
        }
    }
}

// Takes the first row with any non-empty cell as the header and maps each header cell to a field
// through columnForHeader. Unknown, duplicate and missing required headers are all reported; the
// result is true only if this call added no problem, so merge problems recorded earlier are thrown
// later instead.
bool SheetImporter::readHeader(const Sheet& sheet)
{
    const int before = m_problems.size();
    for (int r = 0; r < sheet.rows.size(); ++r) {
        bool any = false;
        for (const SheetCell& c : sheet.rows[r])
            any = any || !c.isEmpty();
        if (any) {
            m_headerRow = r;
            break;
        }
    }
    if (m_headerRow < 0) {
        m_problems.add(m_label, QStringLiteral("是空的，没有表头和题目"));
        return false;
    }
    QStringList known;
    for (const SheetColumn& c : sheetColumns())
        known << c.header;
    const auto& cells = sheet.rows[m_headerRow];
    for (int col = 0; col < cells.size(); ++col) {
        const SheetCell& c = cells[col];
        if (c.isEmpty())
            continue;
        const QString text = c.text.trimmed();
        const QString place = QStringLiteral("%1 %2列").arg(rowPlace(m_headerRow), columnName(col));
        const SheetColumn* column = columnForHeader(text);
        if (!column) {
            m_problems.add(
                place,
                QStringLiteral("列名%1不认得（可用的列名：%2）").arg(quoted(text), known.join(QStringLiteral("、"))));
            continue;
        }
        // The first column for a field wins; a later column whose header names the same field is
        // reported against it.
        if (m_columnOf.contains(column->field)) {
            m_problems.add(
                place,
                QStringLiteral("列名%1与%2列重复").arg(quoted(text), columnName(m_columnOf.value(column->field))));
            continue;
        }
        m_columnOf.insert(column->field, col);
        m_headerText.insert(col, text);
    }
    for (const SheetColumn& c : sheetColumns())
        if (c.required && !m_columnOf.contains(c.field))
            m_problems.add(rowPlace(m_headerRow), QStringLiteral("表头缺少%1列").arg(quoted(c.header)));
    return m_problems.size() == before;
}

// Reads one data row into a Row and appends it, whether or not it passed. A row whose only content
// is blank text or merged copies counts as empty and is skipped silently, so a merged cell running
// past the last question adds no row.
void SheetImporter::readRow(const Sheet& sheet, int row)
{
    const auto& cells = sheet.rows[row];
    bool any = false;
    for (const SheetCell& c : cells)
        any =
            any || (!c.isEmpty() && !c.mergedCopy && !(c.kind == SheetCell::Kind::Text && c.text.trimmed().isEmpty()));
    if (!any)
        return; // an empty row between questions
    Row r;
    r.row = row;
    // Hidden rows are checked only after the emptiness test, so hidden blank rows pass; a hidden
    // row with content is reported and not appended.
    if (sheet.rowHidden(row)) {
        m_problems.add(
            rowPlace(row),
            QStringLiteral("是隐藏的行，却有内容；请取消隐藏（或取消筛选）看清后，删除它或让它显示出来再导入"));
        return;
    }
    for (int col = 0; col < cells.size(); ++col) {
        const SheetCell& c = cells[col];
        if (c.isEmpty() || (c.kind == SheetCell::Kind::Text && c.text.trimmed().isEmpty()))
            continue;
        if (!m_headerText.contains(col)) {
            m_problems.add(QStringLiteral("%1 %2列").arg(rowPlace(row), columnName(col)),
                           QStringLiteral("这一列没有表头，内容%1不知道属于哪一项").arg(quoted(c.text.left(20))));
            r.ok = false;
            continue;
        }
        const F field = m_columnOf.key(col);
        if (c.formulaNoValue) {
            fail(r, field,
                 QStringLiteral(
                     "是公式，但文件里没有保存它的计算结果；请在表格程序中重新计算并保存，或改为直接输入内容"));
            continue;
        }
        // Errors and dates are refused by name instead of being read as their displayed text;
        // numbers, booleans and text all pass through as the text shown.
        switch (c.kind) {
        case SheetCell::Kind::Error:
            fail(
                r, field,
                QStringLiteral("是错误值%1%2").arg(c.text, c.formula ? QStringLiteral("（公式计算出错）") : QString()));
            continue;
        case SheetCell::Kind::Date:
            fail(r, field,
                 QStringLiteral(
                     "是日期（%1），多半是输入时被表格程序自动转换成了日期；请把单元格设为“文本”格式后重新输入")
                     .arg(c.text));
            continue;
        default:
            break;
        }
        r.values.insert(field, c.text.trimmed());
    }
    // Cell problems keep readQuestion from running, so one bad cell does not also produce
    // follow-on messages about the same row.
    if (r.ok)
        readQuestion(r);
    m_rows.append(r);
}

// Turns the answer text into sorted option digits, '1' for A through '5' for E, after checking it
// against the question type and the options present. Judgment questions (type 3) give '1' for
// right or '2' for wrong.
std::optional<QString> SheetImporter::answerKey(Row& r, const QString& text)
{
    const int tx = r.q.tx;
    if (tx == 3) {
        static const QSet<QString> right{QStringLiteral("对"), QStringLiteral("√"),    QStringLiteral("✓"),
                                         QStringLiteral("✔"),  QStringLiteral("正确"), QStringLiteral("A"),
                                         QStringLiteral("T"),  QStringLiteral("TRUE"), QStringLiteral("是"),
                                         QStringLiteral("1"),  QStringLiteral("Y")};
        static const QSet<QString> wrong{QStringLiteral("错"), QStringLiteral("×"), QStringLiteral("✗"),
                                         QStringLiteral("✘"),  QStringLiteral("X"), QStringLiteral("错误"),
                                         QStringLiteral("B"),  QStringLiteral("F"), QStringLiteral("FALSE"),
                                         QStringLiteral("否"), QStringLiteral("2"), QStringLiteral("N")};
        QString t = text.toUpper();
        // A single full-width character is shifted to its ASCII form (U+FF21 'Ａ' minus 0xFEE0 is
        // 'A') so answers typed with a Chinese input method still match.
        if (t.size() == 1 && t[0].unicode() >= 0xFF01 && t[0].unicode() <= 0xFF5E)
            t = QChar(t[0].unicode() - 0xFEE0).toUpper();
        if (right.contains(t))
            return QStringLiteral("1");
        if (wrong.contains(t))
            return QStringLiteral("2");
        fail(r, F::Answer, QStringLiteral("判断题的答案%1应为 对/错、√/×、正确/错误 或 A/B").arg(quoted(text)));
        return std::nullopt;
    }
    // Separators and spaces are dropped and full-width characters folded, so 'c, a' and 'Ｃ、Ａ' both
    // give the letters CA.
    QString letters;
    for (QChar c : text) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
        if (c.isSpace() || QStringLiteral(",，、;；/|.。+").contains(c))
            continue;
        letters += c.toUpper();
    }
    if (letters.isEmpty()) {
        fail(r, F::Answer, QStringLiteral("答案%1中没有选项字母").arg(quoted(text)));
        return std::nullopt;
    }
    // If every character is 1 to 5 the answer is read as option numbers, otherwise as letters A to
    // E; a mix such as 'A2' fails at the 2.
    const bool digits = std::all_of(letters.cbegin(), letters.cend(), [](QChar c) { return c >= u'1' && c <= u'5'; });
    QString key;
    for (QChar c : std::as_const(letters)) {
        int option = -1;
        if (digits)
            option = c.unicode() - u'1';
        else if (c >= u'A' && c <= u'E')
            option = c.unicode() - u'A';
        if (option < 0) {
            fail(r, F::Answer, QStringLiteral("答案%1中的%2不是选项字母A～E").arg(quoted(text), quoted(QString(c))));
            return std::nullopt;
        }
        const QChar digit(u'1' + option);
        if (key.contains(digit)) {
            fail(r, F::Answer, QStringLiteral("答案%1中选项%2出现了两次").arg(quoted(text), QChar(u'A' + option)));
            return std::nullopt;
        }
        key += digit;
    }
    // Sorting makes the key independent of order: letters CA become digits 31, then 13.
    std::sort(key.begin(), key.end());
    if (tx == 1 && key.size() != 1) {
        fail(r, F::Answer, QStringLiteral("单选题只能有一个答案，这里是%1").arg(quoted(text)));
        return std::nullopt;
    }
    const QString* options[] = {&r.q.A, &r.q.B, &r.q.C, &r.q.D};
    for (QChar d : std::as_const(key)) {
        const int option = d.unicode() - u'1';
        // Options A to D are plain strings; E is optional and counts as present only when set and
        // non-empty.
        const bool present = option < 4 ? !options[option]->isEmpty() : (r.q.E && !r.q.E->isEmpty());
        if (!present) {
            fail(r, F::Answer, QStringLiteral("答案含有%1，但选项%1是空的").arg(QChar(u'A' + option)));
            return std::nullopt;
        }
    }
    return key;
}

// Reads a non-negative count from the field: an empty cell is 0, and text that is not an integer,
// is negative or exceeds max is reported and gives no value.
std::optional<int> SheetImporter::count(Row& r, F field, int max)
{
    const QString text = r.values.value(field);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0) {
        fail(r, field, QStringLiteral("%1不是0或正整数").arg(quoted(text)));
        return std::nullopt;
    }
    if (n > max) {
        fail(r, field, QStringLiteral("%1超过了%2").arg(n).arg(max));
        return std::nullopt;
    }
    return n;
}

// The text is uppercased first, so y and true match; a blank cell counts as no, and any text in
// neither set is reported.
std::optional<bool> SheetImporter::yesNo(Row& r, F field)
{
    const QString text = r.values.value(field).toUpper();
    static const QSet<QString> yes{QStringLiteral("是"), QStringLiteral("1"), QStringLiteral("TRUE"),
                                   QStringLiteral("√"),  QStringLiteral("Y"), QStringLiteral("对")};
    static const QSet<QString> no{QString(),           QStringLiteral("否"),
                                  QStringLiteral("0"), QStringLiteral("FALSE"),
                                  QStringLiteral("×"), QStringLiteral("N")};
    if (yes.contains(text))
        return true;
    if (no.contains(text))
        return false;
    fail(r, field, QStringLiteral("%1应为“是”或“否”（或留空）").arg(quoted(r.values.value(field))));
    return std::nullopt;
}

// Maps a type name or its digit code to the type number; only ASCII spaces are removed first, so
// '单 选' matches. The table has no entry for code 4.
std::optional<int> typeCode(const QString& text)
{
    static const QHash<QString, int> names = [] {
        QHash<QString, int> out;
        const std::pair<int, QStringList> table[] = {
            {1,
             {QStringLiteral("单选"), QStringLiteral("单选题"), QStringLiteral("单项选择"),
              QStringLiteral("单项选择题"), QStringLiteral("单项")}},
            {2,
             {QStringLiteral("多选"), QStringLiteral("多选题"), QStringLiteral("多项选择"),
              QStringLiteral("多项选择题"), QStringLiteral("多项")}},
            {3,
             {QStringLiteral("判断"), QStringLiteral("判断题"), QStringLiteral("判断选择"),
              QStringLiteral("判断选择题"), QStringLiteral("是非题")}},
            {5,
             {QStringLiteral("计算"), QStringLiteral("计算题"), QStringLiteral("计算分析"),
              QStringLiteral("计算分析题")}},
            {6,
             {QStringLiteral("综合"), QStringLiteral("综合题"), QStringLiteral("综合分析"),
              QStringLiteral("综合分析题")}}};
        for (const auto& [code, list] : table) {
            out.insert(QString::number(code), code);
            for (const QString& n : list)
                out.insert(n, code);
        }
        return out;
    }();
    QString key = text;
    key.remove(QLatin1Char(' '));
    const auto it = names.constFind(key);
    if (it == names.cend())
        return std::nullopt;
    return *it;
}

// Builds the question from the row's values; every check records its problem and goes on, so one
// pass reports all of a row's faults. Only the answer waits on the rest: it is parsed when the
// type is known and the row is still ok.
void SheetImporter::readQuestion(Row& r)
{
    SourceQuestion& q = r.q;
    q.origin = rowPlace(r.row);
    // Texts: GBK first, so that every later message can quote them.
    for (auto it = r.values.cbegin(); it != r.values.cend(); ++it) {
        const QString bad = cp936Obstacle(it.value());
        if (!bad.isEmpty())
            fail(r, it.key(),
                 QStringLiteral("含有GBK（代码页936）无法表示的字符%1（%2），程序无法保存它；请换成别的写法")
                     .arg(quoted(bad), codePointText(bad)));
    }
    const QString idText = r.values.value(F::Id);
    if (!idText.isEmpty()) {
        bool ok = false;
        const int id = idText.toInt(&ok);
        if (!ok || id <= 0)
            fail(r, F::Id, QStringLiteral("题号%1不是正整数").arg(quoted(idText)));
        else {
            q.id = id;
            r.hasId = true;
        }
    }
    const QString typeText = r.values.value(F::Type);
    const auto tx = typeCode(typeText);
    if (typeText.isEmpty())
        fail(r, F::Type, QStringLiteral("没有填题型"));
    else if (!tx)
        fail(r, F::Type,
             QStringLiteral("题型%1不认得（应为 单选、多选、判断、计算、综合，或代码1、2、3、5、6）")
                 .arg(quoted(typeText)));
    q.tx = tx.value_or(0);
    q.tm = r.values.value(F::Stem);
    if (q.tm.isEmpty())
        fail(r, F::Stem, QStringLiteral("题干是空的"));
    if (r.values.value(F::Chapter).isEmpty())
        fail(r, F::Chapter, QStringLiteral("没有填章节"));
    QString* abcd[] = {&q.A, &q.B, &q.C, &q.D};
    const F optionFields[] = {F::A, F::B, F::C, F::D};
    for (int i = 0; i < 4; ++i) {
        *abcd[i] = r.values.value(optionFields[i]);
        // Judgment questions may leave A to D empty; for an unknown type the option check is
        // skipped rather than guessed.
        if (tx && *tx != 3 && abcd[i]->isEmpty())
            fail(r, optionFields[i], QStringLiteral("缺少选项%1").arg(QChar(u'A' + i)));
    }
    // readRow keeps only cells with content, so E is set when the E cell was filled; single choice
    // must not have it and multiple choice must.
    if (r.values.contains(F::E))
        q.E = r.values.value(F::E);
    if (tx == 1 && q.E)
        fail(r, F::E, QStringLiteral("单选题只能有A～D四个选项，不应有选项E"));
    if (tx == 2 && !q.E)
        fail(r, F::E, QStringLiteral("多选题应有A～E五个选项，缺少选项E"));
    const QString answer = r.values.value(F::Answer);
    if (answer.isEmpty())
        fail(r, F::Answer, QStringLiteral("没有填答案"));
    else if (tx && r.ok)
        q.da = answerKey(r, answer).value_or(QString());
    q.jx = r.values.value(F::Analysis);
    q.zsd = r.values.value(F::Knowledge);
    r.caseLabel = r.values.value(F::CaseLabel);
    // Case labels are allowed only for types 5 and 6; for an unknown type the check is skipped.
    if (!r.caseLabel.isEmpty() && tx && *tx != 5 && *tx != 6)
        fail(r, F::CaseLabel, QStringLiteral("只有计算题和综合题可以属于案例，这是%1题").arg(typeText));
    const QString picture = r.values.value(F::Picture);
    if (!picture.isEmpty()) {
        // The path is cleaned so different spellings of one file share a cache entry; each file is
        // read and checked once and its bytes reused for every row naming it.
        const QString path = QDir::cleanPath(m_folder.absoluteFilePath(picture));
        r.picturePath = path;
        auto cached = m_pictures.constFind(path);
        if (cached != m_pictures.cend()) {
            q.pic = *cached;
        } else {
            QFile f(path);
            if (!QFileInfo(path).isFile())
                fail(r, F::Picture,
                     QStringLiteral("图片文件%1不存在（相对于工作簿所在的文件夹%2）")
                         .arg(quoted(picture), QDir::toNativeSeparators(m_folder.absolutePath())));
            else if (!f.open(QIODevice::ReadOnly))
                fail(r, F::Picture, QStringLiteral("无法读取图片文件%1（%2）").arg(quoted(picture), f.errorString()));
            else if (f.size() > maxPictureFileBytes)
                fail(r, F::Picture,
                     QStringLiteral("图片文件%1太大（%2 MB，最多%3 MB）")
                         .arg(quoted(picture))
                         .arg(f.size() / (1024 * 1024))
                         .arg(maxPictureFileBytes / (1024 * 1024)));
            else {
                const QByteArray bytes = f.readAll();
                if (const QString problem = pictureProblem(bytes); !problem.isEmpty())
                    fail(r, F::Picture, QStringLiteral("文件%1：%2").arg(quoted(picture), problem));
                m_pictures.insert(path, bytes);
                q.pic = bytes;
            }
        }
    }
    // Times answered is capped at 30000 and times right at times answered; the stored counts are
    // one more than those typed, e.g. 10 done and 7 right store 11 and 8. If either is rejected,
    // neither is set.
    const auto done = count(r, F::Done, 30000);
    const auto right = done ? count(r, F::Right, *done) : std::nullopt;
    if (done && right) {
        q.selnum = *done + 1;
        q.rightnum = *right + 1;
    }
    q.bz = yesNo(r, F::Mark).value_or(false);
    q.havesel = yesNo(r, F::Selected).value_or(false) ? 1 : 0;
}

// Gives the chapter names in order and records in chapterRow the first question row naming each.
// With a separate chapter sheet its list sets the order and every question's chapter must be on
// it; without one, chapters follow first appearance in the questions.
QVector<QString> SheetImporter::chapterOrder(QHash<QString, int>& chapterRow)
{
    QVector<QString> order;
    const Sheet* listed = nullptr;
    for (const Sheet& s : m_book.sheets)
        if (&s != &m_sheet && s.name == chapterSheetName())
            listed = &s;
    if (listed) {
        // "章节": a header row, then one chapter name a row in the first column headed 章节.
        const QString label = QStringLiteral("工作表%1").arg(quoted(listed->name));
        int column = -1, header = -1;
        // The chapter sheet's header is its first non-empty row; the last cell there reading 章节 or
        // 章节名称 picks the column.
        for (int r = 0; r < listed->rows.size() && header < 0; ++r)
            for (int c = 0; c < listed->rows[r].size(); ++c)
                if (!listed->cell(r, c).isEmpty()) {
                    header = r;
                    break;
                }
        for (int c = 0; header >= 0 && c < listed->rows[header].size(); ++c) {
            const QString h = listed->cell(header, c).text.trimmed();
            if (h == u"章节" || h == u"章节名称")
                column = c;
        }
        if (column < 0) {
            m_problems.add(label, QStringLiteral("第一行应有“章节”列，其下每行一个章节名称"));
            return order;
        }
        for (int r = header + 1; r < listed->rows.size(); ++r) {
            const SheetCell& c = listed->cell(r, column);
            const QString name = c.text.trimmed();
            if (c.isEmpty() || name.isEmpty())
                continue;
            const QString place = QStringLiteral("%1 第%2行 %3列").arg(label).arg(r + 1).arg(columnName(column));
            // Names that are a date, an error or an unsaved formula result, that sit on a hidden
            // row, or that repeat are reported and left out of the order.
            if (c.kind == SheetCell::Kind::Date || c.kind == SheetCell::Kind::Error || c.formulaNoValue) {
                m_problems.add(place, QStringLiteral("章节名称不是文字（%1）").arg(c.text));
                continue;
            }
            if (listed->rowHidden(r)) {
                m_problems.add(place, QStringLiteral("是隐藏的行，却有章节名称；请取消隐藏后再导入"));
                continue;
            }
            if (order.contains(name)) {
                m_problems.add(place, QStringLiteral("章节%1重复").arg(quoted(name)));
                continue;
            }
            order.append(name);
        }
    }
    for (const Row& r : std::as_const(m_rows)) {
        const QString name = r.values.value(F::Chapter);
        if (name.isEmpty())
            continue;
        if (!chapterRow.contains(name))
            chapterRow.insert(name, r.row);
        if (!order.contains(name)) {
            if (listed) {
                // The failure is recorded through a copy, so the message is listed but the
                // question row's ok flag stays as it was.
                Row copy = r;
                fail(copy, F::Chapter, QStringLiteral("章节%1不在“章节”工作表中").arg(quoted(name)));
            } else {
                order.append(name);
            }
        }
    }
    return order;
}

// "设置": a header row (项目, 值, and 值2 ... for further rows of regid), then one row per column of the
// settings record; columns left out keep their defaults. Without the sheet: one row of defaults.
QVector<SourceSettings> SheetImporter::settingsRows()
{
    const Sheet* listed = nullptr;
    for (const Sheet& s : m_book.sheets)
        if (&s != &m_sheet && s.name == settingsSheetName())
            listed = &s;
    if (!listed)
        return {SourceSettings{}};
    const QString label = QStringLiteral("工作表%1").arg(quoted(listed->name));
    // The first row's width sets how many settings records there are: 项目 | 值 | 值2 gives three
    // columns and two records.
    const int columns = listed->rows.isEmpty() ? 0 : int(listed->rows[0].size());
    if (columns < 2 || listed->cell(0, 0).text.trimmed() != u"项目") {
        m_problems.add(label, QStringLiteral("第一行应为“项目”“值”，其下每行一个设置项"));
        return {};
    }
    QVector<SourceSettings> rows(columns - 1);
    QSet<QString> seen;
    for (int r = 1; r < listed->rows.size(); ++r) {
        const QString name = listed->cell(r, 0).text.trimmed();
        if (name.isEmpty())
            continue;
        const SettingsColumn* column = nullptr;
        for (const SettingsColumn& c : settingsColumns())
            if (name == QLatin1String(c.name))
                column = &c;
        if (!column) {
            m_problems.add(QStringLiteral("%1 第%2行 A列").arg(label).arg(r + 1),
                           QStringLiteral("设置项%1不认得（可用：%2）")
                               .arg(quoted(name), settingsColumnNames().join(QStringLiteral("、"))));
            continue;
        }
        if (seen.contains(name)) {
            m_problems.add(QStringLiteral("%1 第%2行 A列").arg(label).arg(r + 1),
                           QStringLiteral("设置项%1重复").arg(quoted(name)));
            continue;
        }
        seen.insert(name);
        for (int k = 0; k < rows.size(); ++k) {
            const SheetCell& cell = listed->cell(r, k + 1);
            const QString text = cell.text.trimmed();
            const QString place =
                QStringLiteral("%1 第%2行 %3列（%4）").arg(label).arg(r + 1).arg(columnName(k + 1), name);
            if (cell.kind == SheetCell::Kind::Date || cell.kind == SheetCell::Kind::Error || cell.formulaNoValue) {
                m_problems.add(place, QStringLiteral("不是可用的值（%1）").arg(cell.text));
                continue;
            }
            // A blank number cell keeps that record's default, while a blank Text cell is still
            // passed on as typed.
            if (text.isEmpty() && column->kind != SettingsColumn::Kind::Text)
                continue;
            QVariant value;
            bool ok = true;
            // Count and Colour must parse as integers and Real as a floating-point number; a parse
            // failure is reported and leaves the default.
            switch (column->kind) {
            case SettingsColumn::Kind::Count:
            case SettingsColumn::Kind::Colour:
                value = text.toInt(&ok);
                break;
            case SettingsColumn::Kind::Real:
                value = text.toDouble(&ok);
                break;
            case SettingsColumn::Kind::Text:
                value = cell.text; // as typed: the brand lines keep their spaces
                break;
            }
            if (!ok) {
                m_problems.add(place, QStringLiteral("%1不是数字").arg(quoted(text)));
                continue;
            }
            setSettingsValue(rows[k], *column, value);
        }
    }
    return rows;
}

// Order matters here: ids, cases and chapters need every row read first, and stems are compared
// only after case material is prefixed, so the same stem under cases with different material is
// not a duplicate.
SourceSet SheetImporter::run(ImportedLayout* layout)
{
    Sheet sheet = m_sheet; // merged ranges are filled in a copy
    applyMerges(sheet);
    // Without a usable header no row can be mapped, so header problems are thrown at once.
    if (!readHeader(sheet))
        m_problems.raise();
    const int total = int(sheet.rows.size());
    for (int row = m_headerRow + 1; row < total; ++row) {
        readRow(sheet, row);
        if (m_options.progress && row % 500 == 0)
            m_options.progress(row, total);
    }
    if (m_options.progress)
        m_options.progress(total, total);
    // Added only when nothing else is wrong, so a sheet whose rows were all rejected as hidden is
    // not also called empty.
    if (m_rows.isEmpty() && m_problems.isEmpty())
        m_problems.add(m_label, QStringLiteral("表头下面没有题目"));

    // Ids: the given ones unique, the others numbered on from the largest.
    QHash<int, int> idRow;
    // Duplicates are reported but still raise next, so numbers handed out never collide with a
    // typed id: ids 5 and 3 with one blank row between give the blank 6.
    int next = 0;
    for (Row& r : m_rows) {
        if (!r.hasId)
            continue;
        const auto seen = idRow.constFind(r.q.id);
        if (seen != idRow.cend())
            fail(r, F::Id, QStringLiteral("题号%1与第%2行重复").arg(r.q.id).arg(*seen + 1));
        else
            idRow.insert(r.q.id, r.row);
        next = std::max(next, r.q.id);
    }
    for (Row& r : m_rows)
        if (!r.hasId)
            r.q.id = ++next;

    // Cases: the material on the first question (the others empty or the same), two questions at least.
    std::map<QString, CaseGroup> cases;
    // Rows join a case by label in sheet order; caseOrder keeps first-appearance order for the
    // layout, since the map itself is sorted by label.
    QVector<QString> caseOrder;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        if (r.caseLabel.isEmpty()) {
            if (!r.values.value(F::CaseText).isEmpty())
                fail(r, F::CaseText, QStringLiteral("有案例材料，但没有填案例名（同一案例的题填同一个案例名）"));
            continue;
        }
        auto [it, added] = cases.try_emplace(r.caseLabel);
        if (added) {
            it->second.firstRow = r.row;
            caseOrder.append(r.caseLabel);
        }
        it->second.rows.append(i);
        const QString text = r.values.value(F::CaseText);
        if (text.isEmpty())
            continue;
        // The first row with material sets the case text; later rows may repeat it exactly or
        // leave it empty, and anything else is reported.
        if (it->second.textRow < 0) {
            it->second.text = text;
            it->second.textRow = r.row;
        } else if (text != it->second.text) {
            fail(r, F::CaseText,
                 QStringLiteral("与第%1行的同一案例%2的材料不同").arg(it->second.textRow + 1).arg(quoted(r.caseLabel)));
        }
    }
    for (const QString& label : std::as_const(caseOrder)) {
        const CaseGroup& g = cases.at(label);
        Row& first = m_rows[g.rows.first()];
        if (g.rows.size() < 2)
            fail(first, F::CaseLabel, QStringLiteral("案例%1只有一道题，一个案例至少要有两道题").arg(quoted(label)));
        if (g.text.isEmpty())
            fail(first, F::CaseText, QStringLiteral("案例%1没有案例材料（写在它第一道题的这一格）").arg(quoted(label)));
        // Each question of the case gets the material prefixed to its stem with a newline, so a
        // case question's stored stem is material, newline, own stem.
        for (int i : g.rows)
            if (!g.text.isEmpty())
                m_rows[i].q.tm = g.text + QLatin1Char('\n') + m_rows[i].q.tm;
    }

    // Chapters in their order; the stems unique, spaces aside.
    QHash<QString, int> chapterRow;
    const QVector<QString> chapters = chapterOrder(chapterRow);
    const QVector<SourceSettings> settings = settingsRows();
    QHash<QString, int> stemRow;
    for (Row& r : m_rows) {
        // Chapter numbers are 1-based positions in the order; a chapter missing from it gives 0.
        r.q.th = int(chapters.indexOf(r.values.value(F::Chapter))) + 1;
        static const QRegularExpression spaces(QStringLiteral("\\s"));
        QString stem = r.q.tm;
        // All whitespace is removed before comparing, so stems differing only in spaces or line
        // breaks count as the same.
        stem.remove(spaces);
        if (stem.isEmpty())
            continue;
        const auto seen = stemRow.constFind(stem);
        if (seen != stemRow.cend())
            fail(r, F::Stem, QStringLiteral("题干与第%1行相同").arg(*seen + 1));
        else
            stemRow.insert(stem, r.row);
    }
    m_problems.raiseIfAny();

    SourceSet set;
    for (const QString& name : chapters)
        set.chapters.append({m_options.chapterKey, name});
    set.settings = settings;
    QVector<SourceQuestion>& questions = set.banks[m_options.table];
    questions.reserve(m_rows.size());
    for (const Row& r : std::as_const(m_rows))
        questions.append(r.q);
    // What the checks above do not cover (a text over 64 KB, ...) is found by the builder's own
    // validation; its messages name the row through each question's origin.
    // Pictures were checked above, once per file: the copy left to validate has none to decode again.
    SourceSet unpictured = set;
    for (SourceQuestion& q : unpictured.banks[m_options.table])
        q.pic.reset();
    ValidationScope scope;
    scope.authored = true;
    for (const QString& line : validateSourceSet(unpictured, scope))
        m_problems.add(line.section(QStringLiteral("："), 0, 0), line.section(QStringLiteral("："), 1));
    m_problems.raiseIfAny();
    // The layout lists cases in first-appearance order with their material, and for each question,
    // in bank order, its case label and picture path.
    if (layout) {
        for (const QString& label : std::as_const(caseOrder))
            layout->cases.append({label, cases.at(label).text});
        for (const Row& r : std::as_const(m_rows)) {
            layout->caseOf.append(r.caseLabel);
            layout->pictureOf.append(r.picturePath);
        }
    }
    return set;
}

} // namespace

// True when the cells include a header for both the stem and the answer; used here to find the
// question sheet and passed to the CSV reader.
bool isQuestionHeader(const QStringList& cells)
{
    bool stem = false, answer = false;
    for (const QString& c : cells) {
        const SheetColumn* column = columnForHeader(c.trimmed());
        stem = stem || (column && column->field == F::Stem);
        answer = answer || (column && column->field == F::Answer);
    }
    return stem && answer;
}

// Opens a question file by its suffix, case-insensitively: .xlsx and .xlsm through the XLSX
// reader, and .csv, .txt and .tsv through the CSV reader. Older or other spreadsheet formats are
// refused with a hint to save as .xlsx; the missing-file check comes first, so its message wins.
SheetBook readQuestionFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!QFileInfo(path).isFile())
        throw BuildError(QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(path)));
    if (suffix == u"xlsx" || suffix == u"xlsm")
        return readXlsxBook(path);
    if (suffix == u"csv" || suffix == u"txt" || suffix == u"tsv")
        return readCsvBook(path, isQuestionHeader);
    if (suffix == u"xls" || suffix == u"et" || suffix == u"ods")
        throw BuildError(QStringLiteral("文件%1是 .%2 格式，请在表格程序中另存为 .xlsx 工作簿（或 CSV）后再导入")
                             .arg(quoted(QFileInfo(path).fileName()), suffix));
    throw BuildError(QStringLiteral("文件%1不是 .xlsx 工作簿或 .csv 文件").arg(quoted(QFileInfo(path).fileName())));
}

// Uses the sheet with the question sheet name if there is one; otherwise the first sheet whose
// first non-empty row is a question header. Only that first non-empty row of each sheet is looked
// at.
SourceSet importSheetBook(const SheetBook& book, const SheetImportOptions& options, ImportedLayout* layout)
{
    const Sheet* questions = nullptr;
    for (const Sheet& s : book.sheets)
        if (s.name == questionSheetName()) {
            questions = &s;
            break;
        }
    for (int i = 0; !questions && i < book.sheets.size(); ++i) {
        const Sheet& s = book.sheets[i];
        for (const auto& row : s.rows) {
            QStringList cells;
            bool any = false;
            for (const SheetCell& c : row) {
                cells << c.text;
                any = any || !c.isEmpty();
            }
            if (!any)
                continue;
            if (isQuestionHeader(cells))
                questions = &s;
            break;
        }
    }
    // When no sheet qualifies, the error names the file and lists every sheet so the user can see
    // what was found.
    if (!questions) {
        QStringList names;
        for (const Sheet& s : book.sheets)
            names << quoted(s.name);
        throw BuildError(
            QStringLiteral("%1：找不到题目工作表：没有名为“题目”的工作表，也没有哪个工作表的第一行是题目的表头"
                           "（含“题干”和“答案”列）；工作表有%2")
                .arg(quoted(QFileInfo(book.path).fileName()), names.join(QStringLiteral("、"))));
    }
    SheetImporter importer(book, *questions, options);
    return importer.run(layout);
}

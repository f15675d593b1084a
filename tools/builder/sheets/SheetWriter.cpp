/*
 * Writes question workbooks with libxlsxwriter: an empty template with example rows, and an export
 * of one bank that importing gives back as the same bank. Writer wraps one lxw workbook, its three
 * cell formats and the shared sheet layouts, and turns library errors into BuildError.
 * writeInPlace and the picture-folder swap in writeBankWorkbook build everything under temporary
 * names beside the target, and move it into place only after the whole file or folder has been
 * written. writeBankWorkbook runs all its checks before anything is written. splitCases finds runs
 * of case questions whose texts begin with the same lines, so they come out as a case label, its
 * material and shorter stems.
 */
#include "SheetWriter.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "SheetColumns.h"
#include "SheetGrid.h"
#include "board/BankCatalogue.h"
#include "board/QuestionTypes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

using F = SheetField;

// Every writing failure names the file in native separators and gives the reason.
[[noreturn]] void failWriting(const QString& path, const QString& reason)
{
    throw BuildError(QStringLiteral("无法写入%1：%2").arg(quoted(QDir::toNativeSeparators(path)), reason));
}

// One workbook being written; the lxw_ calls' errors become BuildError.
class Writer {
  public:
    // Builds the workbook at `path` and its three formats: bold centred header cells, text-format
    // cells ("@") so typed values such as "1-2" stay text, and plain wrapped cells for numbers and
    // statistics.
    explicit Writer(const QString& path) : m_path(path)
    {
        lxw_workbook_options options{};
        // Constant-memory mode is off because libxlsxwriter's constant-memory mode only accepts
        // cells row by row; here column formats, validation and cells are set in any order.
        options.constant_memory = LXW_FALSE;
        const QByteArray tmp = QDir::temp().absolutePath().toUtf8();
        options.tmpdir = const_cast<char*>(tmp.constData());
        m_book = workbook_new_opt(path.toUtf8().constData(), &options);
        if (!m_book)
            failWriting(path, QStringLiteral("无法建立工作簿"));
        m_header = workbook_add_format(m_book);
        format_set_bold(m_header);
        format_set_bg_color(m_header, 0xDDEBF7);
        format_set_border(m_header, LXW_BORDER_THIN);
        format_set_align(m_header, LXW_ALIGN_CENTER);
        m_text = workbook_add_format(m_book);
        format_set_num_format(m_text, "@");
        format_set_text_wrap(m_text);
        format_set_align(m_text, LXW_ALIGN_VERTICAL_TOP);
        m_plain = workbook_add_format(m_book);
        format_set_text_wrap(m_plain);
        format_set_align(m_plain, LXW_ALIGN_VERTICAL_TOP);
    }
    // A workbook still open here means close() was never reached, so an exception is on its way;
    // closing releases the library's memory, and writeInPlace then removes the partial file.
    ~Writer()
    {
        if (m_book)
            workbook_close(m_book);
    }

    lxw_worksheet* sheet(const QString& name)
    {
        lxw_worksheet* s = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!s)
            failWriting(m_path, QStringLiteral("无法添加工作表%1").arg(quoted(name)));
        return s;
    }

    // An empty value writes no cell at all, so blank fields stay truly empty. Without a format the
    // text format is used.
    void text(lxw_worksheet* s, int row, int column, const QString& value, lxw_format* format = nullptr)
    {
        if (value.isEmpty())
            return;
        const lxw_error e = worksheet_write_string(s, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(),
                                                   format ? format : m_text);
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            throw BuildError(QStringLiteral("第%1行%2列的文字有%3个字符，超过了表格程序一格最多32767个字符的限制")
                                 .arg(row + 1)
                                 .arg(columnName(column))
                                 .arg(value.size()));
        if (e != LXW_NO_ERROR)
            failWriting(m_path, QString::fromUtf8(lxw_strerror(e)));
    }

    void number(lxw_worksheet* s, int row, int column, double value)
    {
        const lxw_error e = worksheet_write_number(s, lxw_row_t(row), lxw_col_t(column), value, m_plain);
        if (e != LXW_NO_ERROR)
            failWriting(m_path, QString::fromUtf8(lxw_strerror(e)));
    }

    // The header row, column widths and text formats of a question sheet, with the type list.
    void questionSheetLayout(lxw_worksheet* s, const QVector<const SheetColumn*>& columns, int lastRow)
    {
        for (int c = 0; c < columns.size(); ++c) {
            text(s, 0, c, columns[c]->header, m_header);
            double width = 10;
            switch (columns[c]->field) {
            case F::Stem:
            case F::Analysis:
            case F::CaseText:
                width = 40;
                break;
            case F::A:
            case F::B:
            case F::C:
            case F::D:
            case F::E:
            case F::Chapter:
            case F::Knowledge:
            case F::Picture:
                width = 16;
                break;
            default:
                width = 9;
            }
            worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), width, columns[c]->statistics ? m_plain : m_text);
            if (columns[c]->field == F::Type) {
                // The list must end with a null pointer, which marks the end of a libxlsxwriter
                // value list.
                static const char* types[] = {"单选", "多选", "判断", "计算", "综合", nullptr};
                lxw_data_validation v{};
                v.validate = LXW_VALIDATION_TYPE_LIST;
                v.value_list = const_cast<char**>(types);
                v.ignore_blank = LXW_VALIDATION_ON;
                v.show_error = LXW_VALIDATION_OFF; // the longer names and the codes are welcome too
                // The drop-down covers rows 1 to max(lastRow, 2000): the template's 6 example rows
                // still get 2000 fillable rows, and a 3000-question export gets all 3000.
                worksheet_data_validation_range(s, 1, lxw_col_t(c), lxw_row_t(std::max(lastRow, 2000)), lxw_col_t(c),
                                                &v);
            }
        }
        // Freezing one row keeps the header visible while scrolling.
        worksheet_freeze_panes(s, 1, 0);
    }

    void helpSheet()
    {
        // Column A carries headings and column names, column B the longer explanations.
        lxw_worksheet* s = sheet(helpSheetName());
        worksheet_set_column(s, 0, 0, 14, m_plain);
        worksheet_set_column(s, 1, 1, 90, m_plain);
        int row = 0;
        const QStringList intro = {
            QStringLiteral(
                "在“题目”工作表中每行填一道题，第一行是列名（列的先后可以调整，列名不能改）。题目之间的空行会被跳过。"),
            QStringLiteral("填好后用 bankbuilder import 本文件 源文件夹 导入，再用 bankbuilder build 源文件夹 "
                           "数据文件夹 生成题库。"),
            QStringLiteral("导入时发现的问题会全部列出（工作表、行、列和原因），有任何问题都不会写入文件。"),
            QStringLiteral(
                "单元格的内容按表格中显示的样子读取；公式取它保存的计算结果。日期、错误值（如 "
                "#N/A）、没有计算结果的公式、"
                "跨列合并的单元格和有内容的隐藏行都会被拒绝并指明位置；同一列上下合并的单元格算作每一行都有这段文字。"),
            QStringLiteral("也可以另存为 CSV（UTF-8 或 GBK "
                           "编码均可）后导入。可以另加名为“章节”的工作表，在“章节”列中按顺序列出章节名称。"),
        };
        text(s, row++, 0, QStringLiteral("填写说明"), m_header);
        for (const QString& line : intro)
            text(s, row++, 1, line, m_plain);
        // One empty row separates the introduction from the table of columns.
        ++row;
        text(s, row, 0, QStringLiteral("列名"), m_header);
        text(s, row++, 1, QStringLiteral("填写方法"), m_header);
        for (const SheetColumn& c : sheetColumns()) {
            // Columns with no help text are left out of the table.
            if (c.help.isEmpty())
                continue;
            QString name = c.header;
            if (c.field == F::A)
                name = QStringLiteral("A～D");
            text(s, row, 0, name, m_plain);
            text(s, row++, 1, c.help, m_plain);
        }
    }

    // m_book is cleared before closing so the destructor cannot close it a second time, even when
    // the close fails and throws.
    void close()
    {
        lxw_workbook* book = m_book;
        m_book = nullptr;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR)
            failWriting(m_path, QString::fromUtf8(lxw_strerror(e)));
    }

    lxw_format* plainFormat() const { return m_plain; }

  private:
    QString m_path;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_header = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_plain = nullptr;
};

// The template leaves out the statistics columns; the export keeps them. The order is that of
// sheetColumns(), and it sets the column order of the sheet.
QVector<const SheetColumn*> columnsWritten(bool statistics)
{
    QVector<const SheetColumn*> out;
    for (const SheetColumn& c : sheetColumns())
        if (statistics || !c.statistics)
            out << &c;
    return out;
}

void refuseExisting(const QString& path, bool overwrite)
{
    if (QFileInfo::exists(path) && !overwrite)
        throw BuildError(QStringLiteral("文件%1已经存在，不会覆盖。要替换它，请加上 --overwrite。")
                             .arg(quoted(QDir::toNativeSeparators(path))));
    // A directory at the path is refused even with --overwrite.
    if (QFileInfo(path).isDir())
        throw BuildError(QStringLiteral("%1是文件夹，不能写成工作簿").arg(quoted(QDir::toNativeSeparators(path))));
}

// Writes under a temporary name beside `path`, then puts it in place.
template <typename Write> void writeInPlace(const QString& path, Write write)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        failWriting(path, QStringLiteral("无法建立文件夹"));
    const QString temp = info.absoluteDir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
    QFile::remove(temp);
    try {
        write(temp);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // QFile::rename does not replace an existing file, so the old workbook is removed first; this
    // fails when another program holds it open.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp);
        failWriting(path, QStringLiteral("无法替换已有的文件（被其他程序打开着？）"));
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        failWriting(path, QStringLiteral("无法把写好的文件放到位"));
    }
}

// One template example row; fields appear in the order fieldText maps them.
struct ExampleRow {
    QString type, chapter, stem, a, b, c, d, e, answer, analysis, knowledge, caseLabel, caseText;
};

QVector<ExampleRow> exampleRows()
{
    const QString chapter1 = QStringLiteral("第一章 财务管理概论");
    const QString chapter2 = QStringLiteral("第二章 财务报表分析");
    const QString caseText = QStringLiteral(
        "甲公司2025年营业收入为5000万元，营业成本为3000万元；2025年末流动资产为1800万元，流动负债为1200万元。");
    // Rows 4 and 5 share the label "案例1"; only row 4 carries the material, the same way the export
    // writes a case.
    return {
        {QStringLiteral("单选"), chapter1, QStringLiteral("下列各项中，属于企业流动资产的是（  ）。"),
         QStringLiteral("应收账款"), QStringLiteral("长期股权投资"), QStringLiteral("固定资产"),
         QStringLiteral("无形资产"), QString(), QStringLiteral("A"),
         QStringLiteral("应收账款预计在一年内收回，属于流动资产；其余三项为非流动资产。"), QStringLiteral("资产的分类"),
         QString(), QString()},
        {QStringLiteral("多选"), chapter1, QStringLiteral("下列各项中，影响企业营业利润的有（  ）。"),
         QStringLiteral("销售费用"), QStringLiteral("管理费用"), QStringLiteral("投资收益"),
         QStringLiteral("所得税费用"), QStringLiteral("资产减值损失"), QStringLiteral("ABCE"),
         QStringLiteral("所得税费用影响净利润，不影响营业利润。"), QStringLiteral("利润的构成"), QString(), QString()},
        {QStringLiteral("判断"), chapter1,
         QStringLiteral("企业计提的存货跌价准备，在以后期间价值回升时，可以在原已计提的金额内转回。"), QString(),
         QString(), QString(), QString(), QString(), QStringLiteral("对"),
         QStringLiteral(
             "减记存货价值的影响因素已经消失的，减记的金额应当予以恢复，并在原已计提的存货跌价准备金额内转回。"),
         QStringLiteral("存货跌价准备"), QString(), QString()},
        {QStringLiteral("计算"), chapter2, QStringLiteral("（1）甲公司2025年的毛利率为（  ）。"), QStringLiteral("30%"),
         QStringLiteral("40%"), QStringLiteral("50%"), QStringLiteral("60%"), QString(), QStringLiteral("B"),
         QStringLiteral("毛利率=（5000-3000）÷5000=40%。"), QStringLiteral("盈利能力分析"), QStringLiteral("案例1"),
         caseText},
        {QStringLiteral("计算"), chapter2, QStringLiteral("（2）甲公司2025年末的流动比率为（  ）。"),
         QStringLiteral("0.67"), QStringLiteral("1.2"), QStringLiteral("1.5"), QStringLiteral("1.8"), QString(),
         QStringLiteral("C"), QStringLiteral("流动比率=1800÷1200=1.5。"), QStringLiteral("偿债能力分析"),
         QStringLiteral("案例1"), QString()},
        {QStringLiteral("综合"), chapter2,
         QStringLiteral(
             "乙公司2025年1月1日购入一台设备，原价90.4万元，预计使用5年，预计净残值0.4万元，采用年限平均法计提折旧。"
             "该设备2025年应计提的折旧额为（  ）万元。"),
         QStringLiteral("18"), QStringLiteral("18.08"), QStringLiteral("17.92"), QStringLiteral("16"), QString(),
         QStringLiteral("A"), QStringLiteral("年折旧额=（90.4-0.4）÷5=18（万元）。"), QStringLiteral("固定资产折旧"),
         QString(), QString()},
    };
}

// Fields an example does not have (id, picture, statistics) give an empty string, which text()
// leaves unwritten.
QString fieldText(const ExampleRow& r, F field)
{
    switch (field) {
    case F::Type:
        return r.type;
    case F::Chapter:
        return r.chapter;
    case F::Stem:
        return r.stem;
    case F::A:
        return r.a;
    case F::B:
        return r.b;
    case F::C:
        return r.c;
    case F::D:
        return r.d;
    case F::E:
        return r.e;
    case F::Answer:
        return r.answer;
    case F::Analysis:
        return r.analysis;
    case F::Knowledge:
        return r.knowledge;
    case F::CaseLabel:
        return r.caseLabel;
    case F::CaseText:
        return r.caseText;
    default:
        return QString();
    }
}

// Codes 1, 2, 3, 5 and 6 get the names the type list offers; any other code is written as its
// number.
QString shortTypeName(int tx)
{
    switch (tx) {
    case 1:
        return QStringLiteral("单选");
    case 2:
        return QStringLiteral("多选");
    case 3:
        return QStringLiteral("判断");
    case 5:
        return QStringLiteral("计算");
    case 6:
        return QStringLiteral("综合");
    default:
        return QString::number(tx);
    }
}

// For type 3, "1" becomes "对" and "2" becomes "错"; any other value is kept. Other types map digits
// 1–5 to letters A–E, so "125" becomes "ABE", and other characters pass through unchanged.
QString answerLetters(const SourceQuestion& q)
{
    if (q.tx == 3)
        return q.da == u"1" ? QStringLiteral("对") : q.da == u"2" ? QStringLiteral("错") : q.da;
    QString out;
    for (QChar c : q.da)
        out += (c >= u'1' && c <= u'5') ? QChar(u'A' + (c.unicode() - u'1')) : c;
    return out;
}

// Runs of case questions (types 5 and 6, one chapter, one after the other) whose texts begin with the
// same lines: the common lines are the case's material, the rest each question's stem. Importing puts
// them together again to the same texts.
struct CaseSplit {
    QString label, material, stem;
    bool first = false;
};

// With no case found, each question keeps its whole text as the stem and an empty label.
QVector<CaseSplit> splitCases(const QVector<SourceQuestion>& qs)
{
    QVector<CaseSplit> out(qs.size());
    for (int i = 0; i < qs.size(); ++i)
        out[i].stem = qs[i].tm;
    auto isCaseType = [](const SourceQuestion& q) { return q.tx == 5 || q.tx == 6; };
    // The material two texts share: everything before the last line break within their common start.
    auto sharedMaterial = [](const QString& a, const QString& b) {
        // Example: "M\nQ1" and "M\nQ2" agree up to "M\nQ" (n = 3); the last break there is at 1,
        // giving "M". A break at position 0 gives no material.
        qsizetype n = 0;
        const qsizetype m = std::min(a.size(), b.size());
        while (n < m && a[n] == b[n])
            ++n;
        const qsizetype cut = a.left(n).lastIndexOf(u'\n');
        return cut > 0 ? a.left(cut) : QString();
    };
    int label = 0;
    for (int i = 0; i < qs.size();) {
        if (!isCaseType(qs[i])) {
            ++i;
            continue;
        }
        QString material;
        int j = i + 1;
        // A run continues only while questions are case types in the same chapter. After the first
        // pair, the material plus "\n" is compared, so the cut falls right after the material and
        // does not shrink it. Continuing the example, "M\n" against "M\nQ3" gives "M" again. A
        // later question sharing fewer lines shrinks the material for the whole run.
        for (; j < qs.size() && isCaseType(qs[j]) && qs[j].th == qs[i].th; ++j) {
            const QString shared = sharedMaterial(material.isEmpty() ? qs[i].tm : material + u'\n', qs[j].tm);
            // The run stops when nothing is shared, when the material has spaces or breaks at its
            // ends (import trims them, so it would not come back the same), or when this question
            // would keep no stem.
            if (shared.isEmpty() || shared.trimmed() != shared || qs[j].tm.size() <= shared.size() + 1)
                break;
            material = shared;
        }
        // Every stem after the material must keep text of its own (an empty stem is refused on import).
        if (j - i >= 2 && !material.isEmpty() && qs[i].tm.size() > material.size() + 1) {
            ++label;
            for (int k = i; k < j; ++k) {
                out[k].label = QStringLiteral("案例%1").arg(label);
                out[k].material = material;
                // Every stem in the run is cut by the final material, which is a prefix of all
                // their texts, and by the line break after it.
                out[k].stem = qs[k].tm.mid(material.size() + 1);
                out[k].first = k == i;
            }
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

// completeBaseName keeps inner dots: "a.b.xlsx" gives "a.b_图片".
QString pictureFolderName(const QString& workbookPath)
{
    return QFileInfo(workbookPath).completeBaseName() + QStringLiteral("_图片");
}

void writeTemplateWorkbook(const QString& path, bool overwrite)
{
    refuseExisting(path, overwrite);
    // close() is called inside the lambda so a failing close throws before writeInPlace moves the
    // file into place.
    writeInPlace(path, [&](const QString& temp) {
        Writer w(temp);
        lxw_worksheet* s = w.sheet(questionSheetName());
        const auto columns = columnsWritten(false);
        const QVector<ExampleRow> rows = exampleRows();
        w.questionSheetLayout(s, columns, int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns.size(); ++c)
                w.text(s, r + 1, c, fieldText(rows[r], columns[c]->field));
        w.helpSheet();
        w.close();
    });
}

WorkbookExport writeBankWorkbook(const SourceSet& set, const QString& path, bool overwrite)
{
    refuseExisting(path, overwrite);
    if (set.banks.isEmpty())
        throw BuildError(QStringLiteral("数据文件中没有题库表，没有可导出的题目"));
    if (set.banks.size() > 1)
        throw BuildError(QStringLiteral("数据文件中有%1个题库表（%2），一个工作簿只放一个题库；请导出为源文件夹")
                             .arg(set.banks.size())
                             .arg(set.banks.keys().join(QStringLiteral("、"))));
    WorkbookExport result;
    result.table = set.banks.firstKey();
    const QVector<SourceQuestion>& qs = set.banks.first();

    // The chapters: the rows of the catalogue's key, or of the one key there is.
    QStringList keys;
    for (const SourceChapter& c : set.chapters)
        if (!keys.contains(c.tbn))
            keys << c.tbn;
    QString key = keys.contains(catalogueBank().ChapterKey) ? catalogueBank().ChapterKey : keys.value(0);
    if (keys.size() > 1)
        throw BuildError(QStringLiteral("章节表中有%1组章节（%2），一个工作簿只放一组；请导出为源文件夹")
                             .arg(keys.size())
                             .arg(keys.join(QStringLiteral("、"))));
    QStringList chapters;
    for (const SourceChapter& c : set.chapters)
        if (c.tbn == key)
            chapters << c.zjh;
    // Chapters are written and read back by name, so two with one name cannot be told apart: for
    // ["甲", "乙", "甲"], i = 2 finds index 0 and reports chapters 3 and 1.
    for (int i = 0; i < chapters.size(); ++i)
        if (chapters.indexOf(chapters[i]) != i)
            throw BuildError(
                QStringLiteral("第%1章与第%2章同名（%3），工作簿靠章节名称区分章节；请先改名，或导出为源文件夹")
                    .arg(i + 1)
                    .arg(chapters.indexOf(chapters[i]) + 1)
                    .arg(quoted(chapters[i])));
    // th is a 1-based index into `chapters`, checked here so the row loop can index chapters[q.th
    // - 1] safely.
    for (const SourceQuestion& q : qs) {
        if (q.th < 1 || q.th > chapters.size())
            throw BuildError(QStringLiteral("第%1题的章节号%2没有对应的章节，无法写成章节名称").arg(q.id).arg(q.th));
        if (!QuestionTypes::indexOf(q.tx))
            throw BuildError(QStringLiteral("第%1题的题型%2不是程序认得的题型").arg(q.id).arg(q.tx));
    }
    result.chapters = int(chapters.size());
    result.questions = int(qs.size());

    // Pictures: one file per distinct picture, named after the first question showing it.
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        failWriting(path, QStringLiteral("无法建立文件夹"));
    const QString folderName = pictureFolderName(path);
    const QString folder = info.absoluteDir().filePath(folderName);
    QHash<QByteArray, QString> pictureNames;
    QVector<std::pair<QString, QByteArray>> pictures;
    QVector<QString> pictureOf(qs.size());
    // Pictures are deduplicated by SHA-1 of their bytes. If questions 7 and 12 show the same PNG,
    // one file "7.png" is written and both cells read "<folder>_图片/7.png", a path relative to the
    // workbook's folder.
    for (int i = 0; i < qs.size(); ++i) {
        if (!qs[i].pic)
            continue;
        const QByteArray hash = QCryptographicHash::hash(*qs[i].pic, QCryptographicHash::Sha1);
        auto it = pictureNames.constFind(hash);
        if (it == pictureNames.cend()) {
            const QString name = QStringLiteral("%1.%2").arg(qs[i].id).arg(pictureSuffix(*qs[i].pic));
            it = pictureNames.insert(hash, name);
            pictures.append({name, *qs[i].pic});
        }
        pictureOf[i] = folderName + QLatin1Char('/') + *it;
    }
    // An existing picture folder is replaced only with --overwrite, and only when every entry in
    // it is a plain file with an exported picture suffix. With no pictures to write, an existing
    // folder is left alone.
    if (!pictures.isEmpty() && QFileInfo::exists(folder)) {
        if (!overwrite)
            throw BuildError(QStringLiteral("图片文件夹%1已经存在，不会覆盖。要替换它，请加上 --overwrite。")
                                 .arg(quoted(QDir::toNativeSeparators(folder))));
        static const QStringList ours{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                      QStringLiteral("bmp"), QStringLiteral("bin")};
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!f.isFile() || !ours.contains(f.suffix().toLower()))
                throw BuildError(QStringLiteral("图片文件夹%1中有不是导出图片的%2，不会替换它")
                                     .arg(quoted(QDir::toNativeSeparators(folder)), quoted(f.fileName())));
    }

    const QVector<CaseSplit> split = splitCases(qs);
    // The pictures first, in a folder of their own put in place whole.
    std::unique_ptr<QTemporaryDir> pictureTemp;
    if (!pictures.isEmpty()) {
        // The temporary folder ".<folder>-XXXXXX" is beside the workbook so it can later be
        // renamed into place. If anything throws before the swap, the QTemporaryDir removes it
        // when the pointer goes.
        pictureTemp =
            std::make_unique<QTemporaryDir>(info.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX").arg(folderName)));
        if (!pictureTemp->isValid())
            failWriting(folder, QStringLiteral("无法建立临时文件夹"));
        for (const auto& [name, bytes] : std::as_const(pictures)) {
            QFile f(pictureTemp->filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
                failWriting(f.fileName(), f.errorString());
        }
        result.pictures = int(pictures.size());
        result.pictureFolder = folder;
    }

    // The workbook is written only after the pictures, so a failed picture write leaves no new
    // workbook behind.
    writeInPlace(path, [&](const QString& temp) {
        Writer w(temp);
        lxw_worksheet* s = w.sheet(questionSheetName());
        const auto columns = columnsWritten(true);
        w.questionSheetLayout(s, columns, int(qs.size()));
        for (int i = 0; i < qs.size(); ++i) {
            const SourceQuestion& q = qs[i];
            const int row = i + 1;
            for (int c = 0; c < columns.size(); ++c) {
                switch (columns[c]->field) {
                case F::Id:
                    // Ids go in as numbers, in the plain format.
                    w.number(s, row, c, q.id);
                    break;
                case F::Type:
                    w.text(s, row, c, shortTypeName(q.tx));
                    break;
                case F::Chapter:
                    w.text(s, row, c, chapters[q.th - 1]);
                    break;
                case F::Stem:
                    // The stem, the label and the first row's material come from splitCases, so a
                    // case reads as material plus shorter stems.
                    w.text(s, row, c, split[i].stem);
                    break;
                case F::A:
                    w.text(s, row, c, q.A);
                    break;
                case F::B:
                    w.text(s, row, c, q.B);
                    break;
                case F::C:
                    w.text(s, row, c, q.C);
                    break;
                case F::D:
                    w.text(s, row, c, q.D);
                    break;
                case F::E:
                    w.text(s, row, c, q.E.value_or(QString()));
                    break;
                case F::Answer:
                    w.text(s, row, c, answerLetters(q));
                    break;
                case F::Analysis:
                    w.text(s, row, c, q.jx);
                    break;
                case F::Knowledge:
                    w.text(s, row, c, q.zsd);
                    break;
                case F::CaseLabel:
                    w.text(s, row, c, split[i].label);
                    break;
                case F::CaseText:
                    if (split[i].first)
                        w.text(s, row, c, split[i].material);
                    break;
                case F::Picture:
                    w.text(s, row, c, pictureOf[i]);
                    break;
                case F::Done:
                    // Stored counts are written one less, and a value of 1 or less leaves the cell
                    // empty: selnum 4 gives 3.
                    if (q.selnum > 1)
                        w.number(s, row, c, q.selnum - 1);
                    break;
                case F::Right:
                    if (q.rightnum > 1)
                        w.number(s, row, c, q.rightnum - 1);
                    break;
                case F::Mark:
                    if (q.bz)
                        w.text(s, row, c, QStringLiteral("是"));
                    break;
                case F::Selected:
                    if (q.havesel)
                        w.text(s, row, c, QStringLiteral("是"));
                    break;
                }
            }
        }
        // The chapter sheet has the header "章节" in column A and the names below it in bank order;
        // chapter n is on row n.
        lxw_worksheet* c = w.sheet(chapterSheetName());
        worksheet_set_column(c, 0, 0, 30, w.plainFormat());
        w.text(c, 0, 0, QStringLiteral("章节"));
        for (int i = 0; i < chapters.size(); ++i)
            w.text(c, i + 1, 0, chapters[i]);
        lxw_worksheet* st = w.sheet(settingsSheetName());
        worksheet_set_column(st, 0, 0, 12, w.plainFormat());
        // One column per settings record, from column 1 to settings.size(): two records fill
        // columns 1 and 2, headed "值" and "值2".
        worksheet_set_column(st, 1, lxw_col_t(set.settings.size()), 30, w.plainFormat());
        w.text(st, 0, 0, QStringLiteral("项目"));
        for (int k = 0; k < set.settings.size(); ++k)
            w.text(st, 0, k + 1, k == 0 ? QStringLiteral("值") : QStringLiteral("值%1").arg(k + 1));
        int row = 1;
        // One row per settings column, holding its name and then each record's value as text or as
        // a number according to the column's kind.
        for (const SettingsColumn& column : settingsColumns()) {
            w.text(st, row, 0, QLatin1String(column.name));
            for (int k = 0; k < set.settings.size(); ++k) {
                const QVariant v = settingsValue(set.settings[k], column);
                if (column.kind == SettingsColumn::Kind::Text)
                    w.text(st, row, k + 1, v.toString());
                else
                    w.number(st, row, k + 1, v.toDouble());
            }
            ++row;
        }
        w.helpSheet();
        w.close();
    });

    // Swap: any leftover ".<folder>-old" is cleared, and the current folder is moved aside to it.
    // If the new folder cannot be moved in, the old one is moved back before failing. The old copy
    // is deleted only once the new folder is in place.
    if (pictureTemp) {
        const QString old = info.absoluteDir().filePath(QStringLiteral(".%1-old").arg(folderName));
        QDir(old).removeRecursively();
        if (QFileInfo::exists(folder) && !QDir().rename(folder, old))
            failWriting(folder, QStringLiteral("无法替换已有的图片文件夹"));
        if (!QDir().rename(pictureTemp->path(), folder)) {
            QDir().rename(old, folder);
            failWriting(folder, QStringLiteral("无法把图片文件夹放到位"));
        }
        // The temporary path has become the real folder, so the QTemporaryDir must not try to
        // remove it.
        pictureTemp->setAutoRemove(false);
        QDir(old).removeRecursively();
    }
    return result;
}

// Question banks from and to spreadsheets: the template, import of workbooks and CSV files written by
// LibreOffice Calc (data/sheets, made by make-fixtures.sh), refusals naming sheet, row and column, and
// the round trip workbook -> sources -> data folder -> workbook -> the same bank.
#include "BankBuilder.h"
#include "CsvReader.h"
#include "NumberText.h"
#include "SheetCommands.h"
#include "SheetImport.h"
#include "SheetWriter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

// Key under which every test looks up its questions in SourceSet::banks. Every fixture and
// hand-made sheet lands in this one table, so a lookup under another key returns an empty vector
// from value() and shows up as a size mismatch.
const QString kTable = QStringLiteral("cwkjzt13");

// DRILL_SOURCE_DIR is a string literal joined to the folder at compile time, so fixture paths
// point into the source tree whatever the working directory is.
QString fixture(const QString& name)
{
    return QStringLiteral(DRILL_SOURCE_DIR "/tests/builder/data/sheets/") + name;
}

// The fixtures copied into `dir` (a picture is found beside its workbook).
QString copyFixture(const QTemporaryDir& dir, const QString& name)
{
    // Files already present in `dir` are skipped. A second call in the same temporary folder, as
    // in existingSourcesKept, therefore keeps the first copies and returns the same path.
    for (const QString& f : {name, QStringLiteral("pic.png")})
        if (!QFileInfo::exists(dir.filePath(f)))
            QFile::copy(fixture(f), dir.filePath(f));
    return dir.filePath(name);
}

// The problems of a refused import, one a line; empty when it passed.
QStringList importProblems(const QString& file, const QString& sources)
{
    // Imports without overwrite. A BuildError carries every problem in one newline-joined message,
    // and splitting it lets tests match each line against a place prefix. Exceptions of other
    // types are not caught here and reach QtTest.
    try {
        importQuestionSheet(file, sources, false);
    } catch (const BuildError& e) {
        return e.message().split(QLatin1Char('\n'));
    }
    return {};
}

// Imports with overwrite, then reads back the folder just written. Tests thus check what was
// stored on disk, and a refusal throws BuildError out of the calling test.
SourceSet importedSet(const QString& file, const QString& sources)
{
    importQuestionSheet(file, sources, true);
    return readSourceFolder(sources);
}

// A source set built into a data folder and read back, as the program will see it.
SourceSet builtAndRead(const SourceSet& set, const QString& dataDir)
{
    // Each call writes with newly generated store keys. roundTrip compares two folders built by
    // separate calls, so its equality check relies on the read-back set not depending on those
    // keys.
    writeDataFolder(set, dataDir, generateStoreKeys());
    return readDataFolder(dataDir);
}

// Standard error is captured only when `err` is given.
int runBuilder(const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(BANKBUILDER_PATH), args);
    p.waitForFinished(60000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    // A run that did not exit normally maps to -1, so it cannot be mistaken for the codes 0, 1 and
    // 2 that commandLine expects.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A workbook of the fewest parts a generator may write (no shared strings, no styles, no content
// types), the sheet "题目" holding `rows` and then `afterData` (merged ranges), zipped with minizip.
bool writeMinimalWorkbook(const QString& path, const QByteArray& rows, const QByteArray& afterData = {})
{
    // The workbook part names the single sheet and points at rId1. The relationships part maps
    // rId1 to worksheets/sheet1.xml. The sheet splices `rows` into sheetData and puts `afterData`
    // after it, which is where mergeCells belongs in the sheet XML.
    const QList<std::pair<const char*, QByteArray>> parts{
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                            R"(<sheets><sheet name="题目" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
         R"(Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
             "</sheetData>" + afterData + "</worksheet>"}};
    // QFile::encodeName turns the path into the local file-system encoding for the C API, so
    // non-ASCII temporary paths still open. APPEND_STATUS_CREATE starts a new archive.
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Each entry is opened, written and closed in turn. The && chain issues no further calls after
    // the first failure, yet zipClose still runs to release the handle. The result is false if any
    // entry or the close failed.
    for (const auto& [name, bytes] : parts) {
        ok = ok && zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Without `ref` the cell has no r attribute, so its column follows from its position in the row.
// For example, inlineCell("C", "H2") gives <c r="H2" t="inlineStr"><is><t>C</t></is></c>. Text is
// inserted without XML escaping, so callers pass text with no < or &.
QByteArray inlineCell(const char* text, const char* ref = nullptr)
{
    const QByteArray r = ref ? QByteArray(" r=\"") + ref + "\"" : QByteArray();
    return "<c" + r + " t=\"inlineStr\"><is><t>" + QByteArray(text) + "</t></is></c>";
}

} // namespace

// QtTest runs each private slot as a test. A slot named X_data supplies rows for slot X, which
// runs once per row and reads the columns with QFETCH.
class SheetsTest : public QObject {
    Q_OBJECT
  private slots:
    void numbersAsShown_data();
    void numbersAsShown();
    void filledSheet_data();
    void filledSheet();
    void refusals_data();
    void refusals();
    void csvEncoding_data();
    void csvEncoding();
    void templateImports();
    void inlineStrings();
    void handMadeWorkbook_data();
    void handMadeWorkbook();
    void mergedDownOneColumn();
    void problemsAreLimited();
    void awkwardTextsKept();
    void existingSourcesKept();
    void roundTrip_data();
    void roundTrip();
    void commandLine();
};

// Each row pairs a stored double and a number format with the text the cell is expected to show.
// The rows cover binary noise, rounding, percent scaling, grouping, negative sections, quoted
// literals, optional digits, the text format, and an exponent format printed as plain General
// text.
void SheetsTest::numbersAsShown_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // The 17-digit value is how the workbook stores 90.4. The shown text must drop the binary tail
    // and give 90.4.
    QTest::newRow("option 90.4 saved with 17 digits") << 90.400000000000006 << "General"
                                                      << "90.4";
    QTest::newRow("=0.1+0.2") << 0.1 + 0.2 << "General"
                              << "0.3";
    QTest::newRow("whole number") << 1.0 << "General"
                                  << "1";
    QTest::newRow("large whole number") << 123456789012.0 << "General"
                                        << "123456789012";
    QTest::newRow("small") << 0.000012 << "General"
                           << "0.000012";
    QTest::newRow("two decimals") << 12.5 << "0.00"
                                  << "12.50";
    // As a double, 2.675 lies just below 2.675, so rounding its exact binary value would give
    // 2.67. The expected 2.68 requires rounding as the value is shown.
    QTest::newRow("two decimals rounded up") << 2.675 << "0.00"
                                             << "2.68";
    QTest::newRow("percent") << 0.15 << "0%"
                             << "15%";
    QTest::newRow("percent with decimals") << 0.1234 << "0.0%"
                                           << "12.3%";
    QTest::newRow("thousands") << 1234567.0 << "#,##0"
                               << "1,234,567";
    QTest::newRow("thousands with decimals") << -1234.5 << "#,##0.00"
                                             << "-1,234.50";
    // The part after the semicolon formats negatives and supplies its own parentheses, so the
    // minus sign is dropped: -3 becomes (3.00).
    QTest::newRow("negative section") << -3.0 << "0.00;(0.00)"
                                      << "(3.00)";
    QTest::newRow("quoted unit") << 5.0 << "0.0\"元\""
                                 << "5.0元";
    QTest::newRow("optional decimals") << 3.1 << "0.##"
                                       << "3.1";
    QTest::newRow("text format") << 42.0 << "@"
                                 << "42";
    // The exponent format is not rendered. The expected text is what General gives for 1500.
    QTest::newRow("scientific falls back") << 1500.0 << "0.00E+00"
                                           << "1500";
}

void SheetsTest::numbersAsShown()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    // Exact string comparison, so a trailing zero or a missing percent sign fails the row.
    QCOMPARE(formattedNumberText(value, format), shown);
}

// The three files hold the same sheet, and filledSheet expects identical questions from each. The
// fixtures must therefore change together.
void SheetsTest::filledSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("workbook saved by Calc") << "filled.xlsx";
    QTest::newRow("CSV in GBK") << "filled-gbk.csv";
    QTest::newRow("CSV in UTF-8 with BOM") << "filled-bom.csv";
}

// The same questions from the workbook and from its two CSV forms: numbers as shown, answers as typed,
// the case's merged material on both its questions, the empty and hidden rows skipped.
void SheetsTest::filledSheet()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    // The "src" folder does not exist before the call; the import creates it.
    const SourceSet set = importedSet(copyFixture(dir, file), dir.filePath("src"));
    // Two distinct chapter names among the rows give two chapters, both mapped to the same table
    // name.
    QCOMPARE(set.chapters.size(), 2);
    QCOMPARE(set.chapters[0].zjh, QStringLiteral("第一章 总论"));
    QCOMPARE(set.chapters[1].zjh, QStringLiteral("第二章 资产"));
    QCOMPARE(set.chapters[0].tbn, QStringLiteral("cwkjztsj"));
    const QVector<SourceQuestion> qs = set.banks.value(kTable);
    QCOMPARE(qs.size(), 8);
    // Ids: the one given (7, on the last row) kept, the others numbered on from it in row order.
    QCOMPARE(qs[0].id, 8);
    QCOMPARE(qs[7].id, 7);
    QCOMPARE(qs[6].id, 14);

    QCOMPARE(qs[0].tx, 1);
    // Numeric options come out as shown: A as General gives 90.4, B under 0.00 gives 12.50, and C
    // from =0.1+0.2 gives 0.3, matching numbersAsShown.
    QCOMPARE(qs[0].A, QStringLiteral("90.4"));
    QCOMPARE(qs[0].B, QStringLiteral("12.50"));
    QCOMPARE(qs[0].C, QStringLiteral("0.3"));
    // Answer letters become their positions, lower case included: b becomes 2.
    QCOMPARE(qs[0].da, QStringLiteral("2")); // "b"
    QCOMPARE(qs[0].jx, QStringLiteral("按账面价值计算。"));
    QCOMPARE(qs[0].zsd, QStringLiteral("固定资产"));
    // A row without a fifth option leaves E unset, which is distinct from an empty string.
    QCOMPARE(qs[0].E, std::nullopt);

    QCOMPARE(qs[1].tx, 2);
    QCOMPARE(qs[1].E, QStringLiteral("无形资产"));
    // Separators between letters are dropped and each letter becomes its position, so A、B、C
    // becomes 123.
    QCOMPARE(qs[1].da, QStringLiteral("123")); // "A、B、C"

    QCOMPARE(qs[2].tx, 3);
    QCOMPARE(qs[2].th, 2);
    // True/false answers map to 1 for a tick or true, 2 for a false word.
    QCOMPARE(qs[2].da, QStringLiteral("1")); // "√"
    QCOMPARE(qs[3].da, QStringLiteral("2")); // "错误"

    // The case material, merged down over two rows, is prefixed to each question's stem with a
    // newline in between.
    const QString material = QStringLiteral("甲公司2025年营业收入5000万元，营业成本3000万元。");
    QCOMPARE(qs[4].tx, 5);
    QCOMPARE(qs[4].tm, material + "\n（1）毛利率为（  ）。");
    QCOMPARE(qs[5].tm, material + "\n（2）营业成本率为（  ）。");
    QCOMPARE(qs[4].A, QStringLiteral("40%"));
    QCOMPARE(qs[4].da, QStringLiteral("1"));
    // Space-separated lower-case letters a and d give 14.
    QCOMPARE(qs[5].da, QStringLiteral("14")); // "a d"

    QCOMPARE(qs[6].tx, 6);
    // A fifth option typed as the number 1 stays the text "1". A picture named in the row is
    // stored with the same bytes as the fixture file.
    QCOMPARE(qs[6].E, QStringLiteral("1"));
    QCOMPARE(qs[6].da, QStringLiteral("1")); // the number 1: option A
    QVERIFY(qs[6].pic.has_value());
    QCOMPARE(*qs[6].pic, fileBytes(fixture("pic.png")));

    QCOMPARE(qs[7].tx, 1); // the code 1
    QCOMPARE(qs[7].da, QStringLiteral("1"));
    // The fixture has no statistics or mark columns, so every question takes selnum 1, rightnum 1
    // and bz false.
    for (const SourceQuestion& q : qs) {
        QCOMPARE(q.selnum, 1);
        QCOMPARE(q.rightnum, 1);
        QCOMPARE(q.bz, false);
    }
}

// Each row gives the place prefix and a fragment of the reason for one bad row of refusals.xlsx,
// rows 2 to 16. A column is named by its letter, followed by its header in parentheses when it has
// one.
void SheetsTest::refusals_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    // The trailing space separates the sheet name from the row number in every place prefix.
    const QString s = QStringLiteral("工作表“题目” ");
    QTest::newRow("date typed by mistake") << s + "第2行 E列（A）"
                                           << "是日期（2025-01-02）";
    QTest::newRow("error value") << s + "第3行 F列（B）"
                                 << "是错误值#DIV/0!（公式计算出错）";
    QTest::newRow("hidden row") << s + "第4行"
                                << "是隐藏的行，却有内容";
    // A range spanning two columns is refused even when it holds an option.
    QTest::newRow("merged across columns") << s + "第5行 E列"
                                           << "E5:F5是跨列合并的单元格";
    QTest::newRow("unknown type") << s + "第6行 B列（题型）"
                                  << "题型“填空”不认得";
    QTest::newRow("answer not an option") << s + "第7行 J列（答案）"
                                          << "答案“F”中的“F”不是选项字母A～E";
    QTest::newRow("two answers for one") << s + "第8行 J列（答案）"
                                         << "单选题只能有一个答案";
    QTest::newRow("multiple choice without E") << s + "第9行 I列（E）"
                                               << "多选题应有A～E五个选项";
    QTest::newRow("true/false answer") << s + "第10行 J列（答案）"
                                       << "判断题的答案“可能”";
    QTest::newRow("case of one question") << s + "第11行 M列（案例）"
                                          << "只有一道题";
    // Stems are compared with spaces ignored, so row 12 is reported as a duplicate of row 7.
    QTest::newRow("same stem, spaces aside") << s + "第12行 D列（题干）"
                                             << "题干与第7行相同";
    QTest::newRow("missing picture") << s + "第13行 O列（图片）"
                                     << "图片文件“missing.png”不存在";
    // The reason gives the character and its code point when GBK cannot encode it.
    QTest::newRow("character outside GBK") << s + "第14行 H列（D）"
                                           << "无法表示的字符“☃”（U+2603）";
    QTest::newRow("column without header") << s + "第15行 P列"
                                           << "这一列没有表头";
    QTest::newRow("id not a number") << s + "第16行 A列（题号）"
                                     << "题号“x1”不是正整数";
}

// Every problem of the file at once, each naming its sheet, row, column and reason; nothing written.
void SheetsTest::refusals()
{
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString sources = dir.filePath("src");
    // One import of the whole fixture collects every problem. Each data row then checks that its
    // own line is among them.
    const QStringList problems = importProblems(copyFixture(dir, "refusals.xlsx"), sources);
    QVERIFY(!problems.isEmpty());
    // A full-width colon ends the place part of every problem line.
    const QString expected = place + QStringLiteral("：");
    bool found = false;
    // Any line that starts with the place and contains the reason passes, so the order of problems
    // is not checked.
    for (const QString& line : problems)
        found = found || (line.startsWith(expected) && line.contains(reason));
    QVERIFY2(found, qPrintable(problems.join('\n')));
    // A refused import creates no source folder and leaves nothing beside the copied fixtures, not
    // even a working folder.
    QVERIFY(!QFileInfo::exists(sources));
    QCOMPARE(dirEntries(dir.path()), (QStringList{"pic.png", "refusals.xlsx"}));
}

// The encoding column is empty when the bytes must be refused. The reason column is then the
// fragment the single problem must contain.
void SheetsTest::csvEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: refused
    QTest::addColumn<QString>("reason");
    // mid(3) drops the three BOM bytes, leaving the same text as plain UTF-8 with no marker.
    const QByteArray utf8 = fileBytes(fixture("filled-bom.csv")).mid(3);
    const QByteArray gbk = fileBytes(fixture("filled-gbk.csv"));
    QTest::newRow("GBK") << gbk << "GBK"
                         << "";
    QTest::newRow("UTF-8 with BOM") << fileBytes(fixture("filled-bom.csv")) << "UTF-8（带BOM）"
                                    << "";
    QTest::newRow("UTF-8") << utf8 << "UTF-8"
                           << "";
    // The first line is not a question header under either encoding, so detection has nothing to
    // decide by.
    QTest::newRow("neither header") << QByteArray("\xB2\xE2\xCA\xD4,x\n1,2\n") << ""
                                    << "无法确定编码";
    // The GBK header line, its newline kept by the +1, is followed by the UTF-8 data lines. The
    // header settles on GBK, and the rows then fail to decode as GBK.
    QTest::newRow("GBK header, UTF-8 rows")
        << (gbk.left(gbk.indexOf('\n') + 1) + utf8.mid(utf8.indexOf('\n') + 1)) << ""
        << "不是合法的GBK文字";
    QTest::newRow("UTF-8 header, GBK rows")
        << (utf8.left(utf8.indexOf('\n') + 1) + gbk.mid(gbk.indexOf('\n') + 1)) << ""
        << "第2行不是合法的UTF-8文字";
    // A UTF-8 byte-order mark in front of GBK content is refused rather than retried as GBK.
    QTest::newRow("BOM but not UTF-8") << (QByteArray("\xEF\xBB\xBF") + gbk) << ""
                                       << "开头标明是UTF-8编码";
}

// Accepted bytes must report the expected encoding name and decode the fourth column of the header
// as 题干, which only a correct decoding gives. Refused bytes must yield exactly one file-level
// problem and no source folder.
void SheetsTest::csvEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("q.csv");
    QVERIFY(writeBytes(path, bytes));
    if (!encoding.isEmpty()) {
        QCOMPARE(csvEncodingName(path, isQuestionHeader), encoding);
        QCOMPARE(readCsvBook(path, isQuestionHeader).sheets.first().rows.first().value(3).text, QStringLiteral("题干"));
        return;
    }
    QStringList problems = importProblems(path, dir.filePath("src"));
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].startsWith(QStringLiteral("文件“q.csv”：")) && problems[0].contains(reason),
             qPrintable(problems[0]));
    QVERIFY(!QFileInfo::exists(dir.filePath("src")));
}

// The template's examples are sound questions of every type, and stay so when Calc saves it again.
void SheetsTest::templateImports()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("模板.xlsx");
    // With overwrite false, a second write to an existing path throws BuildError.
    writeTemplateWorkbook(path, false);
    QVERIFY_THROWS_EXCEPTION(BuildError, writeTemplateWorkbook(path, false));
    const SourceSet set = importedSet(path, dir.filePath("src"));
    QList<int> types;
    for (const SourceQuestion& q : set.banks.value(kTable))
        types << q.tx;
    // The six examples include two of type 5, forming one case of two questions.
    QCOMPARE(types, (QList<int>{1, 2, 3, 5, 5, 6}));
    QVERIFY(set.banks.value(kTable)[3].tm.startsWith(QStringLiteral("甲公司2025年营业收入为5000万元")));
    QCOMPARE(set.banks.value(kTable)[5].B, QStringLiteral("18.08"));
    // The fixture is the template after Calc saved it again. compareSourceSets lists differences,
    // so an empty list means the same sources.
    const SourceSet saved = importedSet(fixture("template-lo.xlsx"), dir.filePath("src2"));
    QCOMPARE(compareSourceSets(set, saved), QStringList());
    // All three flags are set, and the built-in examples must still pass validation with no
    // problems.
    QVERIFY(validateSourceSet(set, {true, true, true}).isEmpty());
}

// Inline strings, as libxlsxwriter writes them with constant memory (and some generators do).
void SheetsTest::inlineStrings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inline.xlsx");
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes strings inline, with no shared string table.
    // Rows must also be written in order, row 0 before row 1.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "题目");
    // The header has no id column, so ids are assigned during import.
    const char* header[] = {"题型", "章节", "题干", "A", "B", "C", "D", "答案"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    const char* row[] = {"单选", "第一章", "内联文字的题干", "甲", "乙", "丙", "丁"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 1, lxw_col_t(c), row[c], nullptr);
    // The answer is a number, not text: 4 stands for option D and is stored as "4".
    worksheet_write_number(sheet, 1, 7, 4, nullptr);
    // workbook_close writes the file and frees `book`; LXW_NO_ERROR confirms the file was
    // completed.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    QVERIFY(fileBytes(path).size() > 0);
    const SourceSet set = importedSet(path, dir.filePath("src"));
    QCOMPARE(set.banks.value(kTable).size(), 1);
    QCOMPARE(set.banks.value(kTable)[0].tm, QStringLiteral("内联文字的题干"));
    QCOMPARE(set.banks.value(kTable)[0].da, QStringLiteral("4"));
}

// A workbook of the fewest parts a generator may write (no shared strings, no styles, cells without
// positions), zipped here with minizip, its question row varied.
void SheetsTest::handMadeWorkbook_data()
{
    // The cells carry no r attributes. Appended after the seven preceding cells, they fall into
    // column H, the answer column.
    QTest::addColumn<QByteArray>("cells"); // the second row's cells after 题型, 章节, 题干, A-D
    QTest::addColumn<QString>("problem");  // empty: imports with answer 2
    const QByteArray text = R"(<c t="inlineStr"><is><t>)";
    QTest::newRow("answer typed") << (text + "B</t></is></c>") << "";
    // A string formula with a saved value is read through that saved value, B.
    QTest::newRow("formula with its saved value") << QByteArray(R"(<c t="str"><f>"B"</f><v>B</v></c>)") << "";
    // Without a <v> there is no saved result to read, and the cell is refused instead of being
    // evaluated.
    QTest::newRow("formula without a saved value")
        << QByteArray("<c><f>CHAR(66)</f></c>")
        << "工作表“题目” 第2行 H列（答案）：是公式，但文件里没有保存它的计算结果";
    QTest::newRow("error value") << QByteArray(R"(<c t="e"><f>NA()</f><v>#N/A</v></c>)")
                                 << "工作表“题目” 第2行 H列（答案）：是错误值#N/A";
    // The boolean 1 is read as TRUE, and its first letter T is not an option letter.
    QTest::newRow("boolean") << QByteArray(R"(<c t="b"><v>1</v></c>)") << "答案“TRUE”中的“T”不是选项字母A～E";
}

void SheetsTest::handMadeWorkbook()
{
    QFETCH(QByteArray, cells);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.xlsx");
    QByteArray header, row;
    for (const char* h : {"题型", "章节", "题干", "A", "B", "C", "D", "答案"})
        header += inlineCell(h);
    for (const char* v : {"单选", "第一章", "手写的工作簿", "甲", "乙", "丙", "丁"})
        row += inlineCell(v);
    // One header row and one question row, with no cell positions anywhere.
    QVERIFY(writeMinimalWorkbook(path, "<row>" + header + "</row><row>" + row + cells + "</row>"));
    const QStringList problems = importProblems(path, dir.filePath("src"));
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
        // value(0) gives a default question when the bank is empty, so a missing question fails
        // the comparison instead of crashing.
        QCOMPARE(readSourceFolder(dir.filePath("src")).banks.value(kTable).value(0).da, QStringLiteral("2"));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(problem), qPrintable(problems[0]));
    }
}

// A chapter and a type merged down over three questions count in each of them; a range merged over
// two columns and two rows is refused by name.
void SheetsTest::mergedDownOneColumn()
{
    QTemporaryDir dir;
    QByteArray rows = "<row r=\"1\">";
    for (const char* h : {"题型", "章节", "题干", "A", "B", "C", "D", "答案"})
        rows += inlineCell(h);
    rows += "</row>";
    // Only row 2 writes the type and chapter cells. Rows 3 and 4 leave columns A and B absent for
    // the merges to fill.
    for (int r = 2; r <= 4; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\">";
        if (r == 2)
            rows += inlineCell("单选", "A2") + inlineCell("第二章", "B2");
        rows += inlineCell(("题" + n).constData(), ("C" + n).constData());
        for (const char* col : {"D", "E", "F", "G"})
            rows += inlineCell("选项", (col + n).constData()).replace("选项", QByteArray("选项") + col);
        rows += inlineCell("C", ("H" + n).constData()) + "</row>";
    }
    const QString path = dir.filePath("merged.xlsx");
    // Each merge is one column wide, so the top cell's value applies to all three rows.
    QVERIFY(writeMinimalWorkbook(
        path, rows, R"(<mergeCells count="2"><mergeCell ref="A2:A4"/><mergeCell ref="B2:B4"/></mergeCells>)"));
    const SourceSet set = importedSet(path, dir.filePath("src"));
    const QVector<SourceQuestion> qs = set.banks.value(kTable);
    QCOMPARE(qs.size(), 3);
    for (const SourceQuestion& q : qs) {
        QCOMPARE(q.tx, 1);
        QCOMPARE(q.th, 1);
    }
    QCOMPARE(set.chapters.size(), 1);
    QCOMPARE(set.chapters[0].zjh, QStringLiteral("第二章"));

    // The same rows under a single A2:B4 range spanning two columns must be refused, reported at
    // the range's top-left cell.
    QVERIFY(writeMinimalWorkbook(dir.filePath("block.xlsx"), rows,
                                 R"(<mergeCells count="1"><mergeCell ref="A2:B4"/></mergeCells>)"));
    const QStringList problems = importProblems(dir.filePath("block.xlsx"), dir.filePath("src2"));
    QVERIFY2(!problems.isEmpty() &&
                 problems[0].startsWith(QStringLiteral("工作表“题目” 第2行 A列：A2:B4是跨列合并的单元格")),
             qPrintable(problems.join('\n')));
}

void SheetsTest::problemsAreLimited()
{
    QTemporaryDir dir;
    QByteArray csv = "题型,章节,题干,A,B,C,D,答案\n";
    // All 80 rows give the answer G, so every row is a problem.
    for (int i = 0; i < 80; ++i)
        csv += "单选,第一章,题" + QByteArray::number(i) + ",a,b,c,d,G\n";
    QVERIFY(writeBytes(dir.filePath("many.csv"), csv));
    const QStringList problems = importProblems(dir.filePath("many.csv"), dir.filePath("src"));
    QCOMPARE(problems.size(), 51);
    // Problems in a CSV file name the file instead of a sheet.
    QVERIFY(problems[0].startsWith(QStringLiteral("文件“many.csv” 第2行 H列（答案）：")));
    QVERIFY(problems[49].startsWith(QStringLiteral("文件“many.csv” 第51行 H列（答案）：")));
    QVERIFY(problems[50].contains(QStringLiteral("只列出了前50处")));
}

// Quotes, backslashes, tabs and line breaks inside cells reach the sources and come back as typed.
void SheetsTest::awkwardTextsKept()
{
    QTemporaryDir dir;
    const QByteArray csv =
        "题型,章节,题干,A,B,C,D,答案,解析\n"
        "单选,\"第一章 \"\"总论\"\"\",\"第一行\n第二行\tC:\\路径\",a\\b,\"x,y\",{}, 丁 ,B,\"解析\r\n续\"\n";
    QVERIFY(writeBytes(dir.filePath("odd.csv"), csv));
    const SourceSet set = importedSet(dir.filePath("odd.csv"), dir.filePath("src"));
    const SourceQuestion q = set.banks.value(kTable).value(0);
    QCOMPARE(set.chapters.value(0).zjh, QStringLiteral("第一章 \"总论\""));
    QCOMPARE(q.tm, QStringLiteral("第一行\n第二行\tC:\\路径"));
    QCOMPARE(q.A, QStringLiteral("a\\b"));
    QCOMPARE(q.B, QStringLiteral("x,y"));
    QCOMPARE(q.C, QStringLiteral("{}"));
    QCOMPARE(q.D, QStringLiteral("丁")); // spaces at the ends trimmed
    QCOMPARE(q.jx, QStringLiteral("解析\n续"));
}

// A refused import leaves an earlier source folder as it was; one that passes replaces it only with
// overwrite, and never a folder that is no source folder.
void SheetsTest::existingSourcesKept()
{
    QTemporaryDir dir;
    const QString sources = dir.filePath("src");
    // The first import creates src for the later steps to protect.
    importQuestionSheet(copyFixture(dir, "filled.xlsx"), sources, false);
    const QByteArray before = fileBytes(sources + "/cwkjzt13/questions.json");
    QVERIFY(!before.isEmpty());
    QVERIFY(!importProblems(copyFixture(dir, "refusals.xlsx"), sources).isEmpty());
    QCOMPARE(fileBytes(sources + "/cwkjzt13/questions.json"), before);
    // A passing import into a non-empty source folder without overwrite is refused with one
    // problem naming the --overwrite option.
    const QStringList notEmpty = importProblems(dir.filePath("filled.xlsx"), sources);
    QCOMPARE(notEmpty.size(), 1);
    QVERIFY(notEmpty[0].contains("--overwrite"));
    // The "other" folder holds only an unrelated file. An import with overwrite must still refuse
    // it and leave the file untouched.
    QVERIFY(writeBytes(dir.filePath("other/notes.txt"), "mine"));
    QVERIFY_THROWS_EXCEPTION(BuildError, importQuestionSheet(dir.filePath("filled.xlsx"), dir.filePath("other"), true));
    QCOMPARE(fileBytes(dir.filePath("other/notes.txt")), QByteArray("mine"));
    // Importing the same workbook with overwrite gives byte-identical questions.json, so output
    // depends only on the input.
    importQuestionSheet(dir.filePath("filled.xlsx"), sources, true);
    QCOMPARE(fileBytes(sources + "/cwkjzt13/questions.json"), before);
    // No working folder is left beside the sources.
    QCOMPARE(dirEntries(dir.path()), (QStringList{"filled.xlsx", "other", "pic.png", "refusals.xlsx", "src"}));
}

void SheetsTest::roundTrip_data()
{
    QTest::addColumn<QString>("start");
    // Starting from a filled workbook and from the demo sources covers both the import path and
    // the source-folder path into the first data folder.
    QTest::newRow("workbook filled in Calc") << "filled.xlsx";
    QTest::newRow("demo sources (cases with tables, statistics)") << "demo";
}

// sources -> data folder -> workbook -> import -> data folder: the same bank, settings, statistics,
// marks, chapters, cases and pictures included.
void SheetsTest::roundTrip()
{
    QFETCH(QString, start);
    QTemporaryDir dir;
    SourceSet first;
    if (start == u"demo") {
        // The demo source folder in the tree is the starting set. The values set below differ from
        // the import defaults, so losing their columns on export would break the comparison.
        first = readSourceFolder(QStringLiteral(DRILL_SOURCE_DIR "/data/demo"));
        // Statistics and marks travel in columns of their own.
        QVector<SourceQuestion>& qs = first.banks[kTable];
        qs[0].selnum = 5;
        qs[0].rightnum = 3;
        qs[1].bz = true;
        qs[2].havesel = 1;
    } else {
        first = importedSet(copyFixture(dir, start), dir.filePath("src1"));
    }
    // Both sides of the comparison pass through a data folder, so anything the build normalises is
    // normalised in both.
    const SourceSet built1 = builtAndRead(first, dir.filePath("data1"));
    // `exported.questions` counts the rows written and must equal the size of the starting bank.
    const WorkbookExport exported = writeBankWorkbook(built1, dir.filePath("out/题库.xlsx"), false);
    QCOMPARE(exported.questions, int(first.banks.value(kTable).size()));
    // Without overwrite, writing over the existing workbook throws BuildError.
    QVERIFY_THROWS_EXCEPTION(BuildError, writeBankWorkbook(built1, dir.filePath("out/题库.xlsx"), false));
    const SourceSet second = importedSet(dir.filePath("out/题库.xlsx"), dir.filePath("src2"));
    const SourceSet built2 = builtAndRead(second, dir.filePath("data2"));
    // compareSourceSets gives readable differences when it fails. QCOMPARE(built1, built2) then
    // requires equality of the whole set.
    QCOMPARE(compareSourceSets(built1, built2), QStringList());
    QCOMPARE(built1, built2);
    if (start == u"demo") {
        QVERIFY(exported.pictures > 0);
        QCOMPARE(built2.banks.value(kTable)[0].selnum, 5);
        QCOMPARE(built2.banks.value(kTable)[1].bz, true);
        QCOMPARE(built2.settings.first().MNdaixt, 60);
    }
    // Exported again over the first, with overwrite: the same workbook contents.
    writeBankWorkbook(built2, dir.filePath("out/题库.xlsx"), true);
    // The re-exported workbook, imported into a fresh folder, must give the same sources as the
    // first export did.
    QCOMPARE(compareSourceSets(second, importedSet(dir.filePath("out/题库.xlsx"), dir.filePath("src3"))),
             QStringList());
}

// The commands as a person types them: template, import (a refusal exits 1 and lists the problems),
// build, and export to .xlsx beside the export to a source folder.
void SheetsTest::commandLine()
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath("模板.xlsx"), src = dir.filePath("src"), data = dir.filePath("data");
    QString err;
    // A first template succeeds. The second onto the same path exits 1. An import missing its
    // destination folder exits 2.
    QCOMPARE(runBuilder({"template", tpl}, &err), 0);
    QVERIFY(QFileInfo::exists(tpl));
    QCOMPARE(runBuilder({"template", tpl}, &err), 1);
    QCOMPARE(runBuilder({"import", tpl}, &err), 2);
    // A refused import exits 1, lists the problems on standard error and creates no source folder.
    QCOMPARE(runBuilder({"import", copyFixture(dir, "refusals.xlsx"), src}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("工作表“题目” 第7行 J列（答案）")), qPrintable(err));
    QVERIFY(!QFileInfo::exists(src));
    // The template imports cleanly, and the summary on standard error counts its 6 questions.
    QCOMPARE(runBuilder({"import", tpl, src}, &err), 0);
    QVERIFY2(err.contains(QStringLiteral("共6题")), qPrintable(err));
    QCOMPARE(runBuilder({"build", src, data}, &err), 0);
    // The export target decides the form: a .xlsx path gives a workbook, and any other path gives
    // a source folder holding settings.json.
    QCOMPARE(runBuilder({"export", data, dir.filePath("back.xlsx")}, &err), 0);
    QCOMPARE(runBuilder({"export", data, dir.filePath("back")}, &err), 0);
    QVERIFY(QFileInfo::exists(dir.filePath("back/settings.json")));
    // src already exists from the earlier import, so a second import exits 1 until --overwrite is
    // given.
    QCOMPARE(runBuilder({"import", dir.filePath("back.xlsx"), src}, &err), 1);
    QVERIFY2(err.contains("--overwrite"), qPrintable(err));
    QCOMPARE(runBuilder({"import", dir.filePath("back.xlsx"), src, "--overwrite"}, &err), 0);
    QCOMPARE(runBuilder({"build", src, dir.filePath("data2")}, &err), 0);
    // Data built from the template and data built from its exported and re-imported workbook must
    // compare without differences.
    QCOMPARE(compareSourceSets(readDataFolder(data), readDataFolder(dir.filePath("data2"))), QStringList());
}

// QTEST_MAIN supplies main() to run every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SheetsTest)
#include "SheetsTest.moc"

/*
 * Tests the bank builder end to end, from source folders to enciphered data folders and back.
 * Source folders of settings, chapters and JSON papers are read and checked, each fault reported
 * as one line; cases expand into the stems of their questions and into a rendered table picture.
 * Data folders are written, read back, exported and rebuilt, and the tests compare them row by
 * row. The command-line tool is also run as a separate process for check, build, export, upgrade
 * and restore, with its exit codes (0 done, 1 problems, 2 usage) and messages checked. The upgrade
 * is stopped at each step, and the builder is run on full disks, on locked files and on folders it
 * cannot write. The helpers write a template source folder, make shape and learner folders, and
 * dump folders to text or bytes for the comparisons.
 */
#include "BankBuilder.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/Statement.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets UpgradeStep be a QTest data column, which upgradeStoppedAtEachStep_data needs.
Q_DECLARE_METATYPE(UpgradeStep)

namespace {

// The bank table that every helper and check uses; it is also the name of the folder under the
// source folder that holds the papers.
const QString kBank = QStringLiteral("cwkjzt13");

// The default question in slot 1005: a multiple choice in chapter 1 with options A to E and key
// "24". damagedSourcesAreRefused swaps in one faulty question at a time, so the single problem
// reported points at 第1005题.
const QByteArray kQuestion1005 =
    R"({"id": 1005, "tx": 2, "th": 1, "tm": "第五题", "A": "甲", "B": "乙", "C": "丙", "D": "丁", "E": "戊", "da": "24"})";

// A small, sound source folder: two chapters, one paper with every type and one case whose table
// becomes the picture of its two questions. Slot 1005 and the extra cases can be replaced, and a
// second paper added.
void writeSources(const QString& folder, const QByteArray& question1005 = kQuestion1005,
                  const QByteArray& extraCases = {}, const QByteArray& paper2 = {})
{
    // settings.json is an array of settings rows. Only Tt, SoftName and MyTel are given, so every
    // other number falls back to its default.
    QVERIFY(writeBytes(folder + "/settings.json", R"([{"Tt": 120, "SoftName": "测试题库", "MyTel": "测试工作室"}])"));
    // Two chapters of table cwkjztsj. A question's th picks one of them by its place, so th=3 is
    // out of range (see the "chapter beyond chapters.json" row).
    QVERIFY(writeBytes(folder + "/chapters.json",
                       R"([{"tbn": "cwkjztsj", "zjh": "第一章"}, {"tbn": "cwkjztsj", "zjh": "第二章"}])"));
    // A template with two placeholders. Case C1, with its table, is shared by 1004 (tx 5) and 1006
    // (tx 6), the only case questions of the sound folder.
    const QByteArray paper = R"({
  "cases": [
    {"key": "C1", "text": "甲公司有关资料如下：",
     "table": {"title": "资料表（单位：万元）", "header": ["项目", "金额"], "rows": [["现金", "100"], ["存货", "250"]],
               "note": "注：不考虑其他因素。"}}@CASES@
  ],
  "questions": [
    {"id": 1001, "tx": 1, "th": 1, "tm": "单选题", "A": "甲", "B": "乙", "C": "丙", "D": "丁", "da": "2", "jx": "解析一", "zsd": "要点一"},
    {"id": 1002, "tx": 2, "th": 1, "tm": "多选题", "A": "甲", "B": "乙", "C": "丙", "D": "丁", "E": "戊", "da": "135"},
    {"id": 1003, "tx": 3, "th": 2, "tm": "判断题", "da": "1"},
    {"id": 1004, "tx": 5, "th": 2, "case": "C1", "tm": "(1) 第一问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "12"},
    @Q1005@,
    {"id": 1006, "tx": 6, "th": 2, "case": "C1", "tm": "(2) 第二问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "4"}
  ]
})";
    QByteArray text = paper;
    // Put in as raw text, so the argument may hold several comma-separated question objects; the
    // table rows use this to add question 1007.
    text.replace("@Q1005@", question1005);
    // The separator is added only when there are extra cases, so the cases array stays valid JSON
    // when it holds C1 alone.
    text.replace("@CASES@", extraCases.isEmpty() ? QByteArray() : ",\n    " + extraCases);
    QVERIFY(writeBytes(folder + "/cwkjzt13/paper1.json", text));
    // The second paper goes into the same bank folder as paper1.json, so stems are compared across
    // the two files.
    if (!paper2.isEmpty())
        QVERIFY(writeBytes(folder + "/cwkjzt13/paper2.json", paper2));
}

// A linear search by bank table and id. It returns null when either is missing, and the pointer
// points into `set`, so it is valid only while `set` lives.
const SourceQuestion* findQuestion(const SourceSet& set, const QString& table, int id)
{
    const auto bank = set.banks.constFind(table);
    if (bank == set.banks.cend())
        return nullptr;
    for (const SourceQuestion& q : *bank)
        if (q.id == id)
            return &q;
    return nullptr;
}

// A small bank for the shape of its chapters: 第一章 with every type (3 single, 2 multiple,
// 1 true/false, 2 calculation, 2 comprehensive), 第二章 without questions, 第三章 with 4 true/false
// questions. Two settings rows: the first worth 9 points a question whatever the type, the last
// (the one the program reads) worth `points`.
SourceSet shapeSet(const QList<double>& points)
{
    QVector<SourceQuestion> qs;
    int id = 0;
    struct Run {
        int tx, th, n;
    };
    // Each run is (tx, th, count): 第一章 gets 3+2+1+2+2 = 10 questions, 第三章 gets 4 true/false, 第二章
    // none, 14 in all, the total the shape report expects.
    for (const Run& r : {Run{1, 1, 3}, Run{2, 1, 2}, Run{3, 1, 1}, Run{5, 1, 2}, Run{6, 1, 2}, Run{3, 3, 4}})
        for (int i = 0; i < r.n; ++i)
            qs << TestData::q(++id, r.tx, r.th, r.tx == 1 || r.tx == 3 ? "1" : "12");
    SourceSet set = TestData::bank({QStringLiteral("第一章"), QStringLiteral("第二章"), QStringLiteral("第三章")}, qs);
    SourceSettings first;
    // Nine points for every type on the first row. If that row were read, a 9 would appear in the
    // figures, and no expected line contains one.
    first.DFdaixt = first.DFduoxt = first.DFpaixt = first.DFbudxt = first.DFalixt = 9;
    SourceSettings last;
    // QList::value returns 0 past the end, so a shorter list leaves the remaining types worth
    // nothing.
    last.DFdaixt = points.value(0);
    last.DFduoxt = points.value(1);
    last.DFpaixt = points.value(2);
    last.DFbudxt = points.value(3);
    last.DFalixt = points.value(4);
    set.settings = {first, last};
    return set;
}

// Reading a source folder reports its problems by throwing a BuildError whose message has one
// problem per line; the result is those lines, or an empty list when reading succeeds.
QStringList problemsOf(const QString& folder)
{
    try {
        readSourceFolder(folder);
    } catch (const BuildError& e) {
        return e.message().split(QLatin1Char('\n'));
    }
    return {};
}

// A folder as today's build made it until raw keys (a password key file), with what a learner leaves
// in it: statistics and marks, score rows and the record of an unfinished mock exam.
void makeLearnersFolder(TestData& td)
{
    // Question 1 is marked, with selnum 4 and rightnum 2, so there are statistics and a mark that
    // the upgrade must carry over.
    td.build(TestData::bank(
        {QStringLiteral("第一章"), QStringLiteral("第二章")},
        {TestData::q(1, 1, 1, "2", 4, 2, true), TestData::q(2, 2, 1, "13", 3, 1), TestData::q(3, 3, 2, "1")}));
    // Opened directly with the database key rather than through the program's stores, to insert
    // rows the way a learner's use would leave them.
    Connection score;
    score.open(td.ctx().scoreFile(), td.keys().databaseKey);
    score.executeRaw(QStringLiteral("insert into score values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("全真模式"), QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("财务与会计"),
                      QStringLiteral("第一章"), 80.5, 85.0, 100, 95, QStringLiteral("1:20:00")});
    Connection bank;
    bank.open(td.ctx().bankFile(), td.keys().databaseKey);
    // A resume record for the bank with three questions, at position 2, with time left.
    bank.executeRaw(QStringLiteral("insert into examresume (version, phase, banktable, questioncount, position, "
                                   "remainingseconds) values (1, 1, 'cwkjzt13', 3, 2, 4000)"));
    // The answer row holds a blob, which folderContent prints as hex ("0102"); the upgrade tests
    // look for it in that form.
    bank.executeRaw(QStringLiteral("insert into examresumeanswer values (1, 1, x'0102', '2', '')"));
}

// Every row of every table of both data files as text, opened as the program opens them.
QStringList folderContent(const QString& dataDir)
{
    StoreContext ctx;
    ctx.dataDir = dataDir;
    // The key file is read as the program reads it, so a folder re-keyed by an upgrade is opened
    // with its new key and a folder before the upgrade with its old one.
    loadKeys(ctx);
    QStringList out;
    for (const QString& name : {bankFileName(), scoreFileName()}) {
        Connection c;
        openDataFile(c, QDir(dataDir).filePath(name), ctx.keys);
        QStringList tables;
        // Tables are taken in name order and rows in rowid order, so two dumps of the same content
        // compare equal line for line.
        auto names = c.prepare(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        while (names->step())
            tables << names->column(0).toString();
        // The listing statement is destroyed before the per-table statements are prepared on the
        // same connection.
        names.reset();
        for (const QString& table : std::as_const(tables)) {
            auto rows = c.prepare(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
            while (rows->step()) {
                QStringList cells;
                for (int i = 0; i < rows->columnCount(); ++i) {
                    const QVariant v = rows->column(i);
                    // Blobs are printed as hex and every other value as text. The cells are joined
                    // with '|' under "file table:", e.g. "test.dat examresumeanswer: 1|1|0102|2|".
                    cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString());
                }
                out << QStringLiteral("%1 %2: %3").arg(name, table, cells.join(u'|'));
            }
        }
    }
    return out;
}

// Every file of a folder, hidden ones included, with its bytes.
QMap<QString, QByteArray> folderFiles(const QString& dir)
{
    QMap<QString, QByteArray> files;
    // Only the folder's own entries are read, not subfolders; folderContents below is the
    // recursive one.
    for (const QString& name : dirEntries(dir))
        files.insert(name, fileBytes(QDir(dir).filePath(name)));
    return files;
}

// A real 1×1 PNG whose header claims width × height: what a reader sees of a huge picture before
// decoding any of it.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A genuine one-pixel PNG, so every chunk but the header's size fields stays valid.
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    one.save(&buffer, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), ..., CRC of type and data.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    quint32 crc = 0xFFFFFFFFu;
    // The header chunk's CRC covers its type (bytes 12 to 15) and its 13 data bytes (16 to 28), so
    // it must be computed again after the size is patched.
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= quint8(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The final inversion is stored big-endian at byte 29 = 12 + 4 + 13, right after the data. The
    // file thus passes its CRC check and only the claimed size is false.
    qToBigEndian(crc ^ 0xFFFFFFFFu, png.data() + 29);
    return png;
}

// `count` rows of one cell each for a table's "rows".
QByteArray tableRows(int count, const QByteArray& cell)
{
    QByteArrayList rows;
    // The cell goes in without JSON escaping, so it must hold no quote or backslash; the callers
    // pass "1" and a run of 资.
    for (int i = 0; i < count; ++i)
        rows << "[\"" + cell + "\"]";
    return rows.join(", ");
}

} // namespace

class BuilderTest : public QObject {
    Q_OBJECT

  private slots:
    void soundSourcesReadAndExpandCases();
    void damagedSourcesAreRefused_data();
    void damagedSourcesAreRefused();
    void sameSubQuestionUnderAnotherCaseIsNoRepeat();
    void builtBanksMayBreakTheSourceRules();
    void buildRefusesToReplaceDataFiles();
    void overwriteReplacesAndKeepsTones();
    void buildExportBuildKeepsEveryRow();
    void equalityAndDifferences_data();
    void equalityAndDifferences();
    void dataFilesNeedTheKey();
    void textsAreStoredEnciphered();
    void exportRefusesAForeignFolder();
    void failedExportKeepsTheEarlierOne();
    void tablePictureFitsItsText();
    void tones_data();
    void tones();
    void commandLine();
    void upgradeMovesBanksOfEarlierBuilds();
    void upgradeRekeysAFolderOfAnEarlierBuild();
    void restorePutsABackupBack_data();
    void restorePutsABackupBack();
    void upgradeStoppedAtEachStep_data();
    void upgradeStoppedAtEachStep();
    void aFullDiskIsToldAsSuch();
    void aDataFileInUseIsOneProblem();
    void aFolderThatCannotBeWrittenIsNamed();
    void bodyTableNamesAreReserved();
    void textsBesideTheQuestionsFollowTheRules_data();
    void textsBesideTheQuestionsFollowTheRules();
    void programTableNamesAreReserved_data();
    void programTableNamesAreReserved();
    void chapterShapes_data();
    void chapterShapes();
    void shapeReport_data();
    void shapeReport();
    void demoSourcesBuild();
};

void BuilderTest::soundSourcesReadAndExpandCases()
{
    QTemporaryDir dir;
    writeSources(dir.path());
    const SourceSet set = readSourceFolder(dir.path());
    QVERIFY(validateSourceSet(set).isEmpty());
    // The six questions 1001 to 1006 of paper1.json, the filled-in slot 1005 among them.
    QCOMPARE(set.banks.value(kBank).size(), 6);
    QCOMPARE(set.chapters.size(), 2);
    QCOMPARE(set.settings.size(), 1);
    QCOMPARE(set.settings[0].Tt, 120);
    QCOMPARE(set.settings[0].MNdaixt, SourceSettings().MNdaixt); // missing numbers take the defaults

    const SourceQuestion* first = findQuestion(set, kBank, 1004);
    const SourceQuestion* second = findQuestion(set, kBank, 1006);
    QVERIFY(first && second);
    // A case question's stem becomes the case text, a newline, then the question's own text.
    QCOMPARE(first->tm, QStringLiteral("甲公司有关资料如下：\n(1) 第一问"));
    QCOMPARE(second->tm, QStringLiteral("甲公司有关资料如下：\n(2) 第二问"));
    QVERIFY(first->pic.has_value());
    // Both questions of C1 carry the same rendered picture bytes, made from the case's table.
    QCOMPARE(first->pic, second->pic);
    QImage picture;
    QVERIFY(picture.loadFromData(*first->pic, "PNG"));
    // The picture decodes as PNG and has a real size, more than 100 by 60 pixels for a title, two
    // columns, two rows and a note.
    QVERIFY(picture.width() > 100 && picture.height() > 60);

    const SourceQuestion* plain = findQuestion(set, kBank, 1001);
    // Without a table, or without an E field, the optional stays empty rather than holding an
    // empty value.
    QVERIFY(!plain->pic.has_value());
    QVERIFY(!plain->E.has_value());
    QCOMPARE(findQuestion(set, kBank, 1002)->E, std::optional<QString>(QStringLiteral("戊")));
    // origin records the file a question was read from; equality ignores it (see
    // equalityAndDifferences).
    QVERIFY(plain->origin.contains(QStringLiteral("paper1.json")));
}

void BuilderTest::damagedSourcesAreRefused_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("extraCases");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QByteArray>("paper2");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");

    // Most rows give only the question, where and reason; the trailing arguments default to empty,
    // meaning no extra case, no picture file and no second paper.
    auto row = [](const char* name, const QByteArray& question, const QString& where, const QString& reason,
                  const QByteArray& extraCases = {}, const QByteArray& picture = {}, const QByteArray& paper2 = {}) {
        QTest::newRow(name) << question << extraCases << picture << paper2 << where << reason;
    };
    const QString q1005 = QStringLiteral("第1005题");
    // The comma between "tx" and "th" is missing.
    row("bad JSON", R"({"id": 1005, "tx": 2 "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "2"})",
        q1005, QStringLiteral("JSON格式错误"));
    row("unknown type",
        R"({"id": 1005, "tx": 4, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "2"})", q1005,
        QStringLiteral("题型4未知"));
    row("key not ascending",
        R"({"id": 1005, "tx": 2, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "E": "e", "da": "31"})",
        q1005, QStringLiteral("答案“31”不是升序的选项数字"));
    row("key on option E of a single choice without one",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "5"})", q1005,
        QStringLiteral("答案“5”中的“5”超出了选项范围（本题只有4个选项）"));
    // An E of a single space counts as no option, so the question has four options and the 5 in
    // "25" is out of range.
    row("key on a blank option E",
        R"({"id": 1005, "tx": 5, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "E": " ", "da": "25"})",
        q1005, QStringLiteral("超出了选项范围（本题只有4个选项）"));
    row("single choice with an option E",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "E": "e", "da": "1"})",
        q1005, QStringLiteral("单选题只能有A～D四个选项，不应有选项E"));
    row("multiple choice without an option E",
        R"({"id": 1005, "tx": 2, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "12"})", q1005,
        QStringLiteral("多选题应有A～E五个选项，缺少选项E"));
    // A full-width space is blank too, so this multiple choice lacks E just as if E were absent.
    row("multiple choice with a blank option E",
        R"({"id": 1005, "tx": 2, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "E": "　", "da": "12"})",
        q1005, QStringLiteral("多选题应有A～E五个选项，缺少选项E"));
    row("stem of another question",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "单选题", "A": "a", "B": "b", "C": "c", "D": "d", "da": "1"})", q1005,
        QStringLiteral("题干与cwkjzt13/paper1.json 第1001题相同"));
    // Stems are compared without their spaces, full-width ones and newlines included, so this
    // true/false question matches 1003's "判断题".
    row("stem of another question but for spaces", R"({"id": 1005, "tx": 3, "th": 1, "tm": " 判断　题\n", "da": "2"})",
        q1005, QStringLiteral("题干与cwkjzt13/paper1.json 第1003题相同"));
    // The fault lies in paper2 (where names question 2001), while the reason names the first copy
    // in paper1.json, which the common check looks for.
    row("stem of a question in another paper", kQuestion1005, QStringLiteral("paper2.json 第2001题"),
        QStringLiteral("题干与cwkjzt13/paper1.json 第1003题相同"), {}, {},
        R"({"questions": [{"id": 2001, "tx": 3, "th": 1, "tm": "判断题", "da": "2"}]})");
    row("single choice with two keys",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "12"})", q1005,
        QStringLiteral("单选题的答案“12”只能是一个选项数字"));
    row("true/false key 3", R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "3"})", q1005,
        QStringLiteral("判断题的答案“3”"));
    row("missing option C",
        R"({"id": 1005, "tx": 2, "th": 1, "tm": "x", "A": "a", "B": "b", "D": "d", "E": "e", "da": "12"})", q1005,
        QStringLiteral("缺少选项C"));
    row("empty option B",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a", "B": " ", "C": "c", "D": "d", "da": "1"})", q1005,
        QStringLiteral("缺少选项B"));
    row("duplicate id", R"({"id": 1001, "tx": 3, "th": 1, "tm": "x", "da": "2"})", QStringLiteral("第1001题"),
        QStringLiteral("试题号重复"));
    // The emoji has no GBK form; the next row shows the same check on an option.
    row("emoji", R"({"id": 1005, "tx": 3, "th": 1, "tm": "好😀", "da": "2"})", q1005,
        QStringLiteral("题干含有GBK（代码页936）无法表示的字符“😀”"));
    row("CJK extension B",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "𠀀", "B": "b", "C": "c", "D": "d", "da": "1"})", q1005,
        QStringLiteral("选项A含有GBK（代码页936）无法表示的字符“𠀀”"));
    // The bytes start with the PNG signature but decode to nothing, so the reader must try to
    // decode the picture, not just look at its signature.
    row("undecodable picture",
        R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "pic": {"file": "pics/bad.png"}})", q1005,
        QStringLiteral("图片无法识别"), {}, QByteArray("\x89PNG but not really a picture"));
    row("NUL inside a stem", R"({"id": 1005, "tx": 3, "th": 1, "tm": "下列关于\u0000以下", "da": "2"})", q1005,
        QStringLiteral("题干含有控制字符（U+0000），只能有换行和制表符"));
    row("escape inside an option",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a\u001b[0m", "B": "b", "C": "c", "D": "d", "da": "1"})",
        q1005, QStringLiteral("选项A含有控制字符（U+001B）"));
    row("picture of 20000 × 20000 pixels",
        R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "pic": {"file": "pics/bad.png"}})", q1005,
        QStringLiteral("图片太大（20000×20000像素"), {}, pngClaiming(20000, 20000));
    // Questions 1005 and 1007 share case C2, whose table has 501 rows, one more than a table
    // picture may hold.
    row("table of more rows than a picture holds",
        R"({"id": 1005, "tx": 5, "th": 1, "case": "C2", "tm": "(1) 问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "1"},
    {"id": 1007, "tx": 6, "th": 1, "case": "C2", "tm": "(2) 问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "2"})",
        QStringLiteral("案例“C2”"), QStringLiteral("表格有501行，太多了（表格图片最多500行）"),
        R"({"key": "C2", "text": "乙公司资料", "table": {"header": ["项目"], "rows": [)" + tableRows(501, "1") + "]}}");
    // One cell of 3000 characters makes the table picture too wide to render.
    row("table too wide for a picture",
        R"({"id": 1005, "tx": 5, "th": 1, "case": "C2", "tm": "(1) 问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "1"},
    {"id": 1007, "tx": 6, "th": 1, "case": "C2", "tm": "(2) 问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "2"})",
        QStringLiteral("案例“C2”"), QStringLiteral("表格图片太大（"),
        R"({"key": "C2", "text": "乙公司资料", "table": {"header": ["项目"], "rows": [)" +
            tableRows(1, QStringLiteral("资").repeated(3000).toUtf8()) + "]}}");
    row("missing picture file",
        R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "pic": {"file": "pics/none.png"}})", q1005,
        QStringLiteral("图片文件“pics/none.png”不存在"));
    // The test binary itself: a file that exists but lies outside the source folder.
    row("picture outside the source folder",
        R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "pic": {"file": ")" +
            QCoreApplication::applicationFilePath().toUtf8() + R"("}})",
        q1005, QStringLiteral("不在源文件夹中"));
    // The key as a JSON number instead of a string.
    row("key given as a number",
        R"({"id": 1005, "tx": 1, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": 2})", q1005,
        QStringLiteral("da必须是文字"));
    // 32769 characters counted at two bytes each give 65538 bytes, two over the 65536 limit named
    // in the message.
    row("text beyond 64 KB",
        R"({"id": 1005, "tx": 3, "th": 1, "da": "2", "tm": ")" + QStringLiteral("资").repeated(32769).toUtf8() +
            R"("})",
        q1005, QStringLiteral("题干太长（65538字节，最多65536字节"));
    row("rightnum above selnum", R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "selnum": 2, "rightnum": 3})",
        q1005, QStringLiteral("rightnum=3大于selnum=2"));
    // There are two chapters, so th=3 names none.
    row("chapter beyond chapters.json", R"({"id": 1005, "tx": 3, "th": 3, "tm": "x", "da": "2"})", q1005,
        QStringLiteral("章节号th=3不存在"));
    // Field names are matched exactly: "jX" is not "jx" and is refused as unknown instead of being
    // dropped.
    row("misspelt field", R"({"id": 1005, "tx": 3, "th": 1, "tm": "x", "da": "2", "jX": "解析"})", q1005,
        QStringLiteral("未知字段“jX”"));
    row("unknown case",
        R"({"id": 1005, "tx": 5, "th": 1, "case": "C9", "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "1"})",
        q1005, QStringLiteral("引用的案例“C9”不存在"));
    // C1 exists, but only types 5 and 6 may refer to a case.
    row("case on a single choice",
        R"({"id": 1005, "tx": 1, "th": 1, "case": "C1", "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "1"})",
        q1005, QStringLiteral("只有计算题（5）和综合题（6）可以引用案例"));
    // C2 is referred to by 1005 alone.
    row("case with one question",
        R"({"id": 1005, "tx": 5, "th": 1, "case": "C2", "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "da": "1"})",
        QStringLiteral("案例“C2”"), QStringLiteral("至少要有两道题"), R"({"key": "C2", "text": "乙公司资料"})");
}

void BuilderTest::damagedSourcesAreRefused()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, extraCases);
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, paper2);
    QFETCH(QString, where);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    writeSources(dir.path(), question, extraCases, paper2);
    // The faulty picture goes where the "pics/bad.png" field of the question points, relative to
    // the bank folder.
    if (!picture.isEmpty())
        QVERIFY(writeBytes(dir.path() + "/cwkjzt13/pics/bad.png", picture));
    const QStringList problems = problemsOf(dir.path());
    // Exactly the one fault, named by file, question and reason: no flood of follow-on lines.
    QVERIFY2(problems.size() == 1, qPrintable(problems.join(QLatin1Char('\n'))));
    const QString& line = problems.first();
    // Every row's problem line must name paper1.json. Where the fault is in paper2, the reason
    // carries that name instead.
    QVERIFY2(line.contains(QStringLiteral("cwkjzt13/paper1.json")), qPrintable(line));
    QVERIFY2(line.contains(where), qPrintable(line));
    QVERIFY2(line.contains(reason), qPrintable(line));
}

void BuilderTest::sameSubQuestionUnderAnotherCaseIsNoRepeat()
{
    // A case question's stem includes its case text: "(1) 第一问" under another case is another stem.
    QTemporaryDir dir;
    // C2 has its own text, so "(1) 第一问" under C2 gives a full stem that differs from 1004's under
    // C1. C2 has no table, and that is accepted too.
    writeSources(
        dir.path(),
        R"({"id": 1005, "tx": 5, "th": 1, "case": "C2", "tm": "(1) 第一问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "1"},
    {"id": 1007, "tx": 6, "th": 1, "case": "C2", "tm": "(2) 第二问", "A": "1", "B": "2", "C": "3", "D": "4", "da": "2"})",
        R"({"key": "C2", "text": "乙公司有关资料如下："})");
    QCOMPARE(problemsOf(dir.path()), QStringList());
}

void BuilderTest::builtBanksMayBreakTheSourceRules()
{
    // A bank from elsewhere (five options on a single choice, four on a multiple choice, a repeated
    // stem) is still written and read back whole; only its exported sources are refused, each fault
    // named, so it can be mended before the next build.
    SourceQuestion single = TestData::q(1, 1, 1, "5");
    single.E = QStringLiteral("选项戊");
    const SourceQuestion multiple = TestData::q(2, 2, 1, "14");
    SourceQuestion repeat = TestData::q(3, 3, 1, "1");
    repeat.tm = single.tm;
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {single, multiple, repeat});
    // One settings row is added before the set-level check.
    set.settings.append(SourceSettings());
    // validateSourceSet passes this set. The option-count and repeated-stem rules are applied only
    // when a source folder is read.
    QCOMPARE(validateSourceSet(set), QStringList());

    TestData td;
    td.build(set);
    const SourceSet built = readDataFolder(td.ctx().dataDir);
    QCOMPARE(built.banks.value(kBank).size(), 3);
    QCOMPARE(built.banks.value(kBank)[0].E, single.E);

    QTemporaryDir out;
    writeSourceFolder(built, out.path() + "/src");
    const QStringList problems = problemsOf(out.path() + "/src");
    // One problem per faulty question, in question order.
    QCOMPARE(problems.size(), 3);
    QVERIFY2(problems[0].contains(QStringLiteral("第1题：单选题只能有A～D四个选项")), qPrintable(problems[0]));
    QVERIFY2(problems[1].contains(QStringLiteral("第2题：多选题应有A～E五个选项")), qPrintable(problems[1]));
    QVERIFY2(problems[2].contains(QStringLiteral("第3题：题干与")) && problems[2].contains(QStringLiteral("第1题相同")),
             qPrintable(problems[2]));
}

void BuilderTest::buildRefusesToReplaceDataFiles()
{
    TestData td;
    td.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")}));
    const QString data = td.ctx().dataDir;
    const QStringList names = {bankFileName(), scoreFileName(), keyFileName()};
    QMap<QString, QByteArray> before;
    // A snapshot of the three data files, to prove that a refused build leaves them byte for byte
    // as they were.
    for (const QString& n : names)
        before[n] = fileBytes(QDir(data).filePath(n));
    const QStringList listing = dirEntries(data);

    const SourceSet other = TestData::bank({QStringLiteral("第一章")}, {TestData::q(7, 3, 1, "1")});
    SourceSet withSettings = other;
    withSettings.settings.append(SourceSettings());
    // Without the overwrite flag, a folder that already holds data files is refused.
    QVERIFY_THROWS_EXCEPTION(BuildError, writeDataFolder(withSettings, data, generateStoreKeys()));
    for (const QString& n : names)
        QVERIFY2(fileBytes(QDir(data).filePath(n)) == before[n], qPrintable(n));
    QCOMPARE(dirEntries(data), listing); // no temporary left behind

    // Any one of the three is enough to refuse, and nothing is written beside it.
    QTemporaryDir lone;
    // The key file alone, holding bytes that are no key.
    QVERIFY(writeBytes(QDir(lone.path()).filePath(keyFileName()), "kept"));
    QVERIFY_THROWS_EXCEPTION(BuildError, writeDataFolder(withSettings, lone.path(), generateStoreKeys()));
    QCOMPARE(dirEntries(lone.path()), QStringList{keyFileName()});
    QCOMPARE(fileBytes(QDir(lone.path()).filePath(keyFileName())), QByteArray("kept"));

    // A journal beside a database means it is in use or was not closed: never replaced under it.
    QVERIFY(writeBytes(QDir(data).filePath(bankFileName() + "-wal"), "journal"));
    // Even with overwrite (the last argument) and the folder's own keys, a -wal file beside
    // test.dat stops the build.
    QVERIFY_THROWS_EXCEPTION(BuildError, writeDataFolder(withSettings, data, td.keys(), true));
    QCOMPARE(fileBytes(QDir(data).filePath(bankFileName())), before[bankFileName()]);
}

void BuilderTest::overwriteReplacesAndKeepsTones()
{
    TestData td;
    // The folder is made first so that a tone file can be placed before any build.
    QDir().mkpath(td.ctx().dataDir);
    const QString data = td.ctx().dataDir;
    QVERIFY(writeBytes(QDir(data).filePath("mc1.wav"), "own wrong tone"));
    // A build without overwrite keeps a tone file already there and writes the one that is
    // missing; a written tone starts with "RIFF".
    td.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")}));
    QCOMPARE(fileBytes(QDir(data).filePath("mc1.wav")), QByteArray("own wrong tone"));
    QVERIFY(fileBytes(QDir(data).filePath("mc2.wav")).startsWith("RIFF"));

    SourceSet next = TestData::bank({QStringLiteral("第一章"), QStringLiteral("第二章")},
                                    {TestData::q(5, 3, 2, "2"), TestData::q(6, 1, 1, "4")});
    next.settings.append(SourceSettings());
    // With overwrite and the folder's keys, the data files are replaced in place.
    writeDataFolder(next, data, td.keys(), true);
    const SourceSet back = readDataFolder(data);
    QCOMPARE(back.chapters.size(), 2);
    QCOMPARE(back.banks.value(kBank).size(), 2);
    // The rows come back in the new set's order, so the first one is question 5.
    QCOMPARE(back.banks.value(kBank)[0].id, 5);
    QVERIFY(fileBytes(QDir(data).filePath("mc1.wav")).startsWith("RIFF")); // replaced only when asked
    // No working file is left behind.
    QCOMPARE(dirEntries(data).filter(QStringLiteral(".tmp")), QStringList());
}

void BuilderTest::buildExportBuildKeepsEveryRow()
{
    SourceQuestion nullE = TestData::q(1, 1, 1, "2");
    // A stem that needs JSON escaping (quotes, a backslash, a newline) and a character outside
    // ASCII, to survive the round trip.
    nullE.tm = QStringLiteral("含“引号”\"双引号\"、反斜杠\\、换行\n和欧元符号€的题干");
    SourceQuestion fiveOptions = TestData::q(2, 2, 1, "135");
    fiveOptions.E = QStringLiteral("选项戊");
    SourceQuestion emptyAnalysis = TestData::q(3, 3, 2, "1", 4, 2);
    emptyAnalysis.jx.clear();
    // Empty options on a true/false question, with an empty analysis set just before.
    emptyAnalysis.A = emptyAnalysis.B = emptyAnalysis.C = emptyAnalysis.D = QString();
    SourceQuestion marked = TestData::q(4, 5, 3, "24", 5, 3, true);
    marked.havesel = 1;
    // An E that is present but empty, which must stay distinct from an absent E.
    marked.E = QStringLiteral("");
    marked.zh = QStringLiteral("3");
    // A table picture rendered directly, stored as this question's pic.
    marked.pic = renderTablePicture(QStringLiteral("表一"), {QStringLiteral("项目"), QStringLiteral("金额")},
                                    {{QStringLiteral("现金"), QStringLiteral("12.5")}}, QStringLiteral("注：无"));
    SourceQuestion emptyPicture = TestData::q(5, 6, 3, "1");
    // A picture that is present but has no bytes, distinct from no picture.
    emptyPicture.pic = QByteArray();
    SourceSet set = TestData::bank({QStringLiteral("第一章"), QStringLiteral("第二章"), QStringLiteral("第三章")},
                                   {nullE, fiveOptions, emptyAnalysis, marked, emptyPicture});
    // A BMP in a second bank, to check that the export names picture files by their format (9.bmp
    // rather than .png).
    QImage bmp(3, 2, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    QByteArray bmpBytes;
    {
        QBuffer b(&bmpBytes);
        b.open(QIODevice::WriteOnly);
        QVERIFY(bmp.save(&b, "BMP"));
    }
    SourceQuestion other = TestData::q(9, 1, 1, "1");
    other.pic = bmpBytes;
    set.banks.insert(QStringLiteral("cwkjzt14"), {other});
    // A chapter of another table key, which must come back too.
    set.chapters.append({QStringLiteral("otherkey"), QStringLiteral("其他章")});
    SourceSettings first;
    first.Tt = 90;
    first.DFdaixt = 1.5;
    first.ColorSz = 0;
    first.SoftName = QStringLiteral("第一套设置");
    SourceSettings last;
    last.MyTel = QStringLiteral("梅林学习工作室");
    last.MyShop = QStringLiteral("https://example.invalid/shop?a=1&b=2");
    // Two settings rows, the first with a fractional point value and a zero colour, so that row
    // order and number types are checked.
    set.settings = {first, last};

    TestData td;
    td.build(set);
    const SourceSet built = readDataFolder(td.ctx().dataDir);
    SourceSet expected = set;
    // Only zh differs between what was given and what is stored: an empty zh is stored as the
    // chapter number.
    for (auto& questions : expected.banks)
        for (SourceQuestion& q : questions)
            if (q.zh.isEmpty())
                q.zh = QString::number(q.th); // stored chapter text defaults to th
    // On failure, compareSourceSets lists each differing row and column as the message.
    QVERIFY2(built == expected, qPrintable(compareSourceSets(expected, built).join(u'\n')));

    QTemporaryDir out;
    const QString src = QDir(out.path()).filePath("src");
    writeSourceFolder(built, src);
    // An exported question carries its case text inside its stem, with no case field left.
    QVERIFY(!fileBytes(src + "/cwkjzt13/questions.json").contains("\"case\""));
    // Picture files are named by question id, with the extension of their format.
    QVERIFY(QFileInfo::exists(src + "/cwkjzt13/pics/4.png"));
    QVERIFY(QFileInfo::exists(src + "/cwkjzt14/pics/9.bmp"));
    // Question 1 has no picture, so no file is written for it.
    QVERIFY(!QFileInfo::exists(src + "/cwkjzt13/pics/1.png"));
    const SourceSet exported = readSourceFolder(src);
    QVERIFY2(exported == built, qPrintable(compareSourceSets(built, exported).join(u'\n')));

    const QString again = QDir(out.path()).filePath("data");
    // A fresh key set, so the rebuilt folder is enciphered differently yet must read back equal.
    writeDataFolder(exported, again, generateStoreKeys());
    const SourceSet rebuilt = readDataFolder(again);
    QVERIFY2(rebuilt == built, qPrintable(compareSourceSets(built, rebuilt).join(u'\n')));

    // The distinctions a plain comparison could blur, stated directly.
    const QVector<SourceQuestion>& rows = rebuilt.banks.value(kBank);
    QVERIFY(!rows[0].E.has_value());
    QVERIFY(rows[3].E.has_value() && rows[3].E->isEmpty());
    QVERIFY(rows[2].jx.isEmpty());
    QVERIFY(rows[4].pic.has_value() && rows[4].pic->isEmpty());
    QCOMPARE(rows[3].pic, marked.pic);
    QVERIFY(rows[3].bz);
    QCOMPARE(rows[3].selnum, 5);
    QCOMPARE(rows[3].rightnum, 3);
    QCOMPARE(rows[3].havesel, 1);
    QCOMPARE(rows[0].tm, nullE.tm);
    QCOMPARE(rebuilt.settings[0].DFdaixt, 1.5);
    QCOMPARE(rebuilt.settings[1].MyTel, QStringLiteral("梅林学习工作室"));
}

void BuilderTest::equalityAndDifferences_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("difference"); // empty: the sets stay equal
    // Only the file a question came from differs; the sets stay equal.
    QTest::newRow("origin only") << 0 << QString();
    QTest::newRow("question text") << 1 << QStringLiteral("cwkjzt13第1行（第7题）不同：tm");
    // An empty E against an absent E is a difference of column E.
    QTest::newRow("E null against empty") << 2 << QStringLiteral("cwkjzt13第1行（第7题）不同：E");
    // Two differing columns of one row are reported on one line, separated by a comma, in column
    // order.
    QTest::newRow("picture and mark") << 3 << QStringLiteral("cwkjzt13第1行（第7题）不同：pic,bz");
    QTest::newRow("a settings colour") << 4 << QStringLiteral("设置第1行DCcolor不同");
    QTest::newRow("a chapter") << 5 << QStringLiteral("章节第1行不同");
}

// Two sets are equal when every row and column is; where a question was read from is no part of it.
void BuilderTest::equalityAndDifferences()
{
    QFETCH(int, change);
    QFETCH(QString, difference);
    SourceSet a = TestData::bank({QStringLiteral("第一章")}, {TestData::q(7, 1, 1, "2")});
    a.settings.append(SourceSettings());
    SourceSet b = a;
    // Only b is changed; a is the reference. The rows in the messages are counted from 1.
    SourceQuestion& q = b.banks[kBank][0];
    switch (change) {
    case 0:
        q.origin = QStringLiteral("cwkjzt13/other.json");
        break;
    case 1:
        q.tm += QStringLiteral("。");
        break;
    case 2:
        q.E = QStringLiteral("");
        break;
    case 3:
        q.pic = QByteArray();
        q.bz = true;
        break;
    case 4:
        b.settings[0].DCcolor = 1;
        break;
    case 5:
        b.chapters[0].zjh = QStringLiteral("第二章");
        break;
    }
    QCOMPARE(a == b, difference.isEmpty());
    // A change yields exactly one line; no change yields an empty list.
    QCOMPARE(compareSourceSets(a, b), difference.isEmpty() ? QStringList() : QStringList{difference});
}

void BuilderTest::dataFilesNeedTheKey()
{
    TestData td;
    td.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")}));
    const QDir data(td.ctx().dataDir);
    // The key file can be read and written by its owner only.
    QCOMPARE(fileMode(data.filePath(keyFileName())), 0600);
    const StoreKeys keys = loadStoreKeys(data.filePath(keyFileName()));
    QCOMPARE(keys.databaseKey, td.keys().databaseKey);
    // 32 random bytes, given to the engine as the key itself.
    QCOMPARE(int(keys.kind), int(StoreKeys::Kind::Raw));
    // The key text has the form x'…' with 64 lowercase hex digits, i.e. the 32 bytes.
    static const QRegularExpression rawKey(QStringLiteral("^x'[0-9a-f]{64}'$"));
    QVERIFY(rawKey.match(QString::fromLatin1(keys.databaseKey)).hasMatch());

    for (const QString& name : {bankFileName(), scoreFileName()}) {
        const QString path = data.filePath(name);
        Connection wrong;
        // Both a wrong key and no key fail to open the file.
        QVERIFY_THROWS_EXCEPTION(StoreError, wrong.open(path, QByteArray("0123456789abcdef")));
        Connection none;
        QVERIFY_THROWS_EXCEPTION(StoreError, none.open(path, QByteArray()));
        Connection right;
        right.open(path, keys.databaseKey);
        QVERIFY(right.scalar(QStringLiteral("select count(*) from sqlite_master")).toInt() > 0);
        // The plain SQLite file header is missing from the bytes on disk.
        QVERIFY(!fileBytes(path).startsWith("SQLite format 3"));
        // Nor can the plain sqlite3 tool read it.
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {path, QStringLiteral("select count(*) from sqlite_master")});
        // Checked only when a sqlite3 tool can be started; without one, this part is passed over.
        if (tool.waitForStarted()) {
            QVERIFY(tool.waitForFinished(10000));
            QVERIFY(tool.exitCode() != 0);
            QVERIFY2(tool.readAllStandardError().contains("not a database"), qPrintable(path));
        }
    }
}

void BuilderTest::textsAreStoredEnciphered()
{
    SourceQuestion q = TestData::q(1, 1, 1, "2");
    q.tm = QStringLiteral("下列各项中，属于流动资产的是（ ）。");
    q.jx = QStringLiteral("存货属于流动资产。");
    SourceQuestion blank = TestData::q(2, 3, 1, "1");
    blank.jx.clear();
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {q, blank});
    SourceSettings s;
    s.SoftName = QStringLiteral("税务师《财务与会计》模拟练习系统");
    set.settings = {s};
    TestData td;
    td.build(set);

    Connection c;
    c.open(QDir(td.ctx().dataDir).filePath(bankFileName()), td.keys().databaseKey);
    // The texts live in the bank's body table, keyed by the question's row.
    const QString body =
        QStringLiteral("select %1 from cwkjzt13_body where qid = (select qid from cwkjzt13 where id = %2)");
    // The body table's row is found by the qid of the bank row with the question's id.
    const QString tm = c.scalar(body.arg(QStringLiteral("tm")).arg(1)).toString();
    const QString jx = c.scalar(body.arg(QStringLiteral("jx")).arg(1)).toString();
    QVERIFY(tm != q.tm);
    QVERIFY(!tm.contains(QStringLiteral("流动")));
    // The ciphertext holds only ASCII letters and digits.
    static const QRegularExpression cipherText(QStringLiteral("^[0-9A-Za-z]+$"));
    QVERIFY(cipherText.match(tm).hasMatch());
    // Deciphering with the key file's bank alphabet gives the source text back.
    QCOMPARE(DecipherText(tm, td.keys().bankAlphabet), q.tm);
    QCOMPARE(DecipherText(jx, td.keys().bankAlphabet), q.jx);
    const QVariant blankJx = c.scalar(body.arg(QStringLiteral("jx")).arg(2));
    QVERIFY(blankJx.isValid()); // empty, not null
    QCOMPARE(blankJx.toString(), QString());
    c.close();

    Connection score;
    score.open(QDir(td.ctx().dataDir).filePath(scoreFileName()), td.keys().databaseKey);
    // The settings live in the score file's regid table and are enciphered with a second alphabet.
    const QString name = score.scalar(QStringLiteral("select SoftName from regid")).toString();
    QVERIFY(cipherText.match(name).hasMatch());
    QCOMPARE(DecipherSetting(name, td.keys().settingsAlphabet), s.SoftName);
    // A fresh build has no score rows.
    QCOMPARE(score.scalar(QStringLiteral("select count(*) from score")).toInt(), 0);
}

void BuilderTest::exportRefusesAForeignFolder()
{
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")});
    set.settings.append(SourceSettings());
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.path() + "/notes.txt", "mine"));
    // A folder holding files that are not an export is refused with or without overwrite;
    // notes.txt stays and nothing is added.
    QVERIFY_THROWS_EXCEPTION(BuildError, writeSourceFolder(set, dir.path()));
    QVERIFY_THROWS_EXCEPTION(BuildError, writeSourceFolder(set, dir.path(), true));
    QCOMPARE(dirEntries(dir.path()), QStringList{QStringLiteral("notes.txt")});

    // An earlier export is replaced, stale question files included.
    QTemporaryDir earlier;
    // A source folder written by writeSources stands for an earlier export here.
    writeSources(earlier.path());
    writeSourceFolder(set, earlier.path(), true);
    const SourceSet back = readSourceFolder(earlier.path());
    QCOMPARE(back.banks.value(kBank).size(), 1);
    // The old paper file is gone, so only the new questions.json is read and finds one question.
    QVERIFY(!QFileInfo::exists(earlier.path() + "/cwkjzt13/paper1.json"));
}

// Every file under `root` with its bytes, by path relative to it.
QMap<QString, QByteArray> folderContents(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Recursive and including hidden files, unlike folderFiles, so bank subfolders and pictures
    // are compared too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

// "--overwrite" on an earlier export that then fails half-way (a bank table the export cannot name,
// after the settings and chapters are written): the earlier export is still there, whole, and nothing
// is left beside it; a later export that works replaces it.
void BuilderTest::failedExportKeepsTheEarlierOne()
{
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2"), TestData::q(2, 1, 1, "1")});
    set.settings.append(SourceSettings());
    QTemporaryDir parent;
    const QString out = parent.path() + "/export";
    // The first export goes into a folder that does not yet exist.
    writeSourceFolder(set, out);
    const QMap<QString, QByteArray> earlier = folderContents(out);
    QVERIFY(earlier.contains(settingsFileName()));
    QVERIFY(earlier.contains(kBank + "/questions.json"));

    SourceSet failing = set;
    failing.banks.insert(QStringLiteral("9张"), {TestData::q(3, 1, 1, "1")});
    // A question is added to the real bank as well, so any partial write would change
    // questions.json.
    failing.banks[kBank].append(TestData::q(4, 1, 1, "1"));
    QVERIFY_THROWS_EXCEPTION(BuildError, writeSourceFolder(failing, out, true));
    // Byte for byte the earlier export, pictures and all.
    QCOMPARE(folderContents(out), earlier);
    // No working folder or file is left beside the export.
    QCOMPARE(dirEntries(parent.path()), QStringList{QStringLiteral("export")});

    set.banks[kBank].append(TestData::q(5, 1, 1, "1"));
    writeSourceFolder(set, out, true);
    // Questions 1, 2 and 5: the later export replaced the earlier one.
    QCOMPARE(readSourceFolder(out).banks.value(kBank).size(), 3);
    QCOMPARE(dirEntries(parent.path()), QStringList{QStringLiteral("export")});
}

void BuilderTest::tablePictureFitsItsText()
{
    const QStringList header = {QStringLiteral("项目"), QStringLiteral("金额")};
    const QByteArray narrow =
        renderTablePicture(QString(), header, {{QStringLiteral("现金"), QStringLiteral("1")}}, {});
    const QByteArray wide = renderTablePicture(
        QString(), header, {{QStringLiteral("以公允价值计量且其变动计入其他综合收益的金融资产"), QStringLiteral("1")}},
        {});
    QImage a, b;
    QVERIFY(a.loadFromData(narrow, "PNG"));
    QVERIFY(b.loadFromData(wide, "PNG"));
    // A long cell widens the image by more than 150 pixels: the picture is sized to its text.
    QVERIFY(b.width() > a.width() + 150);
    // The background is white right up to the corner.
    QCOMPARE(a.pixelColor(1, 1), QColor(Qt::white));
}

void BuilderTest::tones_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("wrong") << false;
    QTest::newRow("right") << true;
}

void BuilderTest::tones()
{
    QFETCH(bool, right);
    const QByteArray wav = synthesiseTone(right);
    QVERIFY(wav.startsWith("RIFF"));
    // The standard 44-byte WAV header: the format chunk from byte 12, the data chunk's size at
    // byte 40 and the samples from byte 44.
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    QCOMPARE(u16(20), quint16(1));     // PCM
    QCOMPARE(u16(22), quint16(1));     // mono
    QCOMPARE(u32(24), quint32(22050)); // rate
    QCOMPARE(u16(34), quint16(16));    // bits
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    // The data size in bytes divided by 2 bytes per 16-bit sample.
    const int samples = int(u32(40) / 2);
    QCOMPARE(wav.size(), 44 + samples * 2);
    // Between 4410 and 6615 samples at 22050 Hz, i.e. between 0.2 and 0.3 seconds.
    QVERIFY(samples > 22050 / 5 && samples < 22050 * 3 / 10);
    const auto sample = [&](int i) { return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i); };
    int peak = 0;
    for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(sample(i))));
    // Loud enough: some sample exceeds 8000 of the 32767 that 16 bits allow.
    QVERIFY(peak > 8000);
    // Faded in and out: no click at either end.
    QVERIFY(std::abs(int(sample(0))) < 300);
    QVERIFY(std::abs(int(sample(samples - 1))) < 300);
    // The right-answer and wrong-answer tones differ.
    QVERIFY(synthesiseTone(!right) != wav);
}

void BuilderTest::commandLine()
{
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", data = dir.path() + "/data", out = dir.path() + "/out";
    writeSources(src);
    auto run = [](const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(QStringLiteral(BANKBUILDER_PATH), args);
        p.waitForFinished(60000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        // -1 when the tool crashed or was killed, so a crash can never pass as an exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    // Usage errors exit with 2: no arguments, build without a data folder, an unknown command, an
    // option check does not take.
    QCOMPARE(run({}), 2);
    QCOMPARE(run({"build", src}), 2);
    QCOMPARE(run({"frobnicate", src}), 2);
    QCOMPARE(run({"check", src, "--force"}), 2);
    QCOMPARE(run({"check", src}, &err), 0);
    QVERIFY2(err.contains(QStringLiteral("检查通过")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral(
                 "\n  第一章：单项选择 1题 1分，多项选择 2题 4分；共3题 5分，占题库题数的50.0%、分数的50.0%\n")),
             qPrintable(err));

    QCOMPARE(run({"build", src, data}, &err), 0);
    const StoreKeys keys = loadStoreKeys(data + "/" + keyFileName());
    QString all = err;
    const QByteArray firstBank = fileBytes(data + "/" + bankFileName());
    // A second build into a filled folder exits 1, points to --overwrite and leaves test.dat as it
    // was.
    QCOMPARE(run({"build", src, data}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("--overwrite")), qPrintable(err));
    QCOMPARE(fileBytes(data + "/" + bankFileName()), firstBank);
    all += err;
    QCOMPARE(run({"build", src, data, "--overwrite"}, &err), 0);
    all += err;
    // With --overwrite the folder's key file is kept, so the alphabet stays the same.
    QCOMPARE(loadStoreKeys(data + "/" + keyFileName()).bankAlphabet, keys.bankAlphabet); // key file reused
    QCOMPARE(run({"export", data, out}, &err), 0);
    all += err;
    // Exporting into an existing export needs --overwrite as well.
    QCOMPARE(run({"export", data, out}, &err), 1);
    QCOMPARE(run({"export", data, out, "--overwrite"}, &err), 0);
    all += err;
    // No stderr output of any run shows the database key or the start of either alphabet.
    QVERIFY(!all.contains(QString::fromLatin1(keys.databaseKey)));
    QVERIFY(!all.contains(keys.bankAlphabet.left(12)));
    QVERIFY(!all.contains(keys.settingsAlphabet.left(12)));

    // The sources are rewritten over the good ones, with a multiple choice whose key is not
    // ascending.
    writeSources(
        src,
        R"({"id": 1005, "tx": 2, "th": 1, "tm": "x", "A": "a", "B": "b", "C": "c", "D": "d", "E": "e", "da": "31"})");
    QCOMPARE(run({"check", src}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("paper1.json 第1005题：答案“31”不是升序的选项数字")), qPrintable(err));
    QCOMPARE(run({"build", src, dir.path() + "/fresh"}, &err), 1);
    // A build refused for source problems creates no data file.
    QVERIFY(!QFileInfo::exists(dir.path() + "/fresh/" + bankFileName()));
}

// "bankbuilder upgrade" moves a bank of the one-table layout of earlier builds into the bank table
// and its body table with every question, statistic and mark, in a sound and compact file, and keeps
// the file as it was beside it; the second time it has nothing to do. A bank it cannot move is
// refused and test.dat stays as it was.
void BuilderTest::upgradeMovesBanksOfEarlierBuilds()
{
    // A file of some thousand pages: compacting one of that size in the wrong page size damages it.
    QVector<SourceQuestion> qs;
    for (int id = 1; id <= 2000; ++id) {
        // Type, chapter, selnum and key vary with the id; id%3 == 2 gives tx 3, whose key is "1".
        SourceQuestion x = TestData::q(id, 1 + id % 3, 1 + id % 2, id % 3 == 2 ? "1" : "2", 1 + id % 5, 1);
        x.tm = QString(300, QChar(u'甲' + id % 40));
        x.jx = QString(400, QChar(u'乙' + id % 30));
        qs << x;
    }
    TestData td;
    td.build(TestData::bank({QStringLiteral("第一章"), QStringLiteral("第二章")}, qs));
    const QString data = td.ctx().dataDir;
    const QString bank = data + "/" + bankFileName();
    const QString kept = data + "/test-before-upgrade.dat";
    auto run = [](const QStringList& args, QString* err) {
        QProcess p;
        p.start(QStringLiteral(BANKBUILDER_PATH), args);
        p.waitForFinished(60000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    {
        Connection c;
        c.open(bank, td.keys().databaseKey);
        // The bank is rewritten into the one-table layout of earlier builds.
        fixture::makeOneTableLayout(c, kBank);
        // A question with statistics and a mark, whose values must survive the upgrade.
        c.execute(QStringLiteral("update cwkjzt13 set selnum=4, rightnum=2, havesel=1, bz=1 where id=102"));
        // No body table yet: the bank is in the old layout.
        QVERIFY(bodyTableOf(c, kBank).isEmpty());
    }
    const SourceSet before = readDataFolder(data);
    const QByteArray oneTableFile = fileBytes(bank);
    QCOMPARE(findQuestion(before, kBank, 102)->selnum, 4);

    QString err;
    QCOMPARE(run({"upgrade", data}, &err), 0);
    QVERIFY2(err.contains(QStringLiteral("已转换题库：cwkjzt13")), qPrintable(err));
    // The same questions, settings and chapters as before the upgrade.
    QCOMPARE(compareSourceSets(before, readDataFolder(data)), QStringList());
    // The old file is kept beside test.dat, byte for byte.
    QCOMPARE(fileBytes(kept), oneTableFile);
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
    {
        Connection c;
        c.open(bank, td.keys().databaseKey);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(bodyTableOf(c, kBank), QStringLiteral("cwkjzt13_body"));
        // No free pages are left in the moved file: it was compacted.
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    }
    // A second run finds the bank already moved and exits 0.
    QCOMPARE(run({"upgrade", data}, &err), 0);
    QVERIFY2(err.contains(QStringLiteral("无需转换")), qPrintable(err));

    // A bank with a column of its own cannot be moved; neither can anything while the backup of an
    // earlier upgrade is in the way.
    {
        Connection c;
        c.open(bank, td.keys().databaseKey);
        // A table in the one-table layout, with a column the new layout has no place for.
        c.executeRaw(QStringLiteral("create table other (id integer, tm text, da text, remark text)"));
        c.executeRaw(QStringLiteral("insert into other values (1, 'x', '1', 'mine')"));
    }
    const QByteArray withOther = fileBytes(bank);
    // The first refusal comes from the backup left by the earlier upgrade; once it is removed, the
    // next run is refused for the remark column.
    QCOMPARE(run({"upgrade", data}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("test-before-upgrade.dat")), qPrintable(err));
    QVERIFY(QFile::remove(kept));
    QCOMPARE(run({"upgrade", data}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("remark")), qPrintable(err));
    // The refused run changed nothing and left no backup.
    QCOMPARE(fileBytes(bank), withOther);
    QVERIFY(!QFileInfo::exists(kept));
    // upgrade without a folder is a usage error.
    QCOMPARE(run({"upgrade"}, &err), 2);
}

// "bankbuilder upgrade" on a folder keyed with a password: both files re-keyed to a fresh raw key with
// every statistic, mark, score row and the resume record; the files and the key file as they were kept
// beside them; the program opens the folder without the key derivation; the key is never printed.
void BuilderTest::upgradeRekeysAFolderOfAnEarlierBuild()
{
    TestData td(StoreKeys::Kind::Password);
    makeLearnersFolder(td);
    const QString data = td.ctx().dataDir;
    const QDir dir(data);
    const QStringList before = folderContent(data);
    // The score row and the resume answer are present before the upgrade, so equal dumps
    // afterwards prove they were carried over.
    QVERIFY(before.filter(QStringLiteral("score.dat score: 全真模式")).size() == 1);
    QVERIFY(before.filter(QStringLiteral("test.dat examresumeanswer: 1|1|0102|2|")).size() == 1);
    const QMap<QString, QByteArray> original = folderFiles(data);

    QProcess p;
    p.start(QStringLiteral(BANKBUILDER_PATH), {"upgrade", data});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains(QStringLiteral("原始密钥")), qPrintable(err));
    QVERIFY2(
        err.contains(QStringLiteral("test-before-upgrade.dat、score-before-upgrade.dat、drill-before-upgrade.key")),
        qPrintable(err));

    const StoreKeys keys = loadStoreKeys(dir.filePath(keyFileName()));
    QCOMPARE(int(keys.kind), int(StoreKeys::Kind::Raw));
    // Only the database key changes; both alphabets stay, so the enciphered texts need no new
    // cipher.
    QCOMPARE(keys.bankAlphabet, td.keys().bankAlphabet);
    QCOMPARE(keys.settingsAlphabet, td.keys().settingsAlphabet);
    QCOMPARE(fileMode(dir.filePath(keyFileName())), 0600);
    // mid(2, 64) drops the x' prefix, so neither the new key's hex nor the old key appears in the
    // message.
    QVERIFY(!err.contains(QString::fromLatin1(keys.databaseKey.mid(2, 64))));
    QVERIFY(!err.contains(QString::fromLatin1(td.keys().databaseKey)));
    QCOMPARE(folderContent(data), before);
    // The upgraded files and the three kept copies, and nothing else.
    QCOMPARE(dirEntries(data),
             (QStringList{"drill-before-upgrade.key", "drill.key", "mc1.wav", "mc2.wav", "score-before-upgrade.dat",
                          "score.dat", "test-before-upgrade.dat", "test.dat"}));
    QCOMPARE(fileBytes(dir.filePath("drill-before-upgrade.key")), original.value(keyFileName()));
    QCOMPARE(fileMode(dir.filePath("drill-before-upgrade.key")), 0600);
    QCOMPARE(fileBytes(dir.filePath("test-before-upgrade.dat")), original.value(bankFileName()));
    QCOMPARE(fileBytes(dir.filePath("score-before-upgrade.dat")), original.value(scoreFileName()));
    for (const QString& name : {bankFileName(), scoreFileName()}) {
        const QString path = dir.filePath(name);
        Connection c;
        // The old key no longer opens the re-keyed file.
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open(path, td.keys().databaseKey));
        c.open(path, keys.databaseKey);
        // The re-keyed files use 8192-byte pages and WAL journaling.
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 8192);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QVERIFY(!fileBytes(path).startsWith("SQLite format 3"));
    }

    // The program's own path: the key file, both stores.
    AppContext& ctx = td.ctx();
    loadKeys(ctx);
    QCOMPARE(ctx.keys.databaseKey, keys.databaseKey);
    // The program's keys carry no upgraded key once the key file holds the raw key.
    QVERIFY(ctx.keys.upgradedDatabaseKey.isEmpty());
    OpenQuestionBankStore(ctx);
    OpenScoreStore(ctx);
    QCOMPARE(ctx.ScoreStore->scalar(QStringLiteral("select count(*) from score")).toInt(), 1);
    CloseQuestionBankStore(ctx);
    CloseScoreStore(ctx);

    // A further upgrade finds nothing to do and leaves the key file as it is.
    QCOMPARE(upgradeDataFolder(data).nothingToDo(), true);
    QCOMPARE(loadStoreKeys(dir.filePath(keyFileName())).databaseKey, keys.databaseKey);
}

void BuilderTest::upgradeStoppedAtEachStep_data()
{
    QTest::addColumn<UpgradeStep>("step");
    QTest::addColumn<bool>("killed");
    const std::pair<UpgradeStep, const char*> steps[] = {
        {UpgradeStep::BankCopied, "test.dat copied"},    {UpgradeStep::BankReady, "test.dat re-keyed"},
        {UpgradeStep::ScoreReady, "score.dat re-keyed"}, {UpgradeStep::KeyStaged, "new key file staged"},
        {UpgradeStep::BankPlaced, "test.dat placed"},    {UpgradeStep::ScorePlaced, "score.dat placed"},
        {UpgradeStep::KeyKept, "old key file kept"},     {UpgradeStep::KeyPlaced, "new key file placed"}};
    // Each of the eight steps twice, once failing and once killed: 16 rows.
    for (const auto& [step, name] : steps) {
        QTest::addRow("%s, then a failure", name) << step << false;
        QTest::addRow("%s, then killed", name) << step << true;
    }
}

// The upgrade stopped after each of its steps, by a failure (it puts the folder back as it was) or by
// the process killed (nothing cleans up): the folder opens as the program opens it with everything in
// it, and the upgrade run again finishes the work.
void BuilderTest::upgradeStoppedAtEachStep()
{
    QFETCH(UpgradeStep, step);
    QFETCH(bool, killed);
    TestData td(StoreKeys::Kind::Password);
    makeLearnersFolder(td);
    const QString data = td.ctx().dataDir;
    const QDir dir(data);
    const QStringList before = folderContent(data);
    const QMap<QString, QByteArray> original = folderFiles(data);

    if (killed) {
        // Forked so that SIGKILL ends only the child, in the middle of the upgrade, with no
        // cleanup run.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                upgradeDataFolder(data, [step](UpgradeStep s) {
                    if (s == step)
                        ::kill(::getpid(), SIGKILL);
                });
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        QString failure;
        try {
            // Throwing at the step makes the upgrade take its own way back out.
            upgradeDataFolder(data, [step](UpgradeStep s) {
                if (s == step)
                    throw BuildError(QStringLiteral("在这一步失败"));
            });
        } catch (const BuildError& e) {
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("在这一步失败"));
        // After every failure but one at KeyPlaced, the folder must be byte for byte as it was;
        // after KeyPlaced only the rows are checked below.
        if (step != UpgradeStep::KeyPlaced)
            QCOMPARE(folderFiles(data), original); // as it was, byte for byte, nothing beside it
    }
    // Whether it failed or was killed, the folder opens with the same rows.
    QCOMPARE(folderContent(data), before);
    QCOMPARE(fileMode(dir.filePath(keyFileName())), 0600);

    // Run again, the upgrade ends as a straight run would, with the same kept copies.
    upgradeDataFolder(data);
    QCOMPARE(int(loadStoreKeys(dir.filePath(keyFileName())).kind), int(StoreKeys::Kind::Raw));
    QCOMPARE(folderContent(data), before);
    QCOMPARE(dirEntries(data),
             (QStringList{"drill-before-upgrade.key", "drill.key", "mc1.wav", "mc2.wav", "score-before-upgrade.dat",
                          "score.dat", "test-before-upgrade.dat", "test.dat"}));
    QCOMPARE(fileBytes(dir.filePath("drill-before-upgrade.key")), original.value(keyFileName()));
    QCOMPARE(fileBytes(dir.filePath("test-before-upgrade.dat")), original.value(bankFileName()));
    QCOMPARE(fileBytes(dir.filePath("score-before-upgrade.dat")), original.value(scoreFileName()));
}

// Runs `script` (sh, with the small disk as $1 and `args` after it) in a mount namespace of its own
// with a tmpfs of `kilobytes` on `mountPoint`; -2 when this machine cannot make one.
int runOnASmallDisk(const QString& mountPoint, int kilobytes, const QString& script, const QStringList& args)
{
    QProcess p;
    // A private mount namespace, so the tmpfs is seen only by this shell and its children. $1 is
    // the mount point and the extra arguments follow as $2 and on.
    p.start(QStringLiteral("unshare"),
            QStringList{"--mount", "--propagation", "private", "sh", "-c",
                        QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit 77\n").arg(kilobytes) + script,
                        "sh", mountPoint} +
                args);
    // A failed mount exits 77; that, a timeout or a crash all give -2.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() == 77)
        return -2;
    return p.exitCode();
}

// A disk with no room left for an export or an upgrade is named as the cause, with the file or
// folder; the data folder stays as it was.
void BuilderTest::aFullDiskIsToldAsSuch()
{
    TestData td;
    QVector<SourceQuestion> qs;
    for (int id = 1; id <= 200; ++id) {
        SourceQuestion x = TestData::q(id, 1, 1, "2");
        // The id is appended because the stems repeat every 40 ids, and repeated stems would be
        // refused when the exported sources are read.
        x.tm = QString(300, QChar(u'甲' + id % 40)) + QString::number(id);
        qs << x;
    }
    // A picture larger than the room its export finds: part of it is written before the disk is full.
    QImage noise(120, 120, QImage::Format_RGB32);
    // Random pixels barely compress, so the PNG stays above 20 KB.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    QBuffer png;
    QVERIFY(png.open(QIODevice::WriteOnly) && noise.save(&png, "PNG"));
    QVERIFY(png.data().size() > 20 * 1024);
    qs[0].pic = png.data();
    td.build(TestData::bank({QStringLiteral("第一章")}, qs));
    const QString data = td.ctx().dataDir;
    const QString bank = data + "/" + bankFileName();
    {
        Connection c;
        c.open(bank, td.keys().databaseKey);
        // In the old layout, so the upgrade has work to do.
        fixture::makeOneTableLayout(c, kBank);
    }
    const QByteArray oneTableFile = fileBytes(bank);
    QTemporaryDir dir;
    const QString disk = dir.path() + "/disk", seen = dir.path() + "/seen";
    QVERIFY(QDir().mkpath(disk));
    QVERIFY(QDir().mkpath(seen));
    const QString builder = QStringLiteral(BANKBUILDER_PATH);

    // A probe with an 8 KB tmpfs; without mount rights the test is skipped.
    if (runOnASmallDisk(disk, 8, QStringLiteral("exit 0"), {}) != 0)
        QSKIP("this machine cannot mount a small disk");

    // Export: four pages, room for the settings and the chapters and part of the picture.
    int rc =
        runOnASmallDisk(disk, 16, QStringLiteral("\"$2\" export \"$3\" \"$1/out\" 2>\"$4/err\"; echo $? >\"$4/rc\""),
                        {builder, data, seen});
    // The script always exits 0; the builder's own exit code is in $4/rc.
    QCOMPARE(rc, 0);
    QString err = QString::fromUtf8(fileBytes(seen + "/err"));
    QCOMPARE(fileBytes(seen + "/rc").trimmed(), QByteArray("1"));
    QVERIFY2(err.contains(QStringLiteral("磁盘空间不足")), qPrintable(err));
    // The message names a file under the export folder.
    QVERIFY2(err.contains(QDir::toNativeSeparators(disk + "/out/")), qPrintable(err));

    // Build: the data files are made under working names; the message names the data folder.
    const QString sources = dir.path() + "/sources";
    // Sources taken from the data folder itself, for the build.
    writeSourceFolder(readDataFolder(data), sources);
    rc = runOnASmallDisk(
        disk, 64,
        QStringLiteral(
            "\"$2\" build \"$3\" \"$1/d\" 2>\"$4/err\"; echo $? >\"$4/rc\"; ls -A \"$1/d\" >\"$4/ls\" 2>&1; exit 0"),
        {builder, sources, seen});
    QCOMPARE(rc, 0);
    err = QString::fromUtf8(fileBytes(seen + "/err"));
    QCOMPARE(fileBytes(seen + "/rc").trimmed(), QByteArray("1"));
    QVERIFY2(err.contains(QStringLiteral("磁盘空间不足")), qPrintable(err));
    QVERIFY2(err.contains(QDir::toNativeSeparators(disk + "/d")) && !err.contains(QStringLiteral(".tmp")),
             qPrintable(err));
    // The failed build leaves the data folder empty, with no working files.
    QCOMPARE(fileBytes(seen + "/ls"), QByteArray());

    // Upgrade: room for the data folder and half a copy of test.dat (the copy fails), or for one
    // copy and a little more (compacting it fails, its scratch file on the same disk).
    qint64 bytes = 0;
    // Each file rounded up to whole 4096-byte pages, e.g. a 5000-byte file counts as 8192.
    for (const QFileInfo& f : QDir(data).entryInfoList(QDir::Files))
        bytes += (f.size() + 4095) / 4096 * 4096;
    for (const double copies : {0.5, 1.2}) {
        // The room is the data folder plus half a copy of test.dat, or 1.2 copies.
        const int kilobytes = int((bytes + qint64(oneTableFile.size() * copies)) / 1024);
        rc = runOnASmallDisk(
            disk, kilobytes,
            QStringLiteral("cp -a \"$3\" \"$1/data\" || exit 9\n"
                           "TMPDIR=\"$1\" SQLITE_TMPDIR=\"$1\" \"$2\" upgrade \"$1/data\" 2>\"$4/err\"\n"
                           "echo $? >\"$4/rc\"\n"
                           "cp \"$1/data/test.dat\" \"$4/after.dat\"; ls -A \"$1/data\" >\"$4/ls\""),
            {builder, data, seen});
        QCOMPARE(rc, 0);
        err = QString::fromUtf8(fileBytes(seen + "/err"));
        QCOMPARE(fileBytes(seen + "/rc").trimmed(), QByteArray("1"));
        QVERIFY2(err.contains(QStringLiteral("磁盘空间不足")), qPrintable(err));
        QVERIFY2(err.contains(QDir::toNativeSeparators(disk + "/data/test.dat")), qPrintable(err));
        // test.dat is still the old one-table file.
        QCOMPARE(fileBytes(seen + "/after.dat"), oneTableFile);
        // No kept copy or working file remains in the folder.
        QCOMPARE(QString::fromUtf8(fileBytes(seen + "/ls")).split(u'\n', Qt::SkipEmptyParts),
                 QStringList({"drill.key", "mc1.wav", "mc2.wav", "score.dat", "test.dat"}));
    }
}

// A data file another program holds is one problem, told in the lines of its message.
void BuilderTest::aDataFileInUseIsOneProblem()
{
    TestData td;
    td.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")}));
    const QString data = td.ctx().dataDir;
    Connection holder;
    holder.open(data + "/" + bankFileName(), td.keys().databaseKey);
    // Exclusive locking plus an open write transaction keeps the file locked against any other
    // process.
    holder.executeRaw(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    holder.begin();
    holder.executeRaw(QStringLiteral("update cwkjzt13 set bz=1"));
    QTemporaryDir dir;
    for (const QStringList& args : {QStringList{"export", data, dir.path() + "/out"}, QStringList{"upgrade", data}}) {
        QProcess p;
        p.start(QStringLiteral(BANKBUILDER_PATH), args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("（1处问题）")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("数据文件正被其他程序占用")), qPrintable(err));
    }
    // Ends the transaction, releasing the lock.
    holder.rollback();
}

// A data folder the user may not write is named as the cause, as one problem, before any file is
// made; the superuser, who writes anywhere, runs the builder as an ordinary user for it.
void BuilderTest::aFolderThatCannotBeWrittenIsNamed()
{
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", data = dir.path() + "/data";
    writeSources(src);
    QVERIFY(QDir().mkpath(data));
    const auto readable =
        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // Write permission is taken from both the data folder and its parent.
    QVERIFY(QFile::setPermissions(dir.path(), readable));
    QVERIFY(QFile::setPermissions(data, readable));
    QProcess p;
    if (::geteuid() == 0)
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(98);
        });
    p.start(QStringLiteral(BANKBUILDER_PATH), {"build", src, data});
    const bool finished = p.waitForFinished(60000);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Write permission comes back before any check, so QTemporaryDir can remove the tree even when
    // a check fails.
    QFile::setPermissions(data, readable | QFile::WriteOwner);
    QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
    // The ordinary user may not reach the builder where this tree lies.
    if (p.error() == QProcess::FailedToStart || p.exitCode() == 98)
        QSKIP("cannot run the builder as an ordinary user here");
    QVERIFY(finished);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("（1处问题）")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("数据文件夹不能写入：") + QDir::toNativeSeparators(data)), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral(".tmp")), qPrintable(err));
    // Nothing was made in the folder.
    QCOMPARE(dirEntries(data), QStringList());
}

void BuilderTest::bodyTableNamesAreReserved()
{
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")});
    // A bank whose name is kBank followed by "_body" is refused.
    set.banks.insert(QStringLiteral("cwkjzt13_body"), set.banks.value(kBank));
    // A name of 60 characters, one over the limit of 59.
    set.banks.insert(QString(60, u'x'), set.banks.value(kBank));
    const QStringList problems = validateSourceSet(set);
    QVERIFY2(problems.join(u'\n').contains(QStringLiteral("题库表名“cwkjzt13_body”是保留的名字")),
             qPrintable(problems.join(u'\n')));
    QVERIFY2(problems.join(u'\n').contains(QStringLiteral("太长（最多59个字符）")), qPrintable(problems.join(u'\n')));
}

void BuilderTest::textsBesideTheQuestionsFollowTheRules_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("chapter name beyond 64 KB") << 0 << QStringLiteral("章节名zjh太长（65538字节");
    QTest::newRow("NUL in a chapter name") << 1 << QStringLiteral("章节名zjh含有控制字符（U+0000）");
    QTest::newRow("product name beyond 64 KB") << 2 << QStringLiteral("SoftName太长（65538字节");
    QTest::newRow("bell in a product name") << 3 << QStringLiteral("SoftName含有控制字符（U+0007）");
    QTest::newRow("bank of no questions") << 4 << QStringLiteral("题库表“%1”没有题目").arg(kBank);
}

// What the program stores besides the questions keeps the same rules as a question's texts, and a
// bank table with nothing to practise is no bank.
void BuilderTest::textsBesideTheQuestionsFollowTheRules()
{
    QFETCH(int, damage);
    QFETCH(QString, reason);
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")});
    set.settings.append(SourceSettings());
    QCOMPARE(validateSourceSet(set), QStringList());
    // 32769 characters, counted at two bytes each, are 65538 bytes, over the 65536 limit.
    const QString huge = QStringLiteral("资").repeated(32769);
    switch (damage) {
    case 0:
        set.chapters[0].zjh = huge;
        break;
    case 1:
        set.chapters[0].zjh = QStringLiteral("第一") + QChar(0) + QStringLiteral("章");
        break;
    case 2:
        set.settings[0].SoftName = huge;
        break;
    case 3:
        set.settings[0].SoftName = QStringLiteral("财会") + QChar(7);
        break;
    default:
        // A bank table with no questions.
        set.banks[kBank].clear();
        break;
    }
    const QStringList problems = validateSourceSet(set);
    QVERIFY2(problems.size() == 1, qPrintable(problems.join(u'\n')));
    QVERIFY2(problems[0].contains(reason), qPrintable(problems[0]));
}

void BuilderTest::programTableNamesAreReserved_data()
{
    QTest::addColumn<QString>("table");
    // The upper- and mixed-case rows show that the names are compared without regard to case;
    // "sqlite_x" shows that a prefix can be reserved as well.
    for (const char* name : {"zhang", "ZHANG", "examresume", "ExamResumeAnswer", "regid", "score", "sqlite_x"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A bank named like one of the program's own tables would be taken for it (a resume record the first
// start clears as damaged, the chapter list): refused by name.
void BuilderTest::programTableNamesAreReserved()
{
    QFETCH(QString, table);
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, "2")});
    set.banks.insert(table, set.banks.value(kBank));
    const QString problems = validateSourceSet(set).join(u'\n');
    QVERIFY2(problems.contains(QStringLiteral("题库表名“%1”是保留的名字").arg(table)), qPrintable(problems));
    // The valid bank beside it is not refused.
    QVERIFY2(!problems.contains(QStringLiteral("“%1”是保留").arg(kBank)), qPrintable(problems));
}

void BuilderTest::chapterShapes_data()
{
    QTest::addColumn<QList<double>>("points"); // a question of each type, in the settings' order
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QList<double>>("typePoints");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("totalPoints");

    const QList<double> usual{1, 2, 1, 2, 2};
    const QList<double> trueFalseFree{1, 2, 0, 2, 2};
    // 3×1 + 2×2 + 1×1 + 2×2 + 2×2 = 16 points for the 10 questions of the first chapter.
    QTest::newRow("every type") << usual << 1 << QStringLiteral("第一章") << QList<int>{3, 2, 1, 2, 2}
                                << QList<double>{3, 4, 1, 4, 4} << 10 << 16.0;
    // 3×0.5 + 2×1.5 + 1×1 + 2×2 + 2×2.5 = 14.5.
    QTest::newRow("fractional points") << QList<double>{0.5, 1.5, 1, 2, 2.5} << 1 << QStringLiteral("第一章")
                                       << QList<int>{3, 2, 1, 2, 2} << QList<double>{1.5, 3, 1, 4, 5} << 10 << 14.5;
    QTest::newRow("a chapter with no questions") << usual << 2 << QStringLiteral("第二章") << QList<int>{0, 0, 0, 0, 0}
                                                 << QList<double>{0, 0, 0, 0, 0} << 0 << 0.0;
    QTest::newRow("a chapter of one type") << usual << 3 << QStringLiteral("第三章") << QList<int>{0, 0, 4, 0, 0}
                                           << QList<double>{0, 0, 4, 0, 0} << 4 << 4.0;
    // The true/false questions still count as questions while giving no points.
    QTest::newRow("a type worth nothing, alone")
        << trueFalseFree << 3 << QStringLiteral("第三章") << QList<int>{0, 0, 4, 0, 0} << QList<double>{0, 0, 0, 0, 0}
        << 4 << 0.0;
    QTest::newRow("a type worth nothing, among others")
        << trueFalseFree << 1 << QStringLiteral("第一章") << QList<int>{3, 2, 1, 2, 2} << QList<double>{3, 4, 0, 4, 4}
        << 10 << 15.0;
}

void BuilderTest::chapterShapes()
{
    QFETCH(QList<double>, points);
    QFETCH(int, chapter);
    QFETCH(QString, name);
    QFETCH(QList<int>, items);
    QFETCH(QList<double>, typePoints);
    QFETCH(int, total);
    QFETCH(double, totalPoints);

    const QVector<ChapterShape> shapes = ::chapterShapes(shapeSet(points));
    QCOMPARE(shapes.size(), 3); // the empty chapter included
    const ChapterShape& c = shapes[chapter - 1];
    QCOMPARE(c.table, kBank);
    QCOMPARE(c.chapter, chapter);
    QCOMPARE(c.name, name);
    QList<int> gotItems;
    QList<double> gotPoints;
    // The types come in the settings' order: single, multiple, true/false, calculation,
    // comprehensive.
    for (const TypeShape& t : c.types) {
        gotItems << t.items;
        gotPoints << t.points;
    }
    QCOMPARE(gotItems, items);
    QCOMPARE(gotPoints, typePoints);
    QCOMPARE(c.items, total);
    QCOMPARE(c.points, totalPoints);
}

void BuilderTest::shapeReport_data()
{
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QStringList>("lines");

    // 第一章 16 + 第三章 4 = 20 points for 14 questions, so the first chapter has 10/14 = 71.4% of the
    // questions and 16/20 = 80.0% of the points.
    QTest::newRow("usual points")
        << QList<double>{1, 2, 1, 2, 2}
        << QStringList{
               QStringLiteral("题库cwkjzt13共14题 20分（每题分值：单项选择1分，多项选择2分，判断题1分，计算题2分，"
                              "综合题2分）："),
               QStringLiteral(
                   "  第一章：单项选择 3题 3分，多项选择 2题 4分，判断题 1题 1分，计算题 2题 4分，综合题 2题 "
                   "4分；共10题 16分，占题库题数的71.4%、分数的80.0%"),
               QStringLiteral("  第二章：没有题目"),
               QStringLiteral("  第三章：判断题 4题 4分；共4题 4分，占题库题数的28.6%、分数的20.0%")};
    // A total of 18.5 points, so 14.5/18.5 = 78.4% and 4/18.5 = 21.6%.
    QTest::newRow("fractional points")
        << QList<double>{0.5, 1.5, 1, 2, 2.5}
        << QStringList{QStringLiteral(
                           "题库cwkjzt13共14题 18.5分（每题分值：单项选择0.5分，多项选择1.5分，判断题1分，计算题2分，"
                           "综合题2.5分）："),
                       QStringLiteral(
                           "  第一章：单项选择 3题 1.5分，多项选择 2题 3分，判断题 1题 1分，计算题 2题 4分，综合题 2题 "
                           "5分；共10题 14.5分，占题库题数的71.4%、分数的78.4%"),
                       QStringLiteral("  第二章：没有题目"),
                       QStringLiteral("  第三章：判断题 4题 4分；共4题 4分，占题库题数的28.6%、分数的21.6%")};
    // Total 15, so the first chapter has 15/15 = 100.0% and the third 0.0%.
    QTest::newRow("true/false worth nothing")
        << QList<double>{1, 2, 0, 2, 2}
        << QStringList{
               QStringLiteral("题库cwkjzt13共14题 15分（每题分值：单项选择1分，多项选择2分，判断题0分，计算题2分，"
                              "综合题2分）："),
               QStringLiteral(
                   "  第一章：单项选择 3题 3分，多项选择 2题 4分，判断题 1题 0分，计算题 2题 4分，综合题 2题 "
                   "4分；共10题 15分，占题库题数的71.4%、分数的100.0%"),
               QStringLiteral("  第二章：没有题目"),
               QStringLiteral("  第三章：判断题 4题 0分；共4题 0分，占题库题数的28.6%、分数的0.0%")};
    // With no points in the bank, the points share is written "0%" without a decimal.
    QTest::newRow("nothing worth anything")
        << QList<double>{0, 0, 0, 0, 0}
        << QStringList{
               QStringLiteral("题库cwkjzt13共14题 0分（每题分值：单项选择0分，多项选择0分，判断题0分，计算题0分，"
                              "综合题0分）："),
               QStringLiteral(
                   "  第一章：单项选择 3题 0分，多项选择 2题 0分，判断题 1题 0分，计算题 2题 0分，综合题 2题 "
                   "0分；共10题 0分，占题库题数的71.4%、分数的0%"),
               QStringLiteral("  第二章：没有题目"),
               QStringLiteral("  第三章：判断题 4题 0分；共4题 0分，占题库题数的28.6%、分数的0%")};
}

void BuilderTest::shapeReport()
{
    QFETCH(QList<double>, points);
    QFETCH(QStringList, lines);
    QCOMPARE(::shapeReport(shapeSet(points)), lines);
}

// The demo bank: three mock papers of the real paper's shape (60 single choice, 20 multiple choice,
// 8 calculation and 12 comprehensive questions, 140 points) and a fourth chapter of true/false
// questions for practice; the settings' counts are a paper's.
void BuilderTest::demoSourcesBuild()
{
    SourceSet set;
    try {
        // The demo sources ship with the program; a reading fault fails the test with the
        // builder's message.
        set = readSourceFolder(QStringLiteral(DRILL_SOURCE_DIR "/data/demo"));
    } catch (const BuildError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(validateSourceSet(set), QStringList());

    TestData td;
    td.build(set);
    const SourceSet built = readDataFolder(td.ctx().dataDir);
    QCOMPARE(built.settings.size(), 1);
    const SourceSettings& settings = built.settings[0];
    QCOMPARE(settings.SoftName, QStringLiteral("税务师考试模拟练习系统"));
    QCOMPARE(settings.Tt, 150);
    QStringList chapters;
    for (const SourceChapter& c : built.chapters)
        if (c.tbn == QLatin1String("cwkjztsj"))
            chapters << c.zjh;
    QCOMPARE(chapters, (QStringList{QStringLiteral("模拟试卷一"), QStringLiteral("模拟试卷二"),
                                    QStringLiteral("模拟试卷三"), QStringLiteral("判断题专项练习")}));

    const QVector<ChapterShape> shapes = ::chapterShapes(built);
    QCOMPARE(shapes.size(), chapters.size());
    auto itemsOf = [](const ChapterShape& c) {
        QList<int> items;
        for (const TypeShape& t : c.types)
            items << t.items;
        return items;
    };
    // A paper's shape by type, in settings order, with no true/false questions; the settings'
    // counts must match it.
    const QList<int> paper{60, 20, 0, 8, 12};
    QCOMPARE((QList<int>{settings.MNdaixt, settings.MNduoxt, settings.MNpaixt, settings.MNbudxt, settings.MNalixt}),
             paper);
    for (int th = 1; th <= 3; ++th) {
        const ChapterShape& c = shapes[th - 1];
        QVERIFY2(itemsOf(c) == paper, qPrintable(c.name));
        QCOMPARE(c.items, 100);
        QCOMPARE(c.points, 140.0);
    }
    // The fourth chapter holds 24 true/false questions and nothing else.
    QCOMPARE(itemsOf(shapes[3]), (QList<int>{0, 0, 24, 0, 0}));
}

void BuilderTest::restorePutsABackupBack_data()
{
    QTest::addColumn<QString>("refusal");
    // An empty refusal means the restore must succeed.
    QTest::newRow("restored") << QString();
    QTest::newRow("the program runs on the folder") << QStringLiteral("练习程序正在使用这个数据文件夹");
    QTest::newRow("a backup of another folder's key") << QStringLiteral("无法用这个数据文件夹的密钥文件打开");
}

// `bankbuilder restore BACKUP DATA` after test.dat was changed and score.dat damaged: both files of the
// backup back in place, the files they replace kept beside them. Refused, with nothing changed, while
// the program runs on the folder or when the backup does not open with the folder's key file.
void BuilderTest::restorePutsABackupBack()
{
    QFETCH(QString, refusal);
    TestData td;
    td.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    const QString data = td.ctx().dataDir;
    TestData other;
    other.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    const QDateTime taken(QDate(2026, 12, 7), QTime(19, 5));
    // For the key row, the backup is made of another folder, whose key file differs.
    const DataBackup backup = refusal.contains(QStringLiteral("密钥"))
                                  ? makeBackup(other.ctx().dataDir, other.keys(), taken)
                                  : makeBackup(data, td.keys(), taken);
    {
        Connection c;
        c.open(QDir(data).filePath(bankFileName()), td.keys().databaseKey);
        // test.dat is changed after the backup was made, so restoring it brings selnum back to 1.
        c.executeRaw(QStringLiteral("update cwkjzt13 set selnum = 5, rightnum = 3"));
    }
    QByteArray noise(16384, '\0');
    // A fixed pattern of bytes that is no database overwrites score.dat.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 37 + 11) % 256);
    {
        QFile f(QDir(data).filePath(scoreFileName()));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(noise);
    }
    // Holding the run lock file stands for the program running on the folder.
    QLockFile program(QDir(data).filePath(runLockFileName()));
    if (refusal.contains(QStringLiteral("正在使用")))
        QVERIFY(program.tryLock(0));
    const QMap<QString, QByteArray> before = folderFiles(data);

    QProcess p;
    p.start(QStringLiteral(BANKBUILDER_PATH), {"restore", backup.folder, data});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (!refusal.isEmpty()) {
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(refusal), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("数据文件没有改动")), qPrintable(err));
        // A refused restore leaves every file byte for byte as it was.
        QCOMPARE(folderFiles(data), before);
        return;
    }
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains(QStringLiteral("已用2026年12月7日 19:05的备份恢复了 test.dat、score.dat。")),
             qPrintable(err));
    Connection bank;
    bank.open(QDir(data).filePath(bankFileName()), td.keys().databaseKey);
    QCOMPARE(bank.scalar(QStringLiteral("select selnum from cwkjzt13 where id = 1")).toInt(), 1);
    Connection score;
    score.open(QDir(data).filePath(scoreFileName()), td.keys().databaseKey);
    // score.dat opens again with its regid row.
    QCOMPARE(score.scalar(QStringLiteral("select count(*) from regid")).toInt(), 1);
    const QStringList kept = dirEntries(data).filter(QStringLiteral("-before-restore-"));
    QCOMPARE(kept.size(), 2);
    // In name order, the kept score file comes first; it holds the damaged bytes it replaced.
    QVERIFY(kept[0].startsWith(QStringLiteral("score-before-restore-")));
    QCOMPARE(fileBytes(QDir(data).filePath(kept[0])), noise);
    QVERIFY(kept[1].startsWith(QStringLiteral("test-before-restore-")));
    QVERIFY2(err.contains(kept[0]) && err.contains(kept[1]), qPrintable(err));
    // The restore does not use up or change the backup it restored from.
    QCOMPARE(listBackups(data).size(), 1); // the backup stays as it was
}

QTEST_MAIN(BuilderTest)
#include "BuilderTest.moc"

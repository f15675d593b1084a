// bankbuilder: makes the data files of the drill program from readable JSON sources, checks sources,
// and exports built data files back to sources. Secrets (the key, the alphabets) are never printed.
#include "BackupRestore.h"
#include "BankBuilder.h"
#include "SheetCommands.h"
#include "SheetWriter.h"
#include "TerminalProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Process exit codes: 0 on success, 1 when sources or data were refused or an operation failed, 2
// for a wrong command line.
enum ExitCode { Ok = 0, Refused = 1, Usage = 2 };

// Every message goes to standard error, encoded as UTF-8 and ended with its own newline.
void say(const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Named as it was started: bankbuilder beside the program of ./run.sh, caikuai-drill-bankbuilder in the
// package.
QString usageText()
{
    // Each %1 in the text is filled with the application name Qt reports.
    return QStringLiteral("用法：\n"
                          "  %1 build 源文件夹 数据文件夹 [--overwrite]\n"
                          "      检查源文件，生成 test.dat、score.dat、drill.key（及提示音 mc1.wav、mc2.wav）。\n"
                          "      没有 --overwrite 时不会覆盖已有的数据文件；加上时沿用已有的密钥文件。\n"
                          "  %1 export 数据文件夹 输出文件夹 [--overwrite]\n"
                          "      把数据文件导出为源文件（含做题统计和标记；成绩记录不导出）。\n"
                          "  %1 export 数据文件夹 题库.xlsx [--overwrite]\n"
                          "      输出文件以 .xlsx 结尾时导出为工作簿（模板的格式，统计另占几列，图片放在旁边的\n"
                          "      “题库_图片”文件夹），改好后可再用 import 导入。\n"
                          "  %1 template 模板.xlsx [--overwrite]\n"
                          "      生成填写题目用的工作簿模板：每种题型一道示例题，另有一页填写说明。\n"
                          "  %1 import 题目.xlsx|题目.csv 源文件夹 [--overwrite]\n"
                          "      把填好的工作簿或 CSV（UTF-8 或 GBK）转换为源文件，再用 build 生成数据文件。\n"
                          "      有任何问题都列出工作表、行、列和原因，并且不写入任何文件。\n"
                          "  %1 upgrade 数据文件夹\n"
                          "      把早先版本生成的数据文件转换为现在的格式：题目正文另存一表（大题库的练习\n"
                          "      模式因此快得多），以密码加密的 test.dat、score.dat 改用随机的原始密钥（每次\n"
                          "      打开省去几十毫秒的密钥推导）。做题统计、标记和成绩记录都保留，原文件另存为\n"
                          "      test-before-upgrade.dat、score-before-upgrade.dat、drill-before-upgrade.key。\n"
                          "      转换前请关闭练习程序。\n"
                          "  %1 restore 备份文件夹 数据文件夹\n"
                          "      用自动备份（数据文件夹下 backup 中按日期时间命名的文件夹）中的 test.dat、\n"
                          "      score.dat 替换数据文件夹中的这两个文件；原文件另存为\n"
                          "      test-before-restore-时间.dat、score-before-restore-时间.dat。请先关闭练习程序。\n"
                          "  %1 check 源文件夹\n"
                          "      只检查源文件，不生成任何文件；通过时列出每章各题型的题数和分数（按设置中的\n"
                          "      每题分值）以及每章占题库的比例。")
        .arg(QCoreApplication::applicationName());
}

// Prints the reason and then the whole usage text, and returns the Usage code for main to return.
int usageError(const QString& why)
{
    say(why);
    say(usageText());
    return Usage;
}

// A one-line count of what a set holds: each bank table with its question count, then the chapter
// count and the settings row count. With no banks, the bank part is a placeholder word.
QString summary(const SourceSet& set)
{
    QStringList banks;
    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it)
        banks << QStringLiteral("%1共%2题").arg(it.key()).arg(it.value().size());
    return QStringLiteral("题库%1；章节%2个；设置%3行")
        .arg(banks.isEmpty() ? QStringLiteral("无") : banks.join(QStringLiteral("，")))
        .arg(set.chapters.size())
        .arg(set.settings.size());
}

void reportProblems(const QString& heading, const QString& lines, bool onePerLine = true)
{
    // `heading` carries %1 for the count. With onePerLine the count is the number of non-empty
    // lines, otherwise 1; for example, a three-line message gives 3 or 1. Each line is then
    // printed indented by two spaces.
    const QStringList list = lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    say(heading.arg(onePerLine ? list.size() : 1));
    for (const QString& line : list)
        say(QStringLiteral("  ") + line);
}

// A refusal of the builder lists one problem a line; any other failure (a data file in use,
// read-only or damaged) is one problem, told in as many lines as its message has.
void reportFailure(const QString& heading, const DrillError& e)
{
    // Only a BuildError counts its message line by line; any other DrillError is reported as a
    // single problem.
    reportProblems(heading, e.message(), dynamic_cast<const BuildError*>(&e) != nullptr);
}

// Reads and checks the sources; nothing on failure (the problems are printed).
std::optional<SourceSet> readSources(const QString& folder, TerminalProgress* progress = nullptr)
{
    try {
        return readSourceFolder(folder);
    } catch (const BuildError& e) {
        // The progress display is ended before the problems are printed, so its line is closed
        // first.
        if (progress)
            progress->finish();
        reportProblems(QStringLiteral("源文件有%1处问题，未生成任何文件："), e.message());
        return std::nullopt;
    }
}

int build(const QString& source, const QString& dataDir, bool overwrite)
{
    TerminalProgress progress; // shown when the build takes over a second
    progress.stage(QStringLiteral("正在读取和检查源文件"));
    // The progress object is passed in so readSources can end it before printing problems.
    const auto set = readSources(source, &progress);
    progress.stage(QStringLiteral("正在生成数据文件"));
    if (!set)
        return Refused;
    const QDir dir(dataDir);
    try {
        const QString keyPath = dir.filePath(keyFileName());
        // The existing key file is reused only with --overwrite and only when it exists; otherwise
        // fresh keys are generated.
        const bool reuse = overwrite && QFileInfo::exists(keyPath);
        const StoreKeys keys = reuse ? loadStoreKeys(keyPath) : generateStoreKeys();
        // `overwrite` is passed on, so writeDataFolder decides what happens to data files that
        // already exist.
        writeDataFolder(*set, dataDir, keys, overwrite);
        progress.finish();
        say(QStringLiteral("已生成数据文件：%1（%2）")
                .arg(QDir::toNativeSeparators(QFileInfo(dataDir).absoluteFilePath()), summary(*set)));
        say(reuse ? QStringLiteral("沿用了已有的密钥文件 %1。").arg(keyFileName())
                  : QStringLiteral("新建了密钥文件 %1（只有本用户可读），请与数据文件放在一起。").arg(keyFileName()));
        return Ok;
    } catch (const DrillError& e) {
        progress.finish();
        reportFailure(QStringLiteral("无法生成数据文件（%1处问题）："), e);
    }
    return Refused;
}

int exportData(const QString& dataDir, const QString& out, bool overwrite)
{
    try {
        // The whole data folder is read into a SourceSet before anything is written to `out`.
        const SourceSet set = readDataFolder(dataDir);
        writeSourceFolder(set, out, overwrite);
        say(QStringLiteral("已导出到：%1（%2）。成绩记录不导出。")
                .arg(QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()), summary(set)));
        return Ok;
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法导出（%1处问题）："), e);
    }
    return Refused;
}

int makeTemplate(const QString& path, bool overwrite)
{
    try {
        writeTemplateWorkbook(path, overwrite);
        say(QStringLiteral("已生成模板：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return Ok;
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法生成模板（%1处问题）："), e);
    }
    return Refused;
}

int importSheet(const QString& file, const QString& sources, bool overwrite)
{
    try {
        TerminalProgress progress;
        const ImportSummary s = importQuestionSheet(file, sources, overwrite, &progress);
        progress.finish();
        say(QStringLiteral("已导入到源文件夹：%1（题库%2共%3题，章节%4个，图片%5张）。用 build 生成数据文件。")
                .arg(QDir::toNativeSeparators(QFileInfo(sources).absoluteFilePath()), s.table)
                .arg(s.questions)
                .arg(s.chapters)
                .arg(s.pictures));
        return Ok;
    } catch (const BuildError& e) {
        reportProblems(
            QStringLiteral("%1有%2处问题，没有写入任何文件：").arg(QFileInfo(file).fileName(), QStringLiteral("%1")),
            e.message());
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法导入（%1处问题）："), e);
    }
    return Refused;
}

int exportWorkbook(const QString& dataDir, const QString& out, bool overwrite)
{
    try {
        TerminalProgress progress;
        progress.stage(QStringLiteral("正在导出工作簿"));
        // The data folder is read and handed straight to the workbook writer.
        const WorkbookExport done = writeBankWorkbook(readDataFolder(dataDir), out, overwrite);
        progress.finish();
        say(QStringLiteral("已导出为工作簿：%1（题库%2共%3题，章节%4个）。成绩记录不导出。")
                .arg(QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()), done.table)
                .arg(done.questions)
                .arg(done.chapters));
        // The picture folder is mentioned only when at least one picture was written.
        if (done.pictures > 0)
            say(QStringLiteral("%1张图片在文件夹%2中，请与工作簿放在一起。")
                    .arg(done.pictures)
                    .arg(QDir::toNativeSeparators(done.pictureFolder)));
        return Ok;
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法导出（%1处问题）："), e);
    }
    return Refused;
}

int upgrade(const QString& dataDir)
{
    try {
        const UpgradeResult done = upgradeDataFolder(dataDir);
        // With nothing to convert, the command reports that and still succeeds.
        if (done.nothingToDo()) {
            say(QStringLiteral("数据文件已是现在的格式，无需转换。"));
            return Ok;
        }
        if (!done.movedBanks.isEmpty())
            say(QStringLiteral("已转换题库：%1。").arg(done.movedBanks.join(QStringLiteral("，"))));
        if (done.rekeyed)
            say(QStringLiteral("数据文件已改用随机生成的原始密钥，打开更快；新的密钥文件为 %1。").arg(keyFileName()));
        // The kept original files are listed in a single line.
        say(QStringLiteral("原文件保存为 %1。").arg(done.keptFiles.join(QStringLiteral("、"))));
        return Ok;
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法转换（%1处问题），数据文件没有改动："), e);
    }
    return Refused;
}

int restore(const QString& backupDir, const QString& dataDir)
{
    try {
        const BackupRestoreResult done = restoreBackup(backupDir, dataDir);
        say(QStringLiteral("已用%1的备份恢复了 test.dat、score.dat。").arg(done.takenAt));
        if (!done.keptFiles.isEmpty())
            say(QStringLiteral("原来的文件保存为 %1。").arg(done.keptFiles.join(QStringLiteral("、"))));
        return Ok;
    } catch (const DrillError& e) {
        reportFailure(QStringLiteral("无法恢复（%1处问题），数据文件没有改动："), e);
    }
    return Refused;
}

int check(const QString& source)
{
    // No progress object here, so nothing is shown while checking.
    const auto set = readSources(source);
    if (!set)
        return Refused;
    say(QStringLiteral("检查通过：%1。").arg(summary(*set)));
    // After the summary, each line of shapeReport is printed as it is.
    const QStringList shape = shapeReport(*set);
    for (const QString& line : shape)
        say(line);
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display: only pictures are drawn, nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before arguments() and applicationName() are read below.
    QGuiApplication app(argc, argv);

    // The first argument is the program itself and is dropped.
    QStringList args = QGuiApplication::arguments().mid(1);
    // --overwrite may appear anywhere. Every copy is removed and the flag is set if there was at
    // least one.
    const bool overwrite = args.removeAll(QStringLiteral("--overwrite")) > 0;
    // Help wins over any command given alongside it.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        say(usageText());
        return Ok;
    }
    // --overwrite is already removed, so any remaining argument starting with '-' is taken as an
    // unknown option, paths included.
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("未知的选项：%1").arg(a));
    if (args.isEmpty())
        return usageError(QStringLiteral("缺少命令。"));

    const QString command = args.takeFirst();
    if (command == QLatin1String("build")) {
        if (args.size() != 2)
            return usageError(QStringLiteral("build 需要源文件夹和数据文件夹两个参数。"));
        return build(args[0], args[1], overwrite);
    }
    if (command == QLatin1String("export")) {
        if (args.size() != 2)
            return usageError(QStringLiteral("export 需要数据文件夹和输出文件夹两个参数。"));
        // The form of the export is chosen by the output path alone.
        if (isWorkbookPath(args[1]))
            return exportWorkbook(args[0], args[1], overwrite);
        return exportData(args[0], args[1], overwrite);
    }
    if (command == QLatin1String("template")) {
        if (args.size() != 1)
            return usageError(QStringLiteral("template 只需要一个参数：要生成的 .xlsx 文件。"));
        return makeTemplate(args[0], overwrite);
    }
    if (command == QLatin1String("import")) {
        if (args.size() != 2)
            return usageError(QStringLiteral("import 需要工作簿（或 CSV 文件）和源文件夹两个参数。"));
        return importSheet(args[0], args[1], overwrite);
    }
    if (command == QLatin1String("upgrade")) {
        // upgrade, restore and check take no --overwrite; giving it is a usage error.
        if (args.size() != 1 || overwrite)
            return usageError(QStringLiteral("upgrade 只需要一个数据文件夹参数。"));
        return upgrade(args[0]);
    }
    if (command == QLatin1String("restore")) {
        if (args.size() != 2 || overwrite)
            return usageError(QStringLiteral("restore 需要备份文件夹和数据文件夹两个参数。"));
        return restore(args[0], args[1]);
    }
    if (command == QLatin1String("check")) {
        if (args.size() != 1 || overwrite)
            return usageError(QStringLiteral("check 只需要一个源文件夹参数。"));
        return check(args[0]);
    }
    // Anything not matched above is an unknown command.
    return usageError(QStringLiteral("未知的命令：%1").arg(command));
}

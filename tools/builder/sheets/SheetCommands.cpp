/*
 * Implements the import command. It checks the target folder, reads the workbook or CSV, and
 * converts it with importSheetBook for the catalogue's bank. It then writes the sources into a
 * temporary folder beside the target and swaps them into place by renaming. Finally it counts what
 * was imported.
 */
#include "SheetCommands.h"
#include "BuildError.h"
#include "ImportedSources.h"
#include "SheetImport.h"
#include "TerminalProgress.h"
#include "board/BankCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

bool isWorkbookPath(const QString& path)
{
    // Only the .xlsx suffix, in any case, counts as a workbook; .csv files and folders do not.
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

ImportSummary importQuestionSheet(const QString& file, const QString& sourcesDir, bool overwrite,
                                  TerminalProgress* progress)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(sourcesDir).absoluteFilePath());
    const QDir target(sourcesDir);
    const bool exists = QFileInfo::exists(sourcesDir);
    if (exists && !QFileInfo(sourcesDir).isDir())
        throw BuildError(QStringLiteral("%1不是文件夹").arg(quoted(shown)));
    // Hidden entries are counted, so a folder holding only a dotfile is not treated as empty.
    const bool empty = !exists || target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!empty) {
        if (!overwrite)
            throw BuildError(QStringLiteral("源文件夹%1不是空的，不会覆盖。要替换其中的源文件，请加上 --overwrite。")
                                 .arg(quoted(shown)));
        // A non-empty folder is replaced only when it holds the settings file or the chapters
        // file.
        if (!QFileInfo::exists(target.filePath(settingsFileName())) &&
            !QFileInfo::exists(target.filePath(chaptersFileName())))
            throw BuildError(QStringLiteral("文件夹%1不像题库源文件夹（没有%2或%3），不会替换它")
                                 .arg(quoted(shown), settingsFileName(), chaptersFileName()));
    }

    if (progress)
        progress->stage(QStringLiteral("正在读取%1").arg(QFileInfo(file).fileName()));
    const SheetBook book = readQuestionFile(file);
    SheetImportOptions options;
    options.table = catalogueBank().BankTable;
    options.chapterKey = catalogueBank().ChapterKey;
    if (progress) {
        progress->stage(QStringLiteral("正在检查题目（行）"));
        options.progress = [progress](int done, int total) { progress->count(done, total); };
    }
    ImportedLayout layout;
    const SourceSet set = importSheetBook(book, options, &layout);

    if (progress)
        progress->stage(QStringLiteral("正在写入源文件"));
    // The temporary folder is a hidden sibling of the target in the same parent, so both renames
    // stay within one folder; the parent is created first in case it does not exist yet.
    const QString parent = QFileInfo(QFileInfo(sourcesDir).absoluteFilePath()).absolutePath();
    if (!QDir().mkpath(parent))
        throw BuildError(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(parent)));
    QTemporaryDir work(
        QDir(parent).filePath(QStringLiteral(".%1-import-XXXXXX").arg(QFileInfo(sourcesDir).fileName())));
    if (!work.isValid())
        throw BuildError(
            QStringLiteral("无法在%1中建立临时文件夹（%2）").arg(QDir::toNativeSeparators(parent), work.errorString()));
    const QString staged = work.filePath(QStringLiteral("sources"));
    // The set passed the checks build makes, so build takes these sources.
    writeImportedSources(set, layout, staged);

    const QString final = QFileInfo(sourcesDir).absoluteFilePath();
    const QString old = work.filePath(QStringLiteral("previous"));
    // The old folder moves into the temporary folder and is removed with it when `work` is
    // destroyed; if placing the new folder fails, the old one is renamed back before the error is
    // thrown.
    if (exists && !QDir().rename(final, old))
        throw BuildError(QStringLiteral("无法替换源文件夹%1（被其他程序打开着？）").arg(quoted(shown)));
    if (!QDir().rename(staged, final)) {
        if (exists)
            QDir().rename(old, final);
        throw BuildError(QStringLiteral("无法把写好的源文件放到%1").arg(quoted(shown)));
    }

    ImportSummary s;
    s.table = options.table;
    s.questions = int(set.banks.value(options.table).size());
    s.chapters = int(set.chapters.size());
    // Pictures are counted by distinct bytes, so one image used by several questions counts once,
    // and only the catalogue table's questions are counted.
    QSet<QByteArray> pictures;
    for (const SourceQuestion& q : set.banks.value(options.table))
        if (q.pic)
            pictures.insert(*q.pic);
    s.pictures = int(pictures.size());
    return s;
}

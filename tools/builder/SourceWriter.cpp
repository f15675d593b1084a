/*
 * Writes a SourceSet out as a folder of JSON files: a settings file, a chapters file, and one
 * questions.json per bank table with its pictures beside it. writeSourceFolder checks the target
 * folder, then has writeSources fill a staging folder next to it using the small JSON printers. It
 * then swaps the staging folder in by renames: an earlier export is moved aside first and cleared
 * afterwards with clearSourceFolder. The JSON text is assembled by hand from OrderedObject rows,
 * so fields keep the order they were appended in, which a QJsonObject would not keep.
 */
#include "SourceWriter.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "DataFolder.h"
#include "SourceValidation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// JSON written with the fields in a readable order.
using OrderedObject = QVector<std::pair<QString, QJsonValue>>;

// Serializes one value compactly. QJsonDocument takes only an object or an array, so any other
// value is wrapped in a one-element array and the brackets are cut off. For example, the string A
// becomes ["A"] and then "A", quoted and escaped as JSON requires.
QByteArray jsonScalar(const QJsonValue& v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Prints a field per line, each indented by `indent` plus two spaces, with a comma after all but
// the last. Keys also go through jsonScalar, so they are quoted and escaped like strings. The
// closing brace sits at `indent` with no newline after it, so the caller decides what follows.
QByteArray jsonObject(const OrderedObject& o, const QByteArray& indent)
{
    QByteArray out = "{\n";
    for (int i = 0; i < o.size(); ++i) {
        out += indent + "  " + jsonScalar(o[i].first) + ": " + jsonScalar(o[i].second);
        out += (i + 1 < o.size()) ? ",\n" : "\n";
    }
    out += indent + "}";
    return out;
}

// An empty list prints as [] on the same line. Otherwise each object opens two spaces deeper than
// `indent` and its fields go two spaces deeper still, so nested levels line up.
QByteArray jsonArrayOfObjects(const QVector<OrderedObject>& rows, const QByteArray& indent)
{
    if (rows.isEmpty())
        return "[]";
    QByteArray out = "[\n";
    for (int i = 0; i < rows.size(); ++i) {
        out += indent + "  " + jsonObject(rows[i], indent + "  ");
        out += (i + 1 < rows.size()) ? ",\n" : "\n";
    }
    out += indent + "]";
    return out;
}

// Refuses a folder that is neither empty nor looks like an earlier export.
void requireEarlierExport(const QDir& dir)
{
    // Hidden entries are listed too, so a folder holding only dot-files does not count as empty.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (entries.isEmpty())
        return;
    // Either known file name is enough to accept the folder as an earlier export; a folder with
    // neither is refused before anything in it is touched.
    if (!entries.contains(settingsFileName()) && !entries.contains(chaptersFileName()))
        throw BuildError(
            QStringLiteral("文件夹%1不像题库源文件夹（没有%2或%3），不会覆盖其中的内容")
                .arg(quoted(QDir::toNativeSeparators(dir.absolutePath())), settingsFileName(), chaptersFileName()));
}

// Removes what an export writes from `dir`; files of anyone else's stay.
void clearSourceFolder(const QDir& dir)
{
    QFile::remove(dir.filePath(settingsFileName()));
    QFile::remove(dir.filePath(chaptersFileName()));
    // Only names an export writes are removed: *.json in each subfolder and every file in its pics
    // folder. rmdir fails on a folder that still holds anything, so a subfolder with other content
    // stays, together with that content.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir table(dir.filePath(sub));
        for (const QString& f : table.entryList({QStringLiteral("*.json")}, QDir::Files))
            table.remove(f);
        QDir pics(table.filePath(QStringLiteral("pics")));
        if (pics.exists()) {
            for (const QString& f : pics.entryList(QDir::Files))
                pics.remove(f);
            table.rmdir(QStringLiteral("pics"));
        }
        dir.rmdir(sub);
    }
}

// Writes the set's files into the empty folder `dir`.
void writeSources(const SourceSet& set, const QDir& dir)
{
    // One object per settings row, with the columns in the order settingsColumns() gives and each
    // value converted by QJsonValue::fromVariant.
    QVector<OrderedObject> settings;
    for (const SourceSettings& s : set.settings) {
        OrderedObject o;
        for (const SettingsColumn& c : settingsColumns())
            o.append({QLatin1String(c.name), QJsonValue::fromVariant(settingsValue(s, c))});
        settings.append(o);
    }
    writeFileBytes(dir.filePath(settingsFileName()), jsonArrayOfObjects(settings, "") + "\n");

    QVector<OrderedObject> chapters;
    for (const SourceChapter& c : set.chapters)
        chapters.append({{QStringLiteral("tbn"), c.tbn}, {QStringLiteral("zjh"), c.zjh}});
    writeFileBytes(dir.filePath(chaptersFileName()), jsonArrayOfObjects(chapters, "") + "\n");

    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it) {
        const QString& table = it.key();
        // The table name becomes a folder name, so it is checked before anything is made. A bad
        // name aborts the export with only the staging folder partly written.
        if (!isBankTableName(table))
            throw BuildError(QStringLiteral("题库表名%1不合法，无法导出").arg(quoted(table)));
        QDir tableDir(dir.filePath(table));
        if (!dir.mkpath(table))
            throw BuildError(QStringLiteral("无法建立文件夹：%1").arg(table));
        QVector<OrderedObject> questions;
        for (const SourceQuestion& q : it.value()) {
            OrderedObject o;
            o.append({QStringLiteral("id"), q.id});
            o.append({QStringLiteral("tx"), q.tx});
            o.append({QStringLiteral("th"), q.th});
            // zh is left out when empty and E when absent; every other field is always written, in
            // this fixed order.
            if (!q.zh.isEmpty())
                o.append({QStringLiteral("zh"), q.zh});
            o.append({QStringLiteral("tm"), q.tm});
            o.append({QStringLiteral("A"), q.A});
            o.append({QStringLiteral("B"), q.B});
            o.append({QStringLiteral("C"), q.C});
            o.append({QStringLiteral("D"), q.D});
            if (q.E)
                o.append({QStringLiteral("E"), *q.E});
            o.append({QStringLiteral("da"), q.da});
            o.append({QStringLiteral("jx"), q.jx});
            o.append({QStringLiteral("zsd"), q.zsd});
            if (q.pic) {
                // Named after the question id and the suffix pictureSuffix() picks; for example,
                // id 17 with PNG bytes gives pics/17.png. The JSON holds this relative path, not
                // the bytes.
                const QString name = QStringLiteral("pics/%1.%2").arg(q.id).arg(pictureSuffix(*q.pic));
                if (!tableDir.mkpath(QStringLiteral("pics")))
                    throw BuildError(QStringLiteral("无法建立文件夹：%1/pics").arg(table));
                writeFileBytes(tableDir.filePath(name), *q.pic);
                o.append({QStringLiteral("pic"), QJsonObject{{QStringLiteral("file"), name}}});
            }
            o.append({QStringLiteral("selnum"), q.selnum});
            o.append({QStringLiteral("rightnum"), q.rightnum});
            o.append({QStringLiteral("havesel"), q.havesel});
            o.append({QStringLiteral("bz"), q.bz});
            questions.append(o);
        }
        // Each table's file is one object holding a questions array, indented a level deeper than
        // the two top files.
        const QByteArray text = "{\n  \"questions\": " + jsonArrayOfObjects(questions, "  ") + "\n}\n";
        writeFileBytes(tableDir.filePath(QStringLiteral("questions.json")), text);
    }
}

// A name beside `path` that is not taken: path + suffix, then with a number.
QString freeName(const QString& path, const QString& suffix)
{
    // For /x/bank and .before-export this tries /x/bank.before-export, then
    // /x/bank.before-export2, .before-export3 and so on, until a name does not exist.
    QString name = path + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + suffix + QString::number(n);
    return name;
}

} // namespace

void writeSourceFolder(const SourceSet& set, const QString& folder, bool overwrite)
{
    const QFileInfo target(folder);
    const QString path = target.absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    const QDir dir(path);
    const bool existed = dir.exists();
    // The target counts as empty when it is missing or holds no entries, hidden ones included.
    const bool empty = !existed || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!empty && !overwrite)
        throw BuildError(QStringLiteral("文件夹%1不是空的，不会覆盖").arg(quoted(shown)));
    if (!empty)
        requireEarlierExport(dir);
    // The parent must exist so the staging folder can be made in it.
    if (!QDir().mkpath(target.absolutePath()))
        throw BuildError(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(target.absolutePath())));

    // The new export is written whole into a folder beside the target and takes its place only when
    // complete: an export that fails half-way leaves the earlier one as it was.
    QTemporaryDir staging(
        QDir(target.absolutePath()).filePath(QStringLiteral(".%1.export-XXXXXX").arg(target.fileName())));
    // QTemporaryDir fills XXXXXX with random characters. Because the folder sits in the target's
    // parent, the final rename stays within one folder.
    if (!staging.isValid())
        throw BuildError(
            QStringLiteral("无法在%1旁建立导出用的临时文件夹：%2").arg(quoted(shown), staging.errorString()));
    try {
        writeSources(set, QDir(staging.path()));
    } catch (const BuildError& e) {
        // Told as the folder the learner asked for; the half-written one goes with `staging`.
        QString message = e.message();
        // The staging path may appear in either separator form, so both are replaced with the
        // target's shown path.
        message.replace(QDir::toNativeSeparators(staging.path()), shown);
        message.replace(staging.path(), shown);
        throw BuildError(message);
    }

    // An existing empty target is removed first so the staging folder can take its name.
    if (existed && empty && !QDir().rmdir(path))
        throw BuildError(QStringLiteral("无法替换空文件夹%1").arg(quoted(shown)));
    QString earlier;
    if (!empty) {
        // A non-empty earlier export is renamed aside rather than deleted, so it can be moved back
        // if the next rename fails.
        earlier = freeName(path, QStringLiteral(".before-export"));
        if (!QDir().rename(path, earlier))
            throw BuildError(QStringLiteral("无法替换文件夹%1（之前的导出保持原样）").arg(quoted(shown)));
    }
    // On failure the earlier export is renamed back, or a removed empty target is made again.
    // `staging` still deletes the new files when it goes out of scope.
    if (!QDir().rename(staging.path(), path)) {
        if (!earlier.isEmpty())
            QDir().rename(earlier, path);
        else if (existed)
            QDir().mkpath(path);
        throw BuildError(QStringLiteral("无法把导出移到文件夹%1（之前的内容保持原样）").arg(quoted(shown)));
    }
    // The staging path is now the target itself, so QTemporaryDir must not delete it on
    // destruction.
    staging.setAutoRemove(false);
    if (!earlier.isEmpty()) {
        // The earlier export goes; a file of the learner's own in it keeps the folder beside the new one.
        clearSourceFolder(QDir(earlier));
        QDir().rmdir(earlier);
    }
}

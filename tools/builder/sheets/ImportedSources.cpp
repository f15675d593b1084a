/*
 * Serialises an imported SourceSet into hand-built JSON text and writes it with writeFileBytes.
 * The output is one settings file, one chapters file, and for each bank key a folder holding
 * questions.json and a pics folder. appendString and appendNumber write JSON scalars, and Fields
 * wraps one object so that each key sits on its own line with commas placed between pairs. The
 * ImportedLayout supplies the case materials, the case each question index belongs to, and each
 * question's picture source path. The question loop uses these to strip the material from the stem
 * and to give every picture a single file name.
 */
#include "ImportedSources.h"
#include "BuildError.h"
#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <charconv>

namespace {

void appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Escaping works on UTF-8 bytes, and only the quote, the backslash and bytes below 0x20 are
    // escaped, so the output stays UTF-8 text.
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendNumber(QByteArray& out, double value)
{
    char buf[64];
    // to_chars with no format writes the shortest text that reads back to the same double, such as
    // "3" for 3 and "0.1" for 0.1; 64 bytes are enough for any double.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

// "key": value pairs of one object, written on one line each.
class Fields {
  public:
    // The constructor opens the brace, so the caller writes the leading indent before constructing
    // and calls close() once after the last field.
    Fields(QByteArray& out, const char* indent) : m_out(out), m_indent(indent) { m_out += "{"; }
    void text(const char* key, const QString& value)
    {
        next(key);
        appendString(m_out, value);
    }
    void number(const char* key, double value)
    {
        next(key);
        appendNumber(m_out, value);
    }
    void raw(const char* key, const QByteArray& value)
    {
        next(key);
        m_out += value;
    }
    void close()
    {
        // The closing brace goes on its own line at the object's indent, so an object with no
        // fields comes out as "{", a newline, the indent and "}".
        m_out += '\n';
        m_out += m_indent;
        m_out += '}';
    }

  private:
    void next(const char* key)
    {
        // The first pair follows the brace on a new line, and each later pair first ends the
        // previous one with a comma, so no trailing comma is written.
        m_out += m_first ? "\n" : ",\n";
        m_first = false;
        m_out += m_indent;
        m_out += "  \"";
        m_out += key;
        m_out += "\": ";
    }
    QByteArray& m_out;
    const char* m_indent;
    bool m_first = true;
};

} // namespace

void writeImportedSources(const SourceSet& set, const ImportedLayout& layout, const QString& folder)
{
    QDir dir(folder);
    if (!QDir().mkpath(folder))
        throw BuildError(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(folder)));

    // Each settings record becomes one object whose keys and order come from settingsColumns(),
    // and each value is written as text or as a number according to the column's kind.
    QByteArray settings = "[\n";
    for (int i = 0; i < set.settings.size(); ++i) {
        settings += "  ";
        Fields f(settings, "  ");
        for (const SettingsColumn& c : settingsColumns()) {
            const QVariant v = settingsValue(set.settings[i], c);
            if (c.kind == SettingsColumn::Kind::Text)
                f.text(c.name, v.toString());
            else
                f.number(c.name, v.toDouble());
        }
        f.close();
        // A comma follows every object except the last, which closes the JSON array correctly.
        settings += i + 1 < set.settings.size() ? ",\n" : "\n";
    }
    settings += "]\n";
    writeFileBytes(dir.filePath(settingsFileName()), settings);

    QByteArray chapters = "[\n";
    for (int i = 0; i < set.chapters.size(); ++i) {
        // Each chapter is written on one line with its tbn and zjh strings.
        chapters += "  {\"tbn\": ";
        appendString(chapters, set.chapters[i].tbn);
        chapters += ", \"zjh\": ";
        appendString(chapters, set.chapters[i].zjh);
        chapters += i + 1 < set.chapters.size() ? "},\n" : "}\n";
    }
    chapters += "]\n";
    writeFileBytes(dir.filePath(chaptersFileName()), chapters);

    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it) {
        const QVector<SourceQuestion>& qs = it.value();
        // tableDir is the bank's folder under `folder`, named by the bank key, and mkpath creates
        // it before anything is written into it.
        QDir tableDir(dir.filePath(it.key()));
        if (!dir.mkpath(it.key()))
            throw BuildError(QStringLiteral("无法建立文件夹：%1").arg(it.key()));
        QHash<QString, QString> material;
        QByteArray out = "{\n";
        // The cases array lists each case key with its material text once, and the same pairs fill
        // `material` so the question loop can look up the material's length by label.
        if (!layout.cases.isEmpty()) {
            out += "  \"cases\": [\n";
            for (int i = 0; i < layout.cases.size(); ++i) {
                material.insert(layout.cases[i].first, layout.cases[i].second);
                out += "    {\"key\": ";
                appendString(out, layout.cases[i].first);
                out += ", \"text\": ";
                appendString(out, layout.cases[i].second);
                out += i + 1 < layout.cases.size() ? "},\n" : "}\n";
            }
            out += "  ],\n";
        }
        // Pictures under their own file names, each once; a second file of the same name gets "-2".
        QHash<QString, QString> pictureName;
        QSet<QString> taken;
        out += "  \"questions\": [\n";
        for (int i = 0; i < qs.size(); ++i) {
            const SourceQuestion& q = qs[i];
            // caseOf maps a question's index within this bank to its case label; a question with
            // no entry gets an empty label and keeps its full stem.
            const QString caseLabel = layout.caseOf.value(i);
            QString stem = q.tm;
            if (!caseLabel.isEmpty())
                stem = q.tm.mid(material.value(caseLabel).size() + 1);
            out += "    ";
            Fields f(out, "    ");
            f.number("id", q.id);
            f.number("tx", q.tx);
            f.number("th", q.th);
            if (!q.zh.isEmpty())
                f.text("zh", q.zh);
            if (!caseLabel.isEmpty())
                f.text("case", caseLabel);
            f.text("tm", stem);
            // The four options are left out only for type 3 when all of A to D are empty; every
            // other question writes all four, even the empty ones.
            if (q.tx != 3 || !q.A.isEmpty() || !q.B.isEmpty() || !q.C.isEmpty() || !q.D.isEmpty()) {
                f.text("A", q.A);
                f.text("B", q.B);
                f.text("C", q.C);
                f.text("D", q.D);
            }
            if (q.E)
                f.text("E", *q.E);
            f.text("da", q.da);
            if (!q.jx.isEmpty())
                f.text("jx", q.jx);
            if (!q.zsd.isEmpty())
                f.text("zsd", q.zsd);
            // pictureName maps a source path to the name it was written under, so a source shared
            // by several questions is written once and every one of them refers to that name.
            if (q.pic) {
                const QString source = layout.pictureOf.value(i);
                QString name = pictureName.value(source);
                if (name.isEmpty()) {
                    // With no source path, the name is the question id plus .png, as in 17.png.
                    const QFileInfo info(source.isEmpty() ? QStringLiteral("%1.png").arg(q.id) : source);
                    name = info.fileName();
                    // Names are compared lower-cased, so "A.png" clashes with "a.png"; a clash
                    // tries "a-2.png", then "a-3.png", and so on, keeping the suffix.
                    for (int n = 2; taken.contains(name.toLower()); ++n)
                        name = QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
                    taken.insert(name.toLower());
                    pictureName.insert(source, name);
                    if (!tableDir.mkpath(QStringLiteral("pics")))
                        throw BuildError(QStringLiteral("无法建立文件夹：%1/pics").arg(it.key()));
                    writeFileBytes(tableDir.filePath(QStringLiteral("pics/") + name), *q.pic);
                }
                // The pic value is a nested object {"file": "pics/<name>"}, passed through raw()
                // because Fields writes only strings and numbers itself.
                QByteArray file = "{\"file\": ";
                appendString(file, QStringLiteral("pics/") + name);
                f.raw("pic", file + "}");
            }
            // Statistics appear only when they differ from the defaults: selnum and rightnum
            // together unless both are 1, havesel when nonzero, and bz only when it is true.
            if (q.selnum != 1 || q.rightnum != 1) {
                f.number("selnum", q.selnum);
                f.number("rightnum", q.rightnum);
            }
            if (q.havesel != 0)
                f.number("havesel", q.havesel);
            if (q.bz)
                f.raw("bz", "true");
            f.close();
            out += i + 1 < qs.size() ? ",\n" : "\n";
        }
        out += "  ]\n}\n";
        writeFileBytes(tableDir.filePath(QStringLiteral("questions.json")), out);
    }
}

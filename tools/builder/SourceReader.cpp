#include "SourceReader.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "SourceValidation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {

QString parseErrorText(QJsonParseError::ParseError e)
{
    switch (e) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("对象没有结束（缺少“}”或逗号）");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("缺少冒号");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("数组没有结束（缺少“]”或逗号）");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("缺少逗号");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("不合法的值");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("数字后文件意外结束");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("不合法的数字");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("不合法的转义序列");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("文字不是合法的UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("字符串没有结束（缺少引号）");
    case QJsonParseError::MissingObject:
        return QStringLiteral("缺少对象");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("嵌套太深");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("文件太大");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("结尾有多余内容");
    default:
        return QStringLiteral("格式错误");
    }
}

// Parses a file; on failure reports the line, the column and the question being read there.
std::optional<QJsonDocument> readJsonFile(const QString& path, const QString& origin, QStringList& problems)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1：无法读取文件").arg(origin);
        return std::nullopt;
    }
    const QByteArray data = f.readAll();
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError)
        return doc;
    const QByteArray before = data.left(error.offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size()) + 1;
    QString near;
    static const QRegularExpression idPattern(QStringLiteral("\"id\"\\s*:\\s*(-?\\d+)"));
    QString lastId;
    auto it = idPattern.globalMatch(QString::fromUtf8(before));
    while (it.hasNext())
        lastId = it.next().captured(1);
    if (!lastId.isEmpty())
        near = QStringLiteral(" 第%1题附近").arg(lastId);
    problems << QStringLiteral("%1%2：JSON格式错误，第%3行第%4列：%5")
                    .arg(origin, near)
                    .arg(line)
                    .arg(column)
                    .arg(parseErrorText(error.error));
    return std::nullopt;
}

// Reads typed fields of one JSON object and records every problem under one place name.
class FieldReader {
  public:
    FieldReader(const QJsonObject& o, QString place, QStringList& problems)
        : m_o(o), m_place(std::move(place)), m_problems(problems)
    {
    }

    bool ok() const { return m_ok; }
    void markFailed() { m_ok = false; }
    QStringList& problems() { return m_problems; }
    void setPlace(const QString& place) { m_place = place; }
    const QString& place() const { return m_place; }
    void fail(const QString& reason)
    {
        m_problems << QStringLiteral("%1：%2").arg(m_place, reason);
        m_ok = false;
    }
    bool has(const QString& key) const { return m_o.contains(key) && !m_o.value(key).isNull(); }

    void refuseUnknown(const QStringList& known)
    {
        for (const QString& key : m_o.keys())
            if (!known.contains(key))
                fail(QStringLiteral("未知字段%1").arg(quoted(key)));
    }

    std::optional<qint64> integer(const QString& key, bool required, qint64 lo = std::numeric_limits<int>::min(),
                                  qint64 hi = std::numeric_limits<int>::max())
    {
        if (!has(key)) {
            if (required)
                fail(QStringLiteral("缺少%1").arg(key));
            return std::nullopt;
        }
        const QJsonValue v = m_o.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || d < double(lo) || d > double(hi)) {
            fail(QStringLiteral("%1必须是整数").arg(key));
            return std::nullopt;
        }
        return qint64(d);
    }

    std::optional<double> number(const QString& key)
    {
        if (!has(key))
            return std::nullopt;
        const QJsonValue v = m_o.value(key);
        if (!v.isDouble()) {
            fail(QStringLiteral("%1必须是数字").arg(key));
            return std::nullopt;
        }
        return v.toDouble();
    }

    // A text; whole numbers are taken as their digits where `numbersToo` (answer keys, chapter texts).
    std::optional<QString> text(const QString& key, bool required, bool numbersToo = false)
    {
        if (!has(key)) {
            if (required)
                fail(QStringLiteral("缺少%1").arg(key));
            return std::nullopt;
        }
        const QJsonValue v = m_o.value(key);
        if (v.isString())
            return v.toString();
        if (numbersToo && v.isDouble() && std::floor(v.toDouble()) == v.toDouble() && v.toDouble() >= 0)
            return QString::number(qint64(v.toDouble()));
        fail(QStringLiteral("%1必须是文字").arg(key));
        return std::nullopt;
    }

    std::optional<bool> flag(const QString& key)
    {
        if (!has(key))
            return std::nullopt;
        const QJsonValue v = m_o.value(key);
        if (v.isBool())
            return v.toBool();
        if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
            return v.toDouble() == 1;
        fail(QStringLiteral("%1必须是true或false").arg(key));
        return std::nullopt;
    }

  private:
    const QJsonObject& m_o;
    QString m_place;
    QStringList& m_problems;
    bool m_ok = true;
};

// Reads {"title", "header", "rows", "note"} and renders it.
std::optional<QByteArray> readTable(const QJsonValue& value, FieldReader& owner)
{
    if (!value.isObject()) {
        owner.fail(QStringLiteral("表格table必须是对象"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    FieldReader r(o, owner.place(), owner.problems());
    r.refuseUnknown(
        {QStringLiteral("title"), QStringLiteral("header"), QStringLiteral("rows"), QStringLiteral("note")});
    const QString title = r.text(QStringLiteral("title"), false).value_or(QString());
    const QString note = r.text(QStringLiteral("note"), false).value_or(QString());
    auto cells = [&](const QJsonValue& v, const QString& what) -> std::optional<QStringList> {
        if (!v.isArray()) {
            r.fail(QStringLiteral("%1必须是数组").arg(what));
            return std::nullopt;
        }
        QStringList out;
        for (const QJsonValue& c : v.toArray()) {
            if (c.isString())
                out << c.toString();
            else if (c.isDouble())
                out << QString::number(c.toDouble(), 'g', 15);
            else {
                r.fail(QStringLiteral("%1中的格子必须是文字").arg(what));
                return std::nullopt;
            }
        }
        return out;
    };
    const auto header = cells(o.value(QStringLiteral("header")), QStringLiteral("表头header"));
    if (header && header->isEmpty())
        r.fail(QStringLiteral("表头header是空的"));
    QVector<QStringList> rows;
    const QJsonValue rowsValue = o.value(QStringLiteral("rows"));
    if (!rowsValue.isArray()) {
        r.fail(QStringLiteral("表格rows必须是数组"));
    } else if (const qsizetype count = rowsValue.toArray().size(); count > maxTableRows) {
        r.fail(QStringLiteral("表格有%1行，太多了（表格图片最多%2行）").arg(count).arg(maxTableRows));
    } else {
        int n = 0;
        for (const QJsonValue& rv : rowsValue.toArray()) {
            ++n;
            const auto row = cells(rv, QStringLiteral("表格第%1行").arg(n));
            if (!row)
                continue;
            if (header && row->size() != header->size())
                r.fail(QStringLiteral("表格第%1行有%2格，表头有%3格").arg(n).arg(row->size()).arg(header->size()));
            rows << *row;
        }
    }
    if (!r.ok() || !header) {
        owner.markFailed();
        return std::nullopt;
    }
    QString tooLarge;
    QByteArray picture = renderTablePicture(title, *header, rows, note, &tooLarge);
    if (!tooLarge.isEmpty()) {
        r.fail(tooLarge);
        owner.markFailed();
        return std::nullopt;
    }
    return picture;
}

// Reads "pic": {"file": ...} or {"table": {...}}; null means no picture.
std::optional<QByteArray> readPicture(const QJsonValue& value, const QDir& tableDir, FieldReader& owner)
{
    if (!value.isObject()) {
        owner.fail(QStringLiteral("pic必须是{\"file\": ...}或{\"table\": {...}}"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    if (o.size() != 1 || !(o.contains(QStringLiteral("file")) || o.contains(QStringLiteral("table")))) {
        owner.fail(QStringLiteral("pic必须只有file或table中的一项"));
        return std::nullopt;
    }
    if (o.contains(QStringLiteral("table")))
        return readTable(o.value(QStringLiteral("table")), owner);
    const QJsonValue file = o.value(QStringLiteral("file"));
    if (!file.isString() || file.toString().isEmpty()) {
        owner.fail(QStringLiteral("pic的file必须是文件名"));
        return std::nullopt;
    }
    QFile f(tableDir.filePath(file.toString()));
    if (!QFileInfo(f.fileName()).isFile()) {
        owner.fail(QStringLiteral("图片文件%1不存在").arg(quoted(file.toString())));
        return std::nullopt;
    }
    // Only a file of the source folder: a path may not lead out of it (a link included).
    const QString source = QFileInfo(tableDir.absolutePath()).dir().canonicalPath();
    const QString picture = QFileInfo(f.fileName()).canonicalFilePath();
    if (source.isEmpty() || !picture.startsWith(source + QLatin1Char('/'))) {
        owner.fail(QStringLiteral("图片文件%1不在源文件夹中").arg(quoted(file.toString())));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        owner.fail(QStringLiteral("无法读取图片文件%1").arg(quoted(file.toString())));
        return std::nullopt;
    }
    if (f.size() > maxPictureFileBytes) {
        owner.fail(QStringLiteral("图片文件%1太大（%2 MB，最多%3 MB）")
                       .arg(quoted(file.toString()))
                       .arg(f.size() / (1024 * 1024))
                       .arg(maxPictureFileBytes / (1024 * 1024)));
        return std::nullopt;
    }
    return f.readAll();
}

struct SourceCase {
    QString text;
    std::optional<QByteArray> pic;
    int uses = 0;
    int order = 0;
};

// Every field a question may have: its columns and the case it belongs to.
QStringList questionFields()
{
    return questionColumnNames() << QStringLiteral("case");
}

void readQuestionFile(const QDir& tableDir, const QString& fileName, const QString& origin,
                      QVector<SourceQuestion>& out, QStringList& problems)
{
    const auto doc = readJsonFile(tableDir.filePath(fileName), origin, problems);
    if (!doc)
        return;
    if (!doc->isObject()) {
        problems << QStringLiteral("%1：文件必须是一个含有questions的对象").arg(origin);
        return;
    }
    const QJsonObject root = doc->object();
    {
        FieldReader r(root, origin, problems);
        r.refuseUnknown({QStringLiteral("cases"), QStringLiteral("questions")});
    }

    QHash<QString, SourceCase> cases;
    const QJsonValue casesValue = root.value(QStringLiteral("cases"));
    if (!casesValue.isUndefined() && !casesValue.isNull() && !casesValue.isArray())
        problems << QStringLiteral("%1：cases必须是数组").arg(origin);
    int caseIndex = 0;
    for (const QJsonValue& cv : casesValue.toArray()) {
        ++caseIndex;
        const QString place = QStringLiteral("%1 第%2个案例").arg(origin).arg(caseIndex);
        if (!cv.isObject()) {
            problems << QStringLiteral("%1：案例必须是对象").arg(place);
            continue;
        }
        const QJsonObject co = cv.toObject();
        FieldReader r(co, place, problems);
        r.refuseUnknown({QStringLiteral("key"), QStringLiteral("text"), QStringLiteral("table")});
        const auto key = r.text(QStringLiteral("key"), true);
        if (key && !key->isEmpty())
            r.setPlace(QStringLiteral("%1 案例%2").arg(origin, quoted(*key)));
        const auto text = r.text(QStringLiteral("text"), true);
        if (text && text->trimmed().isEmpty())
            r.fail(QStringLiteral("案例文字text为空"));
        SourceCase c;
        c.order = caseIndex;
        if (r.has(QStringLiteral("table")))
            c.pic = readTable(co.value(QStringLiteral("table")), r);
        if (!key || key->isEmpty()) {
            if (key)
                r.fail(QStringLiteral("案例的key为空"));
            continue;
        }
        if (cases.contains(*key)) {
            r.fail(QStringLiteral("案例的key重复"));
            continue;
        }
        c.text = text.value_or(QString());
        cases.insert(*key, c);
    }

    const QJsonValue questionsValue = root.value(QStringLiteral("questions"));
    if (!questionsValue.isArray()) {
        problems << QStringLiteral("%1：缺少题目数组questions").arg(origin);
        return;
    }
    int index = 0;
    for (const QJsonValue& qv : questionsValue.toArray()) {
        ++index;
        QString place = QStringLiteral("%1 第%2个题目").arg(origin).arg(index);
        if (!qv.isObject()) {
            problems << QStringLiteral("%1：题目必须是对象").arg(place);
            continue;
        }
        const QJsonObject o = qv.toObject();
        FieldReader r(o, place, problems);
        SourceQuestion q;
        q.origin = origin;
        if (const auto id = r.integer(QStringLiteral("id"), true)) {
            q.id = int(*id);
            r.setPlace(questionPlace(QString(), q));
        }
        r.refuseUnknown(questionFields());
        q.tx = int(r.integer(QStringLiteral("tx"), true).value_or(0));
        q.th = int(r.integer(QStringLiteral("th"), true).value_or(0));
        q.zh = r.text(QStringLiteral("zh"), false, true).value_or(QString());
        q.tm = r.text(QStringLiteral("tm"), true).value_or(QString());
        const bool options = r.has(QStringLiteral("tx")) && q.tx != 3;
        QString* abcd[] = {&q.A, &q.B, &q.C, &q.D};
        for (int i = 0; i < 4; ++i) {
            const QString key(QChar(u'A' + i));
            if (options && !r.has(key))
                r.fail(QStringLiteral("缺少选项%1").arg(key));
            else
                *abcd[i] = r.text(key, false).value_or(QString());
        }
        if (r.has(QStringLiteral("E")))
            q.E = r.text(QStringLiteral("E"), false);
        // The key is the text of option digits: 13 as a number would lose its meaning ("013", 1.3e1).
        q.da = r.text(QStringLiteral("da"), true).value_or(QString());
        q.jx = r.text(QStringLiteral("jx"), false).value_or(QString());
        q.zsd = r.text(QStringLiteral("zsd"), false).value_or(QString());
        q.selnum = int(r.integer(QStringLiteral("selnum"), false).value_or(1));
        q.rightnum = int(r.integer(QStringLiteral("rightnum"), false).value_or(1));
        q.havesel = int(r.integer(QStringLiteral("havesel"), false).value_or(0));
        q.bz = r.flag(QStringLiteral("bz")).value_or(false);
        if (r.has(QStringLiteral("pic")))
            q.pic = readPicture(o.value(QStringLiteral("pic")), tableDir, r);
        if (const auto key = r.text(QStringLiteral("case"), false)) {
            auto c = cases.find(*key);
            if (c == cases.end()) {
                r.fail(QStringLiteral("引用的案例%1不存在").arg(quoted(*key)));
            } else {
                ++c->uses;
                if (r.has(QStringLiteral("tx")) && q.tx != 5 && q.tx != 6)
                    r.fail(QStringLiteral("只有计算题（5）和综合题（6）可以引用案例"));
                if (c->pic && r.has(QStringLiteral("pic")))
                    r.fail(QStringLiteral("案例已有表格图片，题目不能再有自己的pic"));
                q.tm = c->text + QLatin1Char('\n') + q.tm;
                if (c->pic)
                    q.pic = c->pic;
            }
        }
        if (r.ok())
            out.append(q);
    }

    QVector<std::pair<int, QString>> ordered;
    for (auto it = cases.cbegin(); it != cases.cend(); ++it)
        ordered.append({it->order, it.key()});
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [order, key] : ordered) {
        const int uses = cases.value(key).uses;
        if (uses < 2)
            problems << QStringLiteral("%1 案例%2：只有%3道题引用它，一个案例至少要有两道题")
                            .arg(origin, quoted(key))
                            .arg(uses);
    }
}

bool readSettingsFile(const QDir& dir, SourceSet& set, QStringList& problems)
{
    const QString path = dir.filePath(settingsFileName());
    if (!QFileInfo(path).isFile()) {
        problems << QStringLiteral("%1：文件不存在").arg(settingsFileName());
        return false;
    }
    const int before = int(problems.size());
    const auto doc = readJsonFile(path, settingsFileName(), problems);
    if (!doc)
        return false;
    QJsonArray rows;
    if (doc->isArray())
        rows = doc->array();
    else
        rows.append(doc->object());
    int n = 0;
    for (const QJsonValue& v : rows) {
        ++n;
        const QString place = QStringLiteral("%1 第%2行").arg(settingsFileName()).arg(n);
        if (!v.isObject()) {
            problems << QStringLiteral("%1：设置行必须是对象").arg(place);
            continue;
        }
        const QJsonObject o = v.toObject();
        FieldReader r(o, place, problems);
        r.refuseUnknown(settingsColumnNames());
        SourceSettings s;
        for (const SettingsColumn& c : settingsColumns()) {
            const QString name = QLatin1String(c.name);
            std::optional<QVariant> value;
            switch (c.kind) {
            case SettingsColumn::Kind::Count:
            case SettingsColumn::Kind::Colour:
                if (const auto x = r.integer(name, false))
                    value = *x;
                break;
            case SettingsColumn::Kind::Real:
                if (const auto x = r.number(name))
                    value = *x;
                break;
            case SettingsColumn::Kind::Text:
                if (const auto x = r.text(name, false))
                    value = *x;
                break;
            }
            if (value)
                setSettingsValue(s, c, *value);
        }
        set.settings.append(s);
    }
    return problems.size() == before;
}

bool readChaptersFile(const QDir& dir, SourceSet& set, QStringList& problems)
{
    const QString path = dir.filePath(chaptersFileName());
    if (!QFileInfo(path).isFile()) {
        problems << QStringLiteral("%1：文件不存在").arg(chaptersFileName());
        return false;
    }
    const int before = int(problems.size());
    const auto doc = readJsonFile(path, chaptersFileName(), problems);
    if (!doc)
        return false;
    if (!doc->isArray()) {
        problems << QStringLiteral("%1：文件必须是章节行的数组").arg(chaptersFileName());
        return false;
    }
    int n = 0;
    for (const QJsonValue& v : doc->array()) {
        ++n;
        const QString place = QStringLiteral("%1 第%2行").arg(chaptersFileName()).arg(n);
        if (!v.isObject()) {
            problems << QStringLiteral("%1：章节行必须是对象").arg(place);
            continue;
        }
        const QJsonObject o = v.toObject();
        FieldReader r(o, place, problems);
        r.refuseUnknown({QStringLiteral("tbn"), QStringLiteral("zjh")});
        SourceChapter c;
        c.tbn = r.text(QStringLiteral("tbn"), true).value_or(QString());
        c.zjh = r.text(QStringLiteral("zjh"), true).value_or(QString());
        set.chapters.append(c);
    }
    return problems.size() == before;
}

} // namespace

SourceSet readSourceFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw BuildError(QStringLiteral("找不到源文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    SourceSet set;
    QStringList problems;
    ValidationScope scope;
    scope.authored = true;
    scope.settings = readSettingsFile(dir, set, problems);
    scope.chapters = readChaptersFile(dir, set, problems);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!isBankTableName(sub)) {
            problems << QStringLiteral("文件夹%1不能作为题库表名（只能用英文字母、数字和下划线，且以字母开头）")
                            .arg(quoted(sub));
            continue;
        }
        const QDir tableDir(dir.filePath(sub));
        QVector<SourceQuestion>& questions = set.banks[sub];
        const qsizetype problemsBefore = problems.size();
        for (const QString& file : tableDir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            readQuestionFile(tableDir, file, sub + QLatin1Char('/') + file, questions, problems);
        // A bank whose files could not be read is told by those files, not again as one of no questions.
        if (questions.isEmpty() && problems.size() > problemsBefore)
            set.banks.remove(sub);
    }
    problems += validateSourceSet(set, scope);
    if (!problems.isEmpty())
        throw BuildError(problems.join(QLatin1Char('\n')));
    return set;
}

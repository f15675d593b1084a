#include "SourceValidation.h"
#include "BuilderMedia.h"
#include "store/BankSchema.h"
#include "store/CodePage936.h"
#include "store/ReviewTables.h"
#include "store/SqlDialect.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString cp936Message(const QString& what, const QString& bad)
{
    return QStringLiteral("%1含有GBK（代码页936）无法表示的字符%2（%3）").arg(what, quoted(bad), codePointText(bad));
}

constexpr qsizetype maxTextBytes = maxQuestionTextBytes;

void checkTextLength(const QString& place, const QString& what, const QString& text, QStringList& out)
{
    if (text.size() * 2 <= maxTextBytes)
        return; // no text of this length can be longer in code page 936
    const auto bytes = encodeCp936(text);
    if (bytes && bytes->size() > maxTextBytes)
        out << QStringLiteral("%1：%2太长（%3字节，最多%4字节，即64 KB）")
                   .arg(place, what)
                   .arg(bytes->size())
                   .arg(maxTextBytes);
}

// The first control character of `text` other than a line break or a tab, or an empty string. Such a
// character shows as nothing on the board, and a NUL would cut the text short where it is stored.
QString controlCharacter(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\r' && u != u'\t') || u == 0x7F)
            return QString(c);
    }
    return {};
}

// Every rule for a text the program stores: no control characters, code page 936, at most 64 KB.
void checkText(const QString& place, const QString& what, const QString& text, QStringList& out)
{
    if (const QString bad = controlCharacter(text); !bad.isEmpty())
        out << QStringLiteral("%1：%2含有控制字符（%3），只能有换行和制表符").arg(place, what, codePointText(bad));
    else if (const QString bad = cp936Obstacle(text); !bad.isEmpty())
        out << QStringLiteral("%1：%2").arg(place, cp936Message(what, bad));
    else
        checkTextLength(place, what, text, out);
}

bool isKnownType(int tx)
{
    return tx == 1 || tx == 2 || tx == 3 || tx == 5 || tx == 6;
}

// A blank E is no option, as a blank A-D is a missing one.
bool hasOptionE(const SourceQuestion& q)
{
    return q.E && !q.E->trimmed().isEmpty();
}

void validateSettings(const SourceSet& set, QStringList& out)
{
    if (set.settings.isEmpty())
        out << QStringLiteral("%1：没有设置记录，至少要有一行").arg(settingsFileName());
    for (int i = 0; i < set.settings.size(); ++i) {
        const SourceSettings& s = set.settings[i];
        const QString place = QStringLiteral("%1 第%2行").arg(settingsFileName()).arg(i + 1);
        for (const SettingsColumn& c : settingsColumns()) {
            const QString name = QLatin1String(c.name);
            const QVariant v = settingsValue(s, c);
            if (c.kind == SettingsColumn::Kind::Text) {
                checkText(place, name, v.toString(), out);
                continue;
            }
            // Minutes and counts are 16-bit; a paper needs at least one minute. Colours are RGB.
            double lo = 0, hi = 1e6;
            if (c.kind == SettingsColumn::Kind::Count) {
                lo = name == QLatin1String("Tt") ? 1 : 0;
                hi = 32767;
            } else if (c.kind == SettingsColumn::Kind::Colour) {
                hi = 0xFFFFFF;
            }
            const double x = v.toDouble();
            if (!(x >= lo && x <= hi))
                out << QStringLiteral("%1：%2的值%3超出范围（%4～%5）")
                           .arg(place, name, QString::number(x), QString::number(lo), QString::number(hi));
        }
    }
}

// Rows per bank key; a question's th must be a row of its bank's key. Which key belongs to which
// table is the catalogue's business, so the largest key is the bound.
int maxChaptersPerKey(const SourceSet& set)
{
    QHash<QString, int> rows;
    int most = 0;
    for (const SourceChapter& c : set.chapters)
        most = std::max(most, ++rows[c.tbn]);
    return most;
}

void validateChapters(const SourceSet& set, QStringList& out)
{
    for (int i = 0; i < set.chapters.size(); ++i) {
        const SourceChapter& c = set.chapters[i];
        const QString place = QStringLiteral("%1 第%2行").arg(chaptersFileName()).arg(i + 1);
        if (c.tbn.trimmed().isEmpty())
            out << QStringLiteral("%1：缺少题库键tbn").arg(place);
        if (c.zjh.trimmed().isEmpty())
            out << QStringLiteral("%1：缺少章节名zjh").arg(place);
        for (const auto& [what, text] :
             {std::pair{QStringLiteral("题库键tbn"), c.tbn}, std::pair{QStringLiteral("章节名zjh"), c.zjh}})
            checkText(place, what, text, out);
    }
}

void validateAnswerKey(const SourceQuestion& q, const QString& place, QStringList& out)
{
    const QString& da = q.da;
    if (da.isEmpty()) {
        out << QStringLiteral("%1：没有答案（da）").arg(place);
        return;
    }
    if (q.tx == 3) {
        if (da != QLatin1String("1") && da != QLatin1String("2"))
            out << QStringLiteral("%1：判断题的答案%2只能是“1”（正确）或“2”（错误）").arg(place, quoted(da));
        return;
    }
    const int options = hasOptionE(q) ? 5 : 4;
    for (QChar c : da) {
        if (c < u'1' || c > u'5') {
            out << QStringLiteral("%1：答案%2不是选项数字（1～5代表A～E）").arg(place, quoted(da));
            return;
        }
    }
    if (q.tx == 1 && da.size() != 1) {
        out << QStringLiteral("%1：单选题的答案%2只能是一个选项数字").arg(place, quoted(da));
        return;
    }
    for (int i = 1; i < da.size(); ++i) {
        if (da[i] <= da[i - 1]) {
            out << QStringLiteral("%1：答案%2不是升序的选项数字").arg(place, quoted(da));
            return;
        }
    }
    for (QChar c : da) {
        if (c.digitValue() > options) {
            out << QStringLiteral("%1：答案%2中的“%3”超出了选项范围（本题只有%4个选项）")
                       .arg(place, quoted(da), QString(c), QString::number(options));
            return;
        }
    }
}

void validateQuestion(const QString& table, const SourceQuestion& q, int chapterBound, bool checkChapters,
                      QStringList& out)
{
    const QString place = questionPlace(table, q);
    if (!isKnownType(q.tx))
        out << QStringLiteral("%1：题型%2未知（应为1单选、2多选、3判断、5计算、6综合）").arg(place).arg(q.tx);
    if (checkChapters && (q.th < 1 || q.th > chapterBound))
        out << QStringLiteral("%1：章节号th=%2不存在（%3中每个题库最多%4章）")
                   .arg(place)
                   .arg(q.th)
                   .arg(chaptersFileName())
                   .arg(chapterBound);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!q.zh.isEmpty() && !digits.match(q.zh).hasMatch())
        out << QStringLiteral("%1：章节号文字zh%2不是数字").arg(place, quoted(q.zh));
    if (q.tm.trimmed().isEmpty())
        out << QStringLiteral("%1：题干（tm）为空").arg(place);
    if (isKnownType(q.tx) && q.tx != 3) {
        const QString* options[] = {&q.A, &q.B, &q.C, &q.D};
        for (int i = 0; i < 4; ++i)
            if (options[i]->trimmed().isEmpty())
                out << QStringLiteral("%1：缺少选项%2").arg(place, QChar(u'A' + i));
    }
    if (isKnownType(q.tx))
        validateAnswerKey(q, place, out);
    if (q.selnum < 1)
        out << QStringLiteral("%1：统计数selnum=%2不能小于1").arg(place).arg(q.selnum);
    if (q.rightnum < 1)
        out << QStringLiteral("%1：统计数rightnum=%2不能小于1").arg(place).arg(q.rightnum);
    else if (q.rightnum > q.selnum)
        out << QStringLiteral("%1：统计数rightnum=%2大于selnum=%3").arg(place).arg(q.rightnum).arg(q.selnum);
    if (q.havesel != 0 && q.havesel != 1)
        out << QStringLiteral("%1：havesel=%2只能是0或1").arg(place).arg(q.havesel);
    if (q.pic && !q.pic->isEmpty()) {
        if (const QString problem = pictureProblem(*q.pic); !problem.isEmpty())
            out << QStringLiteral("%1：%2").arg(place, problem);
    }
    const std::pair<QString, const QString*> texts[] = {
        {QStringLiteral("题干"), &q.tm},    {QStringLiteral("选项A"), &q.A}, {QStringLiteral("选项B"), &q.B},
        {QStringLiteral("选项C"), &q.C},    {QStringLiteral("选项D"), &q.D}, {QStringLiteral("解析"), &q.jx},
        {QStringLiteral("知识点"), &q.zsd}, {QStringLiteral("答案"), &q.da}, {QStringLiteral("章节号文字"), &q.zh}};
    for (const auto& [what, text] : texts)
        checkText(place, what, *text, out);
    if (q.E)
        checkText(place, QStringLiteral("选项E"), *q.E, out);
}

// The rules for written sources (see ValidationScope::authored). `stems` holds the stems of the
// table's questions seen so far, spaces removed.
void validateAuthoredQuestion(const QString& table, const SourceQuestion& q,
                              QHash<QString, const SourceQuestion*>& stems, QStringList& out)
{
    const QString place = questionPlace(table, q);
    if (q.tx == 1 && hasOptionE(q))
        out << QStringLiteral("%1：单选题只能有A～D四个选项，不应有选项E").arg(place);
    if (q.tx == 2 && !hasOptionE(q))
        out << QStringLiteral("%1：多选题应有A～E五个选项，缺少选项E").arg(place);
    QString stem = q.tm;
    stem.removeIf([](QChar c) { return c.isSpace(); });
    if (stem.isEmpty())
        return; // reported as an empty stem
    const auto first = stems.constFind(stem);
    if (first != stems.cend())
        out << QStringLiteral("%1：题干与%2相同").arg(place, questionPlace(table, **first));
    else
        stems.insert(stem, &q);
}

} // namespace

QString codePointText(const QString& ch)
{
    QStringList parts;
    for (uint cp : ch.toUcs4())
        parts << QStringLiteral("U+%1").arg(QString::number(cp, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return parts.join(QLatin1Char(' '));
}

QString cp936Obstacle(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return {};
    if (const auto bytes = encodeCp936(text)) {
        const auto back = decodeCp936(*bytes);
        if (back && *back == text)
            return {};
    }
    const QString bad = firstUnencodableCp936(text);
    if (!bad.isEmpty())
        return bad;
    for (int i = 0; i < text.size(); ++i) {
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        const auto bytes = encodeCp936(one);
        const auto back = bytes ? decodeCp936(*bytes) : std::nullopt;
        if (!back || *back != one)
            return one;
        i += len - 1;
    }
    return text.left(1);
}

// Table names are pasted into statements: ASCII letters, digits and '_', starting with a letter.
bool isBankTableName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

QStringList validateSourceSet(const SourceSet& set, ValidationScope scope)
{
    QStringList out;
    if (scope.settings)
        validateSettings(set, out);
    if (scope.chapters)
        validateChapters(set, out);
    const int chapterBound = maxChaptersPerKey(set);
    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it) {
        const QString& table = it.key();
        if (!isBankTableName(table)) {
            out << QStringLiteral("题库表名%1不合法（只能用英文字母、数字和下划线，且以字母开头）").arg(quoted(table));
            continue;
        }
        // The program's own tables: the chapter list, the resume record of a mock exam, the kept score rows, the
        // review states, and the two tables of score.dat. A bank under one of these names would be taken for the
        // program's own.
        const bool programTable = isProgramRecordTable(table) || isReviewTable(table) ||
                                  table.compare(QLatin1String("zhang"), Qt::CaseInsensitive) == 0 ||
                                  table.compare(QLatin1String("regid"), Qt::CaseInsensitive) == 0 ||
                                  table.compare(QLatin1String("score"), Qt::CaseInsensitive) == 0;
        if (programTable || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            out << QStringLiteral("题库表名%1是保留的名字").arg(quoted(table));
            continue;
        }
        // Each bank keeps its question texts in a second table named after it (BankSchema.h).
        if (table.endsWith(QLatin1String("_body"), Qt::CaseInsensitive)) {
            out << QStringLiteral("题库表名%1是保留的名字（以_body结尾的表存放题目正文）").arg(quoted(table));
            continue;
        }
        if (!isPlainSqlName(bodyTableName(table))) {
            out << QStringLiteral("题库表名%1太长（最多%2个字符）")
                       .arg(quoted(table))
                       .arg(64 - bodyTableName(QString()).size());
            continue;
        }
        if (it.value().isEmpty())
            out << QStringLiteral("题库表%1没有题目").arg(quoted(table));
        QHash<int, QString> seen;
        QHash<QString, const SourceQuestion*> stems;
        for (const SourceQuestion& q : it.value()) {
            const auto first = seen.constFind(q.id);
            if (first != seen.cend())
                out << QStringLiteral("%1：试题号重复（%2中已有第%3题）")
                           .arg(questionPlace(table, q), first.value())
                           .arg(q.id);
            else
                seen.insert(q.id, q.origin.isEmpty() ? table : q.origin);
            validateQuestion(table, q, chapterBound, scope.chapters, out);
            if (scope.authored)
                validateAuthoredQuestion(table, q, stems, out);
        }
    }
    return out;
}

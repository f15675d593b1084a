/*
 * Holds the question sheet's column table and resolves headers to columns. sheetColumns builds a
 * static vector once, each entry giving a field, its written header, aliases, the required and
 * statistics flags and a help text. sheetColumn looks up a field in that vector, and
 * columnForHeader matches a header through a hash of normalised names that points into the same
 * vector. Header matching ignores whitespace, letter case and full-width forms, and drops
 * everything from a bracket that is not the first character. The sheet-name functions return fixed
 * names.
 */
#include "SheetColumns.h"

#include <QHash>

namespace {

QString normalisedHeader(const QString& header)
{
    QString out;
    for (QChar c : header) {
        if (c.isSpace())
            continue;
        // Full-width letters and digits (Ａ, １) as their ASCII forms.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
        // Upper-casing lets "id" and "Id" match "ID"; after the shift above, a full-width "（" has
        // already become "(".
        out += c.toUpper();
    }
    // "答案（必填）", "A(选项)": what stands in brackets is a note.
    for (const QString& open : {QStringLiteral("("), QStringLiteral("（")}) {
        const int at = int(out.indexOf(open));
        // Truncation needs the bracket to come after at least one character, so a header that is
        // all bracket keeps it instead of becoming empty.
        if (at > 0)
            out.truncate(at);
    }
    return out;
}

} // namespace

const QVector<SheetColumn>& sheetColumns()
{
    using F = SheetField;
    // The vector is built on first call and never changed, so references to it and the pointers
    // that columnForHeader keeps stay valid. Four columns are required (题型, 章节, 题干, 答案), and four
    // are statistics written only by the export.
    static const QVector<SheetColumn> columns{
        {F::Id,
         QStringLiteral("题号"),
         {QStringLiteral("试题号"), QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("ID")},
         false,
         false,
         QStringLiteral("可不填。填写时为正整数，同一题库内不能重复；不填的题按行的先后接着编号。")},
        {F::Type,
         QStringLiteral("题型"),
         {QStringLiteral("类型"), QStringLiteral("题目类型"), QStringLiteral("试题类型")},
         true,
         false,
         QStringLiteral(
             "必填。单选、多选、判断、计算、综合（也可写“单项选择题”“综合分析题”等全称，或代码1、2、3、5、6）。")},
        {F::Chapter,
         QStringLiteral("章节"),
         {QStringLiteral("章"), QStringLiteral("章节名称"), QStringLiteral("试卷"), QStringLiteral("所属章节")},
         true,
         false,
         QStringLiteral(
             "必填。章节（或一套模拟试卷）的名称；章节按第一次出现的先后排列，有“章节”工作表时按其中的顺序。")},
        {F::Stem,
         QStringLiteral("题干"),
         {QStringLiteral("题目"), QStringLiteral("试题"), QStringLiteral("题目内容"), QStringLiteral("问题")},
         true,
         false,
         QStringLiteral("必填。题目的文字；单元格内可以换行。")},
        {F::A,
         QStringLiteral("A"),
         {QStringLiteral("选项A"), QStringLiteral("A选项")},
         false,
         false,
         QStringLiteral("选项A～D：单选、多选、计算、综合题必填；判断题不填（程序显示“正确”“错误”）。")},
        {F::B, QStringLiteral("B"), {QStringLiteral("选项B"), QStringLiteral("B选项")}, false, false, QString()},
        {F::C, QStringLiteral("C"), {QStringLiteral("选项C"), QStringLiteral("C选项")}, false, false, QString()},
        {F::D, QStringLiteral("D"), {QStringLiteral("选项D"), QStringLiteral("D选项")}, false, false, QString()},
        {F::E,
         QStringLiteral("E"),
         {QStringLiteral("选项E"), QStringLiteral("E选项")},
         false,
         false,
         QStringLiteral("选项E：多选题必填，单选题不填，计算题和综合题可填可不填。")},
        {F::Answer,
         QStringLiteral("答案"),
         {QStringLiteral("正确答案"), QStringLiteral("参考答案"), QStringLiteral("标准答案")},
         true,
         false,
         QStringLiteral(
             "必填。选项字母，如 B 或 ABD（也可写 A,B,D、A、B、D、a b d）；判断题写 对/错、√/×、正确/错误 或 A/B。")},
        {F::Analysis,
         QStringLiteral("解析"),
         {QStringLiteral("答案解析"), QStringLiteral("试题解析")},
         false,
         false,
         QStringLiteral("可不填。答题后显示的解析。")},
        {F::Knowledge,
         QStringLiteral("知识点"),
         {QStringLiteral("考点")},
         false,
         false,
         QStringLiteral("可不填。显示在解析之后的知识点。")},
        {F::CaseLabel,
         QStringLiteral("案例"),
         {QStringLiteral("案例编号"), QStringLiteral("案例名称")},
         false,
         false,
         QStringLiteral(
             "计算题、综合题共用一段案例材料时，给这几道题填同一个案例名（如“案例1”），一个案例至少两道题。")},
        {F::CaseText,
         QStringLiteral("案例材料"),
         {QStringLiteral("案例资料"), QStringLiteral("材料"), QStringLiteral("案例内容")},
         false,
         false,
         QStringLiteral("案例的材料文字，写在该案例第一道题的这一格（其余题可留空或写同样的文字）；程序把它显示在每道小"
                        "题的题干前。")},
        {F::Picture,
         QStringLiteral("图片"),
         {QStringLiteral("图片文件"), QStringLiteral("配图")},
         false,
         false,
         QStringLiteral(
             "可不填。题目配图的文件名（PNG、JPEG、GIF 或 BMP），相对于本工作簿所在的文件夹，如 图片/第3题.png。")},
        {F::Done,
         QStringLiteral("做题次数"),
         {},
         false,
         true,
         QStringLiteral("导出时写入的做题统计：做过几次；新题不填（即 0）。")},
        {F::Right,
         QStringLiteral("答对次数"),
         {},
         false,
         true,
         QStringLiteral("导出时写入：答对几次，不能多于做题次数。")},
        {F::Mark, QStringLiteral("标记"), {}, false, true, QStringLiteral("导出时写入：学员标记过的题为“是”。")},
        {F::Selected,
         QStringLiteral("待重做"),
         {},
         false,
         true,
         QStringLiteral("导出时写入：上次练习中还没有答对、“错题重做”会再出的题为“是”。")},
    };
    return columns;
}

const SheetColumn& sheetColumn(SheetField field)
{
    // A linear search; every SheetField value has an entry in the table, and the first column is
    // returned only when no entry matches.
    for (const SheetColumn& c : sheetColumns())
        if (c.field == field)
            return c;
    return sheetColumns().front();
}

const SheetColumn* columnForHeader(const QString& header)
{
    // The hash is built once from the headers and aliases, normalised the same way as the lookup
    // key; a later name with the same normalised form would replace an earlier name's entry.
    static const QHash<QString, const SheetColumn*> byName = [] {
        QHash<QString, const SheetColumn*> out;
        for (const SheetColumn& c : sheetColumns()) {
            out.insert(normalisedHeader(c.header), &c);
            for (const QString& a : c.aliases)
                out.insert(normalisedHeader(a), &c);
        }
        return out;
    }();
    const QString key = normalisedHeader(header);
    // A header that normalises to empty, such as one made only of spaces, matches no column, and
    // neither does an unknown name.
    return key.isEmpty() ? nullptr : byName.value(key, nullptr);
}

QString questionSheetName()
{
    return QStringLiteral("题目");
}

QString helpSheetName()
{
    return QStringLiteral("说明");
}

QString chapterSheetName()
{
    return QStringLiteral("章节");
}

QString settingsSheetName()
{
    return QStringLiteral("设置");
}

#include "BankShape.h"
#include "board/QuestionTypes.h"

#include <QHash>
#include <algorithm>

namespace {

int typeIndex(int tx)
{
    return QuestionTypes::indexOf(tx).value_or(-1);
}

// The name of chapter `k` (1-based) under every key that has a k-th row.
QString chapterName(const SourceSet& set, int k)
{
    QHash<QString, int> rows;
    QStringList names;
    for (const SourceChapter& c : set.chapters)
        if (++rows[c.tbn] == k && !names.contains(c.zjh))
            names << c.zjh;
    return names.isEmpty() ? QStringLiteral("第%1章").arg(k) : names.join(QStringLiteral("／"));
}

int chapterRows(const SourceSet& set)
{
    QHash<QString, int> rows;
    int most = 0;
    for (const SourceChapter& c : set.chapters)
        most = std::max(most, ++rows[c.tbn]);
    return most;
}

// The settings row the program reads: the last one.
SourceSettings readSettings(const SourceSet& set)
{
    return set.settings.isEmpty() ? SourceSettings() : set.settings.last();
}

QString shareText(double part, double whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QLatin1Char('%') : QStringLiteral("0%");
}

} // namespace

std::array<double, 5> typePoints(const SourceSettings& s)
{
    return {s.DFdaixt, s.DFduoxt, s.DFpaixt, s.DFbudxt, s.DFalixt};
}

QString pointsText(double points)
{
    return QString::number(points, 'g', 12);
}

QVector<ChapterShape> chapterShapes(const SourceSet& set)
{
    const std::array<double, 5> points = typePoints(readSettings(set));
    QVector<ChapterShape> out;
    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it) {
        int last = chapterRows(set);
        for (const SourceQuestion& q : it.value())
            last = std::max(last, q.th);
        const qsizetype first = out.size();
        for (int k = 1; k <= last; ++k)
            out.append({it.key(), k, chapterName(set, k), {}, 0, 0});
        for (const SourceQuestion& q : it.value()) {
            const int t = typeIndex(q.tx);
            if (t < 0 || q.th < 1)
                continue;
            ChapterShape& c = out[first + q.th - 1];
            ++c.types[size_t(t)].items;
            c.types[size_t(t)].points += points[size_t(t)];
            ++c.items;
            c.points += points[size_t(t)];
        }
    }
    return out;
}

QStringList shapeReport(const SourceSet& set)
{
    const QVector<ChapterShape> shapes = chapterShapes(set);
    const std::array<double, 5> points = typePoints(readSettings(set));
    QStringList each;
    for (int t = 0; t < QuestionTypes::Count; ++t)
        each << QStringLiteral("%1%2分").arg(QuestionTypes::paperName(QuestionTypes::code(t)), pointsText(points[t]));
    const QString perType = each.join(QStringLiteral("，"));

    QStringList lines;
    for (auto table = set.banks.cbegin(); table != set.banks.cend(); ++table) {
        int items = 0;
        double total = 0;
        for (const ChapterShape& c : shapes)
            if (c.table == table.key()) {
                items += c.items;
                total += c.points;
            }
        lines << QStringLiteral("题库%1共%2题 %3分（每题分值：%4）：")
                     .arg(table.key(), QString::number(items), pointsText(total), perType);
        for (const ChapterShape& c : shapes) {
            if (c.table != table.key())
                continue;
            if (c.items == 0) {
                lines << QStringLiteral("  ") + c.name + QStringLiteral("：没有题目");
                continue;
            }
            QStringList parts;
            for (int t = 0; t < QuestionTypes::Count; ++t)
                if (c.types[t].items > 0)
                    parts << QStringLiteral("%1 %2题 %3分")
                                 .arg(QuestionTypes::paperName(QuestionTypes::code(t)),
                                      QString::number(c.types[t].items), pointsText(c.types[t].points));
            // One call: a "%1" in a chapter's name stays as it is.
            lines << QStringLiteral("  %1：%2；共%3题 %4分，占题库题数的%5、分数的%6")
                         .arg(c.name, parts.join(QStringLiteral("，")), QString::number(c.items), pointsText(c.points),
                              shareText(c.items, items), shareText(c.points, total));
        }
    }
    return lines;
}

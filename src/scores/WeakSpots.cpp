#include "scores/WeakSpots.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "board/QuestionTypes.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"

#include <QMap>
#include <algorithm>

namespace {

void add(WeakSpot& s, const AnswerCell& c)
{
    s.questions += c.questions;
    s.judged += c.judged;
    s.right += c.right;
    s.wrongQuestions += c.wrongQuestions;
}

int typeBox(int tx)
{
    return QuestionTypes::indexOf(tx).value_or(-1);
}

void weakestFirst(QVector<WeakSpot>& spots)
{
    std::stable_sort(spots.begin(), spots.end(), [](const WeakSpot& a, const WeakSpot& b) {
        // Compared as right_a / judged_a < right_b / judged_b without rounding.
        const qint64 l = a.right * b.judged;
        const qint64 r = b.right * a.judged;
        if (l != r)
            return l < r;
        return a.questions > b.questions;
    });
}

} // namespace

int WeakSpot::typeBox() const
{
    return kind == Kind::Type ? ::typeBox(key) : -1;
}

WeakSpots buildWeakSpots(const QVector<AnswerCell>& cells, const QStringList& chapterCaptions, int brokenRows)
{
    QMap<int, WeakSpot> chapters; // ordered by key, so ties keep chapter and type order
    QMap<int, WeakSpot> types;
    for (const AnswerCell& c : cells) {
        if (c.questions <= 0 || c.judged <= 0)
            continue;
        WeakSpot& ch = chapters[c.th];
        ch.kind = WeakSpot::Kind::Chapter;
        ch.key = c.th;
        add(ch, c);
        WeakSpot& ty = types[c.tx];
        ty.kind = WeakSpot::Kind::Type;
        ty.key = c.tx;
        add(ty, c);
    }
    WeakSpots w;
    w.brokenRows = brokenRows;
    for (WeakSpot s : chapters) {
        s.practisable = s.key >= 1 && s.key <= chapterCaptions.size();
        s.caption = s.practisable ? chapterCaptions[s.key - 1] : QStringLiteral("第%1章（章节表中没有）").arg(s.key);
        w.byChapter.append(s);
    }
    for (WeakSpot s : types) {
        const int box = s.typeBox();
        s.practisable = box >= 0;
        s.caption = s.practisable ? QuestionTypes::name(box) : QStringLiteral("题型代码%1").arg(s.key);
        w.byType.append(s);
    }
    weakestFirst(w.byChapter);
    weakestFirst(w.byType);
    return w;
}

namespace WeakSpotStatements {

QString answerCells(const QString& table)
{
    // Grouped in the order of the counting index (tx, th, selnum, rightnum, bz), which holds every
    // column used here: the statement walks that index once and never reads the question rows.
    return QStringLiteral("select tx, th, count(*), sum(selnum-1), sum(rightnum-1), sum(selnum>rightnum) from ") +
           checkedBankName(table) +
           QStringLiteral(" where selnum>1 and rightnum>=1 and rightnum<=selnum group by tx, th");
}

QString brokenRows(const QString& table)
{
    return QStringLiteral("select count(*) from ") + checkedBankName(table) +
           QStringLiteral(" where selnum<1 or rightnum<1 or rightnum>selnum");
}

} // namespace WeakSpotStatements

WeakSpots readWeakSpots(Connection& bank, const QString& table, const QString& chapterKey)
{
    QVector<AnswerCell> cells;
    {
        Recordset rs(bank, WeakSpotStatements::answerCells(table), CursorKind::ForwardOnly);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            cells.append({rs.field(0).toInt(), rs.field(1).toInt(), rs.field(2).toInt(), rs.field(3).toLongLong(),
                          rs.field(4).toLongLong(), rs.field(5).toInt()});
    }
    const int broken = bank.scalar(WeakSpotStatements::brokenRows(table)).toInt();
    QStringList captions;
    {
        Recordset rs(bank, BankStatements::chapterList(chapterKey), CursorKind::ForwardOnly);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            captions << rs.field(0).toString();
    }
    return buildWeakSpots(cells, captions, broken);
}

WeakSpots readWeakSpots(const AppContext& ctx, const QString& table, const QString& chapterKey)
{
    Connection bank;
    openDataFile(bank, ctx.bankFile(), ctx.keys);
    return readWeakSpots(bank, table, chapterKey);
}

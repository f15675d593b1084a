#include "scores/ScoreTrend.h"
#include "board/AppContext.h"
#include "store/Recordset.h"

#include <algorithm>

namespace {

const QString examMode = QStringLiteral("全真模式");
const QString practiceMode = QStringLiteral("练习模式");

QDateTime firstOf(const QVector<TrendPoint>& a, const QVector<TrendPoint>& b)
{
    if (a.isEmpty())
        return b.isEmpty() ? QDateTime() : b.first().when;
    return b.isEmpty() ? a.first().when : std::min(a.first().when, b.first().when);
}

QDateTime lastOf(const QVector<TrendPoint>& a, const QVector<TrendPoint>& b)
{
    if (a.isEmpty())
        return b.isEmpty() ? QDateTime() : b.last().when;
    return b.isEmpty() ? a.last().when : std::max(a.last().when, b.last().when);
}

} // namespace

QDateTime ScoreTrend::first() const
{
    return firstOf(exams, practice);
}

QDateTime ScoreTrend::last() const
{
    return lastOf(exams, practice);
}

double ScoreTrend::highest() const
{
    double h = 0;
    for (const auto* series : {&exams, &practice})
        for (const TrendPoint& p : *series)
            h = std::max(h, p.score);
    return h;
}

namespace {

// "yyyy-MM-dd HH:mm:ss", the form this program stores, read digit by digit: the general parser
// costs microseconds a row, which 10,000 rows turn into a pause.
QDateTime storedForm(const QString& t)
{
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return {};
    const auto number = [&t](int from, int digits) {
        int n = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const QDate d(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!d.isValid() || !time.isValid())
        return {};
    return QDateTime(d, time, Qt::UTC);
}

} // namespace

QDateTime parseScoreTime(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime) {
        const QDateTime t = stored.toDateTime();
        return QDateTime(t.date(), t.time(), Qt::UTC);
    }
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const QDateTime t = storedForm(text); t.isValid())
        return t;
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy/M/d H:mm:ss"), QStringLiteral("yyyy-M-d H:mm:ss"),
        QStringLiteral("yyyy/M/d H:mm"),       QStringLiteral("yyyy-M-d H:mm"),
    };
    for (const QString& f : formats) {
        const QDateTime t = QDateTime::fromString(text, f);
        if (t.isValid())
            return QDateTime(t.date(), t.time(), Qt::UTC);
    }
    for (const QString& f : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    return {};
}

ScoreTrend buildScoreTrend(const QVector<ScoreRow>& rows)
{
    ScoreTrend t;
    for (const ScoreRow& r : rows) {
        const QDateTime when = parseScoreTime(r.when);
        bool numeric = false;
        const double score = r.score.isNull() ? 0 : r.score.toDouble(&numeric);
        QVector<TrendPoint>* series = r.mode == examMode ? &t.exams : r.mode == practiceMode ? &t.practice : nullptr;
        if (!when.isValid() || !numeric || !series) {
            ++t.unreadable;
            continue;
        }
        series->append({when, score});
    }
    const auto byTime = [](const TrendPoint& a, const TrendPoint& b) { return a.when < b.when; };
    std::stable_sort(t.exams.begin(), t.exams.end(), byTime);
    std::stable_sort(t.practice.begin(), t.practice.end(), byTime);
    return t;
}

QVector<ScoreRow> ReadScoreRows(AppContext& ctx)
{
    const ScoreStoreUse store(ctx);
    Recordset rs(store.connection(), QStringLiteral("select 练习方式, 交卷时间, 成绩 from score order by rowid"),
                 CursorKind::ForwardOnly);
    QVector<ScoreRow> rows;
    rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows.append({rs.field(0).toString(), rs.field(1), rs.field(2)});
    return rows;
}

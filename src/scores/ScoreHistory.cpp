#include "scores/ScoreHistory.h"
#include "board/AppContext.h"
#include "board/ClockText.h"
#include "store/StoreError.h"

#include <QDateTime>

namespace {

QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainDecimal(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

QString scoreTimeShown(const QString& stored)
{
    const QDateTime when = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : stored;
}

ScoreHistory ReadScoreHistory(AppContext& ctx)
{
    const ScoreStoreUse store(ctx);
    Recordset rs(store.connection(), QStringLiteral("select * from score order by  交卷时间 desc "),
                 CursorKind::ForwardOnly);
    ScoreHistory h;
    const int fields = rs.fieldCount();
    for (int f = 0; f < fields; ++f)
        h.headers << rs.fieldName(f);
    const int timeField = int(h.headers.indexOf(QStringLiteral("交卷时间")));
    h.rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList row;
        row.reserve(fields);
        for (int f = 0; f < fields; ++f)
            row << (f == timeField ? scoreTimeShown(valueText(rs.field(f))) : valueText(rs.field(f)));
        h.rows.append(std::move(row));
    }
    return h;
}

const QVector<ScoreColumn>& scoreColumns()
{
    using A = ScoreColumn::Align;
    static const QVector<ScoreColumn> columns{{900, A::Left},  {1000, A::Left},  {2400, A::Left},
                                              {600, A::Right}, {600, A::Right},  {600, A::Right},
                                              {600, A::Right}, {1000, A::Right}, {2400, A::Centre}};
    return columns;
}

#include "SettingsRecord.h"
#include "AppContext.h"
#include "StoreError.h"
#include "TextCipher.h"

namespace {

struct ScoreStoreGuard {
    AppContext& ctx;
    ~ScoreStoreGuard() { CloseScoreStore(ctx); }
};

qint16 int16Of(const QVariant& v)
{
    return qint16(v.toLongLong());
}
qint32 int32Of(const QVariant& v)
{
    return qint32(v.toLongLong());
}
float floatOf(const QVariant& v)
{
    return float(v.toDouble());
}

} // namespace

void LoadSettingsRecord(AppContext& ctx)
{
    OpenScoreStore(ctx);
    ScoreStoreGuard guard{ctx};
    Recordset rs(*ctx.ScoreStore, QStringLiteral("regid"), CursorKind::Keyset);
    if (rs.recordCount() == 0)
        throw StoreError(QStringLiteral("设置数据（regid）中没有记录，程序无法继续。"));
    rs.moveLast();

    SettingsGlobals& s = ctx.settings;
    s.ExamTimeLimit = int16Of(rs.field(QStringLiteral("Tt")));
    s.SubmitDelayMinutes = int16Of(rs.field(QStringLiteral("Tj")));

    BoardColours& c = s.colours;
    c.TBcolor = int32Of(rs.field(QStringLiteral("TBcolor")));
    c.DDcolor = int32Of(rs.field(QStringLiteral("DDcolor")));
    c.DCcolor = int32Of(rs.field(QStringLiteral("Dccolor")));
    c.YXcolor = int32Of(rs.field(QStringLiteral("YXcolor")));
    c.TMcolor = int32Of(rs.field(QStringLiteral("TMcolor")));
    c.FMcolor = int32Of(rs.field(QStringLiteral("FMcolor")));
    c.ColorTz = int32Of(rs.field(QStringLiteral("ColorTz")));
    c.ColorXz = int32Of(rs.field(QStringLiteral("ColorXz")));
    c.ColorJz = int32Of(rs.field(QStringLiteral("ColorJz")));
    c.ColorDz = int32Of(rs.field(QStringLiteral("ColorDz")));
    c.ColorSz = int32Of(rs.field(QStringLiteral("ColorSz")));

    ExamComposition& m = s.composition;
    m.MNdaixt = int16Of(rs.field(QStringLiteral("MNdaixt")));
    m.MNduoxt = int16Of(rs.field(QStringLiteral("MNduoxt")));
    m.MNpaixt = int16Of(rs.field(QStringLiteral("MNpaixt")));
    m.MNbudxt = int16Of(rs.field(QStringLiteral("MNbudxt")));
    m.MNalixt = int16Of(rs.field(QStringLiteral("MNalixt")));

    ExamPoints& p = s.points;
    p.DFdaixt = floatOf(rs.field(QStringLiteral("DFdaixt")));
    p.DFduoxt = floatOf(rs.field(QStringLiteral("DFduoxt")));
    p.DFpaixt = floatOf(rs.field(QStringLiteral("DFpaixt")));
    p.DFbudxt = floatOf(rs.field(QStringLiteral("DFbudxt")));
    p.DFalixt = floatOf(rs.field(QStringLiteral("DFalixt")));
    (void)floatOf(rs.field(QStringLiteral("QF")));

    const QString& a = ctx.keys.settingsAlphabet;
    s.ShopLink = DecipherSetting(rs.field(QStringLiteral("MyShop")).toString(), a);
    s.ContactLink = DecipherSetting(rs.field(QStringLiteral("MyTx")).toString(), a);
    s.SpaceLink = DecipherSetting(rs.field(QStringLiteral("MyQQ")).toString(), a);
    s.ProductTitle = DecipherSetting(rs.field(QStringLiteral("SoftName")).toString(), a);
    s.BrandLine = DecipherSetting(rs.field(QStringLiteral("MyTel")).toString(), a);
    s.ContactLine = DecipherSetting(rs.field(QStringLiteral("MyEmail")).toString(), a);
}

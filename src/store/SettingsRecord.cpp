#include "store/SettingsRecord.h"
#include "store/Columns.h"
#include "store/Recordset.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"

#include <QDir>

void LoadSettingsRecord(StoreContext& ctx)
{
    const ScoreStoreUse store(ctx);
    Recordset rs(store.connection(), QStringLiteral("regid"), CursorKind::Keyset);
    if (rs.recordCount() == 0)
        throw StoreError(QStringLiteral("数据文件%1的设置数据（regid）中没有记录，程序无法继续。")
                             .arg(QDir::toNativeSeparators(store.connection().path())));
    rs.moveLast();
    const SettingsRow row = settingsRowAt(rs, ctx.keys.settingsAlphabet);

    // The stored types: the two minute counts are 16-bit, the points single precision.
    SettingsGlobals& s = ctx.settings;
    s.ExamTimeLimit = qint16(row.Tt);
    s.SubmitDelayMinutes = qint16(row.Tj);
    s.colours = {row.TBcolor, row.DDcolor, row.DCcolor, row.YXcolor, row.TMcolor, row.FMcolor,
                 row.ColorTz, row.ColorXz, row.ColorJz, row.ColorDz, row.ColorSz};
    s.composition = {row.MNdaixt, row.MNduoxt, row.MNpaixt, row.MNbudxt, row.MNalixt};
    s.points = {float(row.DFdaixt), float(row.DFduoxt), float(row.DFpaixt), float(row.DFbudxt), float(row.DFalixt)};
    s.ShopLink = row.MyShop;
    s.ContactLink = row.MyTx;
    s.SpaceLink = row.MyQQ;
    s.ProductTitle = row.SoftName;
    s.BrandLine = row.MyTel;
    s.ContactLine = row.MyEmail;
}

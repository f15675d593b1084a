#include "board/BankStatements.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"

#include <QStringList>

namespace BankStatements {

QString countAll(const QString& table)
{
    return QStringLiteral("select  Count(*) from ") + checkedBankName(table);
}
QString countDone(const QString& table)
{
    return countAll(table) + QStringLiteral(" where selnum>1");
}
QString countMastered(const QString& table)
{
    return countAll(table) + QStringLiteral(" where (rightnum-1)/selnum*100>50");
}

QString countType(const QString& table, int type, const QString& chapterFilter, const QString& historyFilter)
{
    // Type 1 carries a trailing blank, the others none: the fragments are kept as they are.
    const QString where = type == 1 ? QStringLiteral(" where tx=1 ") : QStringLiteral(" where tx=%1").arg(type);
    return countAll(table) + where + chapterFilter + historyFilter;
}

QString chapterList(const QString& chapterKey)
{
    return QStringLiteral("select zjh from zhang where tbn = '") + checkedBankName(chapterKey) + u'\'';
}

QString countChapter(const QString& table, int chapter)
{
    return countAll(table) + QStringLiteral(" where th= ") + QString::number(chapter);
}

QString clearFlags(const QString& table)
{
    return QStringLiteral("update ") + checkedBankName(table) + QStringLiteral(" set havesel=0");
}

QString flagType(const QString& table, int type, const QString& chapterFilter, const QString& historyFilter)
{
    return QStringLiteral("update ") + checkedBankName(table) +
           QStringLiteral(" set havesel=1 where tx=%1 ").arg(type) + chapterFilter + historyFilter;
}

QString setSessionFlags(const QString& table, const QList<int>& types, const QString& chapterFilter,
                        const QString& historyFilter)
{
    QStringList codes;
    for (int type : types)
        codes << QString::number(type);
    const QString chosen = QStringLiteral("(case when tx in (%1)").arg(codes.join(u',')) + chapterFilter +
                           historyFilter + QStringLiteral(" then 1 else 0 end)");
    return QStringLiteral("update or fail ") + checkedBankName(table) + QStringLiteral(" set havesel=") + chosen +
           QStringLiteral(" where havesel is not ") + chosen;
}

QString openSession(const QString& table)
{
    return QStringLiteral("select * from ") + checkedBankName(table) +
           QStringLiteral(" where havesel=1  order by tx,id ");
}

QString openPaper(const QString& table, int chapter)
{
    return QStringLiteral("select * from ") + checkedBankName(table) + QStringLiteral(" where th= ") +
           QString::number(chapter) + QStringLiteral(" order by tx,id ");
}

} // namespace BankStatements

#include "BankSchema.h"
#include "Connection.h"
#include "SqlDialect.h"
#include "StoreError.h"

void createBankTable(Connection& c, const QString& table)
{
    if (!isPlainSqlName(table))
        throw StoreError(QStringLiteral("题库表名不合法：%1").arg(table));
    c.executeRaw(QStringLiteral("create table %1 (id integer, tm text, A text, B text, C text, D text, E text, "
                                "da text not null, jx text, zsd text, pic blob, tx integer, th integer, zh text, "
                                "havesel integer not null default 0, selnum integer not null default 1, "
                                "rightnum integer not null default 1, bz integer default 0)")
                     .arg(table));
    // Counting by chapter and opening a session scan these. The first holds every column that smart
    // selection counts by, so its counts read this small index and never the large question rows.
    c.executeRaw(QStringLiteral("create index %1_tx_th on %1(tx, th, selnum, rightnum, bz)").arg(table));
    c.executeRaw(QStringLiteral("create index %1_th on %1(th, tx, id)").arg(table));
    c.executeRaw(QStringLiteral("create index %1_havesel on %1(havesel, tx, id)").arg(table));
}

void createChapterTable(Connection& c)
{
    c.executeRaw(QStringLiteral("create table zhang (tbn text, zjh text)"));
}

void createSettingsTable(Connection& c)
{
    c.executeRaw(QStringLiteral(
        "create table regid (Tt integer, Tj integer, TBcolor integer, DDcolor integer, DCcolor integer, "
        "YXcolor integer, TMcolor integer, FMcolor integer, ColorTz integer, ColorXz integer, ColorJz integer, "
        "ColorDz integer, ColorSz integer, MNdaixt integer, MNduoxt integer, MNpaixt integer, MNbudxt integer, "
        "MNalixt integer, DFdaixt real, DFduoxt real, DFpaixt real, DFbudxt real, DFalixt real, QF real, "
        "MyShop text, MyTx text, MyQQ text, SoftName text, MyTel text, MyEmail text)"));
}

void createScoreTable(Connection& c)
{
    c.executeRaw(QStringLiteral("create table score (练习方式 text, 交卷时间 text, 考试科目 text, 章节号 text, "
                                "成绩 real, 订正 real, 题量 integer, 已答 integer, 用时 text)"));
}

#include "BankSchema.h"
#include "Columns.h"
#include "Connection.h"
#include "SqlDialect.h"
#include "StoreError.h"

void createBankTable(Connection& c, const QString& table)
{
    if (!isPlainSqlName(table))
        throw StoreError(QStringLiteral("题库表名不合法：%1").arg(table));
    QStringList columns;
    for (const QuestionColumn& col : questionColumns())
        columns << QLatin1String(col.name) + u' ' + QLatin1String(col.declaration);
    c.executeRaw(QStringLiteral("create table %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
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
    QStringList columns;
    for (const SettingsColumn& col : settingsColumns()) {
        const bool real = col.kind == SettingsColumn::Kind::Real;
        const bool text = col.kind == SettingsColumn::Kind::Text;
        columns << QLatin1String(col.name) + (real   ? QStringLiteral(" real")
                                              : text ? QStringLiteral(" text")
                                                     : QStringLiteral(" integer"));
    }
    c.executeRaw(QStringLiteral("create table regid (%1)").arg(columns.join(QStringLiteral(", "))));
}

void createScoreTable(Connection& c)
{
    c.executeRaw(QStringLiteral("create table score (练习方式 text, 交卷时间 text, 考试科目 text, 章节号 text, "
                                "成绩 real, 订正 real, 题量 integer, 已答 integer, 用时 text)"));
}

void createExamResumeTables(Connection& c)
{
    c.executeRaw(QStringLiteral(
        "create table if not exists examresume (version integer, phase integer, banktable text, chapterkey text, "
        "bankname text, banktitle text, chapterlabel text, chapterfilter text, historyfilter text, "
        "chapter integer, questioncount integer, position integer, totalseconds integer, delayseconds integer, "
        "remainingseconds integer, handinallowed integer, boardopen integer, limitminutes integer, "
        "firstscore real, elapsedtext text, answeredcount integer, statisticspending integer, "
        "correctedscore real, endedat text)"));
    c.executeRaw(QStringLiteral("create table if not exists examresumeanswer (position integer primary key, "
                                "id integer, digest blob, answer text, marked text)"));
}

void dropExamResumeTables(Connection& c)
{
    c.executeRaw(QStringLiteral("drop table if exists examresumeanswer"));
    c.executeRaw(QStringLiteral("drop table if exists examresume"));
}

bool isExamResumeTable(const QString& name)
{
    return name.compare(QLatin1String("examresume"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("examresumeanswer"), Qt::CaseInsensitive) == 0;
}

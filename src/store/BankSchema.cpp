#include "store/BankSchema.h"
#include "store/Columns.h"
#include "store/Connection.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <cstddef>

namespace {

void requireBankName(const QString& table)
{
    checkedBankName(table);
    checkedBankName(bodyTableName(table));
}

// The declarations of T (or T_body): the key, then its columns of questionColumns().
QString declarations(bool body)
{
    QStringList columns{QStringLiteral("qid integer primary key")};
    for (const QuestionColumn& col : questionColumns())
        if (col.body == body)
            columns << QLatin1String(col.name) + u' ' + QLatin1String(col.declaration);
    return columns.join(QStringLiteral(", "));
}

void createBankIndexes(Connection& c, const QString& table)
{
    // Counting by chapter and opening a session scan these. The first holds every column that smart
    // selection counts by, so its counts never read the table's rows. The last gives a session its
    // order (questions of the same type and id by their row, as ever) and its answer keys without
    // reading the rows either.
    c.executeRaw(QStringLiteral("create index %1_tx_th on %1(tx, th, selnum, rightnum, bz)").arg(table));
    c.executeRaw(QStringLiteral("create index %1_th on %1(th, tx, id)").arg(table));
    c.executeRaw(QStringLiteral("create index %1_havesel on %1(havesel, tx, id, qid, da)").arg(table));
}

QStringList columnsOf(Connection& c, const QString& table)
{
    QStringList names;
    auto st = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (st->step())
        names << st->column(1).toString();
    return names;
}

} // namespace

void createBankTable(Connection& c, const QString& table)
{
    requireBankName(table);
    c.executeRaw(QStringLiteral("create table %1 (%2)").arg(table, declarations(false)));
    c.executeRaw(QStringLiteral("create table %1 (%2)").arg(bodyTableName(table), declarations(true)));
    createBankIndexes(c, table);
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

namespace {

const char* const examResumeColumns[] = {
    "version",      "phase",         "banktable",        "chapterkey",        "bankname",       "banktitle",
    "chapterlabel", "chapterfilter", "historyfilter",    "chapter",           "questioncount",  "position",
    "totalseconds", "delayseconds",  "remainingseconds", "handinallowed",     "boardopen",      "limitminutes",
    "firstscore",   "elapsedtext",   "answeredcount",    "statisticspending", "correctedscore", "endedat"};
const char* const examResumeAnswerColumns[] = {"position", "id", "digest", "answer", "marked"};

// A record the program made has only the record's columns; one that lost some (a damaged file) is
// still the program's own. A column of any other name makes the table someone else's.
template <std::size_t N> bool recordColumnsOnly(const QStringList& found, const char* const (&expected)[N])
{
    for (const QString& name : found) {
        bool known = false;
        for (const char* column : expected)
            known = known || name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
        if (!known)
            return false;
    }
    return true;
}

} // namespace

QString storedTableName(Connection& c, const QString& name)
{
    return c
        .scalar(QStringLiteral("select name from sqlite_master where type = 'table' and name = ? collate nocase"),
                {name})
        .toString();
}

ExamResumeTables examResumeTables(Connection& c)
{
    ExamResumeTables found;
    const QString header = storedTableName(c, QStringLiteral("examresume"));
    const QString answers = storedTableName(c, QStringLiteral("examresumeanswer"));
    found.present = !header.isEmpty() || !answers.isEmpty();
    if (!header.isEmpty() && !recordColumnsOnly(columnsOf(c, header), examResumeColumns))
        found.foreign = header;
    else if (!answers.isEmpty() && !recordColumnsOnly(columnsOf(c, answers), examResumeAnswerColumns))
        found.foreign = answers;
    found.complete = !header.isEmpty() && !answers.isEmpty();
    return found;
}

QString foreignExamResumeTableMessage(const QString& table)
{
    return QStringLiteral("题库文件中的数据表“%1”不是本程序的考试记录（可能是同名的题库），程序没有改动它。"
                          "请在题库生成工具中给这个题库换一个名称。")
        .arg(table);
}

void createExamResumeTables(Connection& c)
{
    const ExamResumeTables found = examResumeTables(c);
    if (!found.foreign.isEmpty())
        throw StoreError(foreignExamResumeTableMessage(found.foreign));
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
    // Only the program's own record goes: a table of the same name with other columns (a bank a
    // learner called "examresume", say) is no record, and not the program's to drop.
    const QString header = storedTableName(c, QStringLiteral("examresume"));
    const QString answers = storedTableName(c, QStringLiteral("examresumeanswer"));
    if (!answers.isEmpty() && recordColumnsOnly(columnsOf(c, answers), examResumeAnswerColumns))
        c.executeRaw(QStringLiteral("drop table %1").arg(answers));
    if (!header.isEmpty() && recordColumnsOnly(columnsOf(c, header), examResumeColumns))
        c.executeRaw(QStringLiteral("drop table %1").arg(header));
}

bool isExamResumeTable(const QString& name)
{
    return name.compare(QLatin1String("examresume"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("examresumeanswer"), Qt::CaseInsensitive) == 0;
}

void createKeptScoreTable(Connection& c)
{
    c.executeRaw(QStringLiteral("create table if not exists keptscore (练习方式 text, 交卷时间 text, 考试科目 text, "
                                "章节号 text, 成绩 real, 订正 real, 题量 integer, 已答 integer, 用时 text)"));
}

bool hasKeptScoreTable(Connection& c)
{
    return !storedTableName(c, QStringLiteral("keptscore")).isEmpty();
}

bool isProgramRecordTable(const QString& name)
{
    return isExamResumeTable(name) || name.compare(QLatin1String("keptscore"), Qt::CaseInsensitive) == 0;
}

QString bodyTableName(const QString& table)
{
    return table + QStringLiteral("_body");
}

QString bodyTableOf(Connection& c, const QString& table)
{
    if (!isPlainSqlName(table))
        return QString();
    // A bank's body table begins with the key; a table of that name without it is none.
    const QString found = storedTableName(c, bodyTableName(table));
    if (found.isEmpty() || columnsOf(c, found).value(0).compare(QLatin1String("qid"), Qt::CaseInsensitive))
        return QString();
    return found;
}

QString selectQuestionRows(Connection& c, const QString& table)
{
    requireBankName(table);
    const QString body = bodyTableOf(c, table);
    if (body.isEmpty())
        return QStringLiteral("select %1 from %2 order by rowid")
            .arg(questionColumnNames().join(QStringLiteral(", ")), table);
    QStringList columns;
    for (const QuestionColumn& col : questionColumns())
        columns << (col.body ? body : table) + u'.' + QLatin1String(col.name);
    return QStringLiteral("select %1 from %2 left join %3 on %3.qid = %2.rowid order by %2.rowid")
        .arg(columns.join(QStringLiteral(", ")), table, body);
}

bool upgradeBankTable(Connection& c, const QString& table)
{
    requireBankName(table);
    if (!bodyTableOf(c, table).isEmpty())
        return false;
    const QStringList old = columnsOf(c, table);
    if (old.isEmpty())
        throw StoreError(QStringLiteral("题库表%1不存在。").arg(table));
    const QStringList known = questionColumnNames();
    for (const QString& o : old)
        if (!known.contains(o, Qt::CaseInsensitive))
            throw StoreError(QStringLiteral("题库表%1有本程序不认识的列“%2”，没有转换。").arg(table, o));
    // The columns of each new table that the old one has; a missing one takes its default.
    QStringList rowColumns, bodyColumns;
    for (const QuestionColumn& col : questionColumns())
        if (old.contains(QLatin1String(col.name), Qt::CaseInsensitive))
            (col.body ? bodyColumns : rowColumns) << QLatin1String(col.name);
    const QString moving = table + QStringLiteral("_upgrading");
    const QString body = bodyTableName(table);
    const auto copy = [&](const QString& to, const QStringList& columns) {
        const QString names = columns.join(QStringLiteral(", "));
        c.executeRaw(QStringLiteral("insert into %1 (qid%2) select rowid%2 from %3 order by rowid")
                         .arg(to, columns.isEmpty() ? QString() : QStringLiteral(", ") + names, table));
    };
    // Zeroing the old table's pages as they are freed (this engine's default) would keep a copy of
    // every one of them in memory until the transaction ends; they are enciphered, and the builder
    // gives them back to the file system right after.
    const QVariant secureDelete = c.scalar(QStringLiteral("PRAGMA secure_delete"));
    c.executeRaw(QStringLiteral("PRAGMA secure_delete=OFF"));
    const auto restore = [&] { c.executeRaw(QStringLiteral("PRAGMA secure_delete=%1").arg(secureDelete.toInt())); };
    try {
        Transaction t(c);
        c.executeRaw(QStringLiteral("create table %1 (%2)").arg(moving, declarations(false)));
        copy(moving, rowColumns);
        c.executeRaw(QStringLiteral("create table %1 (%2)").arg(body, declarations(true)));
        copy(body, bodyColumns);
        c.executeRaw(QStringLiteral("drop table %1").arg(table));
        c.executeRaw(QStringLiteral("alter table %1 rename to %2").arg(moving, table));
        createBankIndexes(c, table);
        t.commit();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

#pragma once
#include <QList>
#include <QString>

// The statements sent to test.dat, with their exact texts. Table names and keys are checked to be
// plain names (they come from the program, never from the learner) before they enter a statement.
namespace BankStatements {
QString countAll(const QString& table);      // "select  Count(*) from T"
QString countDone(const QString& table);     // ... " where selnum>1"
QString countMastered(const QString& table); // ... " where (rightnum-1)/selnum*100>50"
QString countType(const QString& table, int type, const QString& chapterFilter, const QString& historyFilter);
QString chapterList(const QString& chapterKey);          // "select zjh from zhang where tbn = 'K'"
QString countChapter(const QString& table, int chapter); // "select  Count(*) from T where th= N"
QString clearFlags(const QString& table);                // "update T set havesel=0"
QString flagType(const QString& table, int type, const QString& chapterFilter, const QString& historyFilter);
// What clearFlags followed by flagType for each of `types` leaves, in one statement that writes only
// the rows whose flag changes: "update or fail T set havesel=(case when tx in (..) C H then 1 else 0
// end) where havesel is not (the same)".
QString setSessionFlags(const QString& table, const QList<int>& types, const QString& chapterFilter,
                        const QString& historyFilter);
QString openSession(const QString& table);            // "select * from T where havesel=1  order by tx,id "
QString openPaper(const QString& table, int chapter); // "select * from T where th= N order by tx,id "
} // namespace BankStatements

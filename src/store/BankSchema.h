#pragma once
#include <QString>

class Connection;

// Table layouts of test.dat and score.dat, used by the bank builder and by tests. The columns of a
// bank table and of regid are those of Columns.h.
//
// A question bank T is kept in two tables that share the key `qid`:
// - T itself holds what the program selects, counts, flags, orders and judges by (id, da, tx, th, zh,
//   havesel, selnum, rightnum, bz). Every statement of the program except "select * from T ..." runs
//   on it as written, and its rows are small: flagging a whole bank rewrites a few megabytes;
// - T_body holds the question's texts and picture (tm, A to E, jx, zsd, pic), read only for the
//   question on the board and written only when a question is edited.
// A cursor on T (Recordset) shows the columns of both in the order of questionColumns(). Files of
// earlier builds keep every column in T alone (no T_body); they are read and written as they are.
void createBankTable(Connection& c, const QString& table);
// The name the file gives table `name` (matched in any case), or an empty string when there is none.
QString storedTableName(Connection& c, const QString& name);
void createChapterTable(Connection& c);
void createSettingsTable(Connection& c);
void createScoreTable(Connection& c);

// The record of a mock exam still in progress, kept in test.dat beside the banks so that the bank
// counters and the record commit in one transaction: one row of examresume (the exam) and one row of
// examresumeanswer per question of the paper. Made on demand, so files made before it stay as they
// are; they hold no bank.
//
// A table of either name with a column the record does not have is someone else's (a bank named so by an
// earlier builder, say): it is never written to or dropped; creating or dropping the record then
// creating the record throws StoreError with foreignExamResumeTableMessage(), dropping it leaves that
// table as it is.
struct ExamResumeTables {
    bool present = false;  // either table is in the file
    bool complete = false; // both are
    QString foreign;       // the first of them whose columns are not the record's
};
ExamResumeTables examResumeTables(Connection& c);
QString foreignExamResumeTableMessage(const QString& table);
void createExamResumeTables(Connection& c);
void dropExamResumeTables(Connection& c);
bool isExamResumeTable(const QString& name);

// Score rows waiting for score.dat (store/ScoreRecord.h): the score table's columns, one row each.
// Made on demand.
void createKeptScoreTable(Connection& c);
bool hasKeptScoreTable(Connection& c);
// The tables of test.dat that hold the program's own records rather than a bank: the resume record
// of a mock exam and the kept score rows.
bool isProgramRecordTable(const QString& name);

// "T_body" for the bank table T.
QString bodyTableName(const QString& table);
// The body table of T in this file; empty when T keeps its texts itself (the layout of earlier
// builds) or is no bank table.
QString bodyTableOf(Connection& c, const QString& table);

// "select" of the questionColumns() of every question of T in stored order, from either layout.
QString selectQuestionRows(Connection& c, const QString& table);

// Moves a bank table of the one-table layout of earlier builds into the split layout, in one
// transaction: every row keeps its values, and its rowid becomes its qid. False when T has its body
// table already. A column this program does not know is refused (nothing is moved). The old table's
// pages become free pages of the file.
bool upgradeBankTable(Connection& c, const QString& table);

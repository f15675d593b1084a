#pragma once
#include <QString>

class Connection;

// Table layouts of test.dat and score.dat, used by the bank builder and by tests. The columns of a
// bank table and of regid are those of Columns.h.
void createBankTable(Connection& c, const QString& table);
void createChapterTable(Connection& c);
void createSettingsTable(Connection& c);
void createScoreTable(Connection& c);

// The record of a mock exam still in progress, kept in test.dat beside the banks so that the bank
// counters and the record commit in one transaction: one row of examresume (the exam) and one row of
// examresumeanswer per question of the paper. Made on demand, so files made before it stay as they
// are; they hold no bank.
void createExamResumeTables(Connection& c);
void dropExamResumeTables(Connection& c);
bool isExamResumeTable(const QString& name);

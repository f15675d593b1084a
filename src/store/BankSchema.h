#pragma once
#include <QString>

class Connection;

// Table layouts of test.dat and score.dat, used by the bank builder and by tests.
// Bank table columns in position order: id, tm, A, B, C, D, E, da, jx, zsd, pic, tx, th, zh,
// havesel, selnum, rightnum, bz.
void createBankTable(Connection& c, const QString& table);
void createChapterTable(Connection& c);
void createSettingsTable(Connection& c);
void createScoreTable(Connection& c);

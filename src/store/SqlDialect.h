#pragma once
#include <QString>

// The program's statements are written in the Jet dialect. This turns one into SQLite's:
// `/` divides as real numbers and the literals true/false become 1/0. Names already match
// without regard to case in SQLite. Quoted strings are left untouched.
QString toSqliteDialect(const QString& jetSql);

// True when `name` is a plain table or column name that may be pasted into a statement.
bool isPlainSqlName(const QString& name);
// The one check before a bank's table or chapter key enters a statement: `name` when it is a plain
// name, else StoreError "题库表名不合法：name". The names come from the program, never from the learner.
const QString& checkedBankName(const QString& name);

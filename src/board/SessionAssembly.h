#pragma once
#include <QString>

struct AppContext;

// Flags the chosen questions (havesel), opens the session cursor over them ordered by type and id,
// fills the answer key and empties the given answers. Uses BankTable, ChapterFilter, HistoryFilter
// and ExamComposition (ctx.settings.composition). Returns the board to show: "Formlxdt" when the
// session holds calculation or comprehensive questions, else "Formlxty"; the cursor is on the first
// record. Throws StoreError.
QString AssemblePracticeSession(AppContext& ctx);

// Reopens the session over the rows still flagged (not yet answered right at a first judgement),
// refills the key, empties the answers and keeps QuestionCount of the first pass. Returns the board
// to show, as above; the cursor is on the first record.
QString StartRedoPass(AppContext& ctx);

// AnswerKey(absolute position) = da of the current record.
void LoadAnswerKey(AppContext& ctx);

// Both arrays 1..n, empty, and the key filled from every record; leaves the cursor on the first record.
void FillAnswerArrays(AppContext& ctx);

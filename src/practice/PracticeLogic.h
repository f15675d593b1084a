#pragma once
#include "board/AnswerText.h"
#include "board/BankWrites.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

struct AppContext;

// Judging, counting, timing and texts of the practice boards. No widgets here: the boards only show
// what these functions decide.

// Whole-number percentage of first judgements that were right: right / attempts, then times 100, in
// double and truncated (29 of 50 gives 57, 2 of 3 gives 66). No attempts gives 0.
int FirstRightRate(int right, int attempts);
QString FirstRightRateText(int rate); // "首正率：66%"

// "已用时间 H:MM:SS", the clock line of the boards.
QString ClockText(int elapsedSeconds);

// The kind word of the header line. The plain board writes the comprehensive type with a leading blank.
QString kindWord(int tx, bool browserBoard);
// The seconds typed into a delay box ("自动翻页"/"多选判断") as milliseconds. A text that is not a
// number, or a number outside 1 to 65 seconds, gives nothing: no timer may be armed from it.
std::optional<int> delayMilliseconds(const QString& text);

// The statistics of a question's first judgement in a pass: FirstRightCount (if right),
// FirstAttemptCount, then selnum + 1, rightnum + 1 (if right) and havesel := 0 (if right) of the
// current record, written at once together with every count still pending (WriteCounts), in one
// transaction; then AnsweredCount. The counters move even when the write fails, so the session's score
// still reflects what the learner did; the judgement then stays pending and false comes back with
// `error`.
bool RecordPracticeResult(AppContext& ctx, bool right, QString* error = nullptr);

// What the end of a practice session tells the learner, empty when all went well: whether the score
// row was stored (else `scoreError`, and whether it is kept for the next start), and how many of the
// session's `judged` first judgements could not be written in the end (`unsavedError` their last
// reason). Nothing is called saved that is not.
QString PracticeEndMessage(bool scoreStored, const QString& scoreError, int judged, int unsaved,
                           const QString& unsavedError, bool scoreKept = false);

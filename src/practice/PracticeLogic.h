#pragma once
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

struct ClockParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
ClockParts clockParts(int elapsedSeconds);
// "H:MM:SS" with the hours unpadded (0:05:09, 1:02:05).
QString ElapsedText(int elapsedSeconds);
// "已用时间 H:MM:SS", the clock line of the boards.
QString ClockText(int elapsedSeconds);

// Multi-answer questions (tick boxes and "确定"): types 2, 5 and 6, and anything above 3.
bool isMultiAnswerType(int tx);
// The kind word of the header line. The plain board writes the comprehensive type with a leading blank.
QString kindWord(int tx, bool browserBoard);
// " (试题号127，已做2次，做对1次)" from the stored counters (both stored as count + 1).
QString historySuffix(qint64 id, int selnum, int rightnum);
// BankTitle + "——共" + n + "题  " + BrandLine.
QString boardCaption(const QString& bankTitle, int questionCount, const QString& brandLine);

// "  【正确答案：" + letters + "】 ". The digits 2 to 5 append B to E; the digit 1 starts the letters
// afresh with A; anything else adds nothing.
QString CorrectAnswerLine(const QString& key);
// The answer line, then, when the stored analysis is not empty, the deciphered analysis and the
// knowledge point with nothing between them. A stored analysis that cannot be deciphered shows as
// empty, the knowledge point still follows.
QString AnalysisText(const QString& key, const QString& storedAnalysis, const QString& shownAnalysis,
                     const QString& knowledgePoint);
// The same for the session's current record at CurrentPosition. Throws StoreError.
QString AnalysisText(const AppContext& ctx);

// How an option text is shaded.
enum class OptionShade {
    Keep,   // unchanged
    Normal, // TBcolor
    Ticked, // YXcolor: ticked, not yet judged
    Right,  // DDcolor: chosen and right, or chosen and part of the key
    Wrong   // DCcolor: chosen and wrong
};

// The answer made of the ticked boxes (ascending digits) and the shade of every option: a ticked box
// is Right when its digit is in the key, else Wrong; an unticked one keeps its shade.
struct MultiAnswer {
    QString answer;
    std::array<OptionShade, 5> shades{OptionShade::Keep, OptionShade::Keep, OptionShade::Keep, OptionShade::Keep,
                                      OptionShade::Keep};
};
MultiAnswer collectMultiAnswer(const std::array<bool, 5>& ticked, const QString& key);
// Which boxes an earlier multi answer ticks (digit k+1 ticks box k).
std::array<bool, 5> ticksOf(const QString& answer);

// The digit text of option k (0..4): "1" to "5".
QString optionDigit(int k);
// The option index of a one-digit answer, or nothing.
std::optional<int> optionOf(const QString& answer);

// The seconds typed into a delay box ("自动翻页"/"多选判断") as milliseconds. A text that is not a
// number, or a number outside 1 to 65 seconds, gives nothing: no timer may be armed from it.
std::optional<int> delayMilliseconds(const QString& text);

// A first judgement whose statistics could not be written to the bank yet (the file was locked, say).
// Kept, and written again before the next write and at the end of the session: no judgement shown
// on the board is lost without a word.
struct UnsavedJudgement {
    qint64 rowid = 0; // of the question in BankTable
    bool right = false;
};
using UnsavedJudgements = QVector<UnsavedJudgement>;

// The statistics of a question's first judgement in a pass: FirstRightCount (if right),
// FirstAttemptCount, then selnum + 1, rightnum + 1 (if right) and havesel := 0 (if right) of the
// current record, written at once together with every judgement in `unsaved`, in one transaction;
// then AnsweredCount. The counters move even when the write fails, so the session's score still
// reflects what the learner did; the judgement then joins `unsaved` and false comes back with `error`.
bool RecordPracticeResult(AppContext& ctx, bool right, UnsavedJudgements& unsaved, QString* error = nullptr);

// Writes the judgements in `unsaved` again, in one transaction. True when none is left.
bool WriteUnsavedJudgements(AppContext& ctx, UnsavedJudgements& unsaved, QString* error = nullptr);

// What the end of a practice session tells the learner, empty when all went well: whether the score
// row was stored (else `scoreError`), and how many of the session's `judged` first judgements could
// not be written in the end (`unsavedError` their last reason). Nothing is called saved that is not.
QString PracticeEndMessage(bool scoreStored, const QString& scoreError, int judged, int unsaved,
                           const QString& unsavedError);

// Stores the learner's mark on the current record at once. False (with `error`) when it failed.
bool WriteQuestionMark(AppContext& ctx, bool marked, QString* error = nullptr);

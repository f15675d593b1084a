#pragma once
#include <QString>

struct AppContext;
struct ExamPoints;

// The fixed conditions of "全真模式": 150 minutes, and 1, 2, 1, 2, 2 points for a right answer of
// type 1, 2, 3, 5, 6.
constexpr int ExamModeTimeLimit = 150;
ExamPoints examModePoints();

enum class ExamPaperResult {
    Ready,      // the paper is open on its first record with its key; the exam board may show it
    NoQuestions // "题目数量不能为零！": nothing of the session state was touched
};

// "全真模式" once a paper (chapter) is chosen: sets ExamTimeLimit, ExamPoints, SessionMode and
// BankTitle (= `sessionTitle`), opens the whole chapter as the SessionPaper with
// "select * from T where th= k order by tx,id ", fills the answer key, empties the answers and sets
// QuestionCount and SessionQuestionTotal. ExamComposition is counted from the paper's own types, so
// that the five counts always describe the paper's type blocks, which marking scores by; the history
// filter and the type boxes of smart selection play no part. Throws StoreError.
ExamPaperResult AssembleExamPaper(AppContext& ctx, int chapter, const QString& sessionTitle);

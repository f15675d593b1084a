#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

struct AppContext;
struct ExamComposition;
struct ExamPoints;

// Marking of a mock exam, the answer sheet and the end of the exam. No widgets: the exam board, the
// answer sheet window and the tests call these. Answer arrays are indexed 1..n as the session holds
// them (entry 0 unused).

// Right when answered and equal to the key text; an unanswered question is never right.
bool isRightAnswer(const QString& given, const QString& key);

// The score by sections: positions 1..MNdaixt score DFdaixt each when right, the next MNduoxt
// positions DFduoxt, and so on through the five types; positions beyond the five sections score
// nothing, and so do wrong and unanswered questions.
float PointsScore(const ExamComposition& composition, const ExamPoints& points, const QVector<QString>& key,
                  const QVector<QString>& given);
// The same for the session (ExamComposition, ExamPoints, AnswerKey, GivenAnswers).
float PointsScore(const AppContext& ctx);

// Raises the bank counters of the paper's answered questions from `answers`: selnum + 1 for each,
// rightnum + 1 for each right one, all in one transaction: when any write fails nothing is raised
// (and the paper shows what the bank holds). The paper is left on its first record. False with
// `error` when the counters could not be written.
bool SaveExamStatistics(AppContext& ctx, const QVector<QString>& answers, QString* error = nullptr);

struct HandInResult {
    bool markedNow = false;      // this was the first hand-in of the exam
    bool statisticsSaved = true; // the bank holds the counters of the first hand-in
    QString error;               // why they could not be written, when not
};
// What every hand-in asks of marking (the board has recorded the current answer). The first one fixes
// ElapsedText, FirstScore and AnsweredCount and raises the bank counters once (ExamMarked); later ones
// change nothing, except that counters which could not be written before are tried again, with the
// answers as they stood at the first hand-in.
HandInResult MarkAtHandIn(AppContext& ctx, int elapsedSeconds);

// The answer sheet: "1√", "2×", … for positions 1..count, and how many are right.
struct AnswerSheet {
    QStringList items;
    int right = 0;
};
AnswerSheet BuildAnswerSheet(const QVector<QString>& key, const QVector<QString>& given, int count);
AnswerSheet BuildAnswerSheet(const AppContext& ctx);

// The score stored as 订正 when the exam ends: 100 when every question is right (`rightCount` as
// the sheet counted), else the points of the answers as they now stand.
float CorrectedScoreAtEnd(const AppContext& ctx, int rightCount);

struct FinishResult {
    bool rowStored = false;
    QString rowError;
    bool rowKept = false; // the row could not be stored: it is kept and stored at the next start
    bool statisticsSaved = true;
    QString statisticsError;
};
// Ends the exam: tries once more to raise counters still pending, stores the score row
// (CorrectedScore must be set) and removes the resume record, closes the paper and the bank, then
// clears ExamMarked and FirstScore. The caller shows the main board.
FinishResult FinishExam(AppContext& ctx);

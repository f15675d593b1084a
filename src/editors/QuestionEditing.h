#pragma once
#include <QString>
#include <array>
#include <optional>

struct AppContext;

// The question editor without its window: reading the session's current question for it, composing
// and checking the answer, the chapter box's digits, and writing the edited question back.

// The question as the editor shows and edits it.
struct EditorQuestion {
    int position = 0;               // 1-based place in the session
    int type = 0;                   // tx, shown and written back unchanged
    QString questionText;           // tm deciphered (shown, not edited)
    std::array<QString, 5> options; // A to E as stored; E empty when it is empty or null
    QString chapter;                // zh
    QString answer;                 // the right answer; empty while none is chosen
    QString analysis;               // jx deciphered
};

// Reads the current record of the session. A stored answer that the type cannot hold (a digit
// outside 1 to 5, several digits for a one-answer type) shows as no answer: the learner chooses one.
// Throws StoreError when the session stands on no record.
EditorQuestion ReadEditorQuestion(const AppContext& ctx);

// Which answer controls a stored answer sets: box k (or button k) for the digit k + 1; none for an
// answer the type cannot hold (several digits for a one-answer type). Types 2, 5 and 6 (and any above
// 3) take several answers on tick boxes (isMultiAnswerType), 1 and 3 one on buttons.
std::array<bool, 5> answerMarks(const QString& answer, int tx);
// A right answer the type can hold: one digit 1 to 5, or for several answers one or more of them
// in ascending order.
bool isStorableAnswer(const QString& answer, int tx);

inline const QString incompleteQuestionMessage = QStringLiteral("题目和ABCD选项请填写完整！");
inline const QString noAnswerMessage = QStringLiteral("请选择正确答案！");
// An answer the practice and exam boards could never take: they show no option E without its text,
// and only A and B (正确, 错误) for a true/false question.
inline const QString answerWithoutOptionEMessage =
    QStringLiteral("正确答案中有E，但E选项没有内容：请填写E选项，或另选正确答案！");
inline const QString trueFalseAnswerMessage = QStringLiteral("判断题的正确答案只能是A（正确）或B（错误）！");
// Why "保存后返回" must not save yet, or nothing when it may.
std::optional<QString> EditorRefusal(const EditorQuestion& q);

// The chapter box takes digits only: what a typed or pasted text leaves.
QString chapterDigits(const QString& text);

// Writes the edited question into the session's current record with one bound UPDATE: tm enciphered
// afresh, A to E as typed, zh, tx, da, jx enciphered, and both counters back to 1. havesel, bz, th, id
// and pic are not touched. The row holds either the whole new question or the whole old one.
// Throws DrillError (a StoreError from the store, or an answer, chapter or analysis that cannot be
// stored, with a message that says which).
void SaveEditedQuestion(AppContext& ctx, const EditorQuestion& q);

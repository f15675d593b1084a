#pragma once
#include "board/AnswerText.h"

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

struct AppContext;
struct SessionState;
class Recordset;

// The question model every answer board works on, without widgets: the paper's current record read
// into a plain value, moving through the paper, and recording the learner's answer.

// How a question's options are offered: option buttons (single choice), tick boxes (the
// multiple-answer types 2, 5, 6 and any other code) or the two fixed options 正确 / 错误 (type 3).
enum class OptionKind { Single, Multi, TrueFalse };
OptionKind optionKindOf(int tx);

// The current record of the paper as the boards show it.
struct CurrentQuestion {
    int position = 0; // 1-based place in the paper: CurrentPosition while it is shown
    int tx = 0;
    qint64 id = 0;
    int selnum = 1; // stored as attempts + 1
    int rightnum = 1;
    bool marked = false;            // bz; null counts as not marked
    QString text;                   // tm, deciphered
    std::array<QString, 5> options; // A to E as stored; null reads as empty
    bool hasE = false;              // E is neither null nor empty: a fifth option is offered
    QString key;                    // AnswerKey(position)
    QString given;                  // GivenAnswers(position) when it was read
    QString storedAnalysis;         // jx as stored; empty means no analysis
    QString analysis;               // jx, deciphered
    QString knowledgePoint;         // zsd
    QVariant picture;               // pic: null, or its bytes

    OptionKind kind() const { return optionKindOf(tx); }
    // "12、" followed by the question text, as the question label shows it.
    QString numberedText() const;
    // The caption of option k (0..4): "A、" + A and so on; true/false "A、正确", "B、错误".
    QString optionCaption(int k) const;
    // " (试题号127，已做2次，做对1次)".
    QString history() const { return historySuffix(id, selnum, rightnum); }
    // The answer line with the analysis and the knowledge point, as the analysis label shows it.
    QString analysisText() const { return AnalysisText(key, storedAnalysis, analysis, knowledgePoint); }
};

// Reads the paper's current record. Nothing when no paper is open or it stands before its first or
// after its last record. Throws StoreError when the record cannot be read.
std::optional<CurrentQuestion> ReadCurrentQuestion(const AppContext& ctx);

enum class PaperMove { First, Previous, Next, Last };
// Moves the paper. "Previous" on the first record stays there. "Next" on the last record goes past it
// (the practice board's end of a pass) unless `stayOnLast`, when it stays on the last record as the
// exam board's "下一题" does. True when the paper stands on a record afterwards. Throws StoreError.
bool MovePaper(Recordset& paper, PaperMove move, bool stayOnLast);

// The answer a board's choice stands for: the digits of the ticked boxes in ascending order for a
// question with tick boxes, else the digit of the selected option, or the empty text.
QString ChosenAnswer(OptionKind kind, const std::array<bool, 5>& ticked, std::optional<int> selected);

// Stores `answer` as the learner's answer at `position` of the paper (GivenAnswers), overwriting
// what was there, also with the empty text. Returns whether an answer was there before. A position
// outside the paper changes nothing.
bool RecordGivenAnswer(SessionState& session, int position, const QString& answer);

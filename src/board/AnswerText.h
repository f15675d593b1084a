#pragma once
#include <QString>
#include <array>
#include <optional>

// The texts and answer encodings every board shows. An answer is a text of option digits: "1" to "5"
// stand for A to E; a multi answer holds its digits in ascending order ("134" for A, C and D).

// " (试题号127，已做2次，做对1次)" from the stored counters (both stored as count + 1).
QString historySuffix(qint64 id, int selnum, int rightnum);
// BankTitle + "——共" + n + "题  " + BrandLine.
QString boardCaption(const QString& bankTitle, int questionCount, const QString& brandLine);

// "  【正确答案：" + letters + "】 ". The digits 2 to 5 append B to E; the digit 1 starts the letters
// afresh with A; anything else adds nothing. A key that gives no letter says so in their place.
QString CorrectAnswerLine(const QString& key);
// The answer line, then, when the stored analysis is not empty, the deciphered analysis and the
// knowledge point with nothing between them. A stored analysis that cannot be deciphered shows as
// empty, the knowledge point still follows.
QString AnalysisText(const QString& key, const QString& storedAnalysis, const QString& shownAnalysis,
                     const QString& knowledgePoint);

// How an option text is shaded.
enum class OptionShade {
    Keep,   // unchanged
    Normal, // TBcolor
    Ticked, // YXcolor: ticked, not yet judged
    Right,  // DDcolor: chosen and right, part of the key, or the key shown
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
// The answer of the ticked boxes: their digits in ascending order; empty when none is ticked.
QString answerDigits(const std::array<bool, 5>& ticked);
// An answer text: the digits 1 to 5 of the chosen options in ascending order, or the empty text.
bool isAnswerText(const QString& answer);

// The digit text of option k (0..4): "1" to "5".
QString optionDigit(int k);
// The option index of a one-digit answer, or nothing.
std::optional<int> optionOf(const QString& answer);

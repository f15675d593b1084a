#pragma once
#include "board/AppContext.h"

#include <array>

class Recordset;

// The colour scheme editor without its window: the two built-in schemes, the previews as values, and
// writing a scheme into the settings record.

// "默认1黑底" (1) and "默认2白底" (2).
BoardColours BuiltInScheme(int number);

// The elements of the mock-up a click chooses a colour for.
enum class ColourElement {
    PromptText,   // Label11 "提示文字颜色"
    RateText,     // Label12 "首正率 文字颜色"
    QuestionBack, // Label5 "1、题目背景颜色"
    QuestionText, // Label8 "1、题目文字颜色"
    OptionBack,   // Label1 "A、末选背景颜色"
    OptionText,   // Label7 "A、选项文字颜色"
    RightBack,    // Label2 "B、答对背景颜色"
    WrongBack,    // Label3 "C、答错背景颜色"
    ChosenBack,   // Label4 "D、选中背景颜色"
    AnalysisText, // Label9 "解析 文字颜色"
    WindowBack    // Label6 "底色->" and the bare window
};

// The colours of the editor's previews: the scheme being edited lives here until it is saved.
// Index i of the arrays is Label<i> (0 and 10 unused); colours in the Windows layout.
struct ColourPreviews {
    static constexpr int labels = 13;
    std::array<qint32, labels> back{};
    std::array<qint32, labels> text{};
    qint32 window = 0;

    // The design look: grey window, light previews, black texts and white texts on the window.
    ColourPreviews();
    // Fills the previews from a scheme as the editor's load does.
    void load(const BoardColours& c);
    // A built-in scheme: as the load, and the question background's text takes the question colour.
    // The texts of the four lower option rows keep their colour.
    void loadScheme(const BoardColours& c);
    // The chosen colour applied to the element and to the previews that share its role.
    void pick(ColourElement element, qint32 colour);
    // The element's present colour, which the colour dialog shows first.
    qint32 colourOf(ColourElement element) const;
    // The scheme the previews show, as "保存" stores it.
    BoardColours scheme() const;
};

// Writes the eleven colours into the columns of the same names of the current row of a cursor on
// regid, with one bound UPDATE: the row holds either all eleven new colours or all its old ones.
// Throws StoreError.
void SaveColourScheme(Recordset& regid, const BoardColours& c);

#pragma once
#include "board/QuestionModel.h"

#include <array>
#include <optional>

class ClickLabel;
class QCheckBox;
class QRadioButton;
class QWidget;
struct BoardColours;

// The five option rows of an answer board: the option button Option1(k), the tick box Check1(k) in
// the same place and the clickable option text Label3(k), k = 0..4 for A to E. The rows are made on
// the board at their design places; a question lays them out for its kind; choices and shades are set
// here and nowhere else.
class OptionRows {
  public:
    struct Geometry {
        int boxLeft = 0;   // twips
        int labelLeft = 0; // twips
        int labelWidth = 0;
        std::array<int, 5> tops{}; // twips
    };
    OptionRows(QWidget* board, const Geometry& geometry);

    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    std::array<ClickLabel*, 5> Label3{};

    // Shows the rows the question offers with its captions, every choice cleared and every shown
    // option text in the normal shade: option buttons A to D (E when the question has it) for single
    // choice, tick boxes for the multiple-answer kinds, A、正确 and B、错误 for true/false.
    void layOut(const CurrentQuestion& question, const BoardColours& colours);

    // Selects Option1(k) and clears the other buttons (nothing selected for k outside 0..4).
    void select(std::optional<int> k);
    std::optional<int> selected() const;
    void setTicked(int k, bool ticked);
    std::array<bool, 5> ticked() const;
    // Whether option k is on the board for the shown question.
    bool offered(int k) const;

    void shade(int k, OptionShade shade, const BoardColours& colours);
    void shadeAll(OptionShade shade, const BoardColours& colours);
};

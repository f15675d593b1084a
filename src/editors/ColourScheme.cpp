#include "editors/ColourScheme.h"
#include "store/Recordset.h"

namespace {

constexpr qint32 rgb(int r, int g, int b)
{
    return qint32(r | (g << 8) | (b << 16));
}

} // namespace

BoardColours BuiltInScheme(int number)
{
    if (number == 2)
        return {15724527, 65280, 16744703, 16777152, 12384766, 16777215, 5197647, 5197647, 8388672, 16711680, 4227327};
    return {16761087, 65280, 255, 16777152, 16761024, 8421504, 5197647, 5197647, 16777215, 65280, 8454143};
}

ColourPreviews::ColourPreviews()
{
    window = rgb(128, 128, 128);
    back.fill(window);
    back[5] = back[8] = rgb(192, 192, 255);
    for (int i : {1, 2, 3, 4, 7})
        back[i] = rgb(224, 224, 224);
    text.fill(0);
    for (int i : {6, 9, 11, 12})
        text[i] = rgb(255, 255, 255);
}

void ColourPreviews::load(const BoardColours& c)
{
    back[1] = back[7] = c.TBcolor;
    back[2] = c.DDcolor;
    back[3] = c.DCcolor;
    back[4] = c.YXcolor;
    back[5] = back[8] = c.TMcolor;
    text[7] = c.ColorXz;
    text[8] = c.ColorTz;
    text[9] = c.ColorJz;
    text[11] = c.ColorDz;
    text[12] = c.ColorSz;
    window = c.FMcolor;
}

void ColourPreviews::loadScheme(const BoardColours& c)
{
    load(c);
    text[5] = c.ColorTz;
}

void ColourPreviews::pick(ColourElement element, qint32 colour)
{
    switch (element) {
    case ColourElement::PromptText:
        text[11] = colour;
        return;
    case ColourElement::RateText:
        text[12] = colour;
        return;
    case ColourElement::QuestionBack:
        back[5] = back[8] = colour;
        return;
    case ColourElement::QuestionText:
        text[8] = text[5] = colour;
        return;
    case ColourElement::OptionBack:
        back[1] = back[7] = colour;
        return;
    case ColourElement::OptionText:
        for (int i : {7, 1, 2, 3, 4})
            text[i] = colour;
        return;
    case ColourElement::RightBack:
        back[2] = colour;
        return;
    case ColourElement::WrongBack:
        back[3] = colour;
        return;
    case ColourElement::ChosenBack:
        back[4] = colour;
        return;
    case ColourElement::AnalysisText:
        text[9] = colour;
        return;
    case ColourElement::WindowBack:
        window = colour;
        return;
    }
}

qint32 ColourPreviews::colourOf(ColourElement element) const
{
    switch (element) {
    case ColourElement::PromptText:
        return text[11];
    case ColourElement::RateText:
        return text[12];
    case ColourElement::QuestionBack:
        return back[5];
    case ColourElement::QuestionText:
        return text[8];
    case ColourElement::OptionBack:
        return back[1];
    case ColourElement::OptionText:
        return text[7];
    case ColourElement::RightBack:
        return back[2];
    case ColourElement::WrongBack:
        return back[3];
    case ColourElement::ChosenBack:
        return back[4];
    case ColourElement::AnalysisText:
        return text[9];
    case ColourElement::WindowBack:
        return window;
    }
    return 0;
}

BoardColours ColourPreviews::scheme() const
{
    BoardColours c;
    c.TBcolor = back[1];
    c.DDcolor = back[2];
    c.DCcolor = back[3];
    c.YXcolor = back[4];
    c.TMcolor = back[5];
    c.FMcolor = window;
    c.ColorTz = text[8];
    c.ColorXz = text[7];
    c.ColorJz = text[9];
    c.ColorDz = text[11];
    c.ColorSz = text[12];
    return c;
}

void SaveColourScheme(Recordset& regid, const BoardColours& c)
{
    const std::pair<const char*, qint32> columns[] = {
        {"TBcolor", c.TBcolor}, {"DDcolor", c.DDcolor}, {"DCcolor", c.DCcolor}, {"YXcolor", c.YXcolor},
        {"TMcolor", c.TMcolor}, {"FMcolor", c.FMcolor}, {"ColorTz", c.ColorTz}, {"ColorXz", c.ColorXz},
        {"ColorJz", c.ColorJz}, {"ColorDz", c.ColorDz}, {"ColorSz", c.ColorSz},
    };
    regid.cancelUpdate();
    try {
        for (const auto& [name, colour] : columns)
            regid.setField(QLatin1String(name), colour);
        regid.update();
    } catch (...) {
        regid.cancelUpdate();
        throw;
    }
}

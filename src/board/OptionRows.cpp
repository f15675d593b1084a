#include "board/OptionRows.h"
#include "board/AppContext.h"
#include "board/ReadingLabel.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {
constexpr int rowHeight = 555;
constexpr int boxSize = 255;
} // namespace

OptionRows::OptionRows(QWidget* board, const Geometry& g)
{
    const QFont text12 = designFont(QStringLiteral("宋体"), 12);
    for (int k = 0; k < 5; ++k) {
        const size_t i = size_t(k);
        const int top = g.tops[i];
        const QString tip = QStringLiteral("按 %1 或 %2 选择").arg(k + 1).arg(QChar(u'A' + k));
        Option1[i] = new QRadioButton(board);
        setDesignName(Option1[i], QStringLiteral("Option1"), k);
        Option1[i]->setGeometry(twipsRect(g.boxLeft, top, boxSize, boxSize));
        // The board keeps one option selected itself; the buttons do not group on their own.
        Option1[i]->setAutoExclusive(false);
        Option1[i]->setToolTip(tip);
        // Until a question gives the rows their texts, each is named by its letter.
        Option1[i]->setAccessibleName(QStringLiteral("选项%1").arg(QChar(u'A' + k)));
        Check1[i] = new QCheckBox(board);
        setDesignName(Check1[i], QStringLiteral("Check1"), k);
        Check1[i]->setGeometry(twipsRect(g.boxLeft, top, boxSize, boxSize));
        Check1[i]->setToolTip(tip);
        Check1[i]->setAccessibleName(Option1[i]->accessibleName());
        Check1[i]->hide();
        auto* label = new ReadingLabel(board);
        Label3[i] = label;
        setDesignName(label, QStringLiteral("Label3"), k);
        label->setGeometry(twipsRect(g.labelLeft, top, g.labelWidth, rowHeight));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(text12);
        label->setToolTip(tip);
        label->setCursor(Qt::PointingHandCursor);
    }
}

void OptionRows::layOut(const CurrentQuestion& q, const BoardColours& colours)
{
    const OptionKind kind = q.kind();
    select(std::nullopt);
    for (int k = 0; k < 5; ++k)
        setTicked(k, false);
    if (kind == OptionKind::TrueFalse) {
        for (int k = 0; k < 5; ++k) {
            const size_t i = size_t(k);
            const bool shown = k < 2;
            Option1[i]->setVisible(shown);
            Check1[i]->hide();
            Label3[i]->setVisible(shown);
        }
        shade(0, OptionShade::Normal, colours);
        shade(1, OptionShade::Normal, colours);
    } else {
        const bool multi = kind == OptionKind::Multi;
        for (int k = 0; k < 5; ++k) {
            const size_t i = size_t(k);
            const bool shown = k < 4 || q.hasE;
            Option1[i]->setVisible(!multi && shown);
            Check1[i]->setVisible(multi && shown);
            Label3[i]->setVisible(shown);
        }
        shadeAll(OptionShade::Normal, colours);
    }
    for (int k = 0; k < 5; ++k) {
        if (!offered(k))
            continue;
        const size_t i = size_t(k);
        Label3[i]->setText(q.optionCaption(k));
        // The buttons carry no text of their own: a screen reader names each by its letter and text.
        Option1[i]->setAccessibleName(Label3[i]->text());
        Check1[i]->setAccessibleName(Label3[i]->text());
    }
}

void OptionRows::select(std::optional<int> k)
{
    for (int j = 0; j < 5; ++j)
        Option1[size_t(j)]->setChecked(k && *k == j);
}

std::optional<int> OptionRows::selected() const
{
    for (int k = 0; k < 5; ++k)
        if (Option1[size_t(k)]->isChecked())
            return k;
    return std::nullopt;
}

void OptionRows::setTicked(int k, bool ticked)
{
    if (k >= 0 && k < 5)
        Check1[size_t(k)]->setChecked(ticked);
}

std::array<bool, 5> OptionRows::ticked() const
{
    std::array<bool, 5> t{};
    for (size_t i = 0; i < 5; ++i)
        t[i] = Check1[i]->isChecked();
    return t;
}

bool OptionRows::offered(int k) const
{
    return k >= 0 && k < 5 && !Label3[size_t(k)]->isHidden();
}

void OptionRows::shade(int k, OptionShade shade, const BoardColours& c)
{
    if (k < 0 || k >= 5)
        return;
    QWidget* label = Label3[size_t(k)];
    switch (shade) {
    case OptionShade::Keep:
        return;
    case OptionShade::Normal:
        setBackColour(label, c.TBcolor);
        return;
    case OptionShade::Ticked:
        setBackColour(label, c.YXcolor);
        return;
    case OptionShade::Right:
        setBackColour(label, c.DDcolor);
        return;
    case OptionShade::Wrong:
        setBackColour(label, c.DCcolor);
        return;
    }
}

void OptionRows::shadeAll(OptionShade s, const BoardColours& c)
{
    for (int k = 0; k < 5; ++k)
        shade(k, s, c);
}

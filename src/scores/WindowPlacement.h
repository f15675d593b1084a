#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a companion window goes beside the window that opened it, both as frame rectangles on the
// screen's available area.
struct PairPlacement {
    QPoint anchor; // the opening window's new top left (unchanged unless it had to make room)
    QPoint window; // the companion's top left
    bool operator==(const PairPlacement&) const = default;
};

// To the right of the anchor when there is room, else to its left; when neither side has room but
// the two fit side by side, the anchor moves over just as far as needed and the companion goes to its
// right; on a screen narrower than both, the companion keeps to the screen's right edge, over part of
// the anchor. The companion's top is the anchor's top, kept on the screen.
PairPlacement placeBeside(const QRect& anchor, const QSize& size, const QRect& screen, int gap = 8);

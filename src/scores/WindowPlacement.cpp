#include "scores/WindowPlacement.h"

#include <algorithm>

PairPlacement placeBeside(const QRect& anchor, const QSize& size, const QRect& screen, int gap)
{
    PairPlacement p{anchor.topLeft(), {}};
    const int top = std::clamp(anchor.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    const int screenRight = screen.right() + 1;
    int left;
    if (anchor.right() + 1 + gap + size.width() <= screenRight) {
        left = anchor.right() + 1 + gap;
    } else if (anchor.left() - gap - size.width() >= screen.left()) {
        left = anchor.left() - gap - size.width();
    } else if (anchor.width() + gap + size.width() <= screen.width()) {
        left = screenRight - size.width();
        p.anchor.setX(left - gap - anchor.width());
    } else {
        left = std::max(screen.left(), screenRight - size.width());
    }
    p.window = QPoint(left, top);
    return p;
}

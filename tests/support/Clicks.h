#pragma once
#include <QPoint>
#include <QWidget>
#include <QtTest>
#include <algorithm>

// A left click as a learner makes it: a few pixels inside the control's top-left corner, where a
// button's face, an option's circle or box and a label's first characters are; on a control lower
// than eight pixels, on its middle line.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, qMin(4, w->height() / 2)));
}

// How many of the controls (an option row, the labels of a row) are visible.
template <typename Controls> int visibleCount(const Controls& controls)
{
    return int(
        std::count_if(std::begin(controls), std::end(controls), [](const QWidget* w) { return w->isVisible(); }));
}

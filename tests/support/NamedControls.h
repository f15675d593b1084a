#pragma once
#include "board/AnswerBoard.h"
#include "platform/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QtTest>

// What a screen reader and a test driver see of a control: its accessible name.
inline QString accessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// The part of a compound control (the text line of a combo box, the scroll bars and viewport of a
// list) that a screen reader reaches through the control itself. The controls inside a scroll area
// (a list of buttons) are controls of their own.
inline bool partOfAControl(QWidget* w, QWidget* window)
{
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
            qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p))
            return true;
    return qobject_cast<QScrollBar*>(w) != nullptr;
}

// Every control of `window` a learner can use, by its kind or because it takes the focus, has an
// accessible name: a button or a box with a caption is named by its caption, an option button of an
// answer board by its letter and text.
inline QStringList unnamedControls(QWidget* window)
{
    QStringList problems;
    const auto where = [&](QWidget* w) {
        return window->objectName() + QLatin1Char('/') + w->objectName() + QLatin1Char(' ') +
               QLatin1String(w->metaObject()->className());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A scroll area holding other controls is their frame, not a control.
        if (partOfAControl(w, window) || qobject_cast<QScrollArea*>(w))
            continue;
        const bool usable = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) ||
                            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                            qobject_cast<ClickLabel*>(w) || (w->focusPolicy() & Qt::TabFocus);
        if (!usable)
            continue;
        // A label that shows nothing now (an option the question does not have, the analysis before a
        // judgement) has nothing to read or click.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull())
            continue;
        const QString name = accessibleName(w);
        if (name.trimmed().isEmpty()) {
            problems << where(w) + QStringLiteral(": no name");
            continue;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && !b->text().isEmpty() && name != QString(b->text()).remove(u'&'))
            problems << where(w) + QStringLiteral(": named \"%1\", caption \"%2\"").arg(name, b->text());
    }
    if (auto* board = qobject_cast<AnswerBoard*>(window)) {
        for (size_t k = 0; k < 5; ++k) {
            if (board->Label3[k]->isHidden())
                continue;
            for (QWidget* box : {static_cast<QWidget*>(board->Option1[k]), static_cast<QWidget*>(board->Check1[k])})
                if (accessibleName(box) != board->Label3[k]->text())
                    problems << where(box) + QStringLiteral(": named \"%1\", option \"%2\"")
                                                 .arg(accessibleName(box), board->Label3[k]->text());
        }
    }
    return problems;
}

// Every window open now, as the learner sees it.
inline QStringList unnamedControlsOfOpenWindows()
{
    QStringList problems;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            problems << unnamedControls(w);
    return problems;
}

#define VERIFY_NAMED_CONTROLS()                                                                                        \
    do {                                                                                                               \
        const QStringList unnamed = unnamedControlsOfOpenWindows();                                                    \
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));                                                  \
    } while (false)

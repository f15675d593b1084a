#include "editors/ChapterBox.h"
#include "editors/QuestionEditing.h"

#include <QKeyEvent>

ChapterBox::ChapterBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &ChapterBox::keepDigits);
}

void ChapterBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace) {
        event->accept();
        return;
    }
    // Shortcuts (paste, select all, copy) go through; what they bring in is filtered below.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (!shortcut && printable && chapterDigits(typed) != typed) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ChapterBox::keepDigits()
{
    const QString now = text();
    const QString digits = chapterDigits(now);
    if (digits == now)
        return;
    // The caret stays after the digits that stood before it.
    const int caret = int(chapterDigits(now.left(cursorPosition())).size());
    setText(digits);
    setCursorPosition(caret);
}

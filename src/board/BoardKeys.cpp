#include "board/BoardKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

BoardKeys::BoardKeys(QWidget* board, const Actions& actions) : QObject(board)
{
    const auto addKeys = [board](const QList<QKeySequence>& keys, const std::function<void()>& action) {
        if (!action)
            return;
        auto* shortcut = new QShortcut(board);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, board, action);
    };
    if (actions.option) {
        for (int k = 0; k < 5; ++k) {
            const auto digit = Qt::Key(Qt::Key_1 + k);
            const auto letter = Qt::Key(Qt::Key_A + k);
            addKeys({QKeySequence(digit), QKeySequence(Qt::KeypadModifier | digit), QKeySequence(letter),
                     QKeySequence(Qt::ShiftModifier | letter)},
                    [option = actions.option, k] { option(k); });
        }
    }
    const auto keyAndKeypad = [](Qt::Key key) {
        return QList<QKeySequence>{QKeySequence(key), QKeySequence(Qt::KeypadModifier | key)};
    };
    addKeys(keyAndKeypad(Qt::Key_Left), actions.previous);
    addKeys(keyAndKeypad(Qt::Key_Right), actions.next);
    addKeys(keyAndKeypad(Qt::Key_Home), actions.first);
    addKeys(keyAndKeypad(Qt::Key_End), actions.last);
}

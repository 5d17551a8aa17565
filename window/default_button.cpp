#include "window/default_button.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool press_default_button(const QKeyEvent& key, std::initializer_list<QAbstractButton*> buttons) {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries the keypad modifier; that is no Shift, Ctrl or Alt.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    for (QAbstractButton* button : buttons) {
        if (!button->isHidden() && button->isEnabled()) {
            button->click();
            break;
        }
    }
    return true;
}

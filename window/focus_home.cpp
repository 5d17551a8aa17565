/*
 * Shows or hides a control, first taking the focus off it or its descendants.
 */
#include "window/focus_home.h"

#include <QApplication>
#include <QWidget>

void set_control_visible(QWidget* control, bool visible) {
    if (!visible) {
        QWidget* focused = QApplication::focusWidget();
        if (focused != nullptr && (focused == control || control->isAncestorOf(focused))) {
            // Done before hiding, while the control still has the focus.
            control->window()->setFocus(Qt::OtherFocusReason);
        }
    }
    control->setVisible(visible);
}

/*
 * Opens error boxes from zero-delay timers; the lambdas copy the error or text, since the caller's
 * reference may be gone by then.
 */
#include "tick_guard.h"

#include <QTimer>
#include <QWidget>

#include "error_box.h"

void show_error_box_soon(QWidget* parent, const IoError& error) {
    QTimer::singleShot(0, parent, [parent, error] { show_error_box(parent, error); });
}

void show_error_box_soon(QWidget* parent, const QString& text) {
    QTimer::singleShot(0, parent, [parent, text] { show_error_box(parent, text); });
}

#pragma once

// The top-level error handler of both windows. Every event handler runs its work through
// `guarded`, so that a failure ends the handler, is shown in the modal error box, and never
// unwinds through the toolkit's frames (Qt is not exception safe). The box runs a nested event
// loop: timers go on ticking underneath it, and a tick that keeps failing stacks one more box.

#include <QString>
#include <exception>

#include "io_error.h"

class QWidget;

// Title "Кругозорка", error icon, one OK button; returns once OK is pressed.
void show_error_box(QWidget* parent, const IoError& error);
// For a failure that is no I/O error (a program fault): its text, shown the same way, so that
// the program goes on rather than ends.
void show_error_box(QWidget* parent, const QString& text);

template <typename Handler>
void guarded(QWidget* parent, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const IoError& error) {
        show_error_box(parent, error);
    } catch (const std::exception& fault) {
        show_error_box(parent, QString::fromLocal8Bit(fault.what()));
    }
}

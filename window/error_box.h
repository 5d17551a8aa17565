#pragma once

// The top-level error handler of both windows. Every event handler runs its work through
// `guarded`, so that a failure ends the handler, is shown in the modal error box, and never
// unwinds through the toolkit's frames (Qt is not exception safe). The box runs a nested event
// loop: timers go on ticking underneath it. A tick that keeps failing the same way opens no
// second box while the first stands; a different failure opens a box of its own.
//
// The box opens once the failed handler has returned to the event loop, not inside it: Qt
// delivers no tick of a timer while a handler of that same timer's tick is still running, so a
// box shown inside a tick would hold back every further tick of its timer.

#include <QString>
#include <exception>

#include "exchange/io_error.h"

class QWidget;

// The error's text as the box shows it, in Unicode.
QString error_text(const IoError& error);

// Title "Кругозорка", error icon, one OK button; returns once OK is pressed.
void show_error_box(QWidget* parent, const IoError& error);
// For a failure that is no I/O error (a program fault): its text, shown the same way, so that
// the program goes on rather than ends.
void show_error_box(QWidget* parent, const QString& text);

// Shows the error box as soon as the event loop runs again, unless a posted box of the same text
// stands or is about to open.
void post_error_box(QWidget* parent, const QString& text);

template <typename Handler>
void guarded(QWidget* parent, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const IoError& error) {
        post_error_box(parent, error_text(error));
    } catch (const std::exception& fault) {
        post_error_box(parent, QString::fromLocal8Bit(fault.what()));
    }
}

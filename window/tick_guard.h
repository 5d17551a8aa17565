#pragma once

// The error handler of timer ticks. Qt never fires a timer again while that timer's own handler
// is still running, and an error box shown inside the handler keeps it running until OK is
// pressed: the poll would stop under the box. So a failed tick ends at once and its box opens
// from the event loop just after; the timer goes on ticking under the box, and a failure that
// lasts opens one more box at every tick.

#include <QString>
#include <exception>

#include "io_error.h"

class QWidget;

// Opens the error box of `guarded` once control is back in the event loop; nothing when
// `parent` is gone by then.
void show_error_box_soon(QWidget* parent, const IoError& error);
void show_error_box_soon(QWidget* parent, const QString& text);

template <typename Handler>
void guarded_tick(QWidget* parent, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const IoError& error) {
        show_error_box_soon(parent, error);
    } catch (const std::exception& fault) {
        show_error_box_soon(parent, QString::fromLocal8Bit(fault.what()));
    }
}

/*
 * Starts or stops a caller's timer.
 */
#include "window/timer_switch.h"

#include <QTimer>

void switch_timer(QTimer& timer, bool on) {
    if (!on) {
        timer.stop();
    } else if (!timer.isActive()) {
        // Runs at the interval already set.
        timer.start();
    }
}

#pragma once

// Switching a polling timer on or off. QTimer::start on a running timer begins its period
// anew; a poll switched on again and again would then never tick, so a running timer is left
// alone.

class QTimer;

void switch_timer(QTimer& timer, bool on);

#pragma once

// The quiz master's setting of a time limit per question: off, or 10 to 300 seconds.

#include <optional>

class QWidget;

// Asks for the limit, showing `seconds` (0: off); gives the new limit, 0 for off, or nothing
// when the quiz master cancels.
std::optional<int> ask_time_limit(QWidget* parent, int seconds);

#pragma once

// The screen speaks Unicode, the system's files and logic Windows-1251: every text crosses
// between them here, in both windows.

#include <QString>

#include "exchange/io_error.h"

QString to_screen(const Text& text);
Text from_screen(const QString& text);

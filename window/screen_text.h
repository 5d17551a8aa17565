#pragma once

// The screen speaks Unicode, the system's files and logic Windows-1251: every text crosses
// between them here, in both windows.

#include <QString>

#include <string>

#include "exchange/io_error.h"

QString to_screen(const Text& text);
Text from_screen(const QString& text);

// A file's path as the file layer takes it: the system's own bytes for file names on Linux, and
// UTF-8 on Windows, where the file layer asks for files by their Unicode names (the computer's
// ANSI code page could not name every file).
std::string file_path_bytes(const QString& path);
// And back: the path the file layer gives, for Qt.
QString file_path_text(const std::string& path);

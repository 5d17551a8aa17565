#pragma once

#include <string>
#include <string_view>

#include "exchange/text_line_file.h"
#include "host/class_results.h"

// The results file the quiz master keeps: the class's results as a spreadsheet of one row per
// pupil, in the order of the numbers: number, name, the points of each closed question, the
// total and the place; a header row names the columns and each question by its text.
//
// The format is what both Russian Excel and LibreOffice open by double-click with the Cyrillic
// intact: text separated by ";" (the list separator of the Russian regional settings, under
// which Excel splits a .csv, since the comma is the decimal sign there), in UTF-8 beginning
// with a byte-order mark (which is how Excel knows UTF-8 from the ANSI code page, and which
// LibreOffice's import takes as its character set), lines ended by CR LF. A field holding ";",
// a quote or a line end stands in quotes, with its quotes doubled. A text that a spreadsheet
// would take for a formula ("=", "+", "-", "@" first) is written with an apostrophe before it,
// so that a pupil's name never computes anything on the quiz master's computer.
//
// A pupil's points for a question the pupil was not in the game for are an empty cell.

// The whole file, as bytes.
std::string results_table(const ClassResults& results);
// Writes the file under `path`, replacing an earlier one in one step: whoever opens it sees
// the former rows or the new ones, whole, also after a crash of the computer.
void write_results_file(TextLineFile& file, const std::string& path, const ClassResults& results);

// The name of a game's results file: the product, the moment it began ("2026-12-21 15-30") and
// the bank's file name without its folder and extension, spelled so that every file system
// takes it. `bank_path` and the result are in the file system's encoding (UTF-8).
std::string results_file_name(std::string_view moment, std::string_view bank_path);

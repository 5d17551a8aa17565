#pragma once

#include <string>
#include <string_view>

// A private folder for one fuzzing process, made at the first call and removed at its exit. It
// ends in "/".
const std::string& fuzz_folder();

// Writes the bytes as the whole content of a file of the fuzz folder and gives its full path.
std::string put_fuzz_file(const std::string& name, std::string_view bytes);

// Stops the run with a report when a property does not hold, so that libFuzzer keeps the input.
void require(bool holds, const std::string& what);

// The bytes with those that cannot be printed shown as \xHH, for reports.
std::string printable(std::string_view bytes);

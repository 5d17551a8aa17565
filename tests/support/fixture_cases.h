#pragma once

#include <string>
#include <vector>

// One case of a folder of fixtures under tests/cases/: a file of bytes, and the outcome and
// text expected of it as its folder's expected.tsv states them.
struct FixtureCase {
    std::string file;     // the case file's name, in the folder
    std::string outcome;  // a word the folder's table test knows, e.g. "read" or "refused"
    std::string text;     // UTF-8; the escapes \n \r \t \\ stand for their characters
    std::string bytes;    // the case file's contents, as they are on disk
};

// The cases of tests/cases/<folder>, in the order of its expected.tsv: one line a case, its
// three fields separated by tabs (case file, expected outcome, expected text); an empty line
// or one starting with # says nothing. Throws when a line has no outcome, when a listed file is
// missing, or when a file of the folder is not listed, so that no case is passed over.
std::vector<FixtureCase> fixture_cases(const std::string& folder);

/*
 * Loads a folder's table together with the case files it names. The table is read whole and taken
 * line by line; each row's third field is unescaped and its file read at once, so a missing file
 * stops the load at that row. The names met on the way are then compared with the folder's real
 * entries.
 */
#include "tests/support/fixture_cases.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string unescaped(const std::string& field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // A lone backslash at the end of the field is kept as text; without the size check it
        // would reach the switch and throw.
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        switch (field[++i]) {
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case '\\':
                text += '\\';
                break;
            default:
                throw std::runtime_error("unknown escape \\" + std::string(1, field[i]));
        }
    }
    return text;
}

}  // namespace

std::vector<FixtureCase> fixture_cases(const std::string& folder) {
    const std::filesystem::path dir = std::filesystem::path(KZ_CASES_DIR) / folder;
    const std::string table_name = (dir / "expected.tsv").string();
    std::istringstream table(bytes_of(dir / "expected.tsv"));
    std::vector<FixtureCase> cases;
    // The table lies in the folder too, so it starts out as listed.
    std::set<std::string> listed{"expected.tsv"};
    std::string line;
    for (int number = 1; std::getline(table, line); ++number) {
        // The table is read in binary, so a CRLF line still carries its \r, which would end up in
        // the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t first_tab = line.find('\t');
        if (first_tab == std::string::npos)
            throw std::runtime_error(table_name + ":" + std::to_string(number) + ": no outcome");
        const size_t second_tab = line.find('\t', first_tab + 1);
        FixtureCase c;
        c.file = line.substr(0, first_tab);
        // With "a.txt", "read" and "hi" the tabs stand at 5 and 10, so the outcome has 10 - 5 - 1
        // = 4 characters.
        c.outcome = line.substr(first_tab + 1, second_tab == std::string::npos
                                                   ? std::string::npos
                                                   : second_tab - first_tab - 1);
        if (second_tab != std::string::npos) c.text = unescaped(line.substr(second_tab + 1));
        c.bytes = bytes_of(dir / c.file);
        listed.insert(c.file);
        cases.push_back(std::move(c));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!listed.count(name)) throw std::runtime_error(table_name + " does not list " + name);
    }
    return cases;
}

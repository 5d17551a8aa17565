// The results file as a real spreadsheet reads it: LibreOffice Calc, without a screen, imports
// the file as its import dialog offers it on a double-click (";" and quotes, UTF-8 from the
// byte-order mark) and writes the cells out again, one tab between them; every cell must come
// back as the game wrote it, Cyrillic, separators and quotes in names included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/code_page.h"
#include "host/results_file.h"
#include "tests/support/scratch_folder.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Tab-separated rows as LibreOffice writes them: a cell holding a quote stands in quotes, with
// its quotes doubled.
Rows tab_separated(const std::string& bytes) {
    Rows rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        std::string& cell = rows.back().back();
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty()) {
            quoted = true;
        } else if (c == '\t') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else if (c != '\r') {
            cell += c;
        }
    }
    if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    return rows;
}

std::string quoted_for_shell(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(SpreadsheetTest, LibreOfficeReadsEveryCellOfTheResultsFile) {
    ASSERT_EQ(std::system("command -v soffice >/dev/null"), 0)
        << "LibreOffice is not installed (Debian package libreoffice-calc-nogui; ./test "
           "installs it)";
    ClassResults results;
    const char* names[] = {"Иванов; Иван", "Петрова \"Аня\"", "Ёжиков Пётр", "=1+2",
                           "Щукина Эльза"};
    for (int n = 1; n <= 5; ++n) {
        const Text name = cp1251_from_utf8(names[n - 1]);
        results.add_pupil(n, name, name);
    }
    auto points = [](std::initializer_list<int> by_number) {
        std::array<int, ClassResults::max_players + 1> all;
        all.fill(ClassResults::no_part);
        int number = 1;
        for (int p : by_number) all[number++] = p;
        return all;
    };
    results.add_question(cp1251_from_utf8("Столица России; это?"), points({15, 10, 0, 0, 10}));
    results.add_question(cp1251_from_utf8("Кто сказал \"Эврика\"?"),
                         points({0, 15, 10, ClassResults::no_part, 10}));

    ScratchFolder folder;
    TextLineFile file;
    write_results_file(file, folder / "results.csv", results);
    const std::string command =
        "cd " + quoted_for_shell(folder.path()) + " && HOME=" + quoted_for_shell(folder.path()) +
        " soffice -env:UserInstallation=file://" + folder.path() +
        "profile --headless --norestore --infilter=CSV:59,34,76,1 --convert-to "
        "'csv:Text - txt - csv (StarCalc):9,34,76' --outdir out results.csv >soffice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << folder.read("soffice.log");

    const Rows expected = {
        {"Номер", "Участник", "1. Столица России; это?", "2. Кто сказал \"Эврика\"?", "Всего",
         "Место"},
        {"1", "Иванов; Иван", "15", "0", "15", "3"},
        {"2", "Петрова \"Аня\"", "10", "15", "25", "1"},
        {"3", "Ёжиков Пётр", "0", "10", "10", "4"},
        {"4", "'=1+2", "0", "", "0", "5"},
        {"5", "Щукина Эльза", "10", "10", "20", "2"},
    };
    const Rows read = tab_separated(folder.read("out/results.csv"));
    ASSERT_EQ(read.size(), expected.size()) << folder.read("out/results.csv");
    for (size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(read[row], expected[row]) << "row " << row;
}

}  // namespace

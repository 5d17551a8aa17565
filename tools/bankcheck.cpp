// bankcheck FILE…: the report the quiz master's program gives when it loads each bank file, for
// a teacher who prepares banks away from the classroom. Exit code 0 when every file loads, 1
// when one or more are refused, 2 for a wrong command line.
//
// Without the classroom's screen the boxes cannot be measured where they will be shown; the
// texts are measured in the quiz master's boxes as a screen 1024 pixels wide lays them out
// (the smallest screen the window is designed for), with the fonts of this computer.

#include <QApplication>
#include <cstdio>
#include <string>

#include "exchange/code_page.h"
#include "host/question_bank.h"
#include "host/window/bank_fit.h"
#include "host/window/host_layout.h"
#include "window/memo_box.h"

namespace {

constexpr int measured_screen_width = 1024;

void print(const std::string& utf8) {
    std::fputs(utf8.c_str(), stdout);
    std::fputc('\n', stdout);
}

std::string ru(const Text& text) {
    return utf8_from_cp1251(text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(
            "Использование: bankcheck ФАЙЛ…\n"
            "Проверяет файлы с вопросами так, как их загружает программа ведущего.\n"
            "Код выхода: 0 — все файлы загружаются, 1 — какой-то не загружается.\n",
            stderr);
        return 2;
    }
    // No window is shown: the offscreen platform serves where there is no screen at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen;windows;xcb");
    // Qt's own notes about the desktop are no part of the report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int qt_argc = 1;
    QApplication application(qt_argc, argv);

    const HostLayout layout = host_layout(measured_screen_width, 0);
    MemoBox question_box(MemoBox::EnterKey::new_line);
    question_box.setFont(question_font());
    question_box.resize(layout.question_width, HostLayout::question_height);
    MemoBox answer_box(MemoBox::EnterKey::new_line);
    answer_box.setFont(answer_font());
    answer_box.resize(layout.answers[0].size());

    TextLineFile file;
    bool all_load = true;
    for (int k = 1; k < argc; ++k) {
        const std::string path = argv[k];
        QuestionBank bank;
        try {
            bank.load(file, path);
        } catch (const IoError& e) {
            all_load = false;
            print(path + ": не загружается.");
            print("  " + ru(error_box_text(e)));
            continue;
        }
        BankReport report = bank.report();
        add_fit_notes(report, bank, question_box, answer_box);
        print(path + ": " + ru(bank_summary(report)));
        for (const BankNote& note : report.notes) print("  " + ru(note.text));
    }
    print("(Поля вопроса и ответов измерены такими, какие они на экране шириной " +
          std::to_string(measured_screen_width) + " точки.)");
    return all_load ? 0 : 1;
}

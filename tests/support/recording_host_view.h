#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/code_page.h"
#include "host/host_view.h"

// A host window that only remembers what it was told. It starts as the window does after its
// creation: both buttons hidden, the start button enabled with its design caption "Начать",
// the close command disabled, both timers stopped.
class RecordingHostView : public HostView {
  public:
    void set_cell(int column, int row, const Text& text) override {
        log.push_back("set_cell");
        cells[{column, row}] = text;
    }
    void set_question_text(const Text& text) override {
        log.push_back("set_question_text");
        question = text;
    }
    void set_answer_text(int n, const Text& text) override {
        log.push_back("set_answer_text");
        answers.at(n) = text;
    }
    void set_answer_colour(int n, AnswerColour colour) override {
        log.push_back("set_answer_colour");
        colours.at(n) = colour;
    }
    void set_start_visible(bool visible) override {
        log.push_back("set_start_visible");
        start_visible = visible;
    }
    void set_start_caption(const Text& caption) override {
        log.push_back("set_start_caption");
        start_caption = caption;
    }
    void set_start_enabled(bool enabled) override {
        log.push_back("set_start_enabled");
        start_enabled = enabled;
    }
    void set_finish_visible(bool visible) override {
        log.push_back("set_finish_visible");
        finish_visible = visible;
    }
    void set_close_question_enabled(bool enabled) override {
        log.push_back("set_close_question_enabled");
        close_enabled = enabled;
    }
    void set_registration_timer(bool on) override {
        log.push_back("set_registration_timer");
        registration_timer = on;
    }
    void set_answer_timer(bool on) override {
        log.push_back("set_answer_timer");
        answer_timer = on;
    }
    std::optional<std::string> ask_bank_file() override {
        log.push_back("ask_bank_file");
        return bank_file;
    }
    bool ask(const Text& question) override {
        log.push_back("ask");
        questions.push_back(question);
        return answer;
    }
    void show_bank_report(const QuestionBank& bank) override;

    void set_question_counter(const Text& text) override {
        log.push_back("set_question_counter");
        counter = text;
    }
    void set_countdown(const Text& text) override {
        log.push_back("set_countdown");
        countdown = text;
    }
    void show_standings(const std::vector<StandingsRow>& rows, bool over,
                        const std::string& path) override {
        log.push_back("show_standings");
        standings = rows;
        game_over = over;
        standings_file = path;
        ++standings_shown;
    }
    std::string local_moment() override { return moment; }
    int64_t milliseconds() override { return clock; }

    // The text of a cell, empty when it was never set.
    Text cell(int column, int row) const {
        auto it = cells.find({column, row});
        return it == cells.end() ? Text() : it->second;
    }
    bool was_set(int column, int row) const { return cells.count({column, row}) > 0; }

    std::map<std::pair<int, int>, Text> cells;
    Text question;
    std::array<Text, 5> answers;  // 1 to 4
    std::array<AnswerColour, 5> colours{};
    bool start_visible = false;
    Text start_caption = cp1251_from_utf8("Начать");
    bool start_enabled = true;
    bool finish_visible = false;
    bool close_enabled = false;
    bool registration_timer = false;
    bool answer_timer = false;
    // What the quiz master picks in the file dialog; nothing for Cancel.
    std::optional<std::string> bank_file;
    // How the quiz master answers every question; and the questions asked, in order.
    bool answer = true;
    std::vector<Text> questions;
    Text counter;
    Text countdown;
    std::vector<StandingsRow> standings;
    bool game_over = false;
    std::string standings_file;
    int standings_shown = 0;
    std::string moment = "2026-12-21 15-30";
    int64_t clock = 0;
    // The bank summaries shown, in order.
    std::vector<Text> bank_reports;
    // Every operation called, in order.
    std::vector<std::string> log;
};

#include "host/question_bank.h"

inline void RecordingHostView::show_bank_report(const QuestionBank& bank) {
    log.push_back("show_bank_report");
    bank_reports.push_back(bank_summary(bank.report()));
}

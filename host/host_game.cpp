#include "host_game.h"

#include <algorithm>
#include <string>

#include "code_page.h"

namespace {

Text decimal(int value) {
    return std::to_string(value);
}

}  // namespace

HostGame::HostGame(HostView& view, ExchangeFolder& folder, TextLineFile& file)
    : view_(view), folder_(folder), file_(file), bank_(std::make_unique<QuestionBank>()) {}

void HostGame::initialise() {
    question_score_.fill(0);
    total_score_.fill(0);
    view_.set_close_question_enabled(false);
}

void HostGame::choose_bank() {
    std::optional<std::string> path = view_.ask_bank_file();
    if (!path) return;
    bank_->load(file_, *path);
    position_ = 0;
    // A question of the former bank that is still open can be neither scored nor closed
    // against the new one: it is dropped, and its answer files are cleared when the next
    // question is asked.
    question_open_ = false;
    view_.set_close_question_enabled(false);
    start_registration();
}

void HostGame::start_registration() {
    view_.set_registration_timer(true);
    next_player_ = 1;
    vacant_.fill(false);
    vacant_count_ = 0;
    view_.set_finish_visible(true);
}

void HostGame::registration_tick() {
    // Player numbers go no further than the score arrays reach: registration files above 100
    // stay unread in the folder.
    while (next_player_ <= max_players) {
        ExchangeFolder::Found found = folder_.find_message(stem::registration, next_player_);
        if (found == ExchangeFolder::Found::nothing) return;
        if (found == ExchangeFolder::Found::no_message) {
            // Claims pass over this number, so no player will ever have it; waiting for it
            // would hold back every player after it.
            vacant_[next_player_] = true;
            ++vacant_count_;
            ++next_player_;
            continue;
        }
        std::optional<Text> name = folder_.read_registration(next_player_);
        // Gone since it was seen: as if it had never been there.
        if (!name) return;
        view_.set_cell(0, next_player_, *name);
        ++next_player_;
    }
}

void HostGame::finish_registration() {
    view_.set_registration_timer(false);
    view_.set_start_visible(true);
    view_.set_finish_visible(false);
    // One past the last player as well: a file that came after the last tick is not read.
    folder_.delete_range(stem::registration, next_player_);
}

void HostGame::ask_next_question() {
    // Nothing lies beyond the last question, also when a press comes after it.
    if (position_ >= bank_->question_count()) return;
    for (int row = 1; row < next_player_; ++row)
        if (is_player(row)) view_.set_cell(1, row, "---");
    for (int n = 1; n <= 4; ++n) view_.set_answer_colour(n, AnswerColour::window);
    // An answer file does not say which question it answers, so whatever is in the folder now
    // was meant for an earlier one. Every number goes, not only an unbroken run from 1: files
    // above a gap would be read as soon as the new answers fill the gap.
    folder_.delete_range(stem::answer, ExchangeFolder::highest_number);
    publish(bank_->at(position_ + 1));
    // Only a question that reached the players counts as asked: after a failed publication
    // the next press asks the same question again.
    ++position_;
    answer_seq_ = 1;
    answered_.fill(false);
    answered_count_ = 0;
    question_open_ = true;
    view_.set_start_visible(false);
    view_.set_start_caption(cp1251_from_utf8("Следующий вопрос"));
    view_.set_answer_timer(true);
    view_.set_close_question_enabled(true);
}

void HostGame::publish(const vopros& record) {
    folder_.begin_question();
    folder_.write_question_line(record.question);
    view_.set_question_text(record.question);
    for (const Text& answer : record.answers) folder_.write_question_line(answer);
    for (int n = 1; n <= 4; ++n) view_.set_answer_text(n, record.answers[n - 1]);
    // The players see the previous question until this one replaces it whole; a player that is
    // reading the question file right now goes on reading the previous one.
    folder_.publish_question();
}

void HostGame::answer_tick() {
    // After a bank was loaded under an open question there is no record to score against.
    if (position_ == 0 || !question_open_) return;
    // Past 255, the highest number a file can have, answer_seq wraps to 0 and reading stops.
    while (answer_seq_ != 0) {
        ExchangeFolder::Found found = folder_.find_message(stem::answer, answer_seq_);
        if (found == ExchangeFolder::Found::nothing) break;
        // An entry that is no answer file holds a number that claims pass over: nobody's
        // answer, passed over like one.
        if (found == ExchangeFolder::Found::message) {
            std::optional<ExchangeFolder::Answer> answer = folder_.read_answer(answer_seq_);
            // Gone since it was seen: as if it had never been there.
            if (!answer) break;
            take_answer(*answer);
        }
        ++answer_seq_;
    }
    if (everybody_answered()) close_open_question();
    stop_after_last_question();
}

void HostGame::take_answer(const ExchangeFolder::Answer& answer) {
    int player = answer.player;
    // One answer per registered player and question. A repeat, or a number nobody registered
    // under, is passed over: it earns nothing and does not bring the closing nearer.
    if (!is_player(player) || answered_[player]) return;
    answered_[player] = true;
    ++answered_count_;
    // The bonus belongs to answer file 1, whoever sent it: when that file is passed over,
    // nobody earns it for this question.
    uint16_t points = answer_seq_ == 1 ? 15 : 10;
    question_score_[player] = answer.answer == bank_->at(position_).correct ? points : 0;
    total_score_[player] = static_cast<uint16_t>(total_score_[player] + question_score_[player]);
    view_.set_cell(1, player, "+++");
}

bool HostGame::everybody_answered() const {
    return answered_count_ + vacant_count_ + 1 >= next_player_;
}

bool HostGame::is_player(int number) const {
    return number >= 1 && number < next_player_ && !vacant_[number];
}

void HostGame::close_question() {
    if (position_ == 0 || !question_open_) return;
    close_open_question();
    stop_after_last_question();
}

void HostGame::close_open_question() {
    view_.set_answer_timer(false);
    for (int player = 1; player < next_player_; ++player) {
        if (!is_player(player)) continue;
        // Closed by hand before this player answered: nothing earned for the question.
        if (!answered_[player]) question_score_[player] = 0;
        view_.set_cell(1, player, decimal(question_score_[player]));
        view_.set_cell(2, player, decimal(total_score_[player]));
    }
    view_.set_answer_colour(bank_->at(position_).correct, AnswerColour::green);
    view_.set_start_visible(true);
    question_open_ = false;
    view_.set_close_question_enabled(false);
    // Passed-over files were read too, and may reach beyond next_player.
    folder_.delete_range(stem::answer, std::max(int{next_player_}, answers_read()));
}

void HostGame::stop_after_last_question() {
    if (position_ == bank_->question_count()) view_.set_start_enabled(false);
}

int HostGame::answers_read() const {
    return answer_seq_ == 0 ? ExchangeFolder::highest_number : answer_seq_ - 1;
}

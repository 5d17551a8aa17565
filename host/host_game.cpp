#include "host/host_game.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "exchange/code_page.h"
#include "host/results_file.h"

namespace {

Text decimal(int value) {
    return std::to_string(value);
}

Text ru(std::string_view utf8) {
    return cp1251_from_utf8(utf8);
}

// A Windows-1251 letter as a reader compares names: Latin and Russian letters in lower case,
// and ё as е, which many people write for it.
unsigned char folded(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
        return static_cast<unsigned char>(c + 32);
    if (c == 0xA8 || c == 0xB8) return 0xE5;
    return c;
}

std::string_view without_blanks_around(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

// Two pupils are taken for namesakes when their names read alike: the same letters, whatever
// their case, and blanks around the name not counted.
bool same_name(std::string_view a, std::string_view b) {
    a = without_blanks_around(a);
    b = without_blanks_around(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return folded(static_cast<unsigned char>(x)) == folded(static_cast<unsigned char>(y));
    });
}

}  // namespace

HostGame::HostGame(HostView& view, ExchangeFolder& folder, TextLineFile& file)
    : view_(view), folder_(folder), file_(file), bank_(std::make_unique<QuestionBank>()) {}

void HostGame::initialise() {
    question_score_.fill(0);
    total_score_.fill(0);
    next_player_ = 1;
    view_.set_close_question_enabled(false);
}

void HostGame::choose_bank() {
    if (!hold_folder()) return;
    std::optional<std::string> path = view_.ask_bank_file();
    if (!path) return;
    bank_->load(file_, *path);
    bank_path_ = *path;
    if (game_over_) begin_new_game_with_the_class();
    view_.show_bank_report(*bank_);
    position_ = 0;
    // A question of the former bank that is still open can be neither scored nor closed
    // against the new one: it is dropped, and its answer files are cleared when the next
    // question is asked.
    question_open_ = false;
    view_.set_close_question_enabled(false);
    // The new bank's first question can be asked, also after the last one of a former bank.
    view_.set_start_enabled(true);
    show_counter();
    start_registration();
}

// After the last question of a game a new bank begins a new game with the same class: the
// pupils keep their numbers, the scores start from nothing and go into a results file of
// their own.
void HostGame::begin_new_game_with_the_class() {
    game_over_ = false;
    question_score_.fill(0);
    total_score_.fill(0);
    results_.clear_questions();
    results_path_.clear();
    for (int row = 1; row < next_player_; ++row) {
        if (!is_player(row)) continue;
        view_.set_cell(1, row, Text());
        view_.set_cell(2, row, Text());
    }
}

// One game, one host: the first host that marks the folder holds its game until its window
// is closed. A mark is made by exclusive creation, as claims are, because that is what every
// share the game runs on keeps between computers; a lock would not be seen on shares that
// keep locks to each computer, and a held file would have to stay open for the whole game.
// A host that was killed leaves its mark behind: on its own computer that is seen from its
// process, which runs no more; from another computer only the quiz master can tell.
bool HostGame::hold_folder() {
    if (!mark_) mark_ = this_host();
    // A second look, for a mark made by another host between the first look and the claim.
    for (int look = 0; look < 2; ++look) {
        const std::optional<HostMark> holder = folder_.read_host_mark();
        if (holder == mark_) return holds_folder_ = true;
        if (holder) {
            holds_folder_ = false;
            if (!may_take_over(*holder)) return false;
            folder_.replace_host_mark(*mark_);
            return holds_folder_ = true;
        }
        if (folder_.claim_host_mark(*mark_)) return holds_folder_ = true;
    }
    return holds_folder_ = false;
}

bool HostGame::may_take_over(const HostMark& holder) {
    const bool here = holder.computer == mark_->computer;
    if (here && !runs_here(holder)) return true;
    Text question = here ? ru("В этой папке уже идёт игра: её ведёт другая программа ведущего на "
                              "этом компьютере.\n")
                         : ru("В этой папке уже идёт игра: её ведёт программа ведущего на "
                              "компьютере «") +
                               holder.computer + ru("».\n");
    question +=
        ru("Две программы ведущего в одной папке мешали бы друг другу, поэтому здесь игра не "
           "начата.\n\nЕсли той программы больше нет (компьютер выключен или программа закрылась "
           "аварийно), игру можно вести отсюда: участники останутся в игре. Вести игру отсюда?");
    return view_.ask(question);
}

void HostGame::start_registration() {
    view_.set_registration_timer(true);
    view_.set_finish_visible(true);
    registration_finished_ = false;
    begin_results();
    keep_game();
}

void HostGame::registration_tick() {
    keep_question();
    const uint8_t before = next_player_;
    take_registrations();
    if (next_player_ != before) keep_game();
}

void HostGame::take_registrations() {
    // Player numbers go no further than the score arrays reach: registration files above 100
    // stay unread in the folder.
    while (next_player_ <= max_players) {
        ExchangeFolder::Found found = folder_.find_message(stem::registration, next_player_);
        if (found == ExchangeFolder::Found::nothing) {
            empty_registration_polls_ = 0;
            return;
        }
        if (found == ExchangeFolder::Found::no_message) {
            // Claims pass over this number, so no player will ever have it; waiting for it
            // would hold back every player after it.
            vacant_[next_player_] = true;
            ++next_player_;
            continue;
        }
        std::string owner;
        std::optional<Text> name = folder_.read_registration(
            next_player_, &owner, empty_registration_polls_ >= empty_file_patience);
        // Gone since it was seen, as if it had never been there, or not written yet.
        if (!name) {
            ++empty_registration_polls_;
            return;
        }
        empty_registration_polls_ = 0;
        owners_[next_player_] = owner;
        take_player(*name);
    }
}

void HostGame::take_player(const Text& name) {
    names_[next_player_] = name;
    results_.add_pupil(next_player_, name, shown_name(next_player_));
    view_.set_cell(0, next_player_, row_name(next_player_));
    ++next_player_;
}

// The name as the scoreboard shows it, with the quiz master's notes on forged answers.
Text HostGame::row_name(int number) const {
    Text text = shown_name(number);
    if (forged_for_[number]) text += ru(" [за него ответил другой]");
    if (forger_[number]) text += ru(" [подделал ответ]");
    return text;
}

// The name as registered; a namesake of pupils registered before is shown with its place
// among them, "Иванов Пётр (2)", so that the quiz master can tell the rows apart.
Text HostGame::shown_name(int number) const {
    int namesakes = 0;
    for (int earlier = 1; earlier < number; ++earlier)
        if (!vacant_[earlier] && same_name(names_[earlier], names_[number])) ++namesakes;
    if (namesakes == 0) return names_[number];
    return names_[number] + " (" + decimal(namesakes + 1) + ")";
}

void HostGame::finish_registration() {
    // The registration timer goes on: a pupil who comes late still gets into the game.
    view_.set_start_visible(true);
    view_.set_finish_visible(false);
    registration_finished_ = true;
    keep_game();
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
    // Only a file that stayed needs a look of its own: on a share each look is a round trip.
    if (folder_.delete_range(stem::answer, ExchangeFolder::highest_number))
        survivors_.fill(Entry{});
    else
        note_survivors();
    // The results of the question before go first, so that no pupil takes them for this one's.
    folder_.delete_message(stem::results);
    publish(bank_->at(position_ + 1));
    // Only a question that reached the players counts as asked: after a failed publication
    // the next press asks the same question again.
    ++position_;
    answer_seq_ = 1;
    empty_answer_polls_ = 0;
    first_answer_ = 0;
    answered_.fill(false);
    answer_given_.fill(0);
    // The question waits for the class as it is now; a pupil who registers while it is open
    // joins with the next one.
    awaited_count_ = 0;
    for (int player = 0; player <= max_players; ++player) {
        awaited_[player] = is_player(player);
        awaited_count_ += awaited_[player];
    }
    question_open_ = true;
    question_asked_ = true;
    view_.set_start_visible(false);
    view_.set_start_caption(ru("Следующий вопрос"));
    view_.set_answer_timer(true);
    view_.set_close_question_enabled(true);
    show_counter();
    start_countdown();
    keep_game();
}

void HostGame::publish(const vopros& record) {
    folder_.begin_question();
    folder_.write_question_line(record.question);
    view_.set_question_text(record.question);
    for (const Text& answer : record.answers) folder_.write_question_line(answer);
    for (int n = 1; n <= 4; ++n) view_.set_answer_text(n, record.answers[n - 1]);
    // The players see the previous question until this one replaces it whole; a player that is
    // reading the question file right now goes on reading the previous one.
    published_file_ = folder_.publish_question();
    published_ = QuestionTexts{record.question, record.answers};
}

// Whoever can write into the folder can put a question file of their own under the name, or
// write into the host's: the players would see one question while the host scores another.
// At each tick the host looks whether the file is still its own, unchanged; if not, it puts
// its own back at once and tells the quiz master.
void HostGame::keep_question() {
    if (!published_) return;
    try {
        if (folder_.question_is(published_file_, *published_)) return;
    } catch (const IoError&) {
        // Held open for writing by somebody else: no player can read it either.
    }
    // Another quiz master's program has taken the game over: the question file is its own now.
    if (folder_.read_host_mark() != mark_) {
        published_.reset();
        return;
    }
    published_file_ = folder_.write_question(*published_);
    throw IoError(io_code::access_denied,
                  ru("Кто-то подменил файл вопроса «vopros» в папке игры: участники могли "
                     "увидеть не тот вопрос или не те ответы. Программа ведущего вернула свой "
                     "вопрос на место"));
}

// Answer files that outlived the sweep are held open by somebody: each is remembered as it is,
// so that it never counts, however long it stays.
void HostGame::note_survivors() {
    for (int number = 1; number <= ExchangeFolder::highest_number; ++number) {
        const Entry entry = folder_.message_entry(stem::answer, number);
        survivors_[number] = entry.kind == Entry::Kind::file ? entry : Entry{};
    }
}

void HostGame::answer_tick() {
    // After a bank was loaded under an open question there is no record to score against.
    if (position_ == 0 || !question_open_) return;
    keep_question();
    if (time_is_up()) {
        close_question();
        return;
    }
    take_answers();
    if (everybody_answered()) close_open_question();
    stop_after_last_question();
}

void HostGame::take_answers() {
    // Past 255, the highest number a file can have, answer_seq wraps to 0 and reading stops.
    while (answer_seq_ != 0) {
        ExchangeFolder::Found found = folder_.find_message(stem::answer, answer_seq_);
        if (found == ExchangeFolder::Found::nothing) {
            // The file that outlived the sweep under this number has gone at last.
            survivors_[answer_seq_] = Entry{};
            empty_answer_polls_ = 0;
            break;
        }
        // An entry that is no answer file holds a number that claims pass over: nobody's
        // answer, passed over like one.
        if (found == ExchangeFolder::Found::no_message) {
            if (first_answer_ == 0) first_answer_ = answer_seq_;
        } else {
            std::optional<ExchangeFolder::Answer> answer =
                folder_.read_answer(answer_seq_, empty_answer_polls_ >= empty_file_patience);
            // Gone since it was seen, as if it had never been there, or not written yet.
            if (!answer) {
                ++empty_answer_polls_;
                break;
            }
            empty_answer_polls_ = 0;
            // A file of before the asking that nobody could delete was sent for no question.
            if (!answer->file.same_file(survivors_[answer_seq_])) {
                if (first_answer_ == 0) first_answer_ = answer_seq_;
                take_answer(*answer);
            }
        }
        ++answer_seq_;
    }
}

void HostGame::take_answer(const ExchangeFolder::Answer& answer) {
    int player = answer.player;
    // One answer per awaited player and question. A repeat, a number nobody registered under,
    // a pupil taken out of the game or one who joined while the question was open, is passed
    // over: it earns nothing and does not bring the closing nearer.
    if (!is_player(player) || !awaited_[player]) return;
    // Written by another account than the one that registered the player: not the player's
    // answer. The player is still awaited.
    if (forged(answer)) {
        mark_forgery(answer);
        return;
    }
    awaited_[player] = false;
    --awaited_count_;
    answered_[player] = true;
    // A number that names no box is a wrong answer that shows as none.
    answer_given_[player] = answer.answer <= 4 ? answer.answer : 0;
    // The bonus belongs to the first answer file sent for the question, whoever sent it: when
    // that file is passed over, nobody earns it for this question.
    uint16_t points = answer_seq_ == first_answer_ ? 15 : 10;
    question_score_[player] = answer.answer == bank_->at(position_).correct ? points : 0;
    total_score_[player] = static_cast<uint16_t>(total_score_[player] + question_score_[player]);
    view_.set_cell(1, player, "+++");
}

// Only where the file system tells accounts apart: on a share where everybody writes as one
// account every file has the same owner, and nothing can be told.
bool HostGame::forged(const ExchangeFolder::Answer& answer) const {
    const std::string& registered = owners_[answer.player];
    return !registered.empty() && !answer.owner.empty() && answer.owner != registered;
}

void HostGame::mark_forgery(const ExchangeFolder::Answer& answer) {
    forged_for_[answer.player] = true;
    view_.set_cell(0, answer.player, row_name(answer.player));
    for (int player = 1; player < next_player_; ++player) {
        if (vacant_[player] || owners_[player] != answer.owner) continue;
        forger_[player] = true;
        view_.set_cell(0, player, row_name(player));
    }
}

bool HostGame::everybody_answered() const {
    return awaited_count_ == 0;
}

bool HostGame::is_player(int number) const {
    return number >= 1 && number < next_player_ && !vacant_[number] && !left_[number];
}

bool HostGame::has_left(int number) const {
    return number >= 1 && number < next_player_ && left_[number];
}

void HostGame::close_question() {
    if (position_ == 0 || !question_open_) return;
    // An answer that came in the last moment before the command counts as the tick would
    // count it. The command is the quiz master's way past a file that cannot be read, so it
    // closes all the same, and the error is shown once the question is closed.
    std::exception_ptr unread;
    try {
        take_answers();
    } catch (const IoError&) {
        unread = std::current_exception();
    }
    close_open_question();
    stop_after_last_question();
    if (unread) std::rethrow_exception(unread);
}

void HostGame::close_open_question() {
    view_.set_answer_timer(false);
    for (int player = 1; player < next_player_; ++player) {
        if (!is_player(player)) continue;
        // Closed by hand before this player answered, or joined after the asking: nothing
        // earned for the question.
        if (!answered_[player]) question_score_[player] = 0;
        view_.set_cell(1, player, decimal(question_score_[player]));
        view_.set_cell(2, player, decimal(total_score_[player]));
    }
    note_closed_question();
    view_.set_answer_colour(bank_->at(position_).correct, AnswerColour::green);
    view_.set_start_visible(true);
    question_open_ = false;
    view_.set_close_question_enabled(false);
    view_.set_countdown(Text());
    // Passed-over files were read too, and may reach beyond next_player.
    folder_.delete_range(stem::answer, std::max(int{next_player_}, answers_read()));
    stop_after_last_question();
    game_over_ = position_ == bank_->question_count();
    keep_game();
    if (game_over_) show_standings();
    publish_results();
}

// The pupils learn at their next question tick how the question went for them. Published last,
// so that a failure leaves the question closed on the quiz master's screen.
void HostGame::publish_results() {
    const vopros& record = bank_->at(position_);
    QuestionResults closing;
    closing.position = position_;
    closing.question = record.question;
    closing.correct = record.correct <= 4 ? record.correct : 0;
    closing.game_over = position_ == bank_->question_count();
    fill_standings(closing);
    folder_.write_results(closing);
}

// The class's standings as the quiz master keeps them, highest total first, and for each pupil
// the answer counted for the question and its points.
void HostGame::fill_standings(QuestionResults& closing) const {
    closing.count = 0;
    for (const StandingsRow& row : results_.standings()) {
        if (closing.count == QuestionResults::max_rows) break;
        const int points = row.points.empty() ? 0 : std::max(row.points.back(), 0);
        const uint8_t answer = answered_[row.number] ? answer_given_[row.number] : uint8_t{0};
        closing.rows[closing.count++] = {static_cast<uint8_t>(row.number), answer,
                                         static_cast<uint16_t>(points), row.total,
                                         static_cast<uint8_t>(row.place)};
    }
}

// The closed question's points go into the class's results: the points of every pupil the
// question was asked of, and no part for one who joined later or was taken out.
void HostGame::note_closed_question() {
    std::array<int, max_players + 1> points;
    points.fill(ClassResults::no_part);
    for (int player = 1; player < next_player_; ++player) {
        const bool asked = answered_[player] || awaited_[player];
        if (is_player(player) && asked) points[player] = question_score_[player];
    }
    results_.add_question(bank_->at(position_).question, points);
}

void HostGame::stop_after_last_question() {
    if (position_ == bank_->question_count()) view_.set_start_enabled(false);
}

int HostGame::answers_read() const {
    return answer_seq_ == 0 ? ExchangeFolder::highest_number : answer_seq_ - 1;
}

void HostGame::remove_player(int number) {
    if (!is_player(number)) return;
    const Text question = ru("Убрать из игры участника «") + shown_name(number) + ru("» (номер ") +
                          decimal(number) +
                          ru(")?\nВопросы больше не будут ждать его ответа, его ответы не будут "
                             "засчитываться, а его номер не достанется никому другому в этой "
                             "игре.");
    if (!view_.ask(question)) return;
    left_[number] = true;
    results_.take_out(number);
    keep_game();
    // The open question closes at the next answer tick if nobody else is awaited; that tick
    // first reads what has come in.
    if (awaited_[number]) {
        awaited_[number] = false;
        --awaited_count_;
    }
    // Its registration file stays in the folder, so no claim can take the number.
    view_.set_cell(1, number, ru("ушёл"));
}

void HostGame::new_game() {
    if (!hold_folder()) return;
    if (!view_.ask(ru("Начать новую игру? Список участников и их баллы будут стёрты, а файлы "
                      "регистрации, ответов и вопроса удалены из папки. Участникам нужно будет "
                      "зарегистрироваться заново.")))
        return;
    clear_folder();
    clear_class();
    forget_journal();
    if (bank_->question_count() > 0) start_registration();
}

void HostGame::clear_class() {
    for (int row = 1; row < next_player_; ++row)
        for (int column = 0; column < 3; ++column) view_.set_cell(column, row, Text());
    question_score_.fill(0);
    total_score_.fill(0);
    names_.fill(Text());
    results_.clear();
    results_path_.clear();
    registration_finished_ = false;
    question_asked_ = false;
    game_over_ = false;
    owners_.fill(std::string());
    forged_for_.fill(false);
    forger_.fill(false);
    survivors_.fill(Entry{});
    first_answer_ = 0;
    left_.fill(false);
    vacant_.fill(false);
    awaited_.fill(false);
    awaited_count_ = 0;
    answered_.fill(false);
    answer_given_.fill(0);
    next_player_ = 1;
    position_ = 0;
    answer_seq_ = 0;
    question_open_ = false;
    view_.set_registration_timer(false);
    view_.set_answer_timer(false);
    view_.set_close_question_enabled(false);
    view_.set_question_text(Text());
    for (int n = 1; n <= 4; ++n) {
        view_.set_answer_text(n, Text());
        view_.set_answer_colour(n, AnswerColour::window);
    }
    view_.set_start_visible(false);
    view_.set_start_caption(ru("Начать"));
    view_.set_start_enabled(true);
    view_.set_finish_visible(false);
    show_counter();
    view_.set_countdown(Text());
}

void HostGame::leave_folder() {
    // The game ends with the window: nothing is left to go on with.
    forget_journal();
    if (!holds_folder_) return;
    holds_folder_ = false;
    // Another host took the game over: the files in the folder belong to its game now. A mark
    // that has gone was nobody else's.
    const std::optional<HostMark> holder = folder_.read_host_mark();
    if (holder && *holder != *mark_) return;
    clear_folder();
    folder_.delete_host_mark();
}

void HostGame::clear_folder() {
    published_.reset();
    folder_.delete_range(stem::registration, ExchangeFolder::highest_number);
    folder_.delete_range(stem::answer, ExchangeFolder::highest_number);
    folder_.delete_message(stem::question);
    folder_.delete_message(stem::results);
}

// ---- Results kept, the game's journal and its resumption, the time limit

void HostGame::keep_results(const std::string& folder) {
    results_folder_ = folder;
}

std::string HostGame::journal_path() const {
    return results_folder_ + journal_file_name(folder_.folder());
}

void HostGame::begin_results() {
    if (results_folder_.empty() || !results_path_.empty()) return;
    results_path_ = results_folder_ + results_file_name(view_.local_moment(), bank_path_);
}

// After every change of the class or of the game's course: the results file and the journal
// on the quiz master's computer, each replaced whole in one step, so that a crash at any
// moment leaves the former or the new one, and loses at most the question that is open.
void HostGame::keep_game() {
    if (results_folder_.empty() || !holds_folder_) return;
    make_folder(results_folder_);
    if (!results_path_.empty()) write_results_file(file_, results_path_, results_);
    write_journal(file_, journal_path(), journal());
}

void HostGame::forget_journal() {
    if (!results_folder_.empty()) delete_file(journal_path());
}

GameJournal HostGame::journal() const {
    GameJournal journal;
    journal.game_folder = folder_.folder();
    journal.bank_path = bank_path_;
    journal.results_path = results_path_;
    journal.position = position_;
    journal.question_open = question_open_;
    journal.registration_finished = registration_finished_;
    journal.question_asked = question_asked_;
    journal.next_player = next_player_;
    for (int number = 1; number < next_player_; ++number) {
        journal.seats[number] = vacant_[number] ? GameJournal::Seat::vacant
                                : left_[number] ? GameJournal::Seat::left
                                                : GameJournal::Seat::pupil;
    }
    journal.results = results_;
    return journal;
}

void HostGame::resume_interrupted_game() {
    if (results_folder_.empty()) return;
    const std::optional<GameJournal> journal = read_journal(file_, journal_path());
    if (!journal || journal->game_folder != folder_.folder()) return;
    // A host that still runs on this computer holds the game: it was not interrupted.
    if (!mark_) mark_ = this_host();
    const std::optional<HostMark> holder = folder_.read_host_mark();
    if (holder && holder->computer == mark_->computer && runs_here(*holder)) return;

    int pupils = 0;
    for (int number = 1; number < journal->next_player; ++number)
        pupils += journal->seats[number] != GameJournal::Seat::vacant;
    const std::string bank = journal->bank_path.substr(folder_of(journal->bank_path).size());
    const Text question =
        ru("Игра в этой папке была прервана: программа ведущего закрылась аварийно или "
           "компьютер был выключен.\nУчастников: ") +
        decimal(pupils) + ru(", закрыто вопросов: ") + decimal(journal->results.question_count()) +
        ru(", банк «") + cp1251_from_utf8(bank) +
        ru("».\n\nПродолжить эту игру? Участники продолжат под своими номерами.\n«Нет» — "
           "начать новую игру.");
    if (!view_.ask(question)) {
        forget_journal();
        return;
    }
    if (!hold_folder()) return;
    bank_->load(file_, journal->bank_path);
    restore(*journal);
}

void HostGame::restore(const GameJournal& journal) {
    bank_path_ = journal.bank_path;
    results_path_ = journal.results_path;
    // A bank file that has grown shorter since keeps the game inside it.
    position_ = std::min<uint16_t>(journal.position, bank_->question_count());
    next_player_ = journal.next_player;
    registration_finished_ = journal.registration_finished;
    question_asked_ = journal.question_asked;
    results_ = journal.results;
    const int closed = results_.question_count();
    for (int number = 1; number <= max_players; ++number) {
        const bool seated = number < next_player_;
        vacant_[number] = seated && journal.seats[number] == GameJournal::Seat::vacant;
        left_[number] = seated && journal.seats[number] == GameJournal::Seat::left;
        names_[number] = results_.pupil(number).name;
        total_score_[number] = results_.total(number);
        const int last = closed > 0 ? results_.question(closed).points[number] : 0;
        question_score_[number] = last > 0 ? last : 0;
    }
    // The question open at the crash stays open: its answer files are still in the folder and
    // are read again from the first, so every pupil keeps what it sent.
    question_open_ = journal.question_open && position_ > 0;
    game_over_ = !question_open_ && position_ > 0 && position_ == bank_->question_count();
    answer_seq_ = 1;
    empty_answer_polls_ = 0;
    answered_.fill(false);
    awaited_count_ = 0;
    for (int player = 0; player <= max_players; ++player) {
        awaited_[player] = question_open_ && is_player(player);
        awaited_count_ += awaited_[player];
    }
    restore_scoreboard();
    // What the checks on forged answers and on a swapped question compare with: the account of
    // each pupil's registration file, and the question file as this host writes it.
    for (int number = 1; number < next_player_; ++number)
        if (!vacant_[number]) folder_.read_registration(number, &owners_[number]);
    if (position_ > 0 && question_asked_) publish(bank_->at(position_));
    view_.set_registration_timer(true);
    view_.set_finish_visible(!registration_finished_);
    view_.set_start_caption(question_asked_ ? ru("Следующий вопрос") : ru("Начать"));
    view_.set_start_visible(registration_finished_ && !question_open_);
    view_.set_start_enabled(position_ < bank_->question_count());
    view_.set_answer_timer(question_open_);
    view_.set_close_question_enabled(question_open_);
    show_counter();
    if (question_open_) start_countdown();
    keep_game();
}

void HostGame::restore_scoreboard() {
    for (int number = 1; number < next_player_; ++number) {
        if (vacant_[number]) continue;
        view_.set_cell(0, number, results_.pupil(number).shown_name);
        if (left_[number]) {
            view_.set_cell(1, number, ru("ушёл"));
        } else if (question_open_) {
            view_.set_cell(1, number, "---");
        } else if (results_.question_count() > 0) {
            view_.set_cell(1, number, decimal(question_score_[number]));
        }
        if (results_.question_count() > 0) view_.set_cell(2, number, decimal(total_score_[number]));
    }
    if (position_ == 0) return;
    const vopros& record = bank_->at(position_);
    view_.set_question_text(record.question);
    for (int n = 1; n <= 4; ++n) {
        view_.set_answer_text(n, record.answers[n - 1]);
        view_.set_answer_colour(n, AnswerColour::window);
    }
    if (!question_open_) view_.set_answer_colour(record.correct, AnswerColour::green);
}

void HostGame::show_counter() {
    if (position_ == 0) {
        view_.set_question_counter(Text());
        return;
    }
    view_.set_question_counter(ru("Вопрос ") + decimal(position_) + ru(" из ") +
                               decimal(bank_->question_count()));
}

void HostGame::show_standings() {
    view_.show_standings(results_.standings(), game_over_, results_path_);
}

void HostGame::save_results_as(const std::string& path) {
    write_results_file(file_, path, results_);
}

void HostGame::set_time_limit(int seconds) {
    time_limit_ = seconds == 0 ? 0 : std::clamp(seconds, min_time_limit, max_time_limit);
}

void HostGame::start_countdown() {
    if (time_limit_ == 0) {
        view_.set_countdown(Text());
        return;
    }
    deadline_ = view_.milliseconds() + int64_t{time_limit_} * 1000;
    show_time_left(int64_t{time_limit_} * 1000);
}

// The time left is shown in whole seconds, rounded up: "0" is never shown while the question
// is still open.
void HostGame::show_time_left(int64_t milliseconds) {
    view_.set_countdown(ru("Осталось ") + decimal(static_cast<int>((milliseconds + 999) / 1000)) +
                        ru(" с"));
}

bool HostGame::time_is_up() {
    if (time_limit_ == 0) return false;
    const int64_t left = deadline_ - view_.milliseconds();
    if (left <= 0) return true;
    show_time_left(left);
    return false;
}

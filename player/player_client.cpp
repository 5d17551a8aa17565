#include "player/player_client.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "exchange/code_page.h"

namespace {

Text ru(std::string_view utf8) {
    return cp1251_from_utf8(utf8);
}

// Blanks, tabs and the no-break space: what shows nothing on the scoreboard.
bool is_blank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0xA0;
}

Text decimal(int value) {
    return std::to_string(value);
}

// "3-е место из 28": an ordinal of the neuter "место" is written with the one letter "е"
// whatever the number (1-е, 2-е, 3-е, 11-е, 21-е).
Text place_text(int place, int count) {
    return decimal(place) + ru("-е место из ") + decimal(count);
}

const QuestionResults::Row* row_of(const QuestionResults& results, int player) {
    for (int i = 0; i < results.count; ++i)
        if (results.rows[i].player == player) return &results.rows[i];
    return nullptr;
}

// The results file names the question it closes by its text's first bytes.
bool closes(const QuestionResults& results, const Text& shown_question) {
    return std::string_view(shown_question).substr(0, QuestionResults::question_limit) ==
           results.question;
}

constexpr PlayerControl answer_boxes[] = {PlayerControl::Memo1, PlayerControl::Memo2,
                                          PlayerControl::Memo3, PlayerControl::Memo4};

}  // namespace

PlayerClient::PlayerClient(PlayerView& view, ExchangeFolder& folder)
    : view_(view), folder_(folder) {}

void PlayerClient::offer_rejoin() {
    if (player_number_ != 0) return;
    const std::optional<PlayerSeat> seat = view_.remembered_seat();
    if (!seat || seat->number == 0 || seat->folder != folder_.folder()) return;
    // The seat is still this pupil's only while its registration file holds the very name: the
    // file goes when the quiz master starts a new game, and its number is then given anew.
    const std::optional<Text> registered = folder_.read_registration(seat->number);
    if (!registered || *registered != seat->name) return;
    if (!view_.ask(ru("Продолжить игру как «") + seat->name + ru("» (номер ") +
                   std::to_string(seat->number) +
                   ru(")?\nЭта программа уже играла в этой игре под этим именем. Если это вы, "
                      "нажмите «Да»: ваши баллы сохранятся. Если нет, нажмите «Нет» и "
                      "зарегистрируйтесь под своим именем.")))
        return;
    chosen_answer_ = 0;
    take_seat(seat->number, seat->name);
}

void PlayerClient::register_player() {
    chosen_answer_ = 0;
    const Text name = view_.name_text();
    // A pupil without a name would be an empty row that every question waits for.
    if (std::all_of(name.begin(), name.end(), is_blank)) {
        view_.set_name_hint(ru("Напишите свою фамилию и имя, потом нажмите OK."));
        view_.focus_name_field();
        return;
    }
    const uint8_t number = folder_.claim_first_free(stem::registration, {name});
    view_.remember_seat(PlayerSeat{folder_.folder(), number, name});
    take_seat(number, name);
}

void PlayerClient::take_seat(uint8_t number, const Text& name) {
    view_.set_caption(ru("Кругозорка ") + name);
    player_number_ = number;

    view_.set_name_hint(Text());
    view_.set_visible(PlayerControl::Edit1, false);
    view_.set_visible(PlayerControl::Label2, false);
    view_.set_visible(PlayerControl::MemoV, true);
    for (PlayerControl box : answer_boxes) view_.set_visible(box, true);
    view_.set_visible(PlayerControl::BitBtn1, false);
    // An answer sent before any question is shown answers nothing, yet the host would score it
    // against its first question. So sending opens only when the change tick sees a question
    // text different from the empty one remembered here: the first question that reaches the
    // question box, or one already in the folder at registration. (A first question whose text
    // is empty is thus not noticed, just as a question repeating the last text is not.)
    open_sending(false);
    view_.set_visible(PlayerControl::BitBtn2, true);
    last_question_.clear();
    sent_answer_ = 0;
    clear_results();

    view_.start_question_timer();
    view_.start_change_timer();
}

void PlayerClient::choose_answer(int n) {
    // Once sent, or once the question is closed, the choice is over: a click then would only
    // wait to be sent with the next question.
    if (!sending_open_) return;
    view_.set_answer_colour(n, ChoiceColour::red);
    for (int m = 1; m <= 4; ++m) {
        if (m != n) view_.set_answer_colour(m, ChoiceColour::window);
    }
    chosen_answer_ = static_cast<uint8_t>(n);
    view_.set_status(Text());
}

void PlayerClient::send_answer() {
    if (!sending_open_) return;
    if (chosen_answer_ == 0) {
        view_.set_status(ru("Сначала выберите ответ: щёлкните по нему или нажмите 1, 2, 3 или 4."));
        return;
    }
    last_answer_file_ =
        folder_.claim_first_free(stem::answer, {int32_t{player_number_}, int32_t{chosen_answer_}});
    // The highlight stays on the box that was sent; only the stored choice starts afresh.
    sent_answer_ = chosen_answer_;
    chosen_answer_ = 0;
    open_sending(false);
    last_question_ = view_.question_text();
    view_.set_status(ru("Ответ принят"));
}

void PlayerClient::open_sending(bool open) {
    sending_open_ = open;
    view_.set_send_enabled(open);
}

void PlayerClient::question_tick() {
    // The texts go on screen only once the file has been read whole and closed, so a failed
    // read leaves the previous question in place.
    const std::optional<QuestionTexts> texts = folder_.read_question();
    if (texts) {
        // A new question starts with nothing chosen, at once: a choice or the colours of the
        // question before must not stay on its answers, not even until the change tick. The
        // colours of a closed question go also when only its answers have changed.
        if (texts->question != view_.question_text()) {
            chosen_answer_ = 0;
            sent_answer_ = 0;
            clear_results();
        } else if (results_shown_ && *texts != on_screen_) {
            clear_results();
        }
        on_screen_ = *texts;
        view_.set_question_text(texts->question);
        for (int n = 1; n <= 4; ++n) view_.set_answer_text(n, texts->answers[n - 1]);
    }
    show_results_once_closed();
}

// The results reach the pupil at the first question tick after the closing. Before they come,
// one look for the file; once shown, none, until the next question.
void PlayerClient::show_results_once_closed() {
    if (results_shown_) return;
    const Text shown = view_.question_text();
    if (shown.empty()) return;
    const std::optional<QuestionResults> results = folder_.read_results();
    if (!results || !closes(*results, shown)) return;
    show_results(*results);
}

void PlayerClient::show_results(const QuestionResults& results) {
    results_shown_ = true;
    // The question is over: nothing more is sent for it, and the change tick takes it for the
    // question already seen.
    chosen_answer_ = 0;
    open_sending(false);
    last_question_ = view_.question_text();

    const QuestionResults::Row* own = row_of(results, player_number_);
    // The answer the host counted; a pupil whose answer was not counted sees the one it sent.
    const int marked = own != nullptr && own->answer != 0 ? own->answer : sent_answer_;
    for (int n = 1; n <= 4; ++n) {
        ChoiceColour colour = ChoiceColour::window;
        if (n == results.correct) {
            colour = ChoiceColour::green;
        } else if (n == marked) {
            colour = ChoiceColour::red;
        }
        view_.set_answer_colour(n, colour);
    }

    if (own == nullptr) {
        view_.set_status(Text());
    } else {
        Text outcome;
        if (own->points > 0) {
            outcome = "+" + decimal(own->points);
        } else if (own->answer != 0) {
            outcome = ru("Неверно");
        } else if (sent_answer_ != 0) {
            outcome = ru("Ответ не засчитан");
        } else {
            outcome = ru("Нет ответа");
        }
        view_.set_status(outcome + ru(" · всего ") + decimal(own->total) + ru(" · ") +
                         place_text(own->place, results.count));
    }
    if (results.game_over) {
        Text end = ru("Игра окончена");
        if (own != nullptr) end += ru(" · ") + place_text(own->place, results.count);
        view_.set_game_over(end);
    }
}

void PlayerClient::clear_results() {
    results_shown_ = false;
    for (int n = 1; n <= 4; ++n) view_.set_answer_colour(n, ChoiceColour::window);
    view_.set_status(Text());
    view_.set_game_over(Text());
}

void PlayerClient::change_tick() {
    // A new question is known by its text alone. It starts with nothing chosen, so that no
    // choice made for an earlier question is ever sent with it.
    const Text shown = view_.question_text();
    if (shown == last_question_) return;
    clear_results();
    chosen_answer_ = 0;
    sent_answer_ = 0;
    open_sending(true);
    last_question_ = shown;
}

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
    view_.set_send_enabled(false);
    view_.set_visible(PlayerControl::BitBtn2, true);
    last_question_.clear();

    view_.start_question_timer();
    view_.start_change_timer();
}

void PlayerClient::choose_answer(int n) {
    view_.set_answer_colour(n, ChoiceColour::red);
    for (int m = 1; m <= 4; ++m) {
        if (m != n) view_.set_answer_colour(m, ChoiceColour::window);
    }
    chosen_answer_ = static_cast<uint8_t>(n);
}

void PlayerClient::send_answer() {
    last_answer_file_ =
        folder_.claim_first_free(stem::answer, {int32_t{player_number_}, int32_t{chosen_answer_}});
    // The highlight stays on the box that was sent; only the stored choice starts afresh.
    chosen_answer_ = 0;
    view_.set_send_enabled(false);
    last_question_ = view_.question_text();
}

void PlayerClient::question_tick() {
    // The texts go on screen only once the file has been read whole and closed, so a failed
    // read leaves the previous question in place.
    const std::optional<QuestionTexts> texts = folder_.read_question();
    if (!texts) return;
    view_.set_question_text(texts->question);
    for (int n = 1; n <= 4; ++n) view_.set_answer_text(n, texts->answers[n - 1]);
}

void PlayerClient::change_tick() {
    // A new question is known by its text alone; the stored choice is left as it is, so a box
    // clicked after the last send is still what the next send writes.
    const Text shown = view_.question_text();
    if (shown == last_question_) return;
    for (int n = 1; n <= 4; ++n) view_.set_answer_colour(n, ChoiceColour::window);
    view_.set_send_enabled(true);
    last_question_ = shown;
}

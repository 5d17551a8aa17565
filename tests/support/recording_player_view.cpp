/*
 * Holds the parts of the recording view that need more than an assignment. The two setters that
 * can change whether the send button is pressable note its state before the change and pass it to
 * note_send_state, which compares it with the state afterwards. Answer boxes are numbered from 1
 * by callers and stored from 0, hence the range checks and the n - 1.
 */
#include "tests/support/recording_player_view.h"

#include <stdexcept>

#include "exchange/code_page.h"

RecordingPlayerView::RecordingPlayerView() : caption_(cp1251_from_utf8("Кругозорка")) {
    visible_[static_cast<int>(PlayerControl::Edit1)] = true;
    visible_[static_cast<int>(PlayerControl::Label2)] = true;
    visible_[static_cast<int>(PlayerControl::BitBtn1)] = true;
    colours_.fill(ChoiceColour::window);
}

void RecordingPlayerView::type_name(std::string_view utf8) {
    name_ = cp1251_from_utf8(utf8);
}

void RecordingPlayerView::set_visible(PlayerControl control, bool visible) {
    const bool was_offered = send_offered();
    visible_[static_cast<int>(control)] = visible;
    note_send_state(was_offered);
}

void RecordingPlayerView::set_send_enabled(bool enabled) {
    const bool was_offered = send_offered();
    send_enabled_ = enabled;
    note_send_state(was_offered);
}

void RecordingPlayerView::note_send_state(bool was_offered) {
    // Counts the step from not offered to offered: showing the enabled button adds one, showing it
    // again adds nothing, and hiding then showing it adds another.
    if (!was_offered && send_offered()) ++times_send_offered_;
}

void RecordingPlayerView::set_answer_text(int n, const Text& text) {
    if (n < 1 || n > 4) throw std::out_of_range("answer box " + std::to_string(n));
    answers_[n - 1] = text;
}

void RecordingPlayerView::set_answer_colour(int n, ChoiceColour colour) {
    if (n < 1 || n > 4) throw std::out_of_range("answer box " + std::to_string(n));
    colours_[n - 1] = colour;
}

std::string RecordingPlayerView::red_boxes() const {
    std::string boxes;
    for (int n = 1; n <= 4; ++n) {
        if (colours_[n - 1] == ChoiceColour::red) boxes += static_cast<char>('0' + n);
    }
    return boxes;
}

std::string RecordingPlayerView::colours() const {
    std::string letters;
    for (ChoiceColour colour : colours_)
        letters += colour == ChoiceColour::red ? 'r' : colour == ChoiceColour::green ? 'g' : 'w';
    return letters;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "exchange/io_error.h"

// Red marks the pupil's choice; green the right answer once the question is closed.
enum class ChoiceColour { window, red, green };

// The controls of the player's window that the player logic shows and hides.
enum class PlayerControl { Edit1, Label2, MemoV, Memo1, Memo2, Memo3, Memo4, BitBtn1, BitBtn2 };

// The place a player's program last registered in: the game folder (as ExchangeFolder gives
// it), the number and the name exactly as written into the registration file.
struct PlayerSeat {
    std::string folder;
    uint8_t number = 0;
    Text name;
};

// What the player logic needs of the player's window. Every text is Windows-1251.
class PlayerView {
  public:
    virtual ~PlayerView() = default;

    virtual Text name_text() = 0;
    virtual void set_caption(const Text& caption) = 0;
    virtual void set_visible(PlayerControl control, bool visible) = 0;
    virtual void set_send_enabled(bool enabled) = 0;
    virtual Text question_text() = 0;
    virtual void set_question_text(const Text& text) = 0;
    // n from 1 to 4.
    virtual void set_answer_text(int n, const Text& text) = 0;
    virtual void set_answer_colour(int n, ChoiceColour colour) = 0;
    // The line that tells the pupil what became of the answer: that it arrived, why nothing was
    // sent, how the question went; empty shows nothing. And the end of the game, with the
    // pupil's final place; empty shows nothing.
    virtual void set_status(const Text& text) = 0;
    virtual void set_game_over(const Text& text) = 0;
    // Starting a timer that runs already changes nothing: its period does not begin anew.
    virtual void start_question_timer() = 0;
    virtual void start_change_timer() = 0;

    // A hint beside the name field (empty: none), and the keyboard focus into that field.
    virtual void set_name_hint(const Text& hint) = 0;
    virtual void focus_name_field() = 0;
    // A question to the pupil, answered yes or no; no unless the pupil says yes.
    virtual bool ask(const Text& question) = 0;
    // The seat kept in the pupil's own settings on this computer, never in the shared folder,
    // so that the program started again after a crash can offer it back.
    virtual std::optional<PlayerSeat> remembered_seat() = 0;
    virtual void remember_seat(const PlayerSeat& seat) = 0;
};

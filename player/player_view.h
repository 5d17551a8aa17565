#pragma once

#include "io_error.h"

enum class ChoiceColour { window, red };

// The controls of the player's window that the player logic shows and hides.
enum class PlayerControl { Edit1, Label2, MemoV, Memo1, Memo2, Memo3, Memo4, BitBtn1, BitBtn2 };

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
    // Starting a timer that runs already changes nothing: its period does not begin anew.
    virtual void start_question_timer() = 0;
    virtual void start_change_timer() = 0;
};

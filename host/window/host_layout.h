#pragma once

// Where the quiz master's window puts its controls for the width of the screen, computed once
// when the window is created: the product name and the start button centred in the strip right
// of the scoreboard, the question box across that strip, the answer boxes in two rows of two
// equal boxes across the whole screen.

#include <QFont>
#include <QRect>
#include <array>

struct HostLayout {
    static constexpr int grid_width = 249;
    static constexpr int start_button_width = 274;
    static constexpr int question_height = 137;

    int label_left;
    int start_button_left;
    int question_width;
    std::array<QRect, 4> answers;  // answers[0] is Memo1
};

// `label_width` is the width of the product name as sized to its caption.
HostLayout host_layout(int screen_width, int label_width);

// The fonts of the question box and of the four answer boxes.
QFont question_font();
QFont answer_font();

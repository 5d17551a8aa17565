/*
 * Computes the positions that depend on the screen's width from fixed margins and the scoreboard's
 * width, and names the fonts that go with them.
 */
#include "host/window/host_layout.h"

#include "window/form_style.h"

namespace {

constexpr int answer_top = 304;
constexpr int answer_height = 120;

// Integer division truncates toward zero, as the design asks for: half(-23) is -11.
int half(int x) {
    return x / 2;
}

}  // namespace

HostLayout host_layout(int screen_width, int label_width) {
    // At 1024 pixels the strip is 775: a label of 400 starts at 187 + 249 = 436, the question box
    // is 745 wide, and the answer boxes are 492 wide at 8 and 512.
    const int strip = screen_width - HostLayout::grid_width;
    HostLayout layout{};
    layout.label_left = half(strip - label_width) + HostLayout::grid_width;
    layout.start_button_left =
        half(strip - HostLayout::start_button_width) + HostLayout::grid_width;
    layout.question_width = strip - 30;

    const int width = half(screen_width - 40);
    const int left = 8;
    const int right = width + 20;
    const int lower_top = answer_top + answer_height + 10;
    layout.answers[0] = QRect(left, answer_top, width, answer_height);
    layout.answers[1] = QRect(right, answer_top, width, answer_height);
    layout.answers[2] = QRect(left, lower_top, width, answer_height);
    layout.answers[3] = QRect(right, lower_top, width, answer_height);
    return layout;
}

QFont question_font() {
    return form_font(QStringLiteral("Tahoma"), 29, true);
}

QFont answer_font() {
    return form_font(QStringLiteral("Tahoma"), 24, false);
}

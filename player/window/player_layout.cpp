/*
 * Works out control positions by arithmetic alone, touching no widgets. The design table is
 * copied, then changed where the screen width or the stacking of the boxes matters. Values not
 * overridden, such as the heights, pass through as given.
 */
#include "player/window/player_layout.h"

namespace {

// Halving truncates toward zero, so a control wider than the screen gets a left of -2 for an
// excess of 5, not -3.
int half(int x) {
    return x / 2;
}

int centred_left(int screen_width, const Bounds& control) {
    return half(screen_width - control.width);
}

}  // namespace

PlayerLayout player_design_layout() {
    PlayerLayout design;
    design.label1 = {400, 8, 301, 56};
    design.label2 = {349, 70, 444, 23};
    design.memo_v = {8, 128, 185, 137};
    design.memo = {
        {{8, 304, 185, 120}, {216, 304, 185, 120}, {407, 304, 185, 120}, {608, 304, 185, 120}}};
    design.bitbtn1 = {407, 166, 274, 35};
    design.edit1 = {349, 112, 396, 31};
    design.bitbtn2 = {407, 207, 274, 35};
    return design;
}

PlayerLayout player_layout(const PlayerLayout& design, int screen_width) {
    PlayerLayout layout = design;
    layout.label1.left = centred_left(screen_width, layout.label1);
    layout.label2.left = centred_left(screen_width, layout.label2);
    layout.edit1.left = centred_left(screen_width, layout.edit1);
    layout.bitbtn1.left = centred_left(screen_width, layout.bitbtn1);
    layout.bitbtn2.left = layout.bitbtn1.left;
    layout.memo_v.width = screen_width - 30;

    Bounds& memo1 = layout.memo[0];
    Bounds& memo2 = layout.memo[1];
    Bounds& memo3 = layout.memo[2];
    Bounds& memo4 = layout.memo[3];
    // At 1024 pixels each box is 492 wide; the right column starts at 512 and ends at 1004.
    memo1.width = half(screen_width - 40);
    memo2.width = memo1.width;
    memo3.width = memo1.width;
    memo4.width = memo1.width;
    memo1.left = 8;
    memo2.left = memo1.width + 20;
    memo3.left = memo1.left;
    memo4.left = memo2.left;
    // The lower row hangs from the upper: 304 + 120 + 10 gives 434.
    memo3.top = memo1.top + memo1.height + 10;
    memo4.top = memo3.top;

    // Needs memo4.top set first; with the design heights, 434 + 120 + 10 gives 564.
    layout.bitbtn2.top = memo4.top + memo4.height + 10;
    return layout;
}

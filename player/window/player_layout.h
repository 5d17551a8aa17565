#pragma once

#include <array>

// A control's place on the form, in pixels at 96 dots per inch, relative to the form's client
// area.
struct Bounds {
    int left;
    int top;
    int width;
    int height;

    bool operator==(const Bounds&) const = default;
};

// Where the controls of the player's window stand.
struct PlayerLayout {
    Bounds label1;
    Bounds label2;
    Bounds memo_v;
    std::array<Bounds, 4> memo;  // memo[0] is Memo1
    Bounds bitbtn1;
    Bounds edit1;
    Bounds bitbtn2;

    bool operator==(const PlayerLayout&) const = default;
};

// The places the controls are designed at, before creation lays them out for the screen. The two
// labels are sized to their captions; their sizes here are those of the design's fonts.
PlayerLayout player_design_layout();

// The layout creation makes once, for a primary screen `screen_width` pixels wide: the product
// name, the prompt, the name field and both buttons centred across the screen, the question box
// as wide as the screen allows, and the four answer boxes in two rows of two equal boxes with the
// send button under them. `design` carries the labels' widths as sized to their captions.
PlayerLayout player_layout(const PlayerLayout& design, int screen_width);

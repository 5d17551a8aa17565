#pragma once

#include <array>

#include "player/window/player_layout.h"

// The layouts creation must make on screens of three widths, with the labels at their design
// widths (Label1 301, Label2 444).
struct ScreenCase {
    const char* name;
    int screen_width;
    PlayerLayout layout;
};

inline std::array<ScreenCase, 3> expected_layouts() {
    PlayerLayout wide;
    wide.label1 = {361, 8, 301, 56};
    wide.label2 = {290, 70, 444, 23};
    wide.memo_v = {8, 128, 994, 137};
    wide.memo = {
        {{8, 304, 492, 120}, {512, 304, 492, 120}, {8, 434, 492, 120}, {512, 434, 492, 120}}};
    wide.bitbtn1 = {375, 166, 274, 35};
    wide.edit1 = {314, 112, 396, 31};
    wide.bitbtn2 = {375, 564, 274, 35};

    PlayerLayout medium;
    medium.label1 = {249, 8, 301, 56};
    medium.label2 = {178, 70, 444, 23};
    medium.memo_v = {8, 128, 770, 137};
    medium.memo = {
        {{8, 304, 380, 120}, {400, 304, 380, 120}, {8, 434, 380, 120}, {400, 434, 380, 120}}};
    medium.bitbtn1 = {263, 166, 274, 35};
    medium.edit1 = {202, 112, 396, 31};
    medium.bitbtn2 = {263, 564, 274, 35};

    // Narrower than the prompt and the name field: their lefts turn negative, and halving an odd
    // excess truncates toward zero (-53 / 2 = -26, -5 / 2 = -2).
    PlayerLayout narrow;
    narrow.label1 = {45, 8, 301, 56};
    narrow.label2 = {-26, 70, 444, 23};
    narrow.memo_v = {8, 128, 361, 137};
    narrow.memo = {
        {{8, 304, 175, 120}, {195, 304, 175, 120}, {8, 434, 175, 120}, {195, 434, 175, 120}}};
    narrow.bitbtn1 = {58, 166, 274, 35};
    narrow.edit1 = {-2, 112, 396, 31};
    narrow.bitbtn2 = {58, 564, 274, 35};

    return {{{"1024", 1024, wide}, {"800", 800, medium}, {"391", 391, narrow}}};
}

#pragma once

#include <random>

#include "tools/headless_player_view.h"

// How a headless player picks its answer box once a question is open.
struct AnswerRule {
    enum class Kind { fixed_box, matching_text, random };

    Kind kind = Kind::fixed_box;
    int box = 0;  // fixed_box: 1 to 4, or 0 for none (the player then guesses one)
    Text text;    // matching_text: the answer text looked for, Windows-1251

    // The box to click, 1 to 4, or 0 for none: with matching_text, when no answer on
    // screen is exactly the text.
    int choose(const HeadlessPlayerView& view, std::mt19937& random) const;
};

/*
 * Turns a rule into a box number; of several boxes with the same matching text the lowest wins,
 * and only the random rule draws from the generator.
 */
#include "tools/answer_rule.h"

int AnswerRule::choose(const HeadlessPlayerView& view, std::mt19937& random) const {
    switch (kind) {
        case Kind::fixed_box:
            return box;
        case Kind::matching_text:
            for (int n = 1; n <= 4; ++n) {
                if (view.answer_text(n) == text) return n;
            }
            return 0;
        case Kind::random:
            return std::uniform_int_distribution<int>(1, 4)(random);
    }
    return 0;
}

/*
 * Builds a bank file's bytes from UTF-8 questions and works out the expected points of an answer.
 */
#include "tests/game_bank.h"

#include "host/tests/game_rig.h"

std::string bank_bytes(const std::vector<GameQuestion>& questions) {
    std::string bytes;
    for (const GameQuestion& q : questions) {
        bytes += bank_record(
            ru(q.text), {ru(q.answers[0]), ru(q.answers[1]), ru(q.answers[2]), ru(q.answers[3])},
            q.correct);
    }
    return bytes;
}

int points_for(int answer, int correct, int place_in_sending_order) {
    if (answer != correct) return 0;
    // A right answer in place 1 gives 15, in place 2 or later 10.
    return place_in_sending_order == 1 ? 15 : 10;
}

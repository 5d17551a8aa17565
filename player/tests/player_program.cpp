/*
 * Joins a question and its four answers into one string, each ended by CR LF, even when empty.
 */
#include "player/tests/player_program.h"

std::string question_file(std::string_view question, std::string_view a1, std::string_view a2,
                          std::string_view a3, std::string_view a4) {
    std::string bytes;
    for (std::string_view line : {question, a1, a2, a3, a4}) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

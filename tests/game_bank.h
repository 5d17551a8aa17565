#pragma once

#include <array>
#include <string>
#include <vector>

// A question of a test game, texts in UTF-8 as a teacher types them.
struct GameQuestion {
    std::string text;
    std::array<std::string, 4> answers;
    int correct;  // 1 to 4
};

// The bank file of these questions in Windows-1251, six lines per question.
std::string bank_bytes(const std::vector<GameQuestion>& questions);

// The points an answer earns: 15 when right and sent first, 10 when right, 0 otherwise.
int points_for(int answer, int correct, int place_in_sending_order);

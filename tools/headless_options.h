#pragma once

#include <cstdint>
#include <string>

#include "tools/answer_rule.h"

// The command line of the headless player.
struct HeadlessOptions {
    std::string folder;  // the exchange folder, with or without its final "/"
    Text name;           // Windows-1251, as the player window would hand it over
    AnswerRule rule;
    uint32_t seed = 1;  // for the random rule and random delays; --random and --seed set it
    // Time from noticing a new question to sending, drawn evenly from the range.
    int delay_min_ms = 0;
    int delay_max_ms = 0;
    // The player ends after this many sends or this many seconds, whichever comes first;
    // 0 sets no limit, but at least one of them must be set.
    int questions = 0;
    int seconds = 0;
};

extern const char headless_usage[];

// The options of the command line, or std::invalid_argument naming the first fault.
// Texts on the command line are UTF-8.
HeadlessOptions parse_headless_options(int argc, const char* const argv[]);

#pragma once

#include <chrono>

// Nanoseconds on the steady clock, which every process of the machine shares: the host's and
// the players' timestamps of one game can be set against each other.
inline long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#pragma once

#include <cstdlib>
#include <cstring>

// The checks run at two sizes: the one that fits a continuous-integration run of a few
// minutes, and the full one, chosen by scripts/reliability with KZ_RELIABILITY=full.
inline bool full_run() {
    const char* size = std::getenv("KZ_RELIABILITY");
    return size != nullptr && std::strcmp(size, "full") == 0;
}

template <typename T>
T by_run_size(T fast, T full) {
    return full_run() ? full : fast;
}

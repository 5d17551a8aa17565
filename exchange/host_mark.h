#pragma once

#include <cstdint>

#include "exchange/io_error.h"

// Which host program holds a game folder: the computer it runs on, its process there, and a
// number drawn when it made the mark, which tells two host programs of one process apart and
// a mark made anew from one left by a program that ran under the same process number before.
struct HostMark {
    Text computer;
    int32_t process = 0;
    int32_t start = 0;

    bool operator==(const HostMark&) const = default;
};

// A mark for the host program that asks, with a number of its own.
HostMark this_host();
// yes when the mark names a process of this computer that is still running. A process of
// another user counts as running; on another computer nothing can be known from here.
bool runs_here(const HostMark& mark);

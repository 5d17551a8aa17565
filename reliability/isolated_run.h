#pragma once

#include <functional>
#include <string>

// What a piece of work did in a process of its own.
struct IsolatedRun {
    bool exited = false;  // ended normally (no crash, no signal)
    double seconds = 0;   // wall time of the work
    long memory_kb = 0;   // growth of the peak resident memory during the work
    std::string outcome;  // what the work gave back
};

// Runs `work` in a forked child, so that its memory can be measured apart and a crash cannot
// take the test with it; a child still at work after `patience_seconds` is killed.
IsolatedRun run_isolated(const std::function<std::string()>& work, int patience_seconds = 120);

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One thing the benchmarks time and whose system calls they count, over a folder of its own
// that its constructor lays out.
class Operation {
  public:
    virtual ~Operation() = default;
    // Untimed, before every run: puts the folder and the state back as the run expects them.
    virtual void prepare() {}
    virtual void run() = 0;
};

// An operation of the game and its floor: the least the protocol itself demands for the same
// work, written as bare system calls in plain C over the same files. Figures are given as a
// ratio to the floor measured in the same run, because absolute times drift on a shared
// machine.
struct MeasuredCase {
    std::string name;  // "claim/10"; the floor is reported as name + "/floor"
    std::string what;
    std::string floor_what;  // empty when the operation has no file work to compare with
    bool prepares;           // whether prepare() must run before every run
    std::function<std::unique_ptr<Operation>()> make;
    std::function<std::unique_ptr<Operation>()> make_floor;
};

const std::vector<MeasuredCase>& measured_cases();
const MeasuredCase* find_case(const std::string& name);

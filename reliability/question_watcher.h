#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "tests/support/test_question.h"

// A player's program that reads the question file over and over, as fast as it can, in a
// process of its own, and counts every reading that is not one of the questions it is told to
// expect, whole: a half-written question, or one mixed from two.
class QuestionWatcher {
  public:
    QuestionWatcher(const std::string& folder, const std::vector<TestQuestion>& expected);
    ~QuestionWatcher();
    QuestionWatcher(const QuestionWatcher&) = delete;
    QuestionWatcher& operator=(const QuestionWatcher&) = delete;

    struct Tally {
        long readings = 0;  // question files read
        long absent = 0;    // polls that found no question file
        long errors = 0;    // polls that ended in an error box
        long broken = 0;    // readings that were no expected question
        std::string first_broken;
    };
    // Stops the watching and gives what it saw.
    Tally stop();

  private:
    pid_t pid_ = -1;
    int stop_fd_ = -1;
    int result_fd_ = -1;
};

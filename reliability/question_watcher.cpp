/*
 * Forks a reader that tallies its readings of the question file until told to stop. Two pipes join
 * the processes: closing the first is the stop signal, and the second carries the tally back as
 * text. The constructor starts the child; stop, also called by the destructor, ends it, reads the
 * report and reaps it.
 */
#include "reliability/question_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "exchange/exchange_folder.h"

namespace {

// Question and answers must match the same entry, so a mixture of two questions is not accepted.
bool is_expected(const QuestionTexts& texts, const std::vector<TestQuestion>& expected) {
    for (const TestQuestion& q : expected)
        if (texts.question == q.question && texts.answers == q.answers) return true;
    return false;
}

}  // namespace

QuestionWatcher::QuestionWatcher(const std::string& folder,
                                 const std::vector<TestQuestion>& expected) {
    int stop[2], result[2];
    if (pipe(stop) != 0 || pipe(result) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The child must drop its own copy of the writing end, or the parent's close would not
        // show as a hang-up.
        close(stop[1]);
        close(result[0]);
        TextLineFile file;
        ExchangeFolder exchange(file, folder + "quizplayer");
        Tally tally;
        for (;;) {
            struct pollfd p {
                stop[0], POLLIN, 0
            };
            // Zero timeout: the check never delays the reading. Nothing is ever written here, so
            // the hang-up is what ends the loop.
            if (poll(&p, 1, 0) != 0) break;
            try {
                std::optional<QuestionTexts> texts = exchange.read_question();
                if (!texts) {
                    ++tally.absent;
                    continue;
                }
                ++tally.readings;
                if (is_expected(*texts, expected)) continue;
                // Only the first broken text is kept, cut to 200 bytes, which keeps the report
                // short.
                if (tally.broken++ == 0) tally.first_broken = texts->question.substr(0, 200);
            } catch (const IoError&) {
                ++tally.errors;
            }
        }
        std::string report = std::to_string(tally.readings) + " " + std::to_string(tally.absent) +
                             " " + std::to_string(tally.errors) + " " +
                             std::to_string(tally.broken) + " " + tally.first_broken;
        if (write(result[1], report.data(), report.size()) < 0) _exit(1);
        _exit(0);
    }
    close(stop[0]);
    close(result[1]);
    stop_fd_ = stop[1];
    result_fd_ = result[0];
}

QuestionWatcher::~QuestionWatcher() {
    stop();
}

QuestionWatcher::Tally QuestionWatcher::stop() {
    Tally tally;
    // Covers a failed start and a second call, such as the destructor's after an explicit stop;
    // both give zeros.
    if (pid_ <= 0) return tally;
    close(stop_fd_);
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = read(result_fd_, buffer, sizeof buffer)) > 0) report.append(buffer, n);
    close(result_fd_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    int consumed = 0;
    // %n stores where the counts end: for "5 1 0 2 abc" it is 8, leaving "abc", which may itself
    // contain spaces.
    std::sscanf(report.c_str(), "%ld %ld %ld %ld %n", &tally.readings, &tally.absent, &tally.errors,
                &tally.broken, &consumed);
    tally.first_broken = report.substr(consumed);
    return tally;
}

/*
 * Forks a child to do the work and gets back through a pipe one line of time and memory, then the
 * work's result. The parent collects until the pipe ends or patience runs out, reaps the child and
 * takes the text apart.
 */
#include "reliability/isolated_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// A peak never falls, so work that stays under an earlier peak shows a growth of 0.
long peak_kb() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void send_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

IsolatedRun run_isolated(const std::function<std::string()>& work, int patience_seconds) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    // Text still buffered here would be copied into the child and could come out twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        long before = peak_kb();
        auto start = std::chrono::steady_clock::now();
        std::string outcome;
        try {
            outcome = work();
        } catch (const std::exception& e) {
            outcome = std::string("exception: ") + e.what();
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char head[64];
        std::snprintf(head, sizeof head, "%.6f %ld\n", seconds, peak_kb() - before);
        send_all(channel[1], head + outcome);
        _exit(0);
    }
    // With this end open in the parent, read would never see the end of the data.
    close(channel[1]);
    IsolatedRun run;
    std::string received;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(patience_seconds);
    for (;;) {
        struct pollfd p {
            channel[0], POLLIN, 0
        };
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        give_up - std::chrono::steady_clock::now())
                                        .count());
        // The time left is counted anew on each pass, so output arriving in pieces does not extend
        // the limit.
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Only the first newline ends the figures: "0.250000 1024\nok" gives 0.25 seconds, 1024 kB and
    // "ok". Without one, the figures stay 0 and the outcome empty.
    size_t line_end = received.find('\n');
    if (line_end == std::string::npos) return run;
    std::sscanf(received.c_str(), "%lf %ld", &run.seconds, &run.memory_kb);
    run.outcome = received.substr(line_end + 1);
    return run;
}

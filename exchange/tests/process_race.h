#pragma once

// Programs that act at the same moment: each a process of its own, all let go at once.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Runs work(1) to work(count), each in a child process; the children start together when one
// pipe closes, and `meanwhile` runs in this process while they work. Gives each child's exit
// status in turn (what its work returned, 0 to 255), or -1 for a child that did not exit.
inline std::vector<int> race_processes(
    int count, const std::function<int(int)>& work,
    const std::function<void()>& meanwhile = [] {}) {
    int go[2];
    if (pipe(go) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 1; i <= count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            (void)!read(go[0], &byte, 1);  // all start when the pipe closes
            _exit(work(i));
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    meanwhile();
    std::vector<int> statuses;
    for (pid_t pid : children) {
        int status = 0;
        const bool exited = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        statuses.push_back(exited ? WEXITSTATUS(status) : -1);
    }
    return statuses;
}

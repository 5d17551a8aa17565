/*
 * Forks a child that takes the lock, reports the result through one pipe and then blocks on a
 * second until the parent closes its end, which release() does before reaping the child.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

LockHolder::LockHolder(const std::string& path, short lock_type) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        // The child's own copy of the write end must go, or its read loop below would never see
        // the end of file.
        close(release[1]);
        int fd = open(path.c_str(), lock_type == F_WRLCK ? O_RDWR : O_RDONLY);
        struct flock lock {};
        lock.l_type = lock_type;
        lock.l_whence = SEEK_SET;
        char ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        char byte;
        while (read(release[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_fd_ = release[1];
    char ok = 0;
    holds_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
}

LockHolder::~LockHolder() {
    release();
}

void LockHolder::release() {
    if (pid_ <= 0) return;
    close(release_fd_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holds_ = false;
}

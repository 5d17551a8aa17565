#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#ifdef _WIN32
// The two kinds of lock by their Linux names, so that the tests name them alike on both systems.
inline constexpr short F_RDLCK = 0;
inline constexpr short F_WRLCK = 1;
#else
#include <fcntl.h>
#endif

// Another program that holds a file open under a lock, as one of the system's programs holds a
// file it is writing (F_WRLCK) or reading (F_RDLCK): a child process that opens the file, takes
// an open-file-description lock on it and keeps it until the holder is destroyed.
class LockHolder {
  public:
    LockHolder(const std::string& path, short lock_type);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holds() const { return holds_; }
    void release();

  private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    bool holds_ = false;
    std::intptr_t file_ = -1;  // Windows: the holding opening of this process
};

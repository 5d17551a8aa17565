#pragma once

#include <sys/types.h>
#include <string>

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
};

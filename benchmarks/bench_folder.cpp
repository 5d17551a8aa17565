/*
 * Creates a uniquely named directory under /tmp, writes and unlinks files in it by plain name, and
 * deletes the whole tree in the destructor.
 */
#include "benchmarks/bench_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

BenchFolder::BenchFolder() {
    char pattern[] = "/tmp/kz-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder under /tmp");
    path_ = pattern;
    path_ += '/';
}

BenchFolder::~BenchFolder() {
    std::filesystem::remove_all(path_);
}

void BenchFolder::write(const std::string& name, const std::string& bytes) const {
    int fd = ::open((path_ + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write " + path_ + name);
    // One write call must take all the bytes: a short count is treated as a failure, like -1.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + path_ + name);
}

void BenchFolder::remove(const std::string& name) const {
    ::unlink((path_ + name).c_str());
}

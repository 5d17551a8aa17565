#pragma once

#include <string>

// A fresh folder under /tmp for one measured operation, removed with everything in it when the
// operation ends, so that no figure depends on what an earlier one left behind. The benchmarks
// keep this folder of their own rather than the tests' scratch folder: it writes with bare
// system calls, the same the floors are made of, and links no test library into the programs
// measured.
class BenchFolder {
  public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }
    // The executable path a program started from this folder would see.
    std::string executable() const { return path_ + "quizhost"; }

    void write(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;

  private:
    std::string path_;
};

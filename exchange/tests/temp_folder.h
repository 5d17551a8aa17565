/*
 * Gives a test a private folder on disk with small helpers to fill and inspect it by plain file
 * names. The constructor creates the folder and the destructor removes it, so the object has to
 * outlive whatever uses its paths. The helpers go through the standard library, which keeps their
 * view of the bytes independent of the code under test.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "exchange/system_calls.h"

// A fresh folder in the system's temporary folder for one test, removed with everything in it
// afterwards.
class TempFolder {
  public:
    TempFolder() {
        namespace fs = std::filesystem;
        static std::atomic<unsigned> counter = 0;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // create_directory gives false when the name already exists, so the next attempt takes a
        // new counter value instead of sharing a folder.
        for (unsigned attempt = 0;; ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() /
                ("kz-test-" + std::to_string(system_calls().process_id()) + "-" +
                 std::to_string(stamp) + "-" + std::to_string(++counter));
            std::error_code error;
            if (fs::create_directory(candidate, error) || attempt > 100) {
                path_ = candidate.string() + path_separators.front();
                return;
            }
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in its separator ("/" on Linux).
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

    void write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file on return.
        std::ofstream(path_ + name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still exists.
        return std::filesystem::symlink_status(path_ + name, error).type() !=
               std::filesystem::file_type::not_found;
    }
    // Every entry of the folder, for checks that nothing else was left behind.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

  private:
    std::string path_;
};

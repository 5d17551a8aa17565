#pragma once

#include <string>
#include <string_view>

// A fresh folder under /tmp for one test, removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in "/".
    const std::string& path() const { return path_; }
    // The path of a file in the folder.
    std::string file(std::string_view name) const { return path_ + std::string(name); }

  private:
    std::string path_;
};

// The whole content of a file, byte for byte; "<missing>" when it cannot be read.
std::string file_bytes(const std::string& path);
// Writes the bytes as the whole content of the file, replacing it.
void put_file(const std::string& path, std::string_view bytes);

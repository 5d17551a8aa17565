#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

// What a scratch folder does alike on every system; scratch_folder_posix.cpp and
// scratch_folder_windows.cpp make and remove it.

void ScratchFolder::write_failed(std::string_view name) {
    throw std::runtime_error("write " + std::string(name));
}

bool ScratchFolder::exists(std::string_view name) const {
    std::error_code error;
    return std::filesystem::symlink_status(path_ + std::string(name), error).type() !=
           std::filesystem::file_type::not_found;
}

void ScratchFolder::clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
}

void ScratchFolder::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ + std::string(name), std::ios::binary);
    out << bytes;
    if (!out) write_failed(name);
}

std::string ScratchFolder::read(std::string_view name) const {
    std::ifstream in(path_ + std::string(name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> ScratchFolder::entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> ScratchFolder::temporary_entries() const {
    std::set<std::string> names;
    for (const std::string& name : entries())
        if (name.starts_with(".kz-") && name.ends_with(".tmp")) names.insert(name);
    return names;
}

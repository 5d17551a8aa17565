#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

// What a scratch folder does alike on every system; scratch_folder_posix.cpp and
// scratch_folder_windows.cpp make and remove it.

namespace {

// Names are UTF-8, as the file layer takes them; on Windows the narrow names of the standard
// library would be read in the computer's ANSI code page instead.
std::filesystem::path native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

void ScratchFolder::write_failed(std::string_view name) {
    throw std::runtime_error("write " + std::string(name));
}

bool ScratchFolder::exists(std::string_view name) const {
    std::error_code error;
    return std::filesystem::symlink_status(native(path_ + std::string(name)), error).type() !=
           std::filesystem::file_type::not_found;
}

void ScratchFolder::clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(native(path_)))
        std::filesystem::remove_all(entry.path());
}

void ScratchFolder::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(native(path_ + std::string(name)), std::ios::binary);
    out << bytes;
    if (!out) write_failed(name);
}

std::string ScratchFolder::read(std::string_view name) const {
    std::ifstream in(native(path_ + std::string(name)), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> ScratchFolder::entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(native(path_)))
        names.insert(utf8_of(entry.path().filename()));
    return names;
}

std::set<std::string> ScratchFolder::temporary_entries() const {
    std::set<std::string> names;
    for (const std::string& name : entries())
        if (name.starts_with(".kz-") && name.ends_with(".tmp")) names.insert(name);
    return names;
}

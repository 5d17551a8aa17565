#include "exchange/system_calls.h"

#include "exchange/text_line_file.h"

namespace {

SystemCalls* installed = nullptr;

}  // namespace

SystemCalls& system_calls() {
    return installed ? *installed : platform_system_calls();
}

SystemCalls* use_system_calls(SystemCalls* calls) {
    SystemCalls* before = installed;
    installed = calls;
    return before;
}

Outcome write_all(SystemCalls& system, FileHandle file, std::string_view bytes) {
    while (!bytes.empty()) {
        Transferred written = system.write(file, bytes.data(), bytes.size());
        if (!written.done()) return written;
        bytes.remove_prefix(written.bytes);
    }
    return Outcome{};
}

IoError io_error(const Outcome& failure, const std::string& path) {
    if (failure.own_number)
        return IoError(failure.code, "I/O error " + std::to_string(failure.code));
    // Some systems (Linux) report a missing folder as a missing entry; the system tells the two
    // apart. The folder is looked at only now, so that a missing message costs one call.
    if (failure.kind == Outcome::Kind::missing && failure.code == io_code::file_not_found) {
        std::string folder = folder_of(path);
        if (!folder.empty() && system_calls().stat(folder).kind != Entry::Kind::folder)
            return IoError(io_code::path_not_found);
    }
    return IoError(failure.code);
}

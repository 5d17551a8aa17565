/*
 * Gives fuzz targets a scratch folder, files in it holding their input, and a check that prints a
 * message and aborts. The folder is made on first use and shared by the whole process.
 */
#include "reliability/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

std::string make_folder() {
    // In memory where the machine has it: every input is written and read as a file.
    char pattern[64] = "/tmp/kz-fuzz-XXXXXX";
    if (access("/dev/shm", W_OK) == 0)
        std::snprintf(pattern, sizeof pattern, "/dev/shm/kz-fuzz-XXXXXX");
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        abort();
    }
    // The handler asks for the folder only at exit, once the static is set. abort() skips it, so a
    // broken property leaves the files behind.
    std::atexit([] { std::filesystem::remove_all(fuzz_folder()); });
    return std::string(pattern) + "/";
}

}  // namespace

const std::string& fuzz_folder() {
    // Never destroyed, so that the removal at exit still finds it.
    static const std::string* folder = new std::string(make_folder());
    return *folder;
}

std::string put_fuzz_file(const std::string& name, std::string_view bytes) {
    std::string path = fuzz_folder() + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0, "cannot create " + path);
    size_t done = 0;
    // write may take only part of the bytes; empty input skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        require(n > 0, "cannot write " + path);
        done += static_cast<size_t>(n);
    }
    close(fd);
    return path;
}

void require(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "\nPROPERTY BROKEN: %s\n", what.c_str());
    abort();
}

std::string printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // A backslash is escaped too, keeping the output unambiguous: a newline gives \x0A, the
        // four characters \x0A give \x5Cx0A.
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

#include "exchange/publication.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "exchange/code_page.h"

namespace {

using Kind = Outcome::Kind;

// Name of a private temporary file: unique per computer and process, never of the form of a
// message name (it starts with a dot), and with a random part, so that nobody can take the
// names a program will use before it does. Predictable names could all be taken in advance by
// anybody who writes into the folder, and every publication of that program would then fail.
std::string temporary_name(SystemCalls& system, const std::string& folder,
                           std::string_view suffix = ".tmp") {
    // Seeded anew in every process, also in one started as a copy of another.
    static std::uint32_t seeded_for = 0;
    static std::string computer_and_process;
    static std::mt19937_64 random;
    if (seeded_for != system.process_id()) {
        seeded_for = system.process_id();
        std::string host = system.host_name();
        for (char& c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) c = '_';
        computer_and_process = host + "-" + std::to_string(seeded_for) + "-";
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), seeded_for};
        random.seed(seed);
    }
    char part[17];
    std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(random()));
    return folder + ".kz-" + computer_and_process + part + std::string(suffix);
}

// Takes back a name that a publication created: only while the file under it is still the one
// it created, so that a message another program has published since stays. Gives false when
// the file could not be removed.
bool withdraw(SystemCalls& system, const std::string& path, const Entry& created) {
    if (!system.stat(path).same_file(created)) return true;
    return system.unlink(path).done();
}

}  // namespace

std::string claim_folder_of(const std::string& path) {
    const size_t slash = path.find_last_of(path_separators);
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + std::string(claim_prefix) + path.substr(name);
}

FileHandle Publication::stage(const std::string& folder) {
    abandon();
    SystemCalls& system = system_calls();
    for (int attempt = 0;; ++attempt) {
        std::string name = temporary_name(system, folder);
        Opened opened = system.open(name, OpenMode::create_new);
        if (opened.done()) {
            temporary_ = std::move(name);
            staged_ = system.fstat(opened.file);
            return opened.file;
        }
        // Taken by chance, as good as never: another random name.
        if (opened.kind == Kind::name_taken && attempt < 100) continue;
        throw io_error(opened, name);
    }
}

bool Publication::publish_new(const std::string& path) {
    SystemCalls& system = system_calls();
    // A hard link publishes the complete file under the name, and fails if the name exists.
    Outcome linked = system.link(temporary_, path);
    if (linked.done()) {
        abandon();
        return true;
    }
    if (linked.kind == Kind::name_taken) return false;
    if (linked.kind != Kind::unsupported) fail(linked, temporary_);
    // sshfs reports a link refused because the name was taken a moment ago as not permitted,
    // like a share without links: a name that is there now was taken.
    if (system.stat(path).kind != Entry::Kind::none) return false;
    // Some shares refuse hard links: a rename that never replaces does the same.
    Outcome renamed = system.rename_new(temporary_, path);
    if (renamed.done()) {
        temporary_.clear();
        abandon();
        return true;
    }
    if (renamed.kind == Kind::name_taken) return false;
    if (renamed.kind != Kind::unsupported) fail(renamed, temporary_);
    return claim_and_rename(system, path);
}

// The claim folder proves the claim won: of two programs that make it at the same moment, on
// one computer or two, the server gives it to one. It stays until the host deletes the message,
// so no later claim can take the name meanwhile, whatever its client still believes it sees.
// The rename then gives the whole file its name in one step.
bool Publication::claim_and_rename(SystemCalls& system, const std::string& path) {
    const std::string claim = claim_folder_of(path);
    Outcome made = system.make_folder(claim);
    if (made.kind == Kind::name_taken) return false;
    if (made.kind == Kind::unsupported) return write_afresh(system, path);
    if (made.kind == Kind::refused && made.code == io_code::access_denied && !made.own_number) {
        // Without it, two computers could both take a number: no game rather than a wrong one.
        abandon();
        throw IoError(io_code::access_denied,
                      cp1251_from_utf8(
                          "Папка игры на этом сетевом диске не даёт занять номер так, чтобы его "
                          "не занял в тот же миг другой компьютер: для этого нужно право создавать "
                          "в ней папки. Дайте всем участникам право создавать и удалять папки в "
                          "папке игры (или подключите диск иначе, см. docs/classroom.ru.md)"));
    }
    if (!made.done()) fail(made, path);
    Outcome renamed = system.rename(temporary_, path);
    if (!renamed.done()) {
        system.remove_folder(claim);
        fail(renamed, temporary_);
    }
    temporary_.clear();
    abandon();
    return true;
}

// NFS refuses that rename too: the name is created exclusively and written under the write
// lock, so that readers meet a sharing conflict, never a partial file. When the writing fails,
// the name is taken back: a cut-off answer file would be read as a whole one.
bool Publication::write_afresh(SystemCalls& system, const std::string& path) {
    Opened created = system.open(path, OpenMode::create_new);
    if (created.kind == Kind::name_taken) return false;
    if (!created.done()) fail(created, path);
    system.lock(created.file, LockKind::exclusive);
    Entry ours = system.fstat(created.file);
    Outcome written = write_all(system, created.file, content_);
    if (!written.done()) {
        bool withdrawn = withdraw(system, path, ours);
        system.close(created.file);
        // A share may refuse to delete a file that is open, even to the program holding it.
        if (!withdrawn) withdraw(system, path, ours);
        fail(written, path);
    }
    Outcome closed = system.close(created.file);
    if (!closed.done()) {
        withdraw(system, path, ours);
        fail(closed, path);
    }
    abandon();
    return true;
}

void Publication::publish_replace(const std::string& path) {
    make_way(path);
    using Clock = std::chrono::steady_clock;
    SystemCalls& system = system_calls();
    // A share that replaces by deleting first (smbnetfs) cannot delete a file a reader has
    // open: it refuses as busy, or as a name that is taken.
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(1500);
    Outcome renamed = system.rename(temporary_, path);
    while (!renamed.done() &&
           (renamed.kind == Kind::name_taken ||
            (renamed.kind == Kind::refused && renamed.code == io_code::sharing_violation)) &&
           Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        renamed = system.rename(temporary_, path);
    }
    if (!renamed.done()) fail(renamed, temporary_);
    temporary_.clear();
    abandon();
}

// A name that only the host writes is the host's own: anybody can put a folder, a link or a
// FIFO under it, and then no file could ever replace it. Whatever stands there that is no file
// goes: a folder is removed, or when it holds something, moved aside under a hidden name.
void Publication::make_way(const std::string& path) {
    SystemCalls& system = system_calls();
    const Entry entry = system.stat(path);
    if (entry.kind == Entry::Kind::none || entry.kind == Entry::Kind::file) return;
    if (entry.kind != Entry::Kind::folder) {
        if (system.unlink(path).done()) return;
    } else {
        if (system.remove_folder(path).done()) return;
        const std::string folder = path.substr(0, path.find_last_of(path_separators) + 1);
        if (system.rename(path, temporary_name(system, folder, ".aside")).done()) return;
    }
    const std::string name = path.substr(path.find_last_of(path_separators) + 1);
    abandon();
    throw IoError(io_code::access_denied,
                  cp1251_from_utf8("В папке игры под именем «") + name +
                      cp1251_from_utf8("» лежит не файл, а папка или ссылка, и программа не "
                                       "смогла её убрать. Удалите «") +
                      name + cp1251_from_utf8("» из папки игры"));
}

void Publication::abandon() {
    if (!temporary_.empty()) system_calls().unlink(temporary_);
    temporary_.clear();
    content_.clear();
}

void Publication::fail(const Outcome& failure, const std::string& path) {
    IoError error = io_error(failure, path);
    abandon();
    throw error;
}

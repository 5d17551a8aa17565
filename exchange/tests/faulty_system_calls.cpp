/*
 * Stands between the program and the real system calls, so that tests can make chosen calls fail
 * and read back what was called. Each override first passes through stopped(), which opens a trace
 * line and picks the matching fault; it then returns that failure or asks next_, and closes the
 * line, usually through noted(). The path of each open handle is kept in paths_, so that calls on
 * a handle can be matched and traced by name. Faults carry countdowns, so the order of calls
 * decides which of them fail.
 */
#include "exchange/tests/faulty_system_calls.h"

#include <algorithm>

namespace {

// The value of the call is the index, so the names must stand in the order of the enumerators in
// Call; one added there needs its name at the same place here.
const char* name_of(Call call) {
    static const char* const names[] = {
        "open",
        "lock",
        "locked_elsewhere",
        "read",
        "write",
        "truncate",
        "flush",
        "close",
        "stat",
        "fstat",
        "link",
        "rename_new",
        "rename",
        "unlink",
        "list_folder",
        "owner",
        "make_folder",
        "remove_folder",
        "executable_path",
        "host_name",
        "process_id",
        "process_running",
    };
    return names[static_cast<int>(call)];
}

const char* name_of(Outcome::Kind kind) {
    switch (kind) {
        case Outcome::Kind::done:
            return "done";
        case Outcome::Kind::refused:
            return "refused";
        case Outcome::Kind::missing:
            return "missing";
        case Outcome::Kind::symbolic_link:
            return "symbolic link";
        case Outcome::Kind::name_taken:
            return "name taken";
        case Outcome::Kind::unsupported:
            return "unsupported";
    }
    return "?";
}

// The last part of a path, which is all a trace needs.
std::string short_name(const std::string& path) {
    // The search starts before the last character, so a closing slash does not count as the
    // separator: "/a/b/" gives "b/", not an empty name.
    size_t slash = path.rfind('/', path.size() > 1 ? path.size() - 2 : 0);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Installing this object yields the calls in use before, null if there were none, in which case
// next_ is the platform's own. next_ is initialised from before_, so before_ must stay declared
// first.
FaultySystemCalls::FaultySystemCalls(std::vector<Fault> faults)
    : before_(use_system_calls(this)),
      next_(before_ ? *before_ : platform_system_calls()),
      faults_(std::move(faults)) {}

FaultySystemCalls::~FaultySystemCalls() {
    // Puts back exactly what was found, null included. Nested objects must therefore go in reverse
    // order of their making.
    use_system_calls(before_);
}

// The first fault that matches and has no skips left decides, and later ones are not consulted.
// With skip 1 and times 2, the first matching call passes, the second and third fail and the
// fourth passes. A name part may match either path; a call without a path matches only faults
// whose name part is empty.
const FaultySystemCalls::Fault* FaultySystemCalls::stopped(Call call, const std::string& path,
                                                           const std::string& other) {
    trace_ += name_of(call);
    if (!path.empty()) trace_ += " " + short_name(path);
    if (!other.empty()) trace_ += " " + short_name(other);
    for (Fault& fault : faults_) {
        if (fault.call != call || fault.times == 0) continue;
        if (!fault.name_part.empty() &&
            short_name(path).find(fault.name_part) == std::string::npos &&
            short_name(other).find(fault.name_part) == std::string::npos)
            continue;
        // A skipped fault does not end the search: a later fault in the list may still stop this
        // same call.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        // Counted down before meanwhile runs, so a fault with one time left is not set off again
        // by calls made from within it. A negative count stays as it is and never runs out.
        if (fault.times > 0) --fault.times;
        if (fault.meanwhile) {
            trace_ += " (meanwhile)";
            fault.meanwhile();
        }
        if (fault.failure.done()) return nullptr;
        trace_ += " (fault)";
        return &fault;
    }
    return nullptr;
}

// Ends the line that stopped() began, as in "link a b (fault): name taken 17". It returns only the
// Outcome part, so calls with a richer result return their own object instead.
Outcome FaultySystemCalls::noted(const Outcome& outcome, const std::string& detail) {
    trace_ += ": ";
    trace_ += name_of(outcome.kind);
    if (!outcome.done()) trace_ += " " + std::to_string(outcome.code);
    trace_ += detail;
    trace_ += '\n';
    return outcome;
}

const std::string& FaultySystemCalls::path_of(FileHandle file) const {
    static const std::string unknown = "?";
    auto found = paths_.find(file);
    return found == paths_.end() ? unknown : found->second;
}

Opened FaultySystemCalls::open(const std::string& path, OpenMode mode) {
    Opened opened;
    // Only the Outcome part is overwritten; the handle keeps its default and, as the call is not
    // done, is not entered in paths_.
    if (const Fault* fault = stopped(Call::open, path))
        static_cast<Outcome&>(opened) = fault->failure;
    else
        opened = next_.open(path, mode);
    if (opened.done()) paths_[opened.file] = path;
    noted(opened);
    return opened;
}

Outcome FaultySystemCalls::lock(FileHandle file, LockKind kind) {
    if (const Fault* fault = stopped(Call::lock, path_of(file))) return noted(fault->failure);
    return noted(next_.lock(file, kind));
}

bool FaultySystemCalls::locked_elsewhere(FileHandle file) {
    // The result is ignored because this call has no way to fail, but a matching fault still
    // counts down and its meanwhile still runs.
    stopped(Call::locked_elsewhere, path_of(file));
    bool locked = next_.locked_elsewhere(file);
    trace_ += locked ? ": yes\n" : ": no\n";
    return locked;
}

Transferred FaultySystemCalls::read(FileHandle file, char* into, std::size_t size) {
    Transferred got;
    if (const Fault* fault = stopped(Call::read, path_of(file)))
        static_cast<Outcome&>(got) = fault->failure;
    else
        got = next_.read(file, into, size);
    noted(got, got.done() ? ", " + std::to_string(got.bytes) + " bytes" : "");
    return got;
}

Transferred FaultySystemCalls::write(FileHandle file, const char* bytes, std::size_t size) {
    Transferred written;
    if (const Fault* fault = stopped(Call::write, path_of(file))) {
        // A fault comes before the disk's limit and uses up none of the room.
        static_cast<Outcome&>(written) = fault->failure;
    } else if (room_ == 0 && size > 0) {
        static_cast<Outcome&>(written) = refusal::disk_full;
    } else {
        // With room for 10 bytes and a limit of 4, writing 12 bytes hands over 4, 4 and 2 if the
        // system takes each part whole; the next write finds the disk full. Room is shared by all
        // files, and truncating or deleting gives none back. An empty write still reaches the
        // system.
        size_t part = std::min(size, room_);
        if (write_limit_ > 0) part = std::min(part, write_limit_);
        written = next_.write(file, bytes, part);
        // Subtracts what was really written, which may be less than the part offered. SIZE_MAX
        // means no limit and is not counted down.
        if (written.done() && room_ != SIZE_MAX) room_ -= written.bytes;
    }
    noted(written, written.done() ? ", " + std::to_string(written.bytes) + " bytes" : "");
    return written;
}

Outcome FaultySystemCalls::truncate(FileHandle file) {
    if (const Fault* fault = stopped(Call::truncate, path_of(file))) return noted(fault->failure);
    return noted(next_.truncate(file));
}

Outcome FaultySystemCalls::flush(FileHandle file) {
    if (const Fault* fault = stopped(Call::flush, path_of(file))) return noted(fault->failure);
    return noted(next_.flush(file));
}

Outcome FaultySystemCalls::close(FileHandle file) {
    // Runs while the path is still known, so that the fault can match by name; a meanwhile here
    // still sees this file among the open ones.
    const Fault* fault = stopped(Call::close, path_of(file));
    // A close that fails releases the handle all the same.
    Outcome closed = next_.close(file);
    paths_.erase(file);
    return noted(fault ? fault->failure : closed);
}

Entry FaultySystemCalls::stat(const std::string& path) {
    Entry entry;
    // When stopped, the entry stays as constructed, so the caller cannot tell a failed look from
    // an absent file; only the "(fault)" in the trace shows the difference.
    if (!stopped(Call::stat, path)) entry = next_.stat(path);
    trace_ += entry.kind == Entry::Kind::none ? ": none\n" : ": found\n";
    return entry;
}

Entry FaultySystemCalls::fstat(FileHandle file) {
    Entry entry;
    if (!stopped(Call::fstat, path_of(file))) entry = next_.fstat(file);
    trace_ += entry.kind == Entry::Kind::none ? ": none\n" : ": found\n";
    return entry;
}

Outcome FaultySystemCalls::link(const std::string& existing, const std::string& name) {
    if (const Fault* fault = stopped(Call::link, existing, name)) return noted(fault->failure);
    return noted(next_.link(existing, name));
}

Outcome FaultySystemCalls::rename_new(const std::string& from, const std::string& to) {
    if (const Fault* fault = stopped(Call::rename_new, from, to)) return noted(fault->failure);
    return noted(next_.rename_new(from, to));
}

Outcome FaultySystemCalls::rename(const std::string& from, const std::string& to) {
    if (const Fault* fault = stopped(Call::rename, from, to)) return noted(fault->failure);
    return noted(next_.rename(from, to));
}

Outcome FaultySystemCalls::unlink(const std::string& path) {
    if (const Fault* fault = stopped(Call::unlink, path)) return noted(fault->failure);
    return noted(next_.unlink(path));
}

std::string FaultySystemCalls::owner(FileHandle file) {
    // A stopped owner is one that the file system cannot tell.
    std::string account;
    if (!stopped(Call::owner, path_of(file))) account = next_.owner(file);
    trace_ += account.empty() ? ": unknown\n" : ": " + account + "\n";
    return account;
}

Outcome FaultySystemCalls::list_folder(const std::string& folder, std::vector<std::string>& names) {
    if (const Fault* fault = stopped(Call::list_folder, folder)) {
        // Emptied so that names left from an earlier listing are not taken for the result of the
        // failed one.
        names.clear();
        return noted(fault->failure);
    }
    return noted(next_.list_folder(folder, names));
}

Outcome FaultySystemCalls::make_folder(const std::string& path) {
    if (const Fault* fault = stopped(Call::make_folder, path)) return noted(fault->failure);
    return noted(next_.make_folder(path));
}

Outcome FaultySystemCalls::remove_folder(const std::string& path) {
    if (const Fault* fault = stopped(Call::remove_folder, path)) return noted(fault->failure);
    return noted(next_.remove_folder(path));
}

std::string FaultySystemCalls::executable_path() {
    // Called for the trace and for any meanwhile; the answer comes from next_ regardless. The line
    // is ended by hand, as there is no outcome to note.
    stopped(Call::executable_path, "");
    trace_ += '\n';
    return next_.executable_path();
}

std::string FaultySystemCalls::host_name() {
    stopped(Call::host_name, "");
    trace_ += '\n';
    return next_.host_name();
}

std::uint32_t FaultySystemCalls::process_id() {
    stopped(Call::process_id, "");
    trace_ += '\n';
    return next_.process_id();
}

bool FaultySystemCalls::process_running(std::uint32_t id) {
    stopped(Call::process_running, "");
    trace_ += '\n';
    return next_.process_running(id);
}

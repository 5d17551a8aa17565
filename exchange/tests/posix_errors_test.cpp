// Which failures of Linux stand for which of the system's codes, and which refusals make a
// publication take its next way.

#include <gtest/gtest.h>

#include <cerrno>

#include "exchange/system_calls_posix.h"

namespace {

using Kind = Outcome::Kind;

struct ErrorCase {
    PosixCall call;
    int error;
    const char* error_name;
    Kind kind;
    const char* box;  // the error box it gives
};

const ErrorCase kErrors[] = {
    {PosixCall::other, ENOENT, "ENOENT", Kind::missing, "File not found."},
    {PosixCall::other, ENOTDIR, "ENOTDIR", Kind::refused, "Invalid filename."},
    {PosixCall::other, EMFILE, "EMFILE", Kind::refused, "Too many open files."},
    {PosixCall::other, EACCES, "EACCES", Kind::refused, "File access denied."},
    {PosixCall::other, EROFS, "EROFS", Kind::refused, "File access denied."},
    // A folder where a file is to be written.
    {PosixCall::other, EISDIR, "EISDIR", Kind::refused, "File access denied."},
    {PosixCall::other, ELOOP, "ELOOP", Kind::symbolic_link, "File access denied."},
    {PosixCall::other, EBUSY, "EBUSY", Kind::refused, "I/O error 32."},
    {PosixCall::other, ENOSPC, "ENOSPC", Kind::refused, "I/O error 112."},
    {PosixCall::other, EDQUOT, "EDQUOT", Kind::refused, "I/O error 112."},
    // Linux's own numbers, also where one equals a code of the system's (EIO is 5).
    {PosixCall::other, EIO, "EIO", Kind::refused, "I/O error 5."},
    {PosixCall::other, EEXIST, "EEXIST", Kind::name_taken, "I/O error 17."},
    {PosixCall::other, EPERM, "EPERM", Kind::refused, "File access denied."},
    // Shares that refuse hard links: the publication goes on to its next way.
    {PosixCall::link, EPERM, "EPERM", Kind::unsupported, "File access denied."},
    {PosixCall::link, EOPNOTSUPP, "EOPNOTSUPP", Kind::unsupported, "I/O error 95."},
    {PosixCall::link, EMLINK, "EMLINK", Kind::unsupported, "I/O error 31."},
    {PosixCall::link, EEXIST, "EEXIST", Kind::name_taken, "I/O error 17."},
    {PosixCall::link, EACCES, "EACCES", Kind::refused, "File access denied."},
    {PosixCall::link, ENOSPC, "ENOSPC", Kind::refused, "I/O error 112."},
    // NFS knows no rename that never replaces.
    {PosixCall::rename_new, EINVAL, "EINVAL", Kind::unsupported, "I/O error 22."},
    {PosixCall::rename_new, ENOSYS, "ENOSYS", Kind::unsupported, "I/O error 38."},
    {PosixCall::rename_new, EEXIST, "EEXIST", Kind::name_taken, "I/O error 17."},
    {PosixCall::rename_new, EPERM, "EPERM", Kind::refused, "File access denied."},
    // A lock another program holds, or no locks at all on that file system.
    {PosixCall::lock, EAGAIN, "EAGAIN", Kind::refused, "I/O error 32."},
    {PosixCall::lock, EACCES, "EACCES", Kind::refused, "I/O error 32."},
    {PosixCall::lock, ENOLCK, "ENOLCK", Kind::unsupported, "I/O error 37."},
    {PosixCall::lock, EINVAL, "EINVAL", Kind::unsupported, "I/O error 22."},
};

TEST(PosixErrors, StandForTheSystemsCodes) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(std::string(c.error_name) + " of call " +
                     std::to_string(static_cast<int>(c.call)));
        Outcome outcome = posix_failure(c.call, c.error);
        EXPECT_EQ(outcome.kind, c.kind);
        // The path's folder is "/", which exists: a missing entry is a missing file.
        EXPECT_EQ(error_box_text(io_error(outcome, "/kz-missing")), c.box);
    }
}

}  // namespace

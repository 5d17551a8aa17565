// How Windows' error numbers reach the error boxes.
#include <gtest/gtest.h>

#include "exchange/system_calls_windows.h"

namespace {

using Kind = Outcome::Kind;

TEST(WindowsErrors, NumbersAndTheirMeaning) {
    struct Case {
        unsigned long error;
        Kind kind;
        int code;
        bool own_number;
    };
    const Case cases[] = {
        {2, Kind::missing, 2, false},      // ERROR_FILE_NOT_FOUND
        {3, Kind::missing, 3, false},      // ERROR_PATH_NOT_FOUND
        {123, Kind::refused, 3, false},    // ERROR_INVALID_NAME
        {206, Kind::refused, 3, false},    // ERROR_FILENAME_EXCED_RANGE
        {4, Kind::refused, 4, false},      // ERROR_TOO_MANY_OPEN_FILES
        {5, Kind::refused, 5, false},      // ERROR_ACCESS_DENIED
        {19, Kind::refused, 5, false},     // ERROR_WRITE_PROTECT
        {32, Kind::refused, 32, false},    // ERROR_SHARING_VIOLATION
        {33, Kind::refused, 32, false},    // ERROR_LOCK_VIOLATION: a lock, also a Linux one
        {112, Kind::refused, 112, false},  // ERROR_DISK_FULL
        {39, Kind::refused, 112, false},   // ERROR_HANDLE_DISK_FULL
        {80, Kind::name_taken, 80, true},  // ERROR_FILE_EXISTS
        {183, Kind::name_taken, 183, true},
        {1920, Kind::symbolic_link, 5, false},  // ERROR_CANT_ACCESS_FILE
        // Numbers without a meaning of the system's show themselves, also those that equal one
        // of the system's own codes.
        {100, Kind::refused, 100, true},
        {106, Kind::refused, 106, true},
        {53, Kind::refused, 53, true},  // ERROR_BAD_NETPATH
        {64, Kind::refused, 64, true},  // ERROR_NETNAME_DELETED
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("error " + std::to_string(c.error));
        const Outcome outcome = windows_failure(c.error);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.own_number, c.own_number);
        if (c.own_number) {
            EXPECT_EQ(io_error(outcome, "C:\\quiz\\f").message(),
                      "I/O error " + std::to_string(c.error));
        }
    }
}

}  // namespace

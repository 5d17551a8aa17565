/*
 * Catches IoError alone and hands back a copy, so tests can compare a failure as a value.
 */
#include "tests/support/io_error_expect.h"

IoError io_error_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const IoError& error) {
        return error;
    }
    return IoError(0, "no error");
}

int error_code_of(const std::function<void()>& operation) {
    return io_error_of(operation).code();
}

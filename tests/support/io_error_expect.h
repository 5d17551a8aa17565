#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "exchange/io_error.h"

// The IoError an operation ends in; when it ends normally, an error of code 0 whose message is
// "no error", so that a comparison of code or message shows what happened. Any other
// exception passes through.
IoError io_error_of(const std::function<void()>& operation);

// The code of the IoError an operation ends in; 0 when it ends normally.
int error_code_of(const std::function<void()>& operation);

// Expects the statement to end in an IoError of that code.
#define EXPECT_IO_ERROR(statement, code)                 \
    EXPECT_EQ(error_code_of([&] { statement; }), (code)) \
        << "the I/O error of " #statement " (0: none)"

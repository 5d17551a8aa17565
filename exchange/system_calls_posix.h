#pragma once

// The POSIX half's reading of an error number, apart so that its table can be tested.

#include "exchange/system_calls.h"

// The calls whose error numbers mean something of their own.
enum class PosixCall : std::uint8_t { other, lock, link, rename_new, make_folder };

// The outcome for the error number a call failed with.
Outcome posix_failure(PosixCall call, int error);

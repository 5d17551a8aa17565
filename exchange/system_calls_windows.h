#pragma once

// The Windows half's reading of an error number, apart so that its table can be tested. No
// Windows header is needed to include it.

#include "exchange/system_calls.h"

// The outcome for the error number (GetLastError) a call failed with.
Outcome windows_failure(unsigned long error);

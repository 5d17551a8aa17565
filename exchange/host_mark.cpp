/*
 * Draws up a mark for the calling process and tests whether a mark's process still runs here.
 */
#include "exchange/host_mark.h"

#include <random>

#include "exchange/system_calls.h"

HostMark this_host() {
    SystemCalls& system = system_calls();
    HostMark mark;
    mark.computer = system.host_name();
    mark.process = static_cast<int32_t>(system.process_id());
    // Masking off the sign bit keeps the number within 0 to 2147483647.
    mark.start = static_cast<int32_t>(std::random_device{}() & 0x7fffffff);
    return mark;
}

bool runs_here(const HostMark& mark) {
    SystemCalls& system = system_calls();
    if (mark.computer != system.host_name() || mark.process <= 0) return false;
    return system.process_running(static_cast<std::uint32_t>(mark.process));
}

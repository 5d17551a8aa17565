#include "host_mark.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace {

Text computer_name() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return Text();
    return Text(name);
}

}  // namespace

HostMark this_host() {
    HostMark mark;
    mark.computer = computer_name();
    mark.process = static_cast<int32_t>(getpid());
    mark.start = static_cast<int32_t>(std::random_device{}() & 0x7fffffff);
    return mark;
}

bool runs_here(const HostMark& mark) {
    if (mark.computer != computer_name() || mark.process <= 0) return false;
    return kill(static_cast<pid_t>(mark.process), 0) == 0 || errno == EPERM;
}

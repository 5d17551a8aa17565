// On Windows the holder is an opening of this very process: openings, not processes, exclude
// each other there (share modes and LockFileEx locks belong to the handle).
#include "exchange/system_calls.h"
#include "tests/support/lock_holder.h"

LockHolder::LockHolder(const std::string& path, short lock_type) {
    SystemCalls& system = system_calls();
    const bool writing = lock_type == F_WRLCK;
    Opened opened = system.open(path, writing ? OpenMode::write_existing : OpenMode::read);
    if (!opened.done()) return;
    file_ = static_cast<std::intptr_t>(opened.file);
    holds_ = system.lock(opened.file, writing ? LockKind::exclusive : LockKind::shared).done();
}

LockHolder::~LockHolder() {
    release();
}

void LockHolder::release() {
    if (file_ != -1) system_calls().close(static_cast<FileHandle>(file_));
    file_ = -1;
    holds_ = false;
}

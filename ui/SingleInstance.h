#pragma once

#include <memory>

#include <QLockFile>

namespace kubaro::ui {

// Keeps a second copy of the program from running. The lock lives in the
// user's runtime folder; a copy that crashed leaves a lock whose process is
// gone, which the next start takes over.
class SingleInstance {
public:
    SingleInstance();

    // False only when another running copy holds the lock. A lock that cannot
    // be made at all (no writable folder) lets the program run.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kubaro::ui

#pragma once
// A cancel flag for long jobs (pagination, printing). The job's owner passes it into the job and raises it,
// typically from a progress handler that saw the user ask to stop; the job looks at it at its safe points
// (between pages) and stops there, leaving nothing half-done. Atomic, so another thread may raise it too.
#include <atomic>

namespace kvd {

class TCancelFlag {
public:
    void Cancel() { FCancelled.store(true, std::memory_order_relaxed); }
    void Reset() { FCancelled.store(false, std::memory_order_relaxed); }
    bool Cancelled() const { return FCancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> FCancelled{false};
};

// Whether an optional flag is raised.
inline bool IsCancelled(const TCancelFlag* Flag) { return Flag && Flag->Cancelled(); }

}  // namespace kvd

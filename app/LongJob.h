#pragma once
// A long job of the window (pagination, printing) that the user can stop with Esc. The job runs on the
// user-interface thread; its progress handler calls Poll(), which lets the window repaint (progress texts)
// and watches the input: Esc raises the job's cancel flag, every other input (keys, mouse, drops, closing
// the window) is dropped, so no command starts in the middle of the job.
#include <QObject>

#include "platform/Cancellation.h"

namespace kvd::app {

class TLongJob : public QObject {
public:
    // Current (optional) points at this job while it exists, for the progress handlers.
    explicit TLongJob(TLongJob** Current = nullptr);
    ~TLongJob() override;
    TLongJob(const TLongJob&) = delete;
    TLongJob& operator=(const TLongJob&) = delete;

    // The flag to pass into the job.
    const TCancelFlag* Flag() const { return &FFlag; }
    bool Cancelled() const { return FFlag.Cancelled(); }
    // Delivers pending events (called between pages).
    void Poll();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TCancelFlag FFlag;
    TLongJob** FCurrent;
};

}  // namespace kvd::app

// The back ends' way to the main thread. Work posted from any thread waits in a queue of
// our own, guarded by our own mutex; Qt's queued call only wakes the main thread and
// carries nothing, so every hand-over between threads goes through that mutex.
#pragma once

#include <QObject>
#include <memory>
#include "link/midi_service.h"

class MainThreadQueue : public QObject {
    Q_OBJECT

public:
    // Lives on the thread that makes it (the main thread) and runs the work there.
    explicit MainThreadQueue(QObject* parent = nullptr);
    ~MainThreadQueue() override;

    // A poster for the back ends: runs each piece of work on this object's thread, one per
    // turn of the event loop, in the order posted. It may be kept and called on any thread;
    // once this object is gone, work posted to it is dropped, never run.
    midi::MainThreadPoster poster() const;

private:
    Q_INVOKABLE void run_next();

    struct Shared;
    const std::shared_ptr<Shared> shared_;
};

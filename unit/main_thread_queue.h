// The program's one way onto the main thread. The program makes one, on its main thread,
// and hands its poster to the back end and the core; the link's complete messages, the
// time code, the event log's lines from other threads and the back ends' notifications all
// come through it. Work posted from any thread waits in a queue of our own, guarded by our
// own mutex; Qt's queued call only wakes the main thread and carries nothing, so every
// hand-over between threads goes through that mutex.
//
// Who posts keeps one piece of work in flight at a time and keeps what it hands over in a
// store of its own: a bounded queue that counts what does not fit (the link's messages),
// or a slot that holds only the newest value (the time code). So the queue stays short
// however fast the MIDI input thread receives, and posting never waits for the main
// thread. The JACK process callback never posts.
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

    // A poster on post whose work runs only while owner is there when its turn comes:
    // for work that refers to an object that may go before the queue. The owner goes on
    // the main thread (where the work runs, so the two never overlap).
    static midi::MainThreadPoster while_alive(midi::MainThreadPoster post, std::weak_ptr<const void> owner);

private:
    Q_INVOKABLE void run_next();

    struct Shared;
    const std::shared_ptr<Shared> shared_;
};

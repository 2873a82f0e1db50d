// Main-thread timers: one-shot or repeating, each a handle that can be stopped.
// The panel and its features get their timers from a TimerService, so tests can run
// them on a clock of their own. Plain C++: the window gives Qt's timers
// (platform/qt_timers.h), a test its own.
#pragma once

#include <functional>
#include <memory>

class Timer {
public:
    virtual ~Timer() = default;
    // Stops the timer; it never fires again. Harmless when already stopped.
    virtual void invalidate() = 0;
    virtual bool is_valid() const = 0;
};
using TimerRef = std::shared_ptr<Timer>;

class TimerService {
public:
    virtual ~TimerService() = default;
    // Schedules action on the main thread after seconds, and every seconds after that
    // when repeats is true. A one-shot timer is no longer valid once it has fired.
    virtual TimerRef schedule(double seconds, bool repeats, std::function<void()> action) = 0;
};

// Stops the timer held in ref, if any, and empties ref.
inline void stop_timer(TimerRef& ref) {
    if (ref) ref->invalidate();
    ref.reset();
}

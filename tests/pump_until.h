// Runs the main thread's events until a condition holds, for tests, benchmarks and the
// screenshot tool that drive the real window.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <chrono>
#include <thread>

namespace zelvar_test {

// The deadline only bounds a hang: a loaded machine may take seconds for what takes
// milliseconds here.
constexpr int kGiveUpMs = 15000;

// Runs the pending events, then pauses `pause` (none: a busy loop, for a measurement that
// must see the moment done() holds), until done() holds; false after timeout_ms.
template <class Pred>
bool pump_until(Pred done, int timeout_ms = kGiveUpMs,
                std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return true;
}

// Runs the events for `ms` milliseconds.
inline void pump_for(int ms, std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
    pump_until([] { return false; }, ms, pause);
}

}  // namespace zelvar_test

// The program's own timer service: Qt's timers on the main thread's event loop (QtCore).
#pragma once

#include <memory>

#include "platform/timers.h"

// Timers on the Qt event loop of the calling (main) thread. Qt's timers here are precise
// ones (to the millisecond), as the jam places its play command by the system-time timer
// alone.
std::unique_ptr<TimerService> make_qt_timer_service();

// What the core runs on in a test: the fake MIDI service listing one unit, timers on the
// test's own clock, and a local time of day that runs with them.
#pragma once

#include <QCoreApplication>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/fake_midi.h"
#include "tests/manual_timers.h"
#include "timecode/timecode_feature.h"
#include "unit/unit.h"

namespace zelvar_test {

class FakePlatform {
public:
    // The MIDI service, the timers and the clock, each new; the caller adds the pauses
    // and the monotonic clock.
    unit::Platform make() {
        auto f = std::make_unique<FakeMidi>();
        fake = f.get();
        fake->add_devices({"zelvar HD"});
        auto t = std::make_unique<ManualTimers>();
        timers = t.get();
        // Posted work (a send's completion) runs between the firings, as it does in the
        // program.
        timers->after_each = [] { QCoreApplication::processEvents(); };
        unit::Platform platform;
        platform.midi = std::move(f);
        platform.timers = std::move(t);
        platform.clock = [this] { return clock(); };
        return platform;
    }

    // The local time of day, with its instant on CLOCK_REALTIME.
    timecode::TimeOfDay clock() const { return test_time_of_day(clock_base_ms * 1000 + timers->now_us); }
    // Sets the clock to h:m:s.ms now.
    void set_clock(int h, int m, int s, int ms) {
        clock_base_ms = ((h * 60 + m) * 60 + s) * 1000 + ms - timers->now_us / 1000;
    }
    // Sets the clock so that the pending firing of the time code's system-time timer comes
    // at h:m:s.ms, and runs the timers up to it.
    void next_firing_at(const timecode::Timecode& time_code, int h, int m, int s, int ms) {
        auto pending = std::static_pointer_cast<ManualTimers::Entry>(time_code.system_time_timer());
        const int64_t wait_us = pending->due_us - timers->now_us;
        set_clock(h, m, s, ms);
        clock_base_ms = clock_base_ms - wait_us / 1000;
        timers->advance(double(wait_us) / 1e6);
    }

    // The instants of the scheduled sends so far, as times of day "hh:mm:ss.mmm" (empty for
    // a message sent at once).
    std::vector<std::string> scheduled_times() const {
        std::vector<std::string> out;
        for (int64_t us : fake->scheduled_at_us) {
            const timecode::TimeOfDay t = test_time_of_day(us - kTestMidnightRealtimeUs);
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milli);
            out.push_back(us ? text : "");
        }
        return out;
    }

    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    std::atomic<int64_t> clock_base_ms{0};
};

}  // namespace zelvar_test

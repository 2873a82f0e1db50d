// Timers on a clock the test advances: a TimerService for the window and for the
// features that run with no window.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/timers.h"
#include "timecode/timecode_math.h"

// A test clock's local time of day `us` microseconds after a midnight (days wrap, either
// way), with its instant on CLOCK_REALTIME: that midnight taken as one of CLOCK_REALTIME's
// (day 20000 of its epoch, in 2024).
constexpr int64_t kTestMidnightRealtimeUs = 20000LL * 86400 * 1000000;
inline timecode::TimeOfDay test_time_of_day(int64_t us) {
    constexpr int64_t kDayUs = 86400LL * 1000000;
    const int64_t of_day = (us % kDayUs + kDayUs) % kDayUs;
    return {int(of_day / 3600000000LL), int(of_day / 60000000 % 60), int(of_day / 1000000 % 60),
            int(of_day / 1000 % 1000), int(of_day % 1000), kTestMidnightRealtimeUs + us};
}

// Timers on a clock the test advances.
class ManualTimers : public TimerService {
public:
    struct Entry : Timer {
        int64_t due_us = 0, interval_us = 0;
        bool repeats = false, valid = true;
        std::function<void()> action;
        void invalidate() override { valid = false; }
        bool is_valid() const override { return valid; }
    };

    TimerRef schedule(double seconds, bool repeats, std::function<void()> action) override {
        auto e = std::make_shared<Entry>();
        e->interval_us = int64_t(seconds * 1e6 + 0.5);
        e->due_us = now_us + e->interval_us;
        e->repeats = repeats;
        e->action = std::move(action);
        entries_.push_back(e);
        return e;
    }

    // Runs every timer that comes due within the next seconds, in time order.
    void advance(double seconds) {
        const int64_t end = now_us + int64_t(seconds * 1e6 + 0.5);
        // Timers that can never fire again are forgotten, so a long run stays fast.
        std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) {
            auto e = w.lock();
            return !e || !e->valid;
        });
        for (;;) {
            std::shared_ptr<Entry> next;
            for (auto& w : entries_)
                if (auto e = w.lock(); e && e->valid && e->due_us <= end && (!next || e->due_us < next->due_us))
                    next = e;
            if (!next) break;
            now_us = next->due_us;
            if (next->repeats)
                next->due_us += next->interval_us;
            else
                next->valid = false;
            next->action();
            if (after_each) after_each();
        }
        now_us = end;
    }

    // Timers still running (valid and still held by their owner).
    int running() const {
        return int(std::count_if(entries_.begin(), entries_.end(), [](const std::weak_ptr<Entry>& w) {
            auto e = w.lock();
            return e && e->valid;
        }));
    }

    // Runs after each firing: the main thread's other events, which in the program take
    // their turns between the timers' (the completion of a send, say).
    std::function<void()> after_each;

    // Also read by the test clock on the MIDI input thread.
    std::atomic<int64_t> now_us{0};

private:
    std::vector<std::weak_ptr<Entry>> entries_;
};

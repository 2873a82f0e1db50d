// The newest complete MTC sequence on its way from the MIDI input thread to the main
// thread. Only the newest waits: a sequence put while another waits replaces it, and
// takes over that one's measurement when it has none of its own, so the window always
// shows the latest time and never works through a backlog of old ones. Whoever puts is
// told when nothing was waiting, and then posts the one wake-up that takes it.
//
// Plain C++: the input thread holds the lock only to copy one sequence in; it neither
// waits for the main thread nor allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>

#include "timecode/timecode_math.h"

namespace timecode {

struct Sequence {
    uint8_t time[4] = {};  // hours, minutes, seconds, frames
    const char* label = nullptr;
    bool has_status = false;
    Measurement status;
    // With a status: the system time taken at its piece 0 and the MTC time it measured.
    TimeOfDay sampled_at;
    uint8_t measured_time[4] = {};
};

class LatestSequence {
public:
    // MIDI input thread. True when nothing was waiting: the main thread is to be woken.
    bool put(Sequence s) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!waiting_) {
            waiting_ = s;
            return true;
        }
        const Sequence& older = *waiting_;
        if (!s.has_status && older.has_status) {
            s.has_status = true;
            s.status = older.status;
            s.sampled_at = older.sampled_at;
            std::copy(std::begin(older.measured_time), std::end(older.measured_time), s.measured_time);
        }
        waiting_ = s;
        return false;
    }

    // Main thread: the sequence waiting, if any; the next put wakes it again.
    std::optional<Sequence> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::optional<Sequence> s = waiting_;
        waiting_.reset();
        return s;
    }

private:
    std::mutex mutex_;
    std::optional<Sequence> waiting_;
};

}  // namespace timecode

// A JACK process cycle as frame_time.h takes it: the frame counter, the period, the
// sample rate and JACK's estimates of the cycle's bounds (jack_get_cycle_times), with the
// offset of CLOCK_REALTIME from JACK's clock, read between two reads of the system clock.
// From the process callback: clock reads only, real-time safe.
#pragma once

#include <jack/jack.h>
#include <time.h>

#include "link/frame_time.h"

namespace midi {

// The offset of CLOCK_REALTIME from JACK's clock, as a process cycle last read it. A
// reading taken while the thread was held up between the clock reads is off by up to the
// hold-up: one whose two system-clock reads are further apart than kTightReadUs keeps the
// last tight one (the offset itself only drifts by the system clock's slewing).
class RealtimeOffset {
public:
    static constexpr int64_t kTightReadUs = 20;
    int64_t read() {
        timespec before{}, after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const int64_t jack_now = int64_t(jack_get_time());
        clock_gettime(CLOCK_REALTIME, &after);
        const int64_t b = int64_t(before.tv_sec) * 1000000 + before.tv_nsec / 1000;
        const int64_t a = int64_t(after.tv_sec) * 1000000 + after.tv_nsec / 1000;
        if (a - b <= kTightReadUs || offset_us_ == 0) offset_us_ = (a + b) / 2 - jack_now;
        return offset_us_;
    }

private:
    int64_t offset_us_ = 0;
};

inline CycleTimes jack_cycle_times(jack_client_t* client, jack_nframes_t nframes, RealtimeOffset& offset) {
    CycleTimes c;
    jack_nframes_t first = 0;
    jack_time_t start = 0, next = 0;
    float period_us = 0;
    if (jack_get_cycle_times(client, &first, &start, &next, &period_us) != 0) {
        // No estimates yet: the nominal rate spans the cycle (CycleTimes::span_us).
        first = jack_last_frame_time(client);
        start = jack_frames_to_time(client, first);
        next = start;
    }
    c.first_frame = first;
    c.frames = nframes;
    c.sample_rate = jack_get_sample_rate(client);
    c.start_us = int64_t(start);
    c.next_us = int64_t(next);
    c.realtime_offset_us = offset.read();
    return c;
}

}  // namespace midi

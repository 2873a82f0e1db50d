// Frames of an audio-clock cycle against the system clock (CLOCK_REALTIME), as pure
// arithmetic: where a message due at a system-clock instant belongs among the cycles, and
// when an event that came at a frame happened.
//
// A cycle is described as the audio server gives it: the frame counter at its first frame
// (32 bits, wrapping), its length in frames, the sample rate, and the server's estimates,
// on its own microsecond clock, of when its first frame and the next cycle's first frame
// fall; with the offset of CLOCK_REALTIME from that clock, sampled at the time. The
// estimates' span gives the cycle's real rate; when it is not usable (the first cycles,
// before the server has estimated anything), the nominal sample rate does.
#pragma once

#include <cstdint>

namespace midi {

struct CycleTimes {
    uint32_t first_frame = 0;
    uint32_t frames = 0;       // the period
    uint32_t sample_rate = 0;
    int64_t start_us = 0;      // the first frame, on the server's clock
    int64_t next_us = 0;       // the next cycle's first frame, on the server's clock
    int64_t realtime_offset_us = 0;  // CLOCK_REALTIME minus the server's clock

    // The cycle's length in microseconds: the estimates' span, or the nominal length when
    // the span is off from it by more than half.
    int64_t span_us() const {
        const int64_t nominal = sample_rate ? int64_t(frames) * 1000000 / sample_rate : 0;
        const int64_t span = next_us - start_us;
        if (nominal > 0 && (span * 2 < nominal || span > nominal * 2)) return nominal;
        return span > 0 ? span : nominal;
    }
};

// Where a message due at a CLOCK_REALTIME instant goes: in this cycle or one so many
// cycles on, at a frame offset within it; or nowhere, as its frame has already passed.
struct FramePlace {
    bool past = false;
    uint32_t cycles_ahead = 0;  // 0: this cycle
    uint32_t offset = 0;        // the frame within that cycle
    uint32_t frame = 0;         // on the frame counter (wrapping)
    bool operator==(const FramePlace&) const = default;
};

// The nearest frame to the instant. An instant more than half a frame before the cycle's
// first frame is past.
inline FramePlace place_at(const CycleTimes& c, int64_t target_realtime_us) {
    FramePlace p;
    const int64_t span = c.span_us();
    if (c.frames == 0 || span <= 0) {
        p.past = true;
        return p;
    }
    const int64_t from_start_us = target_realtime_us - c.realtime_offset_us - c.start_us;
    // Rounded to the nearest frame, the same way either side of the first frame.
    const int64_t scaled = from_start_us * int64_t(c.frames) * 2;
    const int64_t frames_on = scaled >= 0 ? (scaled / span + 1) / 2 : -((-scaled / span + 1) / 2);
    if (frames_on < 0) {
        p.past = true;
        p.frame = c.first_frame + uint32_t(frames_on);
        return p;
    }
    p.cycles_ahead = uint32_t(frames_on / c.frames);
    p.offset = uint32_t(frames_on % c.frames);
    p.frame = c.first_frame + uint32_t(frames_on);
    return p;
}

// What a cycle does with a message due at a CLOCK_REALTIME instant, when what the cycle
// writes reaches the device `delivery_cycles` cycles later: nothing yet (its frame falls
// further on), write it at a frame offset, or drop it as missed: its frame passed by more
// than `tolerance_frames` before any cycle could still write it for its instant. A frame
// passed by no more than that is written at the cycle's first frame.
struct CycleWrite {
    enum Kind : uint8_t { kLater, kWrite, kMissed } kind = kLater;
    uint32_t offset = 0;
    bool operator==(const CycleWrite&) const = default;
};

inline CycleWrite write_in_cycle(const CycleTimes& c, int64_t target_realtime_us, uint32_t delivery_cycles,
                                 uint32_t tolerance_frames) {
    const FramePlace p = place_at(c, target_realtime_us);
    if (c.frames == 0 || c.span_us() <= 0) return {CycleWrite::kMissed, 0};
    // Frames from this cycle's first frame to where the message must be written.
    const int64_t on = p.past ? int64_t(int32_t(p.frame - c.first_frame))
                              : int64_t(p.cycles_ahead) * c.frames + p.offset;
    const int64_t write_at = on - int64_t(delivery_cycles) * c.frames;
    if (write_at >= int64_t(c.frames)) return {CycleWrite::kLater, 0};
    if (write_at >= 0) return {CycleWrite::kWrite, uint32_t(write_at)};
    if (write_at >= -int64_t(tolerance_frames)) return {CycleWrite::kWrite, 0};
    return {CycleWrite::kMissed, 0};
}

// When the event at `frame` (on the frame counter: the cycle's first frame plus the
// event's offset) happened, in CLOCK_REALTIME microseconds. Frames shortly before the
// cycle's first one (up to half the counter's range) come out before its start.
inline int64_t realtime_of_frame(const CycleTimes& c, uint32_t frame) {
    const int64_t span = c.span_us();
    const int64_t on = int64_t(int32_t(frame - c.first_frame));
    const int64_t us = c.frames ? (on * span * 2 / int64_t(c.frames) + (on >= 0 ? 1 : -1)) / 2 : 0;
    return c.start_us + us + c.realtime_offset_us;
}

}  // namespace midi

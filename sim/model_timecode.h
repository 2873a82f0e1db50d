// The unit's time code as the panel sees it: the generator under MIDI machine control
// (play, stop, locate, jam to the LTC reader), the pull flags, the timecode source
// response, the full-frame answers, and the LTC reader that turns a free-running input
// time into MTC. Plain C++: messages and a time in, messages and a plan out.
//
// Times are nanoseconds of the system clock (CLOCK_REALTIME). The plan says where every
// quarter frame falls, so a MIDI front can place each at its own time.
//
// - Generator: stopped, it holds its position; play starts it at the next frame boundary
//   of the unit's reference, which runs in phase with the system clock's seconds (as a
//   house sync locked to the time of day does), from the position it holds. Locate stops
//   it and moves it to the given time at the rate given by the locate's rate code; stop
//   and locate are answered with a full-frame message. The pull flags (2 nominal, 3 pull
//   down) make the 24 and 30 fps codes run at 23.976 and 29.97 fps non-drop.
// - LTC reader: the local time of day plus a chosen offset, at its own rate; present or
//   not ("tc start" / "tc stop" while the reader is the source).
// - Jam to the LTC reader: the generator takes the reader's time and rate and runs on it;
//   the unit then reports its source (the generator).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/model_unit.h"

namespace sim {

enum class TcRate : uint8_t { k24, k25, k2997Drop, k30, k23976, k2997 };

struct RateInfo {
    uint8_t code;       // frame-rate code 0-3 of MTC and MMC
    bool pull_down;     // 23.976 or 29.97 non-drop
    bool drop_frame;
    int frames;         // frames per labelled second (24, 25 or 30)
    int64_t period_num; // frame period = period_num / period_den seconds
    int64_t period_den;
};
RateInfo rate_info(TcRate rate);
TcRate rate_of(uint8_t code, bool pull_down);
// "24", "25", "29.97df", "30", "23.976", "29.97" (also "23.98").
std::optional<TcRate> parse_rate(std::string_view text);

struct TimeCode {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    bool operator==(const TimeCode&) const = default;
};
// Frames counted from 00:00:00:00 (drop-frame labels skip frames 0 and 1 of each minute
// but every tenth), and back; a count wraps at 24 hours.
int64_t frame_count(const TimeCode& t, TcRate rate);
TimeCode time_code(int64_t frames, TcRate rate);
int64_t frames_per_day(TcRate rate);

// Where the quarter frames fall: quarter frame q (q = 0, 1, ...) at anchor_ns + q
// quarter periods; sequences of eight start on frame anchor_frame + 2 (q / 8).
struct TimecodePlan {
    bool running = false;
    TcRate rate = TcRate::k25;
    int64_t anchor_ns = 0;
    int64_t anchor_frame = 0;
    bool operator==(const TimecodePlan&) const = default;
};

// The time of quarter frame q, and its data byte (after the F1).
int64_t quarter_frame_time(const TimecodePlan& plan, int64_t q);
uint8_t quarter_frame_byte(const TimecodePlan& plan, int64_t q);
// The first quarter frame at or after t.
int64_t first_quarter_frame_at(const TimecodePlan& plan, int64_t t_ns);
// The quarter frame to send next at t, q being the next one not yet sent: q itself, or,
// when q is more than 50 ms late (a stalled server or thread), the first at or after t:
// late quarter frames are skipped, not sent in a burst.
int64_t catch_up_quarter_frame(const TimecodePlan& plan, int64_t q, int64_t t_ns);

// The MTC full-frame message for a position.
Bytes full_frame(const TimeCode& t, TcRate rate);

enum class TcSource : uint8_t { kGenerator, kReader };

struct TimecodeOptions {
    TcSource source = TcSource::kGenerator;
    TcRate generator_rate = TcRate::k25;
    TcRate reader_rate = TcRate::k25;
    int64_t reader_offset_ms = 0;   // the reader's time against the system clock
    bool running = false;           // the generator (or the reader's input) runs at start
    int64_t utc_offset_s = 0;       // local time minus UTC
};

class TimecodeModel {
public:
    explicit TimecodeModel(TimecodeOptions options = {}, int64_t now_ns = 0);

    // A complete message from the panel that arrived at now_ns: MMC commands and the pull
    // flags are acted on; the answers are returned. Anything else changes nothing.
    Messages receive(std::span<const uint8_t> message, int64_t now_ns);

    // Control lines: "tc source generator|reader", "tc rate R", "tc reader-rate R",
    // "tc offset MS", "tc start", "tc stop", "tc get". The reply ("ok", "ok " and the
    // description for get, or "error: ...").
    std::string control(std::string_view line, int64_t now_ns);

    TimecodePlan plan() const;
    TcSource source() const { return options_.source; }
    bool generator_running() const { return running_; }
    TcRate generator_rate() const { return rate_of(code_, pull_down_); }
    bool pull_down() const { return pull_down_; }
    // The generator's position at now_ns.
    TimeCode generator_time(int64_t now_ns) const;
    Bytes source_response() const;
    // How far the generator's time runs ahead of the local time of day, in milliseconds.
    double generator_offset_ms(int64_t now_ns) const;
    // "generator running 25 10:00:02:13 +0.4": the source, the generator's state, rate,
    // time and offset to the time of day (the answer to "tc get").
    std::string describe(int64_t now_ns) const;

private:
    int64_t local_ns(int64_t t_ns) const;  // nanoseconds since local midnight (of day 0)
    int64_t generator_frame(int64_t now_ns) const;
    TimecodePlan reader_plan() const;
    void start(int64_t now_ns);
    void stop(int64_t now_ns);

    TimecodeOptions options_;
    // The generator.
    uint8_t code_;
    bool pull_down_;
    bool running_ = false;
    int64_t position_ = 0;   // frame held while stopped, or at anchor while running
    int64_t anchor_ns_ = 0;  // while running: when frame position_ began
    // The reader's input is there; its time of day counts from this local midnight.
    bool reader_present_;
    int64_t reader_day_ns_ = 0;
};

}  // namespace sim

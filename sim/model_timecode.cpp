/*
 * Models a time code generator and an LTC reader, steered by MIDI messages through receive() and
 * by text lines through control(). Nothing ticks: a running generator is position_, its frame at
 * anchor_ns_, plus the whole frames elapsed since. plan() hands out such an anchor with its rate,
 * and the quarter-frame functions work out from it when piece q is due and which byte it carries.
 * A plan is a copy, so fetch it again after receive() or control() has changed the state. Changes
 * of rate or position stop the generator first, while the old rate still holds.
 */
#include "sim/model_timecode.h"

#include <cstdio>

#include "sim/model_text.h"

namespace sim {

namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr int64_t kDayNs = 86400 * kSecondNs;

// Plain division rounds toward zero, which puts times before an anchor a step too late: -7 / 2
// gives -3, this gives -4. The operands need 128 bits, as one day in nanoseconds times 4 * 30000
// is about 1.04e19, beyond int64_t.
int64_t floor_div(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int64_t(q);
}

// For positive b the result is 0 to b - 1 even if a is negative: -1 modulo 24 is 23.
int64_t mod(int64_t a, int64_t b) { return ((a % b) + b) % b; }

// Nanoseconds of k frame periods (floored), and the frames in d nanoseconds (floored).
int64_t periods_ns(const RateInfo& r, int64_t k) {
    return floor_div(__int128(k) * r.period_num * kSecondNs, r.period_den);
}
// The two floors do not cancel: at 29.97, frame 1 begins at 33366666 ns by periods_ns, yet
// frames_in of that is 0, since the exact boundary lies a fraction of a nanosecond later.
int64_t frames_in(const RateInfo& r, int64_t d_ns) {
    return floor_div(__int128(d_ns) * r.period_den, __int128(r.period_num) * kSecondNs);
}

// MMC messages: F0 7F <device> 06 <command> ... F7, to every device (7F) or to this one (00).
bool is_mmc_command(std::span<const uint8_t> m) {
    return m.size() >= 6 && m[0] == kSysExStart && m[1] == 0x7F && (m[2] == 0x7F || m[2] == 0x00) && m[3] == 0x06 &&
           m.back() == kSysExEnd;
}

}  // namespace

// A frame lasts period_num / period_den seconds, while frames is the number of labels in a second:
// 29.97 counts to 30 but takes 1001/30000 s a frame. Drop frame has pull_down false because its
// own code, 2, already stands for the longer period.
RateInfo rate_info(TcRate rate) {
    switch (rate) {
        case TcRate::k24: return {0, false, false, 24, 1, 24};
        case TcRate::k25: return {1, false, false, 25, 1, 25};
        case TcRate::k2997Drop: return {2, false, true, 30, 1001, 30000};
        case TcRate::k30: return {3, false, false, 30, 1, 30};
        case TcRate::k23976: return {0, true, false, 24, 1001, 24000};
        case TcRate::k2997: return {3, true, false, 30, 1001, 30000};
    }
    return {1, false, false, 25, 1, 25};
}

// Undoes rate_info's code and pull_down for all six rates. The flag counts only for codes 0 and 3.
TcRate rate_of(uint8_t code, bool pull_down) {
    switch (code & 3) {
        case 0: return pull_down ? TcRate::k23976 : TcRate::k24;
        case 1: return TcRate::k25;
        case 2: return TcRate::k2997Drop;
        default: return pull_down ? TcRate::k2997 : TcRate::k30;
    }
}

std::optional<TcRate> parse_rate(std::string_view t) {
    if (t == "24") return TcRate::k24;
    if (t == "25") return TcRate::k25;
    if (t == "29.97df" || t == "df") return TcRate::k2997Drop;
    if (t == "30") return TcRate::k30;
    if (t == "23.976" || t == "23.98") return TcRate::k23976;
    if (t == "29.97") return TcRate::k2997;
    return std::nullopt;
}

int64_t frames_per_day(TcRate rate) {
    const RateInfo r = rate_info(rate);
    // Two labels are missing from each of the 1440 minutes except 144: 2592000 - 2592 = 2589408
    // frames.
    if (r.drop_frame) return 30 * 86400 - 2 * (1440 - 144);
    return int64_t(r.frames) * 86400;
}

int64_t frame_count(const TimeCode& t, TcRate rate) {
    const RateInfo r = rate_info(rate);
    const int64_t nominal = ((int64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * r.frames + t.frames;
    if (!r.drop_frame) return nominal;
    const int64_t minutes = 60 * int64_t(t.hours) + t.minutes;
    // Takes off two labels for each minute that skipped them: 00:10:00:00 is nominally 18000, less
    // 2 * (10 - 1), so frame 17982.
    return nominal - 2 * (minutes - minutes / 10);
}

TimeCode time_code(int64_t n, TcRate rate) {
    const RateInfo r = rate_info(rate);
    n = mod(n, frames_per_day(rate));
    if (r.drop_frame) {
        // Two labels are skipped at the start of every minute but every tenth.
        const int64_t tens = n / 17982, rest = n % 17982;
        // Ten minutes hold 17982 frames, the first minute 1800 and the others 1798; subtracting 2
        // evens that out. Frame 1799 stays 00:00:59:29, while frame 1800 gains 2 and becomes
        // 00:01:00:02.
        n += 18 * tens + (rest >= 2 ? 2 * ((rest - 2) / 1798) : 0);
    }
    TimeCode t;
    t.frames = int(n % r.frames);
    t.seconds = int(n / r.frames % 60);
    t.minutes = int(n / (r.frames * 60) % 60);
    t.hours = int(n / (int64_t(r.frames) * 3600) % 24);
    return t;
}

// Counted from the anchor and not from the previous piece, so rounding errors do not add up. At 25
// frames a second the pieces are 10 ms apart.
int64_t quarter_frame_time(const TimecodePlan& plan, int64_t q) {
    const RateInfo r = rate_info(plan.rate);
    return plan.anchor_ns + floor_div(__int128(q) * r.period_num * kSecondNs, __int128(4) * r.period_den);
}

// Finds the first piece due at or after t_ns, or 0 before the anchor. At 25 frames a second, 25 ms
// after the anchor, the division gives 2, due at 20 ms, so the result is 3.
int64_t first_quarter_frame_at(const TimecodePlan& plan, int64_t t_ns) {
    const RateInfo r = rate_info(plan.rate);
    const __int128 num = __int128(t_ns - plan.anchor_ns) * 4 * r.period_den;
    const __int128 den = __int128(r.period_num) * kSecondNs;
    int64_t q = floor_div(num, den);
    if (quarter_frame_time(plan, q) < t_ns) ++q;
    return q < 0 ? 0 : q;
}

// A piece up to 50 ms late is kept; beyond that the backlog is skipped. At 25 frames a second q =
// 10 is due at 100 ms: at 145 ms it stays 10, at 160 ms it becomes 16.
int64_t catch_up_quarter_frame(const TimecodePlan& plan, int64_t q, int64_t t_ns) {
    constexpr int64_t kMaxLateNs = 50000000;
    return quarter_frame_time(plan, q) < t_ns - kMaxLateNs ? first_quarter_frame_at(plan, t_ns) : q;
}

uint8_t quarter_frame_byte(const TimecodePlan& plan, int64_t q) {
    const int piece = int(q % 8);
    // Eight pieces carry one label and span two frames, so all eight must come from the same frame
    // number. q must not be negative, or piece would be too.
    const TimeCode t = time_code(plan.anchor_frame + 2 * (q / 8), plan.rate);
    int nibble = 0;
    switch (piece) {
        case 0: nibble = t.frames & 0x0F; break;
        case 1: nibble = t.frames >> 4; break;
        case 2: nibble = t.seconds & 0x0F; break;
        case 3: nibble = t.seconds >> 4; break;
        case 4: nibble = t.minutes & 0x0F; break;
        case 5: nibble = t.minutes >> 4; break;
        case 6: nibble = t.hours & 0x0F; break;
        // The rate sits above the top hour bit: 17 hours at 25 frames a second gives 1 | 1 << 1 =
        // 3, so the byte is 73 hex.
        default: nibble = (t.hours >> 4) | (rate_info(plan.rate).code << 1); break;
    }
    return uint8_t(piece << 4 | nibble);
}

// Rate and hours share a byte: drop frame, code 2, at 10 hours gives 4A hex.
Bytes full_frame(const TimeCode& t, TcRate rate) {
    return {kSysExStart,
            0x7F,
            0x7F,
            0x01,
            0x01,
            uint8_t(rate_info(rate).code << 5 | t.hours),
            uint8_t(t.minutes),
            uint8_t(t.seconds),
            uint8_t(t.frames),
            kSysExEnd};
}

// -------------------------------------------------------------------------------------

TimecodeModel::TimecodeModel(TimecodeOptions options, int64_t now_ns)
    : options_(options),
      code_(rate_info(options.generator_rate).code),
      pull_down_(rate_info(options.generator_rate).pull_down),
      reader_present_(options.source == TcSource::kReader && options.running) {
    reader_day_ns_ = now_ns - mod(local_ns(now_ns), kDayNs);
    if (options.source == TcSource::kGenerator && options.running) {
        // Running on the time of day, as if it had been jammed to it: the frame that
        // begins at the next boundary is the time of day's.
        start(now_ns);
        // The anchor is a floored boundary, where frames_in may come out one short; the extra 1000
        // ns prevent that. The modulo matters for drop frame, as 86400 s hold about 2589410.6
        // frame periods but only 2589408 labels.
        position_ = mod(frames_in(rate_info(generator_rate()), mod(local_ns(anchor_ns_), kDayNs) + 1000),
                        frames_per_day(generator_rate()));
    }
}

int64_t TimecodeModel::local_ns(int64_t t_ns) const { return t_ns + options_.utc_offset_s * kSecondNs; }

// Until the anchor is reached, a started generator still shows position_. The result may run past
// the day's last frame; stop() and time_code() wrap it.
int64_t TimecodeModel::generator_frame(int64_t now_ns) const {
    if (!running_ || now_ns < anchor_ns_) return position_;
    return position_ + frames_in(rate_info(generator_rate()), now_ns - anchor_ns_);
}

TimeCode TimecodeModel::generator_time(int64_t now_ns) const {
    return time_code(generator_frame(now_ns), generator_rate());
}

// position_ is kept, so the generator goes on from where it stood. A second start must do nothing:
// a new anchor with the old position_ would lose the frames run so far.
void TimecodeModel::start(int64_t now_ns) {
    if (running_) return;
    // The next frame boundary of the reference, counted from local midnight.
    const RateInfo r = rate_info(generator_rate());
    const int64_t local = local_ns(now_ns);
    const int64_t midnight = local - mod(local, kDayNs);
    int64_t k = frames_in(r, local - midnight);
    // Moves on unless now is already on a boundary. At 25 frames a second, 50 ms after midnight
    // gives k = 1 at 40 ms, hence 2, and an anchor 30 ms ahead.
    if (midnight + periods_ns(r, k) < local) ++k;
    anchor_ns_ = now_ns + (midnight + periods_ns(r, k) - local);
    running_ = true;
}

void TimecodeModel::stop(int64_t now_ns) {
    // Must come before running_ is cleared, after which generator_frame() no longer adds the
    // frames run since the anchor.
    position_ = mod(generator_frame(now_ns), frames_per_day(generator_rate()));
    running_ = false;
}

TimecodePlan TimecodeModel::reader_plan() const {
    // The reader reads 00:00:00:00 at local midnight (of the day in use) less the offset.
    TimecodePlan p;
    p.running = true;
    p.rate = options_.reader_rate;
    p.anchor_frame = 0;
    // A positive offset puts the zero point earlier, so the reader runs ahead: with 500 ms at 25
    // frames a second it reads 00:00:00:12 at midnight.
    p.anchor_ns = reader_day_ns_ - options_.reader_offset_ms * 1000000;
    return p;
}

TimecodePlan TimecodeModel::plan() const {
    if (options_.source == TcSource::kReader) {
        if (!reader_present_) return {};
        return reader_plan();
    }
    if (!running_) return {};
    TimecodePlan p;
    p.running = true;
    p.rate = generator_rate();
    p.anchor_ns = anchor_ns_;
    p.anchor_frame = position_;
    return p;
}

double TimecodeModel::generator_offset_ms(int64_t now_ns) const {
    const RateInfo r = rate_info(generator_rate());
    const int64_t frame = generator_frame(now_ns);
    const int64_t into_frame = running_ && now_ns >= anchor_ns_
                                   ? now_ns - anchor_ns_ - periods_ns(r, frame - position_)
                                   : 0;
    const TimeCode t = time_code(frame, generator_rate());
    // The part of the frame gone by is taken as a fraction of its true period, then scaled to a
    // label second of r.frames parts.
    const double label_s = ((t.hours * 60.0 + t.minutes) * 60.0 + t.seconds) + t.frames / double(r.frames) +
                           double(into_frame) / double(periods_ns(r, 1)) / r.frames;
    const double day_s = double(mod(local_ns(now_ns), kDayNs)) / 1e9;
    double d = label_s - day_s;
    // Takes the shorter way round midnight: label 23:59:59 at 00:00:01 local is 86398 s ahead and
    // becomes -2 s.
    if (d >= 43200) d -= 86400;
    if (d < -43200) d += 86400;
    return d * 1000.0;
}

// State, rate, time and offset are the generator's even while the reader is the source. kRates is
// indexed by TcRate's numeric value, so its order must follow the enumerators.
std::string TimecodeModel::describe(int64_t now_ns) const {
    static const char* const kRates[] = {"24", "25", "29.97df", "30", "23.976", "29.97"};
    const TimeCode t = generator_time(now_ns);
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %s %02d:%02d:%02d:%02d %+.1f",
                  options_.source == TcSource::kGenerator ? "generator" : "reader", running_ ? "running" : "stopped",
                  kRates[int(generator_rate())], t.hours, t.minutes, t.seconds, t.frames, generator_offset_ms(now_ns));
    return text;
}

Bytes TimecodeModel::source_response() const {
    const uint8_t source = options_.source == TcSource::kGenerator ? 0x0A : 0x00;
    return {kSysExStart, 0x7F, 0x00, 0x07, 0x46, 0x01, uint8_t(source | (pull_down_ ? 0x10 : 0)), kSysExEnd};
}

// Stop, play and locate act on the generator whichever source is selected, whereas "tc start" and
// "tc stop" act on the selected one.
Messages TimecodeModel::receive(std::span<const uint8_t> m, int64_t now_ns) {
    Messages out;
    // The pull flags: F0 2C 5A 56 3E pp F7.
    if (m.size() == 7 && m[0] == kSysExStart && m[1] == kManufacturer && m[2] == kFamily1 && m[3] == kFamily2 &&
        m[4] == op::kPullFlags && m[6] == kSysExEnd) {
        if (m[5] == 2 || m[5] == 3) {
            const bool was_running = running_;
            stop(now_ns);
            // The frame number carries over, since 24 and 23.976, like 30 and 29.97, label frames
            // alike; only the period changes.
            pull_down_ = m[5] == 3;
            if (was_running) start(now_ns);
        }
        return out;
    }
    if (!is_mmc_command(m)) return out;
    const auto d = m.subspan(4, m.size() - 5);  // command and its data
    if (d.size() == 1 && d[0] == 0x01) {
        stop(now_ns);
        out.push_back(full_frame(generator_time(now_ns), generator_rate()));
    } else if (d.size() == 1 && d[0] == 0x02) {
        start(now_ns);
    } else if (d.size() == 8 && d[0] == 0x44 && d[1] == 0x06 && d[2] == 0x01) {
        stop(now_ns);
        // The hour byte holds the rate in bits 5 and 6: 61 hex is code 3, hour 1. code_ is set
        // before the target is converted because a label's frame number depends on the rate. The
        // generator stays stopped at the target.
        code_ = (d[3] >> 5) & 3;
        const TimeCode target{d[3] & 0x1F, d[4] & 0x3F, d[5] & 0x3F, d[6] & 0x1F};
        position_ = mod(frame_count(target, generator_rate()), frames_per_day(generator_rate()));
        out.push_back(full_frame(generator_time(now_ns), generator_rate()));
    } else if (d.size() == 3 && d[0] == 0x4A && d[1] == 0x01 && d[2] == 0x02) {
        if (reader_present_) {
            // The generator takes over the reader's time and rate at its next frame.
            const TimecodePlan reader = reader_plan();
            const RateInfo r = rate_info(reader.rate);
            stop(now_ns);
            code_ = r.code;
            pull_down_ = false;
            const int64_t next = frames_in(r, now_ns - reader.anchor_ns) + 1;
            position_ = mod(next, frames_per_day(reader.rate));
            // start() would align to frames counted from local midnight and lose the reader's
            // phase, so the anchor is set here. The reader's plan begins at frame 0, which makes
            // next both the label's frame number and the periods since its anchor.
            anchor_ns_ = reader.anchor_ns + periods_ns(r, next);
            running_ = true;
        }
        options_.source = TcSource::kGenerator;
        out.push_back(source_response());
    } else if (d.size() == 4 && d[0] == 0x42 && d[1] == 0x02 && d[2] == 0x46 && d[3] == 0x01) {
        out.push_back(source_response());
    }
    return out;
}

std::string TimecodeModel::control(std::string_view line, int64_t now_ns) {
    const std::vector<std::string_view> w = split_words(line);
    if (w.size() < 2 || w[0] != "tc") return "error: not a time code line";
    const std::string_view cmd = w[1];
    const bool generator = options_.source == TcSource::kGenerator;
    // Only selects; unlike the MMC source command, it does not hand the reader's time to the
    // generator.
    if (cmd == "source" && w.size() == 3) {
        if (w[2] == "generator")
            options_.source = TcSource::kGenerator;
        else if (w[2] == "reader")
            options_.source = TcSource::kReader;
        else
            return "error: the source is generator or reader, not '" + std::string(w[2]) + "'";
        return "ok";
    }
    if ((cmd == "rate" || cmd == "reader-rate") && w.size() == 3) {
        const auto rate = parse_rate(w[2]);
        if (!rate) return "error: rates are 24, 25, 29.97df, 30, 23.976 and 29.97, not '" + std::string(w[2]) + "'";
        if (cmd == "rate") {
            const bool was_running = running_;
            stop(now_ns);
            const TimeCode at = generator_time(now_ns);
            code_ = rate_info(*rate).code;
            pull_down_ = rate_info(*rate).pull_down;
            // Frames restart at 0 because the old number may not exist at the new rate, as 29 does
            // not at 25. 01:00:00:20 at 25 becomes frame 108000 at 30.
            position_ = mod(frame_count({at.hours, at.minutes, at.seconds, 0}, *rate), frames_per_day(*rate));
            if (was_running) start(now_ns);
        } else {
            if (rate_info(*rate).pull_down) return "error: the LTC reader reads 24, 25, 29.97df or 30";
            options_.reader_rate = *rate;
        }
        return "ok";
    }
    if (cmd == "offset" && w.size() == 3) {
        const auto ms = parse_integer(w[2]);
        if (!ms || *ms < -86400000 || *ms > 86400000) return "error: the offset is in milliseconds, not '" + std::string(w[2]) + "'";
        options_.reader_offset_ms = *ms;
        return "ok";
    }
    if ((cmd == "start" || cmd == "stop") && w.size() == 2) {
        if (generator && cmd == "start") start(now_ns);
        if (generator && cmd == "stop") stop(now_ns);
        if (!generator) {
            // A returning reader counts from the latest local midnight; one already present keeps
            // its day.
            if (cmd == "start" && !reader_present_) reader_day_ns_ = now_ns - mod(local_ns(now_ns), kDayNs);
            reader_present_ = cmd == "start";
        }
        return "ok";
    }
    if (cmd == "get" && w.size() == 2) return "ok " + describe(now_ns);
    // Known commands with the wrong number of words end here too, such as "tc start now".
    return "error: time code lines are: tc source generator|reader, tc rate R, tc reader-rate R, tc offset MS, "
           "tc start, tc stop, tc get";
}

}  // namespace sim

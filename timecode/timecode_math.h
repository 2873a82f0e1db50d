// The arithmetic of the time code tab, as pure functions fed a time: rate labels, the
// system-time timer's rounding and interval, the jam's locate target and rate, the
// locate command's hour byte, and the measurement of MTC against the system clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "protocol/window_text.h"

namespace timecode {

// A local time of day: hours 0-23, minutes and seconds 0-59, milliseconds 0-999 (the
// fraction of the current second, truncated), and the microseconds within that
// millisecond (0-999); with the same instant in microseconds of CLOCK_REALTIME, which
// aims the timer and the scheduled sends (0: not known).
struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0, milli = 0;
    int micro = 0;
    int64_t realtime_us = 0;
};

// The time of day `us` microseconds before t (after it when negative): the borrow goes
// through the seconds, minutes and hours, and before hour 0 to hour 23 of the day before
// (the carry past hour 23 to hour 0).
inline TimeOfDay earlier_by(TimeOfDay t, int64_t us) {
    constexpr int64_t kDayUs = 86400LL * 1000000;
    int64_t of_day = ((int64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 1000000 + t.milli * 1000 + t.micro;
    of_day = ((of_day - us) % kDayUs + kDayUs) % kDayUs;
    TimeOfDay r;
    r.micro = int(of_day % 1000);
    r.milli = int(of_day / 1000 % 1000);
    r.seconds = int(of_day / 1000000 % 60);
    r.minutes = int(of_day / 60000000 % 60);
    r.hours = int(of_day / 3600000000LL);
    r.realtime_us = t.realtime_us ? t.realtime_us - us : 0;
    return r;
}

struct Hms {
    int hours = 0, minutes = 0, seconds = 0;
    bool operator==(const Hms&) const = default;
};

// One second later: 60 seconds carry into the minutes, 60 minutes into the hours, and
// hour 24 is hour 0.
inline Hms next_second(Hms t) {
    if (++t.seconds == 60) {
        t.seconds = 0;
        if (++t.minutes == 60) {
            t.minutes = 0;
            if (++t.hours == 24) t.hours = 0;
        }
    }
    return t;
}

// The rate label for rate code r (0-3, as in quarter-frame piece 7 and the hour byte of
// full-frame and locate messages). Time code from the LTC reader gets the "fo" labels;
// the generator's pull-down flag tells 23.98 from 24 and 29.97 non-drop from 30.
inline const char* rate_label(int r, bool from_reader, bool pull_down) {
    static const char* const kReader[4] = {"fo 24", "fo 25", "fo DF", "fo 30"};
    static const char* const kGenerator[4] = {"24 fps", "25 fps", "29.97 DF", "30 fps"};
    static const char* const kPullDown[4] = {"23.98 fps", "25 fps", "29.97 DF", "29.97 fps"};
    r &= 3;
    return from_reader ? kReader[r] : pull_down ? kPullDown[r] : kGenerator[r];
}

// The read-out of a time code: "hh:mm:ss:ff", three blanks, the rate label.
inline std::string mtc_reader_text(int hours, int minutes, int seconds, int frames, const char* label) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d   %s", hours, minutes, seconds, frames, label ? label : "");
    return text;
}

// The system time as shown: "hh:mm:ss".
inline std::string system_time_text(Hms t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return text;
}

// One firing of the system-time timer: the time it shows and when it fires next.
struct SystimeFiring {
    Hms shown;
    int interval_ms = 0;
    // The same interval from the time to the microsecond: the next firing is aimed at
    // the instant the interval names, not up to a millisecond after it.
    int interval_us = 0;
};

// Rounds the time to the nearest second (up from 501 ms on) and schedules the next
// firing about 80 ms after the next full second; 100 ms earlier while a jam is
// requested, so that the firing after the locate comes 20 ms before its second.
inline SystimeFiring systime_firing(TimeOfDay now, bool jam_requested) {
    SystimeFiring f;
    f.shown = {now.hours, now.minutes, now.seconds};
    int base = 1080;
    if (now.milli >= 501) {
        f.shown = next_second(f.shown);
        base = 2080;
    }
    f.interval_ms = base - now.milli - (jam_requested ? 100 : 0);
    f.interval_us = f.interval_ms * 1000 - now.micro;
    return f;
}

// The rate bits of the jam's locate for the unit's HD standard (the family is the code
// modulo 5): 24, 25, 29.97 drop frame or 30 fps. Nothing for the 23.98 family, which
// has no time code to jam to.
inline std::optional<uint8_t> jam_rate_bits(uint8_t selected_hd_std) {
    static const uint8_t kBits[5] = {0, 0x00, 0x20, 0x40, 0x60};
    const int family = selected_hd_std % 5;
    if (family == 0) return std::nullopt;
    return kBits[family];
}

// Frame formats of the format group, in the group's order.
enum MmcFormat : uint8_t { kFo24 = 0, kFo25 = 1, kFoDF = 2, kFo30 = 3, kFo23 = 4, kFo29 = 5 };

// True for the pull-down formats (23.98 and 29.97 non-drop), which share the 24 and
// 30 fps codes.
inline bool is_pull_down_format(int mmc_format) { return mmc_format > 3; }

// The hour byte of a locate: the hours (5 bits) and the format's rate code.
inline uint8_t locate_hour_byte(int hours, int mmc_format) {
    const uint8_t h = uint8_t(hours & 0x1F);
    switch (mmc_format) {
        case kFo23: return h;
        case kFo29: return uint8_t(h | 0x60);
        default: return uint8_t(h | ((mmc_format << 5) & 0x60));
    }
}

// The value of the pull flags sent before play: 3 at a pull-down rate, else 2.
inline uint8_t pull_flags_value(int mmc_format) { return is_pull_down_format(mmc_format) ? 3 : 2; }

// The measurement of the start of an MTC second against the start of the system
// clock's second, taken at piece 1 of a sequence that starts on frame f (0 or 1).
struct Measurement {
    enum Kind : uint8_t { kBehind, kAhead, kOff };  // "-", "+", "> 1 second"
    Kind kind = kOff;
    int frame = 0;
    int milli = 0;  // behind or ahead by this much, as shown
    // The same to the microsecond, signed: + ahead, - behind.
    int64_t error_us = 0;
    bool operator==(const Measurement&) const = default;
};

// previous: hours, minutes and seconds of the sequence before (H, M, S); sample: the
// system time taken at this sequence's piece 0.
inline Measurement measure(int f, Hms previous, TimeOfDay sample) {
    Measurement r;
    r.frame = f;
    // The whole time of day is compared, the second carried into the minute, the hour and
    // the next day: time code a whole minute or hour off is never taken for one a few
    // milliseconds off where the minute or the hour turns over.
    const Hms system{sample.hours, sample.minutes, sample.seconds};
    if (next_second(previous) == system) {
        // The system clock entered its next second first.
        r.kind = Measurement::kBehind;
        r.milli = sample.milli;
        r.error_us = -(int64_t(sample.milli) * 1000 + sample.micro);
    } else if (previous == system) {
        // The MTC entered its next second while the system clock was still in its own.
        r.kind = Measurement::kAhead;
        r.milli = 1000 - sample.milli;
        r.error_us = 1000000 - (int64_t(sample.milli) * 1000 + sample.micro);
    } else {
        r.kind = Measurement::kOff;
    }
    return r;
}

// The line under the system time while no MTC arrives.
inline constexpr char kMtcNotPresentText[] = WINDOW_TEXT("Timecode", "MTC not present");

inline std::string measurement_text(const Measurement& m) {
    char text[48];
    switch (m.kind) {
        case Measurement::kBehind:
            std::snprintf(text, sizeof text, "MTC frame %02d error - %03d ms", m.frame, m.milli);
            break;
        case Measurement::kAhead:
            std::snprintf(text, sizeof text, "MTC frame %02d error + %03d ms", m.frame, m.milli);
            break;
        default: std::snprintf(text, sizeof text, "MTC frame %02d error > 1 second", m.frame); break;
    }
    return text;
}

// The real clock: the local time of day now, in the user's time zone.
TimeOfDay system_time_of_day();

}  // namespace timecode

// The history of the measurement of MTC against the system clock: one entry per
// measurement shown, with the jams to the system time and the moments MTC stopped, in a
// ring of fixed size (a day at one measurement a second); the oldest entries go first.
// It is what the drift plot draws and what "Save measurements…" writes as CSV.
//
// QtCore only (the local date of a time of day); no widgets.
#pragma once

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "timecode/timecode_math.h"

namespace timecode {

struct DriftEntry {
    enum Kind : uint8_t {
        kMeasurement,
        kJam,          // a jam to the system time: play went to the unit
        kMtcStopped,   // MTC stopped arriving; the next measurement starts a new run
    };
    Kind kind = kMeasurement;
    // The system time, milliseconds since the epoch: for a measurement, when its piece 0
    // was handled.
    int64_t time_ms = 0;
    // Measurements only: the MTC time measured (hours, minutes, seconds, frames), its
    // rate label (a rate_label() text) and the error, MTC minus system time, in ms (to
    // the microsecond).
    uint8_t mtc[4] = {};
    const char* rate_label = nullptr;
    double error_ms = 0;
};

class DriftHistory {
public:
    static constexpr size_t kDayAtOneASecond = 24 * 60 * 60;

    explicit DriftHistory(size_t capacity = kDayAtOneASecond) : capacity_(capacity ? capacity : 1) {}

    // Once full, each entry replaces the oldest.
    void add(const DriftEntry& entry);
    void clear() {
        ring_.clear();
        oldest_ = 0;
    }

    size_t size() const { return ring_.size(); }
    size_t capacity() const { return capacity_; }
    bool empty() const { return ring_.empty(); }
    // 0 is the oldest entry kept, size() - 1 the newest.
    const DriftEntry& operator[](size_t i) const { return ring_[(oldest_ + i) % ring_.size()]; }
    const DriftEntry& newest() const { return (*this)[size() - 1]; }
    // The index of the oldest of the newest entries that are all at or after from_ms;
    // size() when the newest is before it.
    size_t first_at_or_after(int64_t from_ms) const;

private:
    size_t capacity_;
    std::vector<DriftEntry> ring_;  // grows up to capacity_, then is reused in place
    size_t oldest_ = 0;
};

// The error, MTC minus system time in ms to the microsecond, of a measurement shown: as
// the measurement gives it (not the whole milliseconds it shows), or, beyond a second,
// from the MTC time and the system time of day taken at its piece 0 (the nearer way
// round the clock).
double drift_error_ms(const Measurement& measurement, const uint8_t (&mtc)[4], const TimeOfDay& sampled_at);

// The system time of a time of day taken moments before or after now: on now's local
// date, or the day before or after when that is nearer to now.
int64_t epoch_ms_of(const TimeOfDay& time, const QDateTime& now);

// The frame rate of a rate label, in frames a second ("24", "25", "29.97", "30", "23.976").
const char* frame_rate_of(const char* rate_label);
bool is_drop_frame(const char* rate_label);

// The history as CSV, one line an entry, oldest first, after the header
// "time,mtc_time,frame_rate,error_ms,jam": the local system time to the millisecond
// (ISO 8601), the MTC time ("hh:mm:ss:ff", ";" before the frames at drop frame), the
// frame rate and the error with a dot before the decimals whatever the locale; a jam
// has "jam" in the last field and nothing in the MTC's. No field needs quoting.
std::string drift_csv(const DriftHistory& history);

}  // namespace timecode

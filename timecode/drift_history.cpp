#include "timecode/drift_history.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace timecode {

namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

// A number with a dot before its decimals (if any), to the microsecond, whatever the
// locale: to_chars never looks at it.
void append_number(std::string& out, double value) {
    char text[64];
    const double rounded = std::round(value * 1000.0) / 1000.0;
    const auto [end, ec] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed);
    if (ec == std::errc()) out.append(text, end);
}

void append_two_digits(std::string& out, int value) {
    out.push_back(char('0' + value / 10 % 10));
    out.push_back(char('0' + value % 10));
}

}  // namespace

void DriftHistory::add(const DriftEntry& entry) {
    if (ring_.size() < capacity_) {
        ring_.push_back(entry);
        return;
    }
    ring_[oldest_] = entry;
    oldest_ = (oldest_ + 1) % capacity_;
}

size_t DriftHistory::first_at_or_after(int64_t from_ms) const {
    size_t i = size();
    while (i > 0 && (*this)[i - 1].time_ms >= from_ms) --i;
    return i;
}

double drift_error_ms(const Measurement& measurement, const uint8_t (&mtc)[4], const TimeOfDay& sampled_at) {
    // Within a second: the measurement's own value, to the microsecond.
    if (measurement.kind == Measurement::kBehind || measurement.kind == Measurement::kAhead)
        return double(measurement.error_us) / 1000.0;
    // The start of the MTC second against the system time, as the measurement takes
    // them (the frame it began on not counted), the nearer way round midnight.
    constexpr int64_t kDayUs = kDayMs * 1000;
    const int64_t mtc_us = ((int64_t(mtc[0] & 0x1F) * 60 + mtc[1]) * 60 + mtc[2]) * 1000000;
    const int64_t system_us =
        (((int64_t(sampled_at.hours) * 60 + sampled_at.minutes) * 60 + sampled_at.seconds) * 1000 + sampled_at.milli) *
            1000 +
        sampled_at.micro;
    int64_t d = (mtc_us - system_us) % kDayUs;
    if (d >= kDayUs / 2) d -= kDayUs;
    if (d < -kDayUs / 2) d += kDayUs;
    return double(d) / 1000.0;
}

int64_t epoch_ms_of(const TimeOfDay& time, const QDateTime& now) {
    const QTime t(time.hours, time.minutes, time.seconds, time.milli);
    QDateTime at(now.date(), t);
    const int64_t now_ms = now.toMSecsSinceEpoch();
    int64_t ms = at.toMSecsSinceEpoch();
    // Just after midnight, a time taken just before it belongs to yesterday; and the other
    // way round.
    if (ms - now_ms > kDayMs / 2) ms = QDateTime(now.date().addDays(-1), t).toMSecsSinceEpoch();
    else if (now_ms - ms > kDayMs / 2) ms = QDateTime(now.date().addDays(1), t).toMSecsSinceEpoch();
    return ms;
}

const char* frame_rate_of(const char* rate_label) {
    if (!rate_label) return "";
    static const struct {
        const char* label;
        const char* rate;
    } kRates[] = {
        {"fo 24", "24"},         {"fo 25", "25"},   {"fo DF", "29.97"},       {"fo 30", "30"},
        {"24 fps", "24"},        {"25 fps", "25"},  {"29.97 DF", "29.97"},    {"30 fps", "30"},
        {"23.98 fps", "23.976"}, {"29.97 fps", "29.97"},
    };
    for (const auto& r : kRates)
        if (std::strcmp(r.label, rate_label) == 0) return r.rate;
    return "";
}

bool is_drop_frame(const char* rate_label) {
    return rate_label && (std::strcmp(rate_label, "fo DF") == 0 || std::strcmp(rate_label, "29.97 DF") == 0);
}

std::string drift_csv(const DriftHistory& history) {
    std::string out = "time,mtc_time,frame_rate,error_ms,jam\n";
    out.reserve(out.size() + history.size() * 56);
    for (size_t i = 0; i < history.size(); ++i) {
        const DriftEntry& e = history[i];
        if (e.kind == DriftEntry::kMtcStopped) continue;
        // The local time with its offset from UTC, so that a report across a change of
        // the clocks reads right.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(e.time_ms);
        out += local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
        out.push_back(',');
        if (e.kind == DriftEntry::kJam) {
            out += ",,,jam\n";
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            if (k > 0) out.push_back(k == 3 && is_drop_frame(e.rate_label) ? ';' : ':');
            append_two_digits(out, k == 0 ? e.mtc[0] & 0x1F : e.mtc[k]);
        }
        out.push_back(',');
        out += frame_rate_of(e.rate_label);
        out.push_back(',');
        append_number(out, e.error_ms);
        out += ",\n";
    }
    return out;
}

}  // namespace timecode

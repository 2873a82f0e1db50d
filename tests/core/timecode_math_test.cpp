// The time code's arithmetic as tables: rate labels, the system-time timer's rounding and
// interval, the jam's rate and locate hour byte, and the measurement of the MTC second.
#include <gtest/gtest.h>

#include <optional>

#include "timecode/timecode_math.h"

using timecode::Hms;
using timecode::TimeOfDay;

TEST(TimecodeMath, RateLabels) {
    const struct {
        int r;
        const char *reader, *generator, *pull_down;
    } rows[] = {
        {0, "fo 24", "24 fps", "23.98 fps"},
        {1, "fo 25", "25 fps", "25 fps"},
        {2, "fo DF", "29.97 DF", "29.97 DF"},
        {3, "fo 30", "30 fps", "29.97 fps"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(timecode::rate_label(row.r, true, false), row.reader);
        EXPECT_STREQ(timecode::rate_label(row.r, true, true), row.reader);
        EXPECT_STREQ(timecode::rate_label(row.r, false, false), row.generator);
        EXPECT_STREQ(timecode::rate_label(row.r, false, true), row.pull_down);
    }
}

TEST(TimecodeMath, SystemTimeRoundingAndInterval) {
    const struct {
        TimeOfDay now;
        bool jam_requested;
        Hms shown;
        int interval_ms;
    } rows[] = {
        {{10, 0, 1, 80}, false, {10, 0, 1}, 1000},
        {{10, 0, 1, 80}, true, {10, 0, 1}, 900},
        {{10, 0, 1, 980}, false, {10, 0, 2}, 1100},  // the play firing of a jam (state 2)
        {{12, 34, 56, 500}, false, {12, 34, 56}, 580},
        {{12, 34, 56, 501}, false, {12, 34, 57}, 1579},
        {{23, 59, 59, 600}, false, {0, 0, 0}, 1480},
        {{8, 59, 59, 999}, true, {9, 0, 0}, 981},
        {{8, 0, 0, 0}, false, {8, 0, 0}, 1080},
    };
    for (const auto& row : rows) {
        const auto f = timecode::systime_firing(row.now, row.jam_requested);
        EXPECT_EQ(f.shown, row.shown) << row.now.milli;
        EXPECT_EQ(f.interval_ms, row.interval_ms) << row.now.milli;
    }
    // The timer is aimed to the microsecond: 80.750 ms into the second, 999.250 ms.
    EXPECT_EQ(timecode::systime_firing({10, 0, 1, 80, 750}, false).interval_us, 999250);
}

TEST(TimecodeMath, NextSecondCarriesAcrossMidnight) {
    EXPECT_EQ(timecode::next_second({23, 59, 59}), (Hms{0, 0, 0}));
    EXPECT_EQ(timecode::next_second({9, 59, 59}), (Hms{10, 0, 0}));
    EXPECT_EQ(timecode::next_second({9, 5, 59}), (Hms{9, 6, 0}));
    EXPECT_EQ(timecode::next_second({9, 5, 8}), (Hms{9, 5, 9}));
}

TEST(TimecodeMath, JamRateByHdFamilyAndLocateHourByteByFormat) {
    // HD codes: 0 1080i 47.95, 2 1080i 50, 8 1080p 29.97, 14 1080p 60, 22 720p 50, 5 1080p 23.98.
    const struct {
        uint8_t hd;
        std::optional<uint8_t> bits;
    } jam[] = {{0, std::nullopt}, {5, std::nullopt}, {1, 0x00}, {2, 0x20}, {22, 0x20}, {8, 0x40}, {14, 0x60}};
    for (const auto& row : jam) EXPECT_EQ(timecode::jam_rate_bits(row.hd), row.bits) << int(row.hd);

    const uint8_t hour_byte[6] = {0x0A, 0x2A, 0x4A, 0x6A, 0x0A, 0x6A};
    for (int format = 0; format < 6; ++format) {
        EXPECT_EQ(timecode::locate_hour_byte(10, format), hour_byte[format]) << format;
        EXPECT_EQ(timecode::pull_flags_value(format), format > 3 ? 3 : 2) << format;
    }
    EXPECT_EQ(timecode::locate_hour_byte(0x2A, timecode::kFo25), 0x2A);  // hours masked to 5 bits
}

TEST(TimecodeMath, MeasurementOfTheMtcSecondAgainstTheSystemSecond) {
    const struct {
        Hms previous;
        TimeOfDay sample;
        int f;
        const char* text;
    } rows[] = {
        {{12, 0, 10}, {12, 0, 11, 250}, 0, "MTC frame 00 error - 250 ms"},
        {{12, 0, 10}, {12, 0, 10, 900}, 0, "MTC frame 00 error + 100 ms"},
        {{12, 0, 10}, {12, 0, 12, 100}, 0, "MTC frame 00 error > 1 second"},
        {{12, 0, 10}, {12, 0, 10, 0}, 1, "MTC frame 01 error + 1000 ms"},
        // The second carries into the minute, the hour and the next day.
        {{12, 0, 59}, {12, 1, 0, 40}, 0, "MTC frame 00 error - 040 ms"},
        {{12, 59, 59}, {13, 0, 0, 40}, 1, "MTC frame 01 error - 040 ms"},
        {{23, 59, 59}, {0, 0, 0, 5}, 0, "MTC frame 00 error - 005 ms"},
        {{23, 59, 59}, {23, 59, 59, 990}, 0, "MTC frame 00 error + 010 ms"},
        // A whole minute or hour off is off, also where the minute turns over.
        {{12, 5, 20}, {12, 4, 21, 100}, 0, "MTC frame 00 error > 1 second"},
        {{12, 5, 20}, {11, 5, 20, 100}, 0, "MTC frame 00 error > 1 second"},
        {{12, 5, 0}, {12, 6, 1, 7}, 1, "MTC frame 01 error > 1 second"},
        {{12, 0, 59}, {12, 2, 0, 130}, 0, "MTC frame 00 error > 1 second"},
        {{12, 0, 59}, {13, 0, 59, 900}, 0, "MTC frame 00 error > 1 second"},
        {{24, 0, 0}, {0, 0, 1, 5}, 0, "MTC frame 00 error > 1 second"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(timecode::measurement_text(timecode::measure(row.f, row.previous, row.sample)), row.text);
}

// The simulated unit's time code: exact rates, quarter-frame bytes, the generator's
// transport and the LTC reader, on times the test gives.
#include <gtest/gtest.h>

#include "sim/model_timecode.h"

using sim::Bytes;
using sim::TcRate;
using sim::TimeCode;

namespace {

constexpr int64_t kSecond = 1000000000;
// 2026-12-18 10:00:00 UTC, a whole second.
constexpr int64_t kTen = 1797588000LL * kSecond;

Bytes hexes(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

// The data bytes of the eight quarter frames from q on.
Bytes sequence(const sim::TimecodePlan& p, int64_t q) {
    Bytes out;
    for (int i = 0; i < 8; ++i) out.push_back(sim::quarter_frame_byte(p, q + i));
    return out;
}

}  // namespace

TEST(TimecodeRates, QuarterFramesFallAtTheExactRate) {
    // Four quarter frames a frame: 4 x 30000 of them at 29.97 take exactly 1001 s.
    const struct {
        TcRate rate;
        int64_t quarter_frames, seconds;
    } rows[] = {
        {TcRate::k24, 96, 1},          {TcRate::k25, 100, 1},        {TcRate::k30, 120, 1},
        {TcRate::k2997Drop, 120000, 1001}, {TcRate::k2997, 120000, 1001}, {TcRate::k23976, 96000, 1001},
    };
    for (const auto& row : rows) {
        sim::TimecodePlan p{true, row.rate, kTen, 0};
        EXPECT_EQ(sim::quarter_frame_time(p, row.quarter_frames) - kTen, row.seconds * kSecond);
        // Each at its own time, never bunched: the first at or after a time is exact.
        const int64_t t = sim::quarter_frame_time(p, 7);
        EXPECT_EQ(sim::first_quarter_frame_at(p, t), 7);
        EXPECT_EQ(sim::first_quarter_frame_at(p, t + 1), 8);
    }
}

TEST(TimecodeRates, AQuarterFrameLateByMoreThanFiftyMillisecondsIsSkippedNotBurst) {
    const sim::TimecodePlan p{true, TcRate::k25, kTen, 0};
    const int64_t t10 = sim::quarter_frame_time(p, 10);
    // Up to 50 ms late, the next one still goes out; later, sending resumes at the time.
    EXPECT_EQ(sim::catch_up_quarter_frame(p, 10, t10), 10);
    EXPECT_EQ(sim::catch_up_quarter_frame(p, 10, t10 + 50000000), 10);
    EXPECT_EQ(sim::catch_up_quarter_frame(p, 10, t10 + 50000001), sim::first_quarter_frame_at(p, t10 + 50000001));
    EXPECT_EQ(sim::catch_up_quarter_frame(p, 10, t10 + kSecond), 110);
}

TEST(TimecodeRates, PiecesCarryTheTimeAndTheRateCode) {
    sim::TimecodePlan p{true, TcRate::k25, 0, sim::frame_count({1, 2, 3, 4}, TcRate::k25)};
    EXPECT_EQ(sequence(p, 0), hexes({0x04, 0x10, 0x23, 0x30, 0x42, 0x50, 0x61, 0x72}));
    p = {true, TcRate::k30, 0, sim::frame_count({23, 59, 59, 0}, TcRate::k30)};
    EXPECT_EQ(sequence(p, 0), hexes({0x00, 0x10, 0x2B, 0x33, 0x4B, 0x53, 0x67, 0x77}));
    // The next sequence is two frames on.
    EXPECT_EQ(sequence(p, 8)[0], 0x02);
    // Drop frame: 00:00:59:29 is followed by 00:01:00:02; every tenth minute keeps 00.
    EXPECT_EQ(sim::time_code(sim::frame_count({0, 0, 59, 29}, TcRate::k2997Drop) + 1, TcRate::k2997Drop),
              (TimeCode{0, 1, 0, 2}));
    EXPECT_EQ(sim::time_code(sim::frame_count({0, 9, 59, 29}, TcRate::k2997Drop) + 1, TcRate::k2997Drop),
              (TimeCode{0, 10, 0, 0}));
    EXPECT_EQ(sim::frame_count({23, 59, 59, 29}, TcRate::k2997Drop) + 1, sim::frames_per_day(TcRate::k2997Drop));
    EXPECT_EQ(sim::time_code(sim::frames_per_day(TcRate::k25), TcRate::k25), (TimeCode{0, 0, 0, 0}));
}

TEST(TimecodeGenerator, LocatePlayStopAndTheirAnswers) {
    sim::TimecodeModel m({}, kTen);
    EXPECT_FALSE(m.plan().running);
    // Locate to 10:00:02:00 at 25 fps: answered with a full frame.
    EXPECT_EQ(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x2A, 0x00, 0x02, 0x00, 0x00, 0xF7}), kTen),
              sim::Messages{hexes({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x2A, 0x00, 0x02, 0x00, 0xF7})});
    // Play 20 ms before the second: the generator starts on the second, the next
    // boundary of a reference in phase with the system clock.
    const int64_t play = kTen + 1980000000;
    EXPECT_TRUE(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}), play).empty());
    const sim::TimecodePlan p = m.plan();
    ASSERT_TRUE(p.running);
    EXPECT_EQ(p.anchor_ns, kTen + 2 * kSecond);
    EXPECT_EQ(sequence(p, 0)[2], 0x22);  // seconds 2
    EXPECT_EQ(m.control("tc get", kTen + 2500000000), "ok generator running 25 10:00:02:12 +0.0");
    // Stop one and a half seconds later: at 10:00:03:12, answered with a full frame.
    EXPECT_EQ(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7}), kTen + 3500000000),
              sim::Messages{hexes({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x2A, 0x00, 0x03, 0x0C, 0xF7})});
    EXPECT_FALSE(m.plan().running);
    // The source, with the pull-down bit once the flags say 3; a 24 fps locate then runs
    // at 23.976.
    const Bytes sense = hexes({0xF0, 0x7F, 0x7F, 0x06, 0x42, 0x02, 0x46, 0x01, 0xF7});
    EXPECT_EQ(m.receive(sense, kTen), sim::Messages{hexes({0xF0, 0x7F, 0x00, 0x07, 0x46, 0x01, 0x0A, 0xF7})});
    m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}), kTen);
    m.receive(hexes({0xF0, 0x2C, 0x5A, 0x56, 0x3E, 0x03, 0xF7}), kTen);
    EXPECT_EQ(m.generator_rate(), TcRate::k23976);
    EXPECT_EQ(m.receive(sense, kTen), sim::Messages{hexes({0xF0, 0x7F, 0x00, 0x07, 0x46, 0x01, 0x1A, 0xF7})});
    // Malformed commands change nothing.
    EXPECT_TRUE(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x01, 0xF7}), kTen).empty());
    EXPECT_TRUE(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x02}), kTen).empty());
    EXPECT_FALSE(m.plan().running);
}

TEST(TimecodeReader, RunsOnTheTimeOfDayAtItsOffsetAndTheGeneratorJamsToIt) {
    sim::TimecodeOptions o;
    o.source = sim::TcSource::kReader;
    o.reader_rate = TcRate::k25;
    o.reader_offset_ms = 120;  // ahead of the system clock
    o.running = true;
    o.utc_offset_s = 3600;  // local time is 11:00
    sim::TimecodeModel m(o, kTen);
    const sim::TimecodePlan p = m.plan();
    ASSERT_TRUE(p.running);
    // The sequence that shows 11:00:02:00 starts 120 ms before the system's 11:00:02.
    const int64_t q = sim::first_quarter_frame_at(p, kTen + 2 * kSecond - 120000000);
    EXPECT_EQ(sim::quarter_frame_time(p, q), kTen + 2 * kSecond - 120000000);
    EXPECT_EQ(sequence(p, q), hexes({0x00, 0x10, 0x22, 0x30, 0x40, 0x50, 0x6B, 0x72}));
    // At 25 fps the next second's sequence starts on frame 1.
    EXPECT_EQ(sequence(p, q + 13 * 8)[0], 0x01);
    EXPECT_EQ(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x42, 0x02, 0x46, 0x01, 0xF7}), kTen),
              sim::Messages{hexes({0xF0, 0x7F, 0x00, 0x07, 0x46, 0x01, 0x00, 0xF7})});
    // Stopped reader input: no MTC.
    EXPECT_EQ(m.control("tc stop", kTen), "ok");
    EXPECT_FALSE(m.plan().running);
    EXPECT_EQ(m.control("tc start", kTen), "ok");

    // Jam: the generator runs on the reader's frames and says so.
    EXPECT_EQ(m.receive(hexes({0xF0, 0x7F, 0x7F, 0x06, 0x4A, 0x01, 0x02, 0xF7}), kTen + 10000000),
              sim::Messages{hexes({0xF0, 0x7F, 0x00, 0x07, 0x46, 0x01, 0x0A, 0xF7})});
    EXPECT_EQ(m.source(), sim::TcSource::kGenerator);
    const sim::TimecodePlan g = m.plan();
    ASSERT_TRUE(g.running);
    EXPECT_EQ(g.rate, TcRate::k25);
    EXPECT_EQ(sim::quarter_frame_time(g, 0) % (40 * 1000000), p.anchor_ns % (40 * 1000000));
    EXPECT_EQ(m.generator_time(kTen + kSecond - 120000000), (TimeCode{11, 0, 1, 0}));
}

TEST(TimecodeControl, LinesAndTheirErrors) {
    sim::TimecodeModel m({}, kTen);
    EXPECT_EQ(m.control("tc rate 30", kTen), "ok");
    EXPECT_EQ(m.generator_rate(), TcRate::k30);
    EXPECT_EQ(m.control("tc start", kTen), "ok");
    EXPECT_TRUE(m.generator_running());
    EXPECT_EQ(m.control("tc stop", kTen + kSecond), "ok");
    EXPECT_EQ(m.generator_time(kTen), (TimeCode{0, 0, 1, 0}));
    EXPECT_EQ(m.control("tc source reader", kTen), "ok");
    EXPECT_EQ(m.control("tc offset -40", kTen), "ok");
    for (const char* bad : {"tc rate 26", "tc reader-rate 29.97", "tc source tape", "tc offset soon", "tc"})
        EXPECT_EQ(m.control(bad, kTen).rfind("error: ", 0), 0u) << bad;
}

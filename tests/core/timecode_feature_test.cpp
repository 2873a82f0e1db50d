// The time code feature on its own, with no window: a recording link, timers and a time
// of day the test runs. Quarter frames in, the time and rate out; the time-out; a jam
// with its locate and play at their instants.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/main_thread_queue.h"
#include "tests/bytes.h"
#include "tests/manual_timers.h"
#include "timecode/timecode_feature.h"

namespace {

// Records each message sent and the test clock's time of day when it went.
class RecordingLink : public timecode::TimecodeLink {
public:
    bool send(std::span<const uint8_t> bytes) override {
        if (!is_connected) return false;
        sent.emplace_back(bytes.begin(), bytes.end());
        sent_at.push_back(now ? now() : std::string());
        return true;
    }
    // Recorded with the instant it is due at.
    bool send_at(std::span<const uint8_t> bytes, int64_t target_us) override {
        if (!is_connected) return false;
        sent.emplace_back(bytes.begin(), bytes.end());
        sent_at.push_back(at ? at(target_us) : std::string());
        ++scheduled_count;
        return true;
    }
    int64_t schedule_lead_us() const override { return 2000; }
    uint64_t scheduled_sent() const override { return scheduled_count; }
    uint64_t scheduled_count = 0;
    bool connected() const override { return is_connected; }

    bool is_connected = true;
    std::vector<Bytes> sent;
    std::vector<std::string> sent_at;
    std::function<std::string()> now;
    std::function<std::string(int64_t realtime_us)> at;
};

// "hh:mm:ss.mmm"
std::string text_of(const timecode::TimeOfDay& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milli);
    return text;
}

Bytes pieces(const char* text) { return hex(text); }

}  // namespace

class TimecodeFeature : public ::testing::Test {
protected:
    TimecodeFeature() {
        timecode::Timecode::Seams seams;
        seams.clock = [this] { return clock(); };
        seams.update_running = [this] { return update_running; };
        seams.hd_standard = [this] { return hd_standard; };
        seams.post_to_main_thread = main_thread.poster();
        tc = std::make_unique<timecode::Timecode>(link, timers, std::move(seams));
        link.now = [this] { return text_of(clock()); };
        link.at = [](int64_t realtime_us) { return text_of(test_time_of_day(realtime_us - kTestMidnightRealtimeUs)); };
        QObject::connect(tc.get(), &timecode::Timecode::time_code_shown, [this](const QString& t) { shown << t; });
        QObject::connect(tc.get(), &timecode::Timecode::time_code_greyed, [this](bool g) { greyed = g; });
        QObject::connect(tc.get(), &timecode::Timecode::rate_label_shown, [this](const QString& l) { rate = l; });
        QObject::connect(tc.get(), &timecode::Timecode::source_shown,
                         [this](const QString& a, const QString& b) { source = a + "|" + b; });
        QObject::connect(tc.get(), &timecode::Timecode::system_time_status, [this](const QString& s) { status << s; });
        QObject::connect(tc.get(), &timecode::Timecode::system_time_shown, [this](const QString& s) { system_time = s; });
        QObject::connect(tc.get(), &timecode::Timecode::log_line, [this](const QString& s) { logs << s; });
    }

    // The input thread's bytes, then the main thread's turn.
    void quarter_frames(const char* text) {
        for (uint8_t b : pieces(text)) tc->quarter_frame(b);
        QCoreApplication::processEvents();
    }
    timecode::TimeOfDay clock() const { return test_time_of_day(base_ms * 1000 + timers.now_us); }

    MainThreadQueue main_thread;
    ManualTimers timers;
    RecordingLink link;
    int64_t base_ms = 0;
    bool update_running = false;
    std::optional<uint8_t> hd_standard;
    std::unique_ptr<timecode::Timecode> tc;

    QStringList shown, status, logs;
    QString rate, source, system_time;
    std::optional<bool> greyed;
};

TEST_F(TimecodeFeature, QuarterFramesGiveTheTimeAndItsRate) {
    quarter_frames("04 10 23 30 42 50 61 72");
    EXPECT_EQ(shown, QStringList{"01:02:03:04   25 fps"});
    EXPECT_EQ(rate, "25 fps");
    EXPECT_EQ(greyed, false);
    // From the reader, at rate code 3, the "fo" label.
    tc->source_reported({protocol::TimecodeSource::Origin::ltc_reader, false});
    EXPECT_EQ(source, "LTC Reader to|MTC conversion");
    quarter_frames("00 10 2B 33 4B 53 67 77");
    EXPECT_EQ(shown.last(), "23:59:59:00   fo 30");
    EXPECT_STREQ(tc->rate_label(), "fo 30");
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(TimecodeFeature, TheFifthTickWithoutASequenceMeansMtcIsAbsentAndItsReturnAsksForTheSource) {
    tc->current_unit_connected();
    const Bytes source_request = hex("F0 7F 7F 06 42 02 46 01 F7");
    EXPECT_EQ(link.sent, std::vector<Bytes>{source_request});
    EXPECT_EQ(source, "|");
    tc->source_reported({protocol::TimecodeSource::Origin::generator, true});
    EXPECT_EQ(source, "MMC controlled|MTC and LTC Generator");
    timers.advance(0.05 * 4);
    EXPECT_FALSE(tc->mtc_absent());
    EXPECT_TRUE(status.isEmpty());
    timers.advance(0.05);
    EXPECT_TRUE(tc->mtc_absent());
    EXPECT_EQ(source, "|");
    EXPECT_EQ(status, QStringList{"MTC not present"});
    EXPECT_EQ(greyed, true);
    EXPECT_FALSE(tc->generator_pull_down());
    timers.advance(1.0);
    EXPECT_EQ(status.size(), 1);  // said once per absence
    EXPECT_EQ(timers.running(), 0);  // nothing ticks while MTC is absent
    // Back: the source is asked for once, and the count starts again.
    quarter_frames("04 10 23 30 42 50 61 72");
    quarter_frames("06 10 23 30 42 50 61 72");
    EXPECT_EQ(link.sent, (std::vector<Bytes>{source_request, source_request}));
    EXPECT_EQ(greyed, false);
    EXPECT_EQ(tc->mtc_time_out_ticks(), 0);
    // ... and a second absence is found as the first was.
    timers.advance(0.05 * 5);
    EXPECT_EQ(status, (QStringList{"MTC not present", "MTC not present"}));
    quarter_frames("08 10 23 30 42 50 61 72");

    // With no unit connected: assembled and counted, not shown, nothing sent.
    timers.advance(0.05 * 3);
    link.is_connected = false;
    const int before = int(shown.size());
    quarter_frames("00 10 2B 33 4B 53 67 77");
    EXPECT_EQ(shown.size(), before);
    EXPECT_STREQ(tc->rate_label(), "30 fps");
    EXPECT_EQ(tc->mtc_time_out_ticks(), 0);
    EXPECT_EQ(tc->assembled(), (std::array<uint8_t, 4>{23, 59, 59, 0}));
}

// The measurement goes by when piece 0 arrived (the back end's stamp), not by when the
// input thread got to it; also when the stamp lies a little ahead of the clock (a later
// frame of the audio cycle being processed), but not far ahead.
TEST_F(TimecodeFeature, TheMeasurementIsTakenAtTheQuarterFramesArrival) {
    std::vector<timecode::Measurement> measured;
    QObject::connect(tc.get(), &timecode::Timecode::measurement_shown,
                     [&](const timecode::Sequence& s) { measured.push_back(s.status); });
    struct Row {
        const char* what;
        const char* previous;  // the sequence before: frame 24 of the second before
        const char* pieces_2_to_7;  // of frame 0 of the second
        int second;
        int handled_ms;       // into the second (negative: before it)
        int64_t arrival_us;   // piece 0's stamp, into the second
        timecode::Measurement result;
    } rows[] = {
        {"stamped before it is handled", "08 11 2E 31 44 51 6A 72", "2F 31 44 51 6A 72", 31, 4, 250,
         {timecode::Measurement::kBehind, 0, 0, -250}},
        {"stamped ahead of the clock", "08 11 2F 31 44 51 6A 72", "20 32 44 51 6A 72", 32, -1, 250,
         {timecode::Measurement::kBehind, 0, 0, -250}},
        {"a stamp 2 s ahead: taken as handled", "08 11 20 32 44 51 6A 72", "21 32 44 51 6A 72", 33, 4, 2000000,
         {timecode::Measurement::kBehind, 0, 4, -4000}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int64_t second_ms = (10 * 3600 + 20 * 60 + r.second) * 1000;
        base_ms = second_ms + r.handled_ms;
        quarter_frames(r.previous);
        measured.clear();
        const int64_t arrival_us = test_time_of_day(second_ms * 1000 + r.arrival_us).realtime_us;
        for (uint8_t b : pieces("00 10")) tc->quarter_frame(b, arrival_us);
        quarter_frames(r.pieces_2_to_7);
        ASSERT_EQ(measured.size(), 1u);
        EXPECT_EQ(measured[0], r.result);
    }
    EXPECT_EQ(status.last(), "MTC frame 00 error - 004 ms");
}

TEST_F(TimecodeFeature, AJamLocatesTheNextSecondAndPlaysTwentyMillisecondsBeforeIt) {
    hd_standard = 2;  // 1080i 50: 25 fps
    base_ms = (10 * 3600) * 1000 + 400;
    tc->start();
    timers.advance(0.1);  // the first firing, at 10:00:00.500
    EXPECT_EQ(system_time, "10:00:00");
    tc->jam_to_system_time();
    EXPECT_EQ(tc->jam_state(), timecode::JamState::kRequested);
    timers.advance(2.0);
    EXPECT_EQ(link.sent, (std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 02 00 00 F7"),
                                             hex("F0 2C 5A 56 3E 02 F7"), hex("F0 7F 7F 06 02 F7")}));
    EXPECT_EQ(link.sent_at, (std::vector<std::string>{"10:00:01.080", "10:00:01.980", "10:00:01.980"}));
    EXPECT_EQ(logs, QStringList{"Jam Sync to Systemtime"});
    EXPECT_EQ(tc->jam_state(), timecode::JamState::kDone);
    EXPECT_TRUE(tc->full_frame_from_generator());
    EXPECT_EQ(system_time, "10:00:02");

    // Without the unit's HD standard the request waits, says so once, and asks for the
    // status report; a firmware update keeps that request back.
    link.sent.clear();
    hd_standard.reset();
    tc->jam_to_system_time();
    timers.advance(3.0);
    EXPECT_EQ(link.sent, std::vector<Bytes>{hex("F0 2C 5A 56 40 F7")});
    EXPECT_EQ(logs.last(), "Jam Sync to Systemtime waits for the unit's status report");
    EXPECT_EQ(tc->jam_state(), timecode::JamState::kRequested);
}

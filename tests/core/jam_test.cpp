// The system-time timer and the jam to the system time on the unit alone: the locate
// handed over ahead of its instant, the pull flags and play 20 ms before the located
// second, a jam that cannot make its instant or whose message the back end missed, a jam
// abandoned; the clock with no unit, the automatic and the daily jam; the measurements of
// MTC against the system time and what the drift plot is told (the buttons, the boxes,
// the labels and the plot: tests/window/timecode_test.cpp).
#include <cstdio>
#include <utility>

#include "tests/core/unit_fixture.h"

using namespace core_test;
using timecode::JamState;
using timecode::Measurement;

namespace {

class UnitJam : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        QObject::connect(&u->time_code(), &timecode::Timecode::system_time_shown,
                         [this](const QString& text) { system_time = text.toStdString(); });
        QObject::connect(&u->time_code(), &timecode::Timecode::system_time_status,
                         [this](const QString& text) { status_lines << text; });
    }
    // The unit picked (no identity needed for a jam), and what that sent forgotten.
    void pick_unit() {
        pick();
        fake->sent.clear();
    }
    timecode::Timecode& tc() const { return u->time_code(); }
    // The unit's status report gives the HD standard code a jam goes by (5 * group +
    // position - 6), and nothing else of note.
    void report_hd_code(int code) {
        receive(status_report({{8, uint8_t((code + 6) / 5)}, {9, uint8_t((code + 6) % 5)}}));
        fake->sent.clear();
    }
    // The unit reports its time code source: the generator or the LTC reader.
    void source(bool from_reader) {
        using Origin = protocol::TimecodeSource::Origin;
        tc().source_reported({from_reader ? Origin::ltc_reader : Origin::generator, false});
    }
    // The system time last shown, "hh:mm:ss".
    std::string hms() const { return system_time; }
    timecode::TimeOfDay clock() const { return platform_.clock(); }
    int jam_logs() const { return int(log.count("Jam Sync to Systemtime")); }
    // The instants of the scheduled sends so far, as times of day "hh:mm:ss.mmm" (empty for
    // a message sent at once).
    std::vector<std::string> scheduled_times() const { return platform_.scheduled_times(); }
    std::string system_time;
    // The lines under the system time so far: each result shown, and "MTC not present".
    QStringList status_lines;
};

// "hh:mm:ss.mmm"
std::string text_of(const timecode::TimeOfDay& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milli);
    return text;
}

TEST_F(UnitJam, JamLocatesToTheNextSecondAndPlaysTwentyMillisecondsBeforeIt) {
    pick_unit();
    report_hd_code(2);  // 1080i 50
    next_firing_at(10, 0, 0, 500);
    EXPECT_EQ(hms(), "10:00:00");
    tc().jam_to_system_time();
    // The locate for 10:00:01.080 is handed over 7 ms ahead (the fake's lead of 2 ms and
    // the timer's slack), to go at that instant.
    timers->advance(0.572);
    EXPECT_TRUE(fake->sent.empty());
    timers->advance(0.001);
    EXPECT_EQ(clock().milli, 73);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 02 00 00 F7")});
    EXPECT_EQ(scheduled_times(), std::vector<std::string>{"10:00:01.080"});
    EXPECT_TRUE(tc().full_frame_from_generator());
    // The pull flags and play for 10:00:01.980, 20 ms before the located second.
    timers->advance(0.899);
    EXPECT_EQ(fake->sent.size(), 1u);
    timers->advance(0.001);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 02 00 00 F7"),
                                              hex("F0 2C 5A 56 3E 02 F7"), hex("F0 7F 7F 06 02 F7")}));
    EXPECT_EQ(scheduled_times(), (std::vector<std::string>{"10:00:01.080", "10:00:01.980", "10:00:01.980"}));
    EXPECT_EQ(jam_logs(), 1);
    EXPECT_EQ(hms(), "10:00:02");
    EXPECT_EQ(tc().jam_state(), JamState::kDone);
    // Back to 80 ms after the second (early by as much); nothing more is sent.
    timers->advance(1.1);
    EXPECT_EQ(clock().milli, 73);
    EXPECT_EQ(hms(), "10:00:03");
    timers->advance(5);
    EXPECT_EQ(fake->sent.size(), 3u);
}

// A firing that comes too late to hand its message over ahead of the instant: the locate
// waits for the next firing, and a play that cannot make its instant starts the jam again
// from the locate, for a later second; nothing is sent late.
TEST_F(UnitJam, AJamThatCannotMakeItsInstantMovesOn) {
    pick_unit();
    report_hd_code(2);  // 1080i 50
    next_firing_at(10, 0, 0, 500);
    tc().jam_to_system_time();
    // The locate firing held up by the main thread until 1 ms before its instant.
    platform_.clock_base_ms += 6;
    timers->advance(0.573);
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    // The next firing, aimed at 10:00:01.980, locates for 10:00:03.
    timers->advance(0.900);
    ASSERT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 03 00 00 F7")});
    EXPECT_EQ(scheduled_times(), std::vector<std::string>{"10:00:01.980"});
    // Its play firing comes too late: no play; the jam locates again at the next firing.
    platform_.clock_base_ms += 6;
    timers->advance(1.0);
    EXPECT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    EXPECT_EQ(jam_logs(), 0);
    // The next firing, aimed at 10:00:04.080, locates for 10:00:05 and plays 20 ms before it.
    timers->advance(1.1);
    ASSERT_EQ(fake->sent.size(), 2u);
    EXPECT_EQ(fake->sent[1], hex("F0 7F 7F 06 44 06 01 2A 00 05 00 00 F7"));
    timers->advance(0.9);
    EXPECT_EQ(fake->sent.back(), hex("F0 7F 7F 06 02 F7"));
    EXPECT_EQ(scheduled_times(), (std::vector<std::string>{"10:00:01.980", "10:00:04.080", "10:00:04.980",
                                                            "10:00:04.980"}));
    EXPECT_EQ(jam_logs(), 1);
}

// The back end's word that a scheduled message missed its instant (its turn came too
// late: not sent): at the next firing the jam starts again from its locate, for the next
// second, and nothing new is logged.
TEST_F(UnitJam, AMissedPlayLocatesAndPlaysForTheNextSecond) {
    pick_unit();
    report_hd_code(2);  // 1080i 50
    next_firing_at(10, 0, 0, 500);
    tc().jam_to_system_time();
    timers->advance(0.573);  // the locate for 10:00:02, at 10:00:01.080
    fake->scheduled_misses_to_come = 2;
    timers->advance(0.900);  // the pull flags and play, both missed
    EXPECT_EQ(fake->missed, (std::vector<Bytes>{hex("F0 2C 5A 56 3E 02 F7"), hex("F0 7F 7F 06 02 F7")}));
    EXPECT_EQ(tc().jam_state(), JamState::kDone);
    const QStringList log_before = log;
    // The next firing, aimed at 10:00:03.080, locates for 10:00:04; play 20 ms before it.
    timers->advance(1.1);
    EXPECT_EQ(tc().jam_state(), JamState::kLocated);
    timers->advance(0.9);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 02 00 00 F7"),
                                              hex("F0 7F 7F 06 44 06 01 2A 00 04 00 00 F7"),
                                              hex("F0 2C 5A 56 3E 02 F7"), hex("F0 7F 7F 06 02 F7")}));
    EXPECT_EQ(scheduled_times(), (std::vector<std::string>{"10:00:01.080", "10:00:03.080", "10:00:03.980",
                                                            "10:00:03.980"}));
    EXPECT_EQ(log.mid(log_before.size()), QStringList{"Jam Sync to Systemtime"});
    EXPECT_EQ(tc().jam_state(), JamState::kDone);
    // The play went: the jam is over.
    timers->advance(5);
    EXPECT_EQ(fake->sent.size(), 4u);
}

// A missed locate: the play firing locates again, for the second after, and plays at
// the firing after it.
TEST_F(UnitJam, AMissedLocateIsLocatedAgainAtThePlayFiring) {
    pick_unit();
    report_hd_code(2);  // 1080i 50
    next_firing_at(10, 0, 0, 500);
    tc().jam_to_system_time();
    fake->scheduled_misses_to_come = 1;
    timers->advance(0.573);
    EXPECT_EQ(fake->missed, std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 02 00 00 F7")});
    timers->advance(0.900);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 00 03 00 00 F7")});
    EXPECT_EQ(jam_logs(), 0);
    timers->advance(1.0);
    EXPECT_EQ(fake->sent.back(), hex("F0 7F 7F 06 02 F7"));
    EXPECT_EQ(scheduled_times(), (std::vector<std::string>{"10:00:01.980", "10:00:02.980", "10:00:02.980"}));
    EXPECT_EQ(jam_logs(), 1);
}

TEST_F(UnitJam, TheLocateTargetCrossesMidnight) {
    pick_unit();
    report_hd_code(14);  // 1080p 60: 30 fps
    next_firing_at(23, 59, 58, 80);
    tc().jam_to_system_time();
    timers->advance(1.0);
    EXPECT_EQ(hms(), "23:59:59");
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 60 00 00 00 00 F7")});
}

TEST_F(UnitJam, AJamIsAbandonedWithoutTimeCodeOrWithTheReader) {
    pick_unit();
    next_firing_at(10, 0, 0, 80);
    // 1080p 23.98 and 1080i 47.95 (codes 5 and 0) have no time code to jam to.
    for (uint8_t hd : {uint8_t(5), uint8_t(0)}) {
        report_hd_code(hd);
        tc().jam_to_system_time();
        EXPECT_EQ(tc().jam_state(), JamState::kRequested);
        timers->advance(1.0);
        EXPECT_EQ(tc().jam_state(), JamState::kIdle);
    }
    // The reader as source: the button does nothing, and a pending request is dropped.
    report_hd_code(2);
    source(true);
    tc().jam_to_system_time();
    EXPECT_EQ(tc().jam_state(), JamState::kIdle);
    source(false);
    tc().jam_to_system_time();
    source(true);
    timers->advance(1.0);
    EXPECT_EQ(tc().jam_state(), JamState::kIdle);
    EXPECT_TRUE(fake->sent.empty());
}

// --- the clock with no unit, the automatic and the daily jam

// With no unit the clock runs on and a jam asked for waits: nothing is sent.
TEST_F(UnitJam, NotConnectedTheClockRunsAndNoJamStepIsTaken) {
    next_firing_at(7, 59, 59, 900);
    EXPECT_EQ(hms(), "08:00:00");
    tc().jam_to_system_time();
    timers->advance(3.0);
    EXPECT_EQ(hms(), "08:00:02");
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    EXPECT_TRUE(fake->sent.empty());
}

TEST_F(UnitJam, AutomaticJamWhenMtcIsAbsent) {
    connect_current_unit();
    report_hd_code(2);
    next_firing_at(10, 0, 0, 80);
    timers->advance(0.05 * 5);  // MTC absent
    timers->advance(1.0);
    EXPECT_EQ(tc().jam_state(), JamState::kIdle);  // automatic jam off
    tc().set_auto_jam(true);
    timers->advance(1.0);
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    timers->advance(1.0);  // locate
    timers->advance(1.0);  // play
    EXPECT_EQ(jam_logs(), 1);
    // Not during a firmware update.
    ASSERT_TRUE(tc().mtc_absent());
    start_acknowledged_update();
    timers->advance(5.0);
    EXPECT_EQ(jam_logs(), 1);
    EXPECT_EQ(tc().jam_state(), JamState::kDone);
}

// At three in the morning the daily jam is asked for, unless the reader is the source or
// a firmware update runs; off, nothing.
TEST_F(UnitJam, DailyJamAtThreeInTheMorning) {
    connect_current_unit();
    report_hd_code(2);
    tc().set_daily_jam(true);
    const struct {
        bool from_reader;
        bool updating;
        int jams;
    } rows[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "reader " << row.from_reader << ", updating " << row.updating);
        next_firing_at(2, 59, 58, 80);
        source(row.from_reader);
        if (row.updating) start_acknowledged_update();
        const int before = jam_logs();
        timers->advance(2.0);
        EXPECT_EQ(hms(), "03:00:00");
        EXPECT_EQ(tc().jam_state() == JamState::kRequested, row.jams == 1);
        source(false);
        timers->advance(4.0);
        EXPECT_EQ(jam_logs() - before, row.jams);
    }
    tc().set_daily_jam(false);
    next_firing_at(2, 59, 59, 80);
    timers->advance(3.0);
    EXPECT_NE(tc().jam_state(), JamState::kRequested);
}

// --- the measurement, fed through the quarter frames

class UnitMeasuring : public UnitJam {
protected:
    void SetUp() override {
        UnitJam::SetUp();
        QObject::connect(&u->time_code(), &timecode::Timecode::measurement_shown,
                         [this](const timecode::Sequence& s) { measured.push_back(s); });
        QObject::connect(&u->time_code(), &timecode::Timecode::mtc_not_present, [this] { ++mtc_stops; });
        QObject::connect(&u->time_code(), &timecode::Timecode::jammed_to_system_time,
                         [this](const timecode::TimeOfDay& at) { jammed_at.push_back(text_of(at)); });
    }
    // One sequence of h:m:s:f at 25 fps, each piece with its F1, its piece 0 handled at the
    // sample time; then the main thread's queued work.
    void sequence_at(timecode::Hms t, int f, timecode::TimeOfDay sample) {
        const int nibbles[8] = {f & 0x0F, f >> 4, t.seconds & 0x0F, t.seconds >> 4,
                                t.minutes & 0x0F, t.minutes >> 4, t.hours & 0x0F, (t.hours >> 4) | (1 << 1)};
        Bytes all;
        for (int piece = 0; piece < 8; ++piece) all.insert(all.end(), {0xF1, uint8_t(piece << 4 | nibbles[piece])});
        platform_.set_clock(sample.hours, sample.minutes, sample.seconds, sample.milli);
        receive(all);
        QCoreApplication::processEvents();
    }

    std::vector<timecode::Sequence> measured;
    int mtc_stops = 0;
    std::vector<std::string> jammed_at;
};

TEST_F(UnitMeasuring, ResultsAtFrameZeroCountTowardsTheAutomaticJam) {
    connect_current_unit();
    sequence_at({12, 0, 10}, 22, {12, 0, 10, 880});
    // The sequence that begins second 11 on frame 0, the system clock 250 ms ahead.
    sequence_at({12, 0, 11}, 0, {12, 0, 11, 250});
    sequence_at({12, 0, 12}, 0, {12, 0, 11, 900});
    sequence_at({12, 0, 13}, 0, {12, 0, 20, 0});
    EXPECT_EQ(status_lines, QStringList({"MTC frame 00 error - 250 ms", "MTC frame 00 error + 100 ms",
                                         "MTC frame 00 error > 1 second"}));
    EXPECT_EQ(tc().jam_error_count(), 1);

    // Automatic jam off: the count stops at 4.
    for (int i = 0; i < 5; ++i) sequence_at({12, 0, 14}, 0, {12, 0, 30, 0});
    EXPECT_EQ(tc().jam_error_count(), 4);
    EXPECT_EQ(tc().jam_state(), JamState::kIdle);
    // Switched on, the next "> 1 second" requests the jam.
    tc().set_auto_jam(true);
    sequence_at({12, 0, 14}, 0, {12, 0, 30, 0});
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    EXPECT_EQ(tc().jam_error_count(), 0);

    // Four in a row request a jam; a good result in between starts the count again. (The
    // unit identified again drops the request.)
    receive(identity_reply(712));
    ASSERT_EQ(tc().jam_state(), JamState::kIdle);
    for (int i = 0; i < 3; ++i) sequence_at({12, 0, 14}, 0, {12, 0, 30, 0});
    sequence_at({12, 0, 15}, 0, {12, 0, 15, 10});
    EXPECT_EQ(tc().jam_error_count(), 0);
    for (int i = 0; i < 3; ++i) sequence_at({12, 0, 15}, 0, {12, 0, 30, 0});
    EXPECT_EQ(tc().jam_state(), JamState::kIdle);
    sequence_at({12, 0, 15}, 0, {12, 0, 30, 0});
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    EXPECT_EQ(tc().jam_error_count(), 0);
}

TEST_F(UnitMeasuring, AtTwentyFiveFramesOnlyFrameZeroResultsShowARunOfFrameOneFromItsSecond) {
    connect_current_unit();
    // Alternating: frame 0 in even seconds, frame 1 in odd ones; the frame-1 results are
    // not shown.
    sequence_at({9, 0, 9}, 23, {9, 0, 9, 900});
    sequence_at({9, 0, 10}, 0, {9, 0, 10, 5});
    EXPECT_EQ(status_lines, QStringList{"MTC frame 00 error - 005 ms"});
    sequence_at({9, 0, 11}, 1, {9, 0, 11, 45});
    EXPECT_EQ(status_lines.size(), 1);
    sequence_at({9, 0, 12}, 0, {9, 0, 12, 6});
    EXPECT_EQ(status_lines.last(), "MTC frame 00 error - 006 ms");
    // A run of frame-1 sequences: shown from the second one on.
    sequence_at({9, 0, 13}, 1, {9, 0, 13, 41});
    EXPECT_EQ(status_lines.size(), 2);
    sequence_at({9, 0, 14}, 1, {9, 0, 14, 42});
    EXPECT_EQ(status_lines, QStringList({"MTC frame 00 error - 005 ms", "MTC frame 00 error - 006 ms",
                                         "MTC frame 01 error - 042 ms"}));
}

// Each result shown is told to the drift plot with the system time it was taken at, the
// MTC time it measured and the rate; a stop of MTC and a jam to the system time (at its
// instant) are told too.
TEST_F(UnitMeasuring, ResultsStopsAndJamsAreToldForTheDriftHistory) {
    connect_current_unit();
    report_hd_code(2);  // 1080i 50
    sequence_at({12, 0, 10}, 22, {12, 0, 10, 880});
    sequence_at({12, 0, 11}, 0, {12, 0, 11, 250});
    sequence_at({12, 0, 12}, 0, {12, 0, 20, 0});
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(text_of(measured[0].sampled_at), "12:00:11.250");
    EXPECT_EQ(std::vector<int>(measured[0].measured_time, measured[0].measured_time + 4),
              (std::vector<int>{12, 0, 11, 0}));
    EXPECT_STREQ(measured[0].label, "25 fps");
    EXPECT_EQ(measured[0].status, (Measurement{Measurement::kBehind, 0, 250, -250000}));
    EXPECT_EQ(text_of(measured[1].sampled_at), "12:00:20.000");
    EXPECT_EQ(std::vector<int>(measured[1].measured_time, measured[1].measured_time + 4),
              (std::vector<int>{12, 0, 12, 0}));
    EXPECT_EQ(measured[1].status.kind, Measurement::kOff);

    timers->advance(0.05 * 5);  // MTC stops
    EXPECT_EQ(mtc_stops, 1);

    next_firing_at(12, 1, 0, 500);
    tc().jam_to_system_time();
    timers->advance(0.58 + 0.9);
    ASSERT_EQ(jam_logs(), 1);
    EXPECT_EQ(jammed_at, std::vector<std::string>{"12:01:01.980"});
}

}  // namespace

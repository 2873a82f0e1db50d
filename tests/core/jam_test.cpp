// The jam to the system time on the unit alone: the locate handed over ahead of its
// instant, the pull flags and play 20 ms before the located second, a jam that cannot
// make its instant or whose message the back end missed, and a jam abandoned (the button
// and the system time shown: tests/window/timecode_test.cpp).
#include <cstdio>

#include "tests/core/unit_fixture.h"

using namespace core_test;
using timecode::JamState;

namespace {

class UnitJam : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        QObject::connect(&u->time_code(), &timecode::Timecode::system_time_shown,
                         [this](const QString& text) { system_time = text.toStdString(); });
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
    std::vector<std::string> scheduled_times() const {
        std::vector<std::string> out;
        for (int64_t us : fake->scheduled_at_us) {
            const timecode::TimeOfDay t = test_time_of_day(us - kTestMidnightRealtimeUs);
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milli);
            out.push_back(us ? text : "");
        }
        return out;
    }
    std::string system_time;
};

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

}  // namespace

// The identity handshake and the timed read-out, as the unit sends them: the tab the core
// opens (the window's gate, tests/window/handshake_test.cpp) and every message in order.
#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

class UnitHandshake : public UnitCore {
protected:
    // Clearing what pick() caused to be sent lets each test compare fake->sent with the identity
    // reply's effects alone.
    void SetUp() override {
        UnitCore::SetUp();
        pick();
        fake->sent.clear();
    }
    // The defaults describe a current unit, so a test names only what it varies.
    void identify(int serial = 712, uint8_t opcode = 0x0A, const char* firmware = "0301") {
        receive(identity_reply(serial, opcode, firmware));
    }
    // Each of the five tabs must be selectable exactly when it is the firmware tab, and the last
    // tab shown must be that one. The empty() test keeps back() off an empty vector.
    bool only_firmware_tab() const {
        for (unit::Tab tab : {unit::Tab::video, unit::Tab::audio, unit::Tab::timecode, unit::Tab::firmware,
                              unit::Tab::calibration})
            if (u->tab_may_be_selected(tab) != (tab == unit::Tab::firmware)) return false;
        return !tabs_shown.empty() && tabs_shown.back() == unit::Tab::firmware;
    }
};

TEST_F(UnitHandshake, CurrentFirmwareOpensTheSettingsAndReadsTheSetUpTenMillisecondsApart) {
    identify(712);
    ASSERT_TRUE(u->identity());
    EXPECT_EQ(u->identity()->serial, 712);
    EXPECT_EQ(u->identity()->firmware, 301);
    EXPECT_EQ(log.count("zelvar HD #0712 connected"), 1);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_FALSE(u->tab_may_be_selected(unit::Tab::firmware));
    ASSERT_EQ(fake->sent, std::vector<Bytes>{kSourceRequest});
    // One message per 10 ms tick, in order; the twelfth tick stops the timer.
    for (size_t step = 0; step < kReadOut.size(); ++step) {
        // Stopping 0.1 ms short of the tick shows the message does not go early. Sizes run one
        // ahead of step because the source request went out before any tick.
        timers->advance(0.0099);
        EXPECT_EQ(fake->sent.size(), step + 1) << step;
        timers->advance(0.0001);
        ASSERT_EQ(fake->sent.size(), step + 2) << step;
        EXPECT_EQ(fake->sent.back(), kReadOut[step]) << step;
    }
    // This tick sends nothing: the total stays at 12, the source request plus eleven read-out
    // messages.
    timers->advance(0.010);
    EXPECT_EQ(u->read_out_step(), 11);
    EXPECT_EQ(u->read_out(), unit::Unit::ReadOut::idle);
    timers->advance(1.0);
    EXPECT_EQ(fake->sent.size(), 12u);
}

struct OtherUnit {
    uint8_t opcode;
    const char* firmware;
    int32_t shown_firmware;  // -1: deleted
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in OtherUnit's namespace.
// Without the cast the opcode would print as a character.
void PrintTo(const OtherUnit& u, std::ostream* os) { *os << int(u.opcode) << " " << u.shown_firmware; }

class UnitOtherUnits : public UnitHandshake, public ::testing::WithParamInterface<OtherUnit> {};

TEST_P(UnitOtherUnits, AreConfinedToTheFirmwareTabAndAskNothing) {
    const OtherUnit& c = GetParam();
    identify(712, c.opcode, c.firmware);
    EXPECT_TRUE(only_firmware_tab());
    ASSERT_TRUE(u->identity());
    EXPECT_EQ(u->identity()->no_firmware(), c.shown_firmware < 0);
    if (c.shown_firmware >= 0) {
        EXPECT_EQ(u->identity()->firmware, c.shown_firmware);
    }
    EXPECT_TRUE(fake->sent.empty());  // no time-code query, no read-out
    // Twenty tick lengths, longer than a whole read-out, so one started by mistake would show.
    timers->advance(0.2);
    EXPECT_TRUE(fake->sent.empty());
}

// The first two rows change only the opcode and the third only the firmware, so either one alone
// must confine the unit.
INSTANTIATE_TEST_SUITE_P(UnitHandshake, UnitOtherUnits,
                         ::testing::Values(OtherUnit{0x08, "0301", 301}, OtherUnit{0x02, "0301", 301},
                                           OtherUnit{0x0A, "0300", 300},
                                           OtherUnit{0x0A, "\x7F\x7F\x7F\x7F", -1}));

TEST_F(UnitHandshake, ASecondIdentityReplyRestartsTheReadOutWithOneTimerOfEachKind) {
    identify();
    // Ticks fall at 10, 20 and 30 ms, leaving the old timer 5 ms from its next one. Were it still
    // running, the 10 ms advance below would send an extra message.
    timers->advance(0.035);  // three read-out steps
    identify();
    EXPECT_EQ(u->read_out_step(), 0);
    EXPECT_EQ(timers->running(), 3);  // system time, time-code time-out, read-out
    fake->sent.clear();
    timers->advance(0.010);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kReadOut[0]});
}

TEST_F(UnitHandshake, CurrentFirmwareAfterAnOldUnitOpensTheSettingsAgain) {
    // This reply locks the settings tabs, so the next one has to undo that.
    identify(712, 0x08);
    ASSERT_TRUE(only_firmware_tab());
    identify(712, 0x0A);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_FALSE(u->tab_may_be_selected(unit::Tab::firmware));
}

TEST_F(UnitHandshake, UnknownOpcodesAndOtherFamiliesChangeNothing) {
    identify();
    const QStringList before = log;
    const size_t changes_before = changes.size();
    fake->sent.clear();
    // In turn: opcode 33, opcode 0A behind 57 instead of 56, and a universal identity reply with
    // no body.
    receive(hex("F0 2C 5A 56 33 30 30 30 30 F7"));
    receive(hex("F0 2C 5A 57 0A 30 30 30 30 30 30 30 30 F7"));
    receive(hex("F0 7E 7F 06 02 F7"));
    EXPECT_EQ(log, before);
    EXPECT_EQ(changes.size(), changes_before);
    EXPECT_EQ(u->identity()->serial, 712);
    EXPECT_TRUE(fake->sent.empty());
}

}  // namespace

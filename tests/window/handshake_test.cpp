// The identity handshake in the window: the status lines, the log and the tab gate (what
// the core sends and opens: tests/core/handshake_test.cpp).
#include <QLabel>
#include <QTabWidget>

#include "tests/window/panel_fixture.h"

// Drives the window through a unit's identity reply and checks what the user then sees: the two
// status lines, the log and which tabs are open. The fixture connects a unit before each test, and
// the test then supplies the reply through identify(), whose opcode and firmware text decide
// between the whole panel and the firmware tab alone. Later replies, status reports and timer
// steps act on that same connection, so their order within a test matters.
class Handshake : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
    }
    QTabWidget* tabs() { return zelvar_test::main_of(*z).tab_view(); }
    // True when tab 3 is the one enabled tab and also the current one; a second enabled tab or a
    // disabled tab 3 fails it.
    bool only_firmware_tab() {
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->isTabEnabled(i) != (i == 3)) return false;
        return tabs()->currentIndex() == 3;
    }
};

TEST_F(Handshake, CurrentFirmwareOpensThePanel) {
    identify(712);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD connected");
    // The serial is padded to four digits, 712 to 0712, and the line break at the end is part of
    // the label's text.
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "Serial: 0712 Firmware: 0301\n");
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(tabs()->isTabEnabled(3));
}

struct OtherUnit {
    uint8_t opcode;
    const char* firmware;
    const char* status;
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its status text
// instead of dumping the struct's bytes.
void PrintTo(const OtherUnit& u, std::ostream* os) { *os << u.status; }

class OtherUnits : public Handshake, public ::testing::WithParamInterface<OtherUnit> {};

TEST_P(OtherUnits, AreConfinedToTheFirmwareTab) {
    const OtherUnit& c = GetParam();
    identify(712, c.opcode, c.firmware);
    EXPECT_TRUE(only_firmware_tab());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), c.status);
    // The gate holds for the program's own selections too.
    z->select_tab(0);
    EXPECT_EQ(tabs()->currentIndex(), 3);
}

// The first two rows carry the current firmware 0301, so their opcode alone confines them; the
// last two have the current opcode and are confined by the firmware text, where four 0x7F bytes
// read as deleted.
INSTANTIATE_TEST_SUITE_P(Handshake, OtherUnits,
                         ::testing::Values(OtherUnit{0x08, "0301", "Serial: 0712 Firmware: 0301\n"},
                                           OtherUnit{0x02, "0301", "Serial: 0712 Firmware: 0301\n"},
                                           OtherUnit{0x0A, "0300", "Serial: 0712 Firmware: 0300\n"},
                                           OtherUnit{0x0A, "\x7F\x7F\x7F\x7F", "Serial: 0712 Firmware: deleted\n"}));

TEST_F(Handshake, AUnitWithoutFirmwareWhileTheUpdateWaitsHandsOnToTheUpdate) {
    start_acknowledged_update(712);  // the unit the update waits for
    timers->advance(0.2 + 5.6);
    // The reply below takes this path only from the waiting step; at other times the same reply
    // confines the window to the firmware tab.
    ASSERT_EQ(z->unit().firmware_update().step(), firmware::UpdateStep::kWaitingForRestartedUnit);
    timers->advance(0.1);  // taken up again and asked who it is
    identify(712, 0x0A, "\x7F\x7F\x7F\x7F");
    EXPECT_EQ(z->unit().firmware_update().step(), firmware::UpdateStep::kUnitWithoutFirmware);
    EXPECT_TRUE(z->unit().firmware_update().timer_running());  // the pause before the header frame
    EXPECT_EQ(tabs()->currentIndex(), 0);  // tabs unchanged
    EXPECT_TRUE(tabs()->isTabEnabled(0));
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "Serial: 0712 Firmware: deleted\n");
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 1);
}

TEST_F(Handshake, CurrentFirmwareAfterAnOldUnitBringsBackTabZero) {
    identify(712, 0x08);
    ASSERT_TRUE(only_firmware_tab());
    // Tab 3 is current and now gets disabled, so the window has to move to tab 0 itself.
    identify(712, 0x0A);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(tabs()->isTabEnabled(3));
}

TEST_F(Handshake, ShowingTabZeroRefreshesTheStatusOnlyWhileAProfileIsKnown) {
    identify();
    timers->advance(0.2);
    tabs()->setCurrentIndex(1);
    // Cleared after leaving tab 0, so that what is sent comes from the return to it.
    fake->sent.clear();
    tabs()->setCurrentIndex(0);  // no status report yet: no profile known
    EXPECT_TRUE(fake->sent.empty());
    tabs()->setCurrentIndex(1);
    receive(status_report({{5, 2}}));
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 2C 5A 56 40 F7")});
}

TEST_F(Handshake, UnknownOpcodesAndOtherFamiliesChangeNothing) {
    identify();
    const QString status = zelvar_test::main_of(*z).label("status_text_2")->text();
    const QStringList log = log_messages();
    receive(hex("F0 2C 5A 56 33 30 30 30 30 F7"));
    // Laid out like an identity reply but with 57 as its fourth byte; if taken, it would show
    // serial 0000 and firmware 0000.
    receive(hex("F0 2C 5A 57 0A 30 30 30 30 30 30 30 30 F7"));
    receive(hex("F0 7E 7F 06 02 F7"));
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), status);
    EXPECT_EQ(log_messages(), log);
}

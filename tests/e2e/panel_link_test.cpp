// Picking, releasing and losing the simulated unit over a real JACK server.
#include <QLabel>

#include "tests/e2e/panel_fixture.h"

namespace {

// Pick the unit, release it by opening the list again, pick it again and lose it.
void pick_release_and_lose(PanelOverMidi& t) {
    t.start_sim({"--no-answer"});
    t.start_panel();
    t.open_list();
    const int entry = t.unit_entry();
    ASSERT_GE(entry, 0) << "the simulated unit is not listed";

    t.pick(entry);
    ASSERT_TRUE(t.trace_has(1));
    EXPECT_EQ(t.trace(), std::vector<Bytes>{hex("F0 2C 5A 56 01 F7")});
    EXPECT_EQ(zelvar_test::main_of(*t.panel).label("status_text_1")->text(), "zelvar HD not found 03");

    // Opening the list again releases the unit: varispeed release, then sync-report stop.
    t.open_list();
    ASSERT_TRUE(t.trace_has(3));
    EXPECT_EQ(t.trace(), (std::vector<Bytes>{hex("F0 2C 5A 56 01 F7"), hex("F0 2C 5A 56 5E F7"),
                                             hex("F0 2C 5A 56 60 00 F7")}));
    EXPECT_EQ(t.log_count("zelvar HD connection released"), 1);
    EXPECT_FALSE(t.panel->unit().link().connected());

    // Connected again, the simulator stops: the loss is logged once.
    t.pick(t.unit_entry());
    ASSERT_TRUE(t.trace_has(4));
    t.sim->terminate();
    ASSERT_TRUE(pump_until([&] { return t.log_count("zelvar HD connection lost") == 1; }));
    pump_for(300);
    EXPECT_EQ(t.log_count("zelvar HD connection lost"), 1);
    EXPECT_EQ(zelvar_test::main_of(*t.panel).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_EQ(zelvar_test::main_of(*t.panel).device_select()->count(), 0);
    EXPECT_EQ(t.log_count("zelvar HD connection released"), 1);
}

}  // namespace

TEST_F(PanelOverJack, PickReleaseAndLoseTheUnit) { pick_release_and_lose(*this); }

TEST_F(PanelOverAlsa, PickReleaseAndLoseTheUnit) { pick_release_and_lose(*this); }

TEST_F(PanelOverJack, TheUnitAnswersAndIsConnected) {
    start_sim();
    start_panel();
    open_list();
    pick(0);
    ASSERT_TRUE(pump_until([&] { return zelvar_test::main_of(*panel).label("status_text_1")->text() == "zelvar HD connected"; }));
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_2")->text(), "Serial: 0712 Firmware: 0301\n");
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 1);
    EXPECT_EQ(log_messages().first(), "Application started");
}

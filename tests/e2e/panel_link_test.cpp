// Picking, releasing and losing the simulated unit over a real JACK server.
#include <QLabel>

#include "tests/e2e/panel_fixture.h"

TEST_F(PanelOverJack, PickReleaseAndLoseTheUnit) {
    start_sim({"--no-answer"});
    start_panel();
    open_list();
    ASSERT_EQ(panel->ui.device_select->count(), 1);
    EXPECT_EQ(panel->ui.device_select->itemText(0), "0:  zelvar HD");

    pick(0);
    ASSERT_TRUE(trace_has(1));
    EXPECT_EQ(trace(), std::vector<Bytes>{hex_bytes("F0 2C 5A 56 01 F7")});
    EXPECT_EQ(panel->ui.status_text_1->text(), "zelvar HD not found 03");

    // Opening the list again releases the unit: varispeed release, then sync-report stop.
    open_list();
    ASSERT_TRUE(trace_has(3));
    EXPECT_EQ(trace(), (std::vector<Bytes>{hex_bytes("F0 2C 5A 56 01 F7"), hex_bytes("F0 2C 5A 56 5E F7"),
                                           hex_bytes("F0 2C 5A 56 60 00 F7")}));
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
    EXPECT_EQ(panel->zelv_connected_flag, 0);

    // Connected again, the simulator stops: the loss is logged once.
    pick(0);
    ASSERT_TRUE(trace_has(4));
    sim->terminate();
    ASSERT_TRUE(pump_until([&] { return log_count("zelvar HD connection lost") == 1; }));
    pump_for(300);
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);
    EXPECT_EQ(panel->ui.status_text_1->text(), "zelvar HD not connected");
    EXPECT_EQ(panel->ui.device_select->count(), 0);
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
}

TEST_F(PanelOverJack, TheUnitAnswersAndIsConnected) {
    start_sim();
    start_panel();
    open_list();
    pick(0);
    ASSERT_TRUE(pump_until([&] { return panel->ui.status_text_1->text() == "zelvar HD connected"; }));
    EXPECT_EQ(panel->ui.status_text_2->text(), "Serial: 0712 Firmware: 0301\n");
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 1);
    EXPECT_EQ(log_messages().first(), "Application started");
}

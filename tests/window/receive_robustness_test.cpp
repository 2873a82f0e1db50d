// What arrives on the MIDI input that is not a well-formed message from the unit leaves
// every control as it was (the set-up, the log, the sends and the timers, the input thread
// under a flood and what it costs: tests/core/receive_robustness_test.cpp).
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "tests/window/panel_fixture.h"

namespace {

// A full status report (27 bytes): profile 2, protection off, PAL 25, 1080i 50.
Bytes full_status_report() {
    return hex("F0 2C 5A 56 41 01 01 02 01 03 02 02 01 01 01 02 01 01 03 01 01 01 01 01 01 00 F7");
}

Bytes without_last_data_byte(Bytes m) {
    m.erase(m.end() - 2);
    return m;
}

}  // namespace

class ReceiveRobustness : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        identify();
        timers->advance(0.2);  // the read-out has sent its requests
    }

    // Everything a message could change in the window: every control and the tab.
    std::string state() const {
        std::string out;
        for (const QWidget* w : z->findChildren<QWidget*>()) {
            // The clock display runs on its own, message or not.
            if (w->objectName().isEmpty() || w == zelvar_test::timecode_of(*z).label("system_time_label")) continue;
            QString line = w->objectName() + (w->isEnabled() ? " on" : " off");
            if (auto* b = qobject_cast<const QAbstractButton*>(w)) line += QStringLiteral(" %1 %2").arg(b->isChecked()).arg(b->text());
            if (auto* l = qobject_cast<const QLabel*>(w)) line += " " + l->text();
            if (auto* e = qobject_cast<const QLineEdit*>(w)) line += " " + e->text();
            if (auto* s = qobject_cast<const QSpinBox*>(w)) line += " " + QString::number(s->value());
            out += line.toStdString() + "\n";
        }
        out += "tab " + std::to_string(zelvar_test::main_of(*z).tab_view()->currentIndex()) + "\n";
        return out;
    }
};

TEST_F(ReceiveRobustness, MisframedAndShortMessagesChangeNoControl) {
    struct Case {
        const char* what;
        Bytes before;  // a well-formed message the garbage follows
        Bytes garbage;
    };
    const Bytes sync_locked = hex("F0 2C 5A 56 61 02 F7");
    const Bytes sync_changed = hex("F0 2C 5A 56 61 07 F7");  // logs and asks for the status
    const Bytes identity = hex("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7");  // restarts the read-out
    const Bytes user_cal_5 = hex("F0 2C 5A 56 57 51 00 05 F7");
    const Case cases[] = {
        // An F7 that no F0 opened does not run the last message again.
        {"stray F7 after a report", sync_locked, hex("F7")},
        {"data and F7 after a report", sync_changed, hex("01 02 F7")},
        {"note-on and F7 after a report", sync_changed, hex("90 40 7F F7")},
        {"stray F7 after an identity", identity, hex("F7")},
        {"F7 after real-time bytes", sync_changed, hex("F8 FE F7")},
        // A message that another status byte cut short is not interpreted.
        {"cut by a note-on", {}, hex("F0 2C 5A 56 61 07 90 40 7F F7")},
        {"cut by a quarter frame", {}, hex("F0 2C 5A 56 61 07 F1 25 F7")},
        {"cut by a tune request", {}, hex("F0 2C 5A 56 61 07 F6 F7")},
        {"cut by a program change", {}, hex("F0 2C 5A 56 41 01 01 02 01 03 C0 05 F7")},
        {"restarted by an F0", {}, hex("F0 2C 5A 56 61 07 F0 F7")},
        // A reply shorter than its layout is ignored, not filled from an earlier one.
        {"status report without its positions", full_status_report(), hex("F0 2C 5A 56 41 F7")},
        {"status report one byte short", full_status_report(), without_last_data_byte(full_status_report())},
        {"byte reply without its value", user_cal_5, hex("F0 2C 5A 56 57 51 F7")},
        {"byte reply one byte short", user_cal_5, hex("F0 2C 5A 56 57 51 0F F7")},
        {"block reply without its bytes", name_block(10, "Studio A"), hex("F0 2C 5A 56 51 0A F7")},
        {"block reply one byte short", name_block(10, "Studio A"), without_last_data_byte(name_block(10, "Studio A"))},
        {"identity without firmware digits", identity, hex("F0 2C 5A 56 0A 30 39 39 39 F7")},
        {"identity without any digits", identity, hex("F0 2C 5A 56 08 F7")},
        {"sync-state report without its code", sync_locked, hex("F0 2C 5A 56 61 F7")},
        {"MMC source response without its byte", hex("F0 7F 00 07 46 01 0A F7"), hex("F0 7F 00 07 46 01 F7")},
        {"MTC full frame without its frames", hex("F0 7F 7F 01 01 21 02 03 04 F7"), hex("F0 7F 7F 01 01 21 F7")},
    };
    for (const Case& c : cases) {
        if (!c.before.empty()) receive(c.before);
        timers->advance(0.3);  // a read-out the message started has run, and MTC's time-out
        const std::string before = state();
        receive(c.garbage);
        timers->advance(0.2);
        EXPECT_EQ(state(), before) << c.what;
    }
}

TEST_F(ReceiveRobustness, MessagesOnTheirWayWhenTheUnitIsReleasedAreNotShown) {
    ASSERT_TRUE(fake->deliver_while_main_thread_busy({{full_status_report()}, {hex("F0 2C 5A 56 61 02 F7")}}));
    open_list();
    receive(Bytes{});
    EXPECT_EQ(on(zelvar_test::video_of(*z).user_profiles()), QStringList{});
    EXPECT_EQ(on(zelvar_test::group_of(*z, unit::Group::sd_standard)), QStringList{});
}

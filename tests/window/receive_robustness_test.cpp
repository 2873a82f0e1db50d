// What arrives on the MIDI input that is not a well-formed message from the unit leaves
// every control as it was (the set-up, the log, the sends and the timers, the input thread
// under a flood and what it costs: tests/core/receive_robustness_test.cpp).
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "tests/misframed_messages.h"
#include "tests/window/panel_fixture.h"

using zelvar_test::full_status_report;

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
    zelvar_test::expect_misframed_messages_change_nothing([this](const Bytes& m) { receive(m); },
                                                          [this](double s) { timers->advance(s); },
                                                          [this] { return state(); });
}

TEST_F(ReceiveRobustness, MessagesOnTheirWayWhenTheUnitIsReleasedAreNotShown) {
    ASSERT_TRUE(fake->deliver_while_main_thread_busy({{full_status_report()}, {hex("F0 2C 5A 56 61 02 F7")}}));
    open_list();
    receive(Bytes{});
    EXPECT_EQ(on(zelvar_test::video_of(*z).user_profiles()), QStringList{});
    EXPECT_EQ(on(zelvar_test::group_of(*z, unit::Group::sd_standard)), QStringList{});
}

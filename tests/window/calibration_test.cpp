// The trims and the configuration protection in the window: what typing, the arrows and
// the buttons send, and what the steppers show (the values' bytes, their logs, and
// reported values taken and stored back on the unit alone: tests/core/calibration_test.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

#include "tests/window/panel_fixture.h"

namespace {

// Delivers only the press, with no release, straight to the given widget through sendEvent. The
// handler has therefore run by the time this returns, and no shown or active window is needed.
void press(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Types a value into a stepper's field and takes it with Enter, as the user does.
void type(Stepper* s, int value) {
    // setText alone is a change by the program, which QLineEdit does not report as an edit. The
    // Return that follows makes the stepper take the text, and it goes to the stepper itself, not
    // to its field.
    s->setFocus();
    s->field()->setText(QString::number(value));
    press(s, Qt::Key_Return);
}


}  // namespace

// Starts each test with a connected unit and all three trims usable at 0. Several tests compare
// fake->sent without clearing it first, so this set-up must leave nothing in it.
class Calibration : public PanelTest {
protected:
    // The base set-up comes first because the window and the fake unit come from it. The unit must
    // be connected before its values are reported. The addresses return in hex in the expected
    // messages: 72 is 48 (subcarrier), 121 is 79 (H-phase), 81 is 51 (user calibration).
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        // The read-out's values make the trims usable.
        for (uint8_t address : {72, 121, 81}) receive(byte_reply(address, 0));
    }
};

// Built on PanelTest, since the set-up of Calibration would already have made the trims usable.
TEST_F(PanelTest, TheTrimsWaitForTheUnitsValues) {
    const std::vector<QWidget*> trims = {zelvar_test::calibration_of(*z).stepper("stepper_subcarrier"), zelvar_test::calibration_of(*z).button("save_subcarrier_button"), zelvar_test::calibration_of(*z).stepper("stepper_hphase"),
                                         zelvar_test::calibration_of(*z).button("save_hphase_button"),  zelvar_test::calibration_of(*z).stepper("stepper_user_cal"),   zelvar_test::calibration_of(*z).button("save_user_cal_button")};
    for (QWidget* w : trims) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    connect_unit();
    // One reported value frees only its own stepper and save button; the user calibration still
    // waits for address 81.
    receive(byte_reply(121, 5));
    EXPECT_TRUE(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->isEnabled());
    EXPECT_TRUE(zelvar_test::calibration_of(*z).button("save_hphase_button")->isEnabled());
    EXPECT_FALSE(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->isEnabled());
    open_list();  // released: the next unit's values are awaited again
    for (QWidget* w : trims) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 5);  // the last values stay in view
}

// The same -3 under serials 1450 and 1451 sends the same bytes but shows a different ppm offset,
// so the serial changes the scale of the text and not the value sent.
TEST_F(Calibration, ATypedTrimGoesLiveAtOnce) {
    const struct {
        const char* stepper;
        int value;
        int32_t serial;
        // After the address the value travels as two half-bytes of its 8-bit two's complement,
        // high half first: -3 is FD, sent as 0F 0D; -128 is 80, sent as 08 00.
        Bytes live;
        QString offset;  // label_user_cal_3, for the user calibration
    } cases[] = {
        {"stepper_user_cal", -3, 1450, hex("F0 2C 5A 56 58 51 0F 0D F7"), "user offset:  -0.094 ppm"},
        {"stepper_user_cal", -3, 1451, hex("F0 2C 5A 56 58 51 0F 0D F7"), "user offset:  -0.087 ppm"},
        {"stepper_hphase", 5, 1450, hex("F0 2C 5A 56 58 79 00 05 F7"), ""},
        {"stepper_subcarrier", -128, 1450, hex("F0 2C 5A 56 58 48 08 00 F7"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepper + std::string(" ") + std::to_string(c.value));
        identify(c.serial);
        fake->sent.clear();
        // Emptied so that the text checked below can only come from this row's typing; for the
        // other two trims it must stay empty.
        zelvar_test::calibration_of(*z).label("label_user_cal_3")->clear();
        auto* s = z->findChild<Stepper*>(c.stepper);
        // Also makes the typed value a real change: in the second row the stepper still holds the
        // -3 of the first.
        s->setValue(0);  // the program's own value sends nothing
        type(s, c.value);
        EXPECT_EQ(fake->sent, std::vector<Bytes>{c.live});  // the live value alone, once
        EXPECT_EQ(s->field()->text(), QString::number(c.value));
        EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_3")->text(), c.offset);
    }
    // Each trim keeps its last typed value through the later rows, although every row identifies
    // the unit again.
    EXPECT_EQ(setup().trim(unit::Trim::user_calibration), -3);
    EXPECT_EQ(setup().trim(unit::Trim::hphase), 5);
    EXPECT_EQ(setup().trim(unit::Trim::subcarrier), -128);
    // The field carries the outlet's name.
    EXPECT_EQ(z->findChild<QLineEdit*>("text_hphase"), zelvar_test::calibration_of(*z).stepper("stepper_hphase")->field());
}

// From the 0 of the set-up the value runs 1, 2, 1, then 2 by the wheel, whose angle of 120 is one
// notch. Each step sends its own message, with none merged or dropped.
TEST_F(Calibration, ArrowKeysAndTheWheelStepLive) {
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->setFocus();
    press(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Qt::Key_Up);
    press(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Qt::Key_Up);
    press(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Qt::Key_Down);
    const QPointF at(5, 5);
    QWheelEvent wheel(at, zelvar_test::calibration_of(*z).stepper("stepper_hphase")->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), &wheel);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 79 00 01 F7"), hex("F0 2C 5A 56 58 79 00 02 F7"),
                                              hex("F0 2C 5A 56 58 79 00 01 F7"), hex("F0 2C 5A 56 58 79 00 02 F7")}));
    EXPECT_EQ(setup().trim(unit::Trim::hphase), 2);
}

TEST_F(Calibration, SaveStoresTheShownValueAndLogs) {
    type(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), 5);
    // Saving repeats the shown value at the same address with 5A in place of the live 58. The log
    // line is counted only after the completions have run.
    zelvar_test::calibration_of(*z).button("save_hphase_button")->click();
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 79 00 05 F7"), hex("F0 2C 5A 56 5A 79 00 05 F7")}));
    EXPECT_EQ(log_count("Saved H-Phase Offset"), 1);

    fake->sent.clear();
    zelvar_test::calibration_of(*z).button("save_user_cal_button")->click();
    run_completions();
    zelvar_test::calibration_of(*z).button("save_subcarrier_button")->click();
    run_completions();
    // These two trims were never edited, so their 0 from the set-up is stored with no live message
    // before it.
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 5A 51 00 00 F7"), hex("F0 2C 5A 56 5A 48 00 00 F7")}));
}

TEST_F(Calibration, AReportedTrimIsShownAndNotSent) {
    receive(byte_reply(72, 12));
    receive(byte_reply(81, -3));
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_subcarrier")->field()->text(), "12");
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->field()->text(), "-3");
}

TEST_F(Calibration, WithoutAUnitNothingMovesAndNothingIsLogged) {
    open_list();  // releases the unit
    fake->sent.clear();
    // Counted after the release, so that whatever the release itself logs does not matter.
    const int lines = int(log_messages().size());
    // The actions themselves, as if the controls could still be used.
    zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->setValue(7);
    // setValue does not count as a user's edit, so the signal is emitted by hand to reach the
    // action behind it.
    emit zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->edited(7);
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->setValue(1);
    emit zelvar_test::calibration_of(*z).stepper("stepper_hphase")->edited(1);
    run_completions();
    EXPECT_TRUE(fake->sent.empty());
    // The refused edit is undone in the stepper too: 7 goes back to the 0 the unit last reported.
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->value(), 0);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 0);
    EXPECT_EQ(int(log_messages().size()), lines);
}

TEST_F(Calibration, ProtectionSendsLiveThenStoredThenAsksForTheStatus) {
    // click() does nothing on a disabled button, so the box is enabled first. It starts unchecked:
    // the first click sends 00 01, the second 00 00, each as live, stored and status request in
    // that order.
    zelvar_test::calibration_of(*z).check_box("config_protect_cb")->setEnabled(true);
    zelvar_test::calibration_of(*z).check_box("config_protect_cb")->click();
    zelvar_test::calibration_of(*z).check_box("config_protect_cb")->click();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 50 00 01 F7"), hex("F0 2C 5A 56 5A 50 00 01 F7"),
                                              hex("F0 2C 5A 56 40 F7"), hex("F0 2C 5A 56 58 50 00 00 F7"),
                                              hex("F0 2C 5A 56 5A 50 00 00 F7"), hex("F0 2C 5A 56 40 F7")}));
    // A report that switches the box sends nothing back.
    fake->sent.clear();
    // The second click left the box off, so only this report can have switched it on.
    receive(status_report({{5, 0x20}}));
    EXPECT_TRUE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isChecked());
    EXPECT_TRUE(fake->sent.empty());
}

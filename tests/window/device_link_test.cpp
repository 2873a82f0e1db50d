// Picking the unit, releasing it, losing it in the window: the list, the labels, the keys
// (the link's bytes, state and log, the send path and the receive loop:
// tests/core/device_link_test.cpp).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include "tests/window/panel_fixture.h"

namespace {
const Bytes kSnSense = hex("F0 2C 5A 56 01 F7");
}  // namespace

using DeviceLink = PanelTest;

TEST_F(DeviceLink, OpeningTheListWhileNotConnectedRebuildsItAndSendsNothing) {
    fake->devices.clear();
    fake->add_devices({"A", "B"});
    open_list();
    EXPECT_EQ(log_messages(), QStringList{"Application started"});
    ASSERT_EQ(zelvar_test::main_of(*z).device_select()->count(), 2);
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->itemText(0), "0:  A");
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->itemText(1), "1:  B");
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), -1);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
}

TEST_F(DeviceLink, PickingAnEntryConnectsItsSourceAimsAtItsDestinationAndAsksForTheSerialNumber) {
    fake->add_devices({"other"});
    pick(1);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
}

TEST_F(DeviceLink, OpeningTheListWhileConnectedClearsTheControls) {
    connect_unit();
    zelvar_test::video_of(*z).radio("user_profile_2")->setChecked(true);
    open_list();
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("user_profile_2")->isChecked());
}

TEST_F(DeviceLink, AFailedConnectionSaysNotConnected) {
    fake->connect_result = -1;
    pick(0);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
}

// The device's input is held by another program (amidi -d, jackd's raw MIDI): the user
// reads what holds it, in the status line and the log, and the unit is picked by itself
// when the list is opened again once it is free.
TEST_F(DeviceLink, AUnitAnotherProgramHoldsIsSaidAndPickedByItselfOnceFree) {
    const std::string held =
        "the MIDI input of Serial MIDI 1 is in use by another program: close it, or route through it";
    fake->add_devices({"other"});
    fake->connect_result = -EAGAIN;
    fake->refusal = held;
    pick(1);
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text().toStdString(), held);
    EXPECT_EQ(log_count(QString::fromStdString(held)), 1);
    // Still held: refused again, and said again.
    open_list();
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text().toStdString(), held);
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), -1);
    // Free, and listed elsewhere now: found by its port, picked and asked who it is.
    fake->connect_result = 0;
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    open_list();
    EXPECT_TRUE(z->unit().link().connected());
    EXPECT_EQ(fake->connected, std::vector<midi::EndpointRef>{fake->devices[2].source});
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), 2);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
    // Picked once: the next opening of the list leaves the choice to the user.
    open_list();
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), -1);
}

// A failure the MIDI system gives no reason for is not a refusal: nothing is picked by itself.
TEST_F(DeviceLink, AConnectionThatFailsForNoGivenReasonIsNotTakenUpAgain) {
    fake->connect_result = -1;
    pick(0);
    fake->connect_result = 0;
    open_list();
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
}

TEST_F(DeviceLink, NothingSelectedChangesNothing) {
    open_list();
    zelvar_test::main_of(*z).device_select()->setCurrentIndex(-1);
    emit zelvar_test::main_of(*z).device_select()->activated(-1);
    EXPECT_EQ(z->unit().link().selected_device_index(), 255);
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_TRUE(fake->connected.empty());
    EXPECT_TRUE(fake->sent.empty());
}

TEST_F(DeviceLink, TheListOffersNoMoreEntriesThanAnEightBitPositionAddresses) {
    fake->devices.clear();
    for (int i = 0; i < 300; ++i) fake->add_devices({"d" + std::to_string(i)});
    open_list();
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->count(), 255);
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->itemText(254), "254:  d254");
}

TEST_F(DeviceLink, LosingTheConnectedSourceClearsTheWindow) {
    connect_unit();
    zelvar_test::video_of(*z).radio("hd_720p_50")->setChecked(true);
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->count(), 0);
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("hd_720p_50")->isChecked());
}

TEST_F(DeviceLink, AReconnectionSaysTheUnitIsAskedWhoItIs) {
    connect_unit();
    z->unit().link().end_connection();
    // Another device came up at the unit's position; the unit is listed second now.
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    EXPECT_TRUE(z->unit().reconnect("zelvar HD"));
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
}

TEST_F(DeviceLink, KeysOpenTheListInsteadOfPickingAnotherDevice) {
    fake->add_devices({"other"});
    connect_unit();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(zelvar_test::main_of(*z).device_select(), &down);
    zelvar_test::main_of(*z).device_select()->hidePopup();
    // The list opened: the unit was released and nobody was picked.
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), -1);
    EXPECT_EQ(fake->connected.size(), 1u);
}

TEST_F(DeviceLink, OtherKeysOnTheListArePassedOnAndReleaseNothing) {
    connect_unit();
    zelvar_test::main_of(*z).device_select()->setFocus();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, ""}, {Qt::Key_Control, Qt::ControlModifier, ""},
        {Qt::Key_Alt, Qt::AltModifier, ""},     {Qt::Key_F5, Qt::NoModifier, ""},
        {Qt::Key_Space, Qt::NoModifier, " "},   {Qt::Key_C, Qt::ControlModifier, "\x03"},
        {Qt::Key_Escape, Qt::NoModifier, ""},
    };
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        QApplication::sendEvent(zelvar_test::main_of(*z).device_select(), &press);
        EXPECT_FALSE(press.isAccepted()) << k.key;
    }
    EXPECT_TRUE(z->unit().link().connected());
    EXPECT_EQ(log_count("zelvar HD connection released"), 0);
    EXPECT_TRUE(fake->sent.empty());
    // A letter would pick an entry by its name: it opens the list.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    QApplication::sendEvent(zelvar_test::main_of(*z).device_select(), &letter);
    zelvar_test::main_of(*z).device_select()->hidePopup();
    EXPECT_FALSE(z->unit().link().connected());
}

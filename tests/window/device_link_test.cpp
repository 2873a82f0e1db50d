// Picking the unit, releasing it, losing it; the send path and the receive loop.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <thread>

#include "tests/window/panel_fixture.h"

namespace {
const Bytes kSnSense = hex("F0 2C 5A 56 01 F7");
const Bytes kVariRelease = hex("F0 2C 5A 56 5E F7");
const Bytes kSyncStop = hex("F0 2C 5A 56 60 00 F7");
const Bytes kLocked = hex("F0 2C 5A 56 61 02 F7");  // logs "locked to internal reference"
const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");
}  // namespace

using DeviceLink = PanelTest;

TEST_F(DeviceLink, OpeningTheListWhileNotConnectedRebuildsItAndSendsNothing) {
    fake->devices.clear();
    fake->add_devices({"A", "B"});
    open_list();
    EXPECT_TRUE(fake->sent.empty());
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
    EXPECT_EQ(fake->connected, std::vector<midi::EndpointRef>{fake->devices[1].source});
    EXPECT_EQ(z->unit().link().source(), fake->devices[1].source);
    ASSERT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
    EXPECT_EQ(fake->sent_to[0], fake->devices[1].destination);
    EXPECT_TRUE(z->unit().link().connected());
    EXPECT_EQ(z->unit().link().selected_device_index(), 1);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
}

TEST_F(DeviceLink, OpeningTheListWhileConnectedReleasesTheUnitOnce) {
    connect_unit();
    zelvar_test::video_of(*z).radio("user_profile_2")->setChecked(true);
    open_list();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{kVariRelease, kSyncStop}));
    EXPECT_EQ(fake->disconnected.back(), fake->devices[0].source);
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(z->unit().setup().profile, std::nullopt);
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("user_profile_2")->isChecked());
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
    // Opening it again releases nothing more.
    open_list();
    EXPECT_EQ(fake->sent.size(), 2u);
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
}

TEST_F(DeviceLink, AFailedConnectionLeavesTheFlagDownAndSendsNothing) {
    fake->connect_result = -1;
    pick(0);
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_TRUE(fake->sent.empty());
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

TEST_F(DeviceLink, LosingTheConnectedSourceIsLoggedOnce) {
    connect_unit();
    zelvar_test::video_of(*z).radio("hd_720p_50")->setChecked(true);
    fake->remove(fake->devices[0].destination);  // another object: nothing
    EXPECT_TRUE(z->unit().link().connected());
    fake->remove(fake->devices[0].source);
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->count(), 0);
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("hd_720p_50")->isChecked());
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);
}

TEST_F(DeviceLink, SelectionStopsTheTimersOfTheLastConnection) {
    connect_unit();
    identify();
    EXPECT_EQ(timers->running(), 3);  // system time, read-out, time-code time-out
    pick(0);
    EXPECT_EQ(timers->running(), 1);
}

TEST_F(DeviceLink, ReconnectionFindsTheUnitByItsPortWhereverItIsListed) {
    connect_unit();
    z->unit().link().end_connection();
    // Another device came up at the unit's position; the unit is listed second now.
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    fake->sent.clear();
    fake->sent_to.clear();
    EXPECT_TRUE(z->unit().reconnect("zelvar HD"));
    EXPECT_TRUE(z->unit().link().connected());
    EXPECT_EQ(fake->connected.back(), fake->devices[1].source);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
    EXPECT_EQ(fake->sent_to, std::vector<midi::EndpointRef>{fake->devices[1].destination});
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
    // Not listed: not back yet, nothing is connected or sent.
    z->unit().link().end_connection();
    fake->sent.clear();
    EXPECT_FALSE(z->unit().reconnect("zelvar HD:gone"));
    EXPECT_FALSE(z->unit().link().connected());
    EXPECT_TRUE(fake->sent.empty());
}

// --- the send path

using SendPath = PanelTest;

TEST_F(SendPath, NotConnectedSendsNothingAndWaitsNot) {
    z->unit().ask_for_status();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(log_messages().size(), 1);
}

TEST_F(SendPath, CompletionWaitIsBoundedAndNeverPausesTheMainThread) {
    connect_unit();
    std::vector<bool> told;
    auto tell = [&](bool went) { told.push_back(went); };
    // Complete at once: told through the hand-off, never inside the send, and no look.
    pauses = 0;
    ASSERT_TRUE(z->unit().link().send(kStatusRequest, tell));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(z->unit().link().sending());
    run_completions();
    EXPECT_EQ(told, std::vector<bool>{true});
    // Complete late: in flight until a look at its flag finds it complete.
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 1;
    z->unit().link().send(kStatusRequest, tell);
    EXPECT_TRUE(z->unit().link().sending());
    let_time_pass_ms(3);
    EXPECT_EQ(told, std::vector<bool>{true});
    fake->on_pause();  // the back end marks it complete
    let_time_pass_ms(1);
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
    EXPECT_FALSE(z->unit().link().sending());
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 0);
    // Never: not sent once 100 ms have passed on the monotonic clock, with one log line.
    // Looks that come late (1.57 ms apart) end the wait after 100 ms too, not after 100
    // looks.
    fake->completion = FakeMidi::Completion::Never;
    for (const auto& [step_us, looks] : {std::pair{1000, 100}, std::pair{1570, 64}}) {
        told.clear();
        z->unit().link().send(kStatusRequest, tell);
        let_time_pass_ms(looks - 1, step_us);
        EXPECT_TRUE(told.empty()) << step_us;
        EXPECT_TRUE(z->unit().link().sending()) << step_us;
        let_time_pass_ms(1, step_us);
        EXPECT_EQ(told, std::vector<bool>{false}) << step_us;
        EXPECT_FALSE(z->unit().link().sending()) << step_us;
    }
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 2);
    // A back end whose bytes leave at the wire's pace has a longer message waited for: as
    // long as it says.
    fake->wait_us_per_byte = 320;
    told.clear();
    z->unit().link().send(kStatusRequest, tell);
    const int64_t wait_us = fake->send_deadline_us(uint32_t(fake->sent.back().size()));
    EXPECT_GT(wait_us, 100000);
    let_time_pass_ms(int(wait_us / 1000));
    EXPECT_TRUE(told.empty());
    let_time_pass_ms(1);
    EXPECT_EQ(told, std::vector<bool>{false});
    // The main thread never paused for any of them.
    EXPECT_EQ(pauses, 0);
}

TEST_F(SendPath, OneMessageInFlightTheNextWhenTheLastEndsAndWhatIsQueuedGoesUnlessTheUnitIsLost) {
    connect_unit();
    std::vector<std::string> told;
    auto tell = [&](const char* what) { return [&told, what](bool went) { told.push_back(std::string(what) + (went ? " went" : " not")); }; };
    fake->completion = FakeMidi::Completion::Never;
    z->unit().link().send(hex("F0 01 F7"), tell("1"));
    z->unit().link().send(hex("F0 02 F7"), tell("2"));
    z->unit().link().send(hex("F0 03 F7"), tell("3"));
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 01 F7")});  // the others wait their turn
    // The first's deadline passes: the second goes; it completes late: the third goes.
    let_time_pass_ms(100);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 01 F7"), hex("F0 02 F7")}));
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 0;
    fake->on_pause();
    let_time_pass_ms(1);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 01 F7"), hex("F0 02 F7"), hex("F0 03 F7")}));
    EXPECT_EQ(told, (std::vector<std::string>{"1 not", "2 went"}));
    // The connection ends with the third in flight and a fourth queued: the fourth never
    // goes, and the third ends at its deadline.
    z->unit().link().send(hex("F0 04 F7"), tell("4"));
    z->unit().end_connection();
    run_completions();
    EXPECT_EQ(told, (std::vector<std::string>{"1 not", "2 went", "4 not"}));
    let_time_pass_ms(100);
    EXPECT_EQ(told, (std::vector<std::string>{"1 not", "2 went", "4 not", "3 not"}));
    EXPECT_EQ(fake->sent.size(), 3u);
    // A release lets what was queued while connected go, to the unit it was meant for,
    // before the source is disconnected (a JACK client stops its cycles then).
    fake->completion = FakeMidi::Completion::AtOnce;
    connect_unit();
    fake->sent_to.clear();
    fake->completion = FakeMidi::Completion::Never;
    z->unit().link().send(hex("F0 05 F7"), tell("5"));
    z->unit().link().send(hex("F0 06 F7"), tell("6"));
    EXPECT_TRUE(z->unit().link().release());
    EXPECT_FALSE(z->unit().link().send(hex("F0 07 F7"), tell("7")));  // nothing new once released
    let_time_pass_ms(100);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 05 F7"), hex("F0 06 F7")}));
    EXPECT_EQ(fake->sent_to, (std::vector<midi::EndpointRef>{fake->devices[0].destination, fake->devices[0].destination}));
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2], "5 not");
    EXPECT_EQ(told.back(), "6 not");
}

TEST_F(SendPath, ABackEndThatSaysASendCompletedWakesTheMainThreadWithoutWaitingForALook) {
    connect_unit();
    std::vector<bool> told;
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 0;
    z->unit().link().send(kStatusRequest, [&](bool went) { told.push_back(went); });
    ASSERT_TRUE(z->unit().link().sending());
    ASSERT_TRUE(fake->send_completed_notice);
    // The back end's own thread marks it complete and says so; no timer runs.
    std::thread back_end([this] {
        fake->on_pause();
        fake->send_completed_notice();
    });
    back_end.join();
    run_completions();
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_FALSE(z->unit().link().sending());
}

// A back end that tells of every completion (ALSA's, JACK's): the link does not look at
// the flag meanwhile, only once the wait ends.
class SendPathToldCompletions : public PanelTest {
protected:
    void SetUp() override {
        fake_tells_completions = true;
        PanelTest::SetUp();
    }
};

TEST_F(SendPathToldCompletions, TheNoticeEndsTheWaitAndWithoutOneItEndsAtItsDeadline) {
    connect_unit();
    std::vector<bool> told;
    auto tell = [&](bool went) { told.push_back(went); };
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 0;
    z->unit().link().send(kStatusRequest, tell);
    fake->on_pause();  // complete, and not yet said
    let_time_pass_ms(5);
    EXPECT_TRUE(told.empty());
    std::thread back_end([this] { fake->send_completed_notice(); });
    back_end.join();
    run_completions();
    EXPECT_EQ(told, std::vector<bool>{true});
    // Never completed, of either length: not sent when the wait ends, not a millisecond before.
    fake->completion = FakeMidi::Completion::Never;
    fake->wait_us_per_byte = 320;
    for (const Bytes& message : {kStatusRequest, Bytes(1004, 0x11)}) {
        told.clear();
        z->unit().link().send(message, tell);
        const int wait_ms = int((fake->send_deadline_us(uint32_t(message.size())) + 999) / 1000);
        let_time_pass_ms(wait_ms - 1);
        EXPECT_TRUE(told.empty()) << message.size();
        let_time_pass_ms(1);
        EXPECT_EQ(told, std::vector<bool>{false}) << message.size();
    }
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 2);
    EXPECT_EQ(pauses, 0);
}

TEST(SendRequest, ALateCompletionOfATimedOutSendDoesNotCompleteTheNext) {
    midi::SysexSendRequest r;
    r.set_complete(true);
    r.set_complete(false);  // first send: its completion never comes in time
    const uint64_t timed_out = r.ticket();
    r.set_complete(false);  // the next send on the same request
    r.complete_ticket(timed_out);
    EXPECT_FALSE(r.complete());
    r.complete_ticket(r.ticket());
    EXPECT_TRUE(r.complete());
}

TEST_F(SendPath, ASendFromTheMidiInputThreadIsQueuedOnTheMainThreadAndWaitsForNothing) {
    connect_unit();
    fake->completion = FakeMidi::Completion::Never;
    std::thread other([this] { EXPECT_TRUE(z->unit().link().send(hex("F0 7F 7F 06 42 02 46 01 F7"))); });
    other.join();
    EXPECT_TRUE(fake->sent.empty());
    QApplication::processEvents();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 42 02 46 01 F7")});
    EXPECT_EQ(pauses, 0);
    // Its deadline is kept and said on the main thread.
    let_time_pass_ms(100);
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 1);
}

// --- the receive loop

using ReceiveLoop = PanelTest;

TEST_F(ReceiveLoop, MessagesSplitOverPacketsOrCallsAreInterpretedOnceWhole) {
    connect_unit();
    fake->deliver({{hex("F0 2C 5A"), hex("56 61 02 F7")}});  // two packets, one call
    EXPECT_EQ(log_count("locked to internal reference"), 1);
    fake->deliver({{hex("F0 2C 5A 56")}, {hex("61 03 F7")}});  // two calls
    EXPECT_EQ(log_count("locked to external video reference"), 1);
    EXPECT_EQ(log_messages().size(), 3);
}

TEST_F(ReceiveLoop, TwoMessagesInOnePacketAreInterpretedInTurnFromPositionZero) {
    connect_unit();
    receive(hex("F0 2C 5A 56 61 05 F7 F0 2C 5A 56 61 06 F7"));
    EXPECT_EQ(log_messages().mid(1),
              (QStringList{"locked to external audio reference", "lost lock to external audio reference"}));
}

TEST_F(ReceiveLoop, AnOverlongMessageKeepsItsStartAndEndsWithItsLastByte) {
    connect_unit();
    Bytes m = {0xF0};
    for (int i = 1; i < 299; ++i) m.push_back(uint8_t(i & 0x7F));
    m.push_back(0xF7);
    receive(m);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(z->unit().link().assembler().buffer()[i], m[size_t(i)]) << i;
    EXPECT_EQ(z->unit().link().assembler().buffer()[255], 0xF7);
    EXPECT_EQ(z->unit().link().assembler().next_index(), 255u);
}

TEST_F(ReceiveLoop, WhileNotConnectedMessagesAreCollectedButNotInterpreted) {
    receive(kLocked);
    EXPECT_EQ(z->unit().link().assembler().buffer()[5], 0x02);
    EXPECT_EQ(z->unit().link().assembler().buffer()[6], 0xF7);
    EXPECT_EQ(log_messages().size(), 1);
}

TEST_F(ReceiveLoop, RealTimeBytesInsideAMessageLeaveItWhole) {
    connect_unit();
    receive(hex("F0 2C 5A F8 56 61 FE 02 F7"));
    EXPECT_EQ(Bytes(z->unit().link().assembler().buffer().begin(), z->unit().link().assembler().buffer().begin() + 7), hex("F0 2C 5A 56 61 02 F7"));
    EXPECT_EQ(log_count("locked to internal reference"), 1);
    // Nor do they end the running status of quarter frames.
    receive(hex("F1 25 F8 31"));
    EXPECT_EQ(z->unit().time_code().assembled()[2], 0x15);
}

TEST_F(ReceiveLoop, QuarterFrameDataBytesAreHandedOnUnderRunningStatus) {
    receive(hex("F1 25"));  // piece 2: seconds low nibble
    EXPECT_EQ(z->unit().time_code().assembled()[2], 5);
    receive(hex("31"));  // running status: piece 3 adds seconds bits 4 and 5
    EXPECT_EQ(z->unit().time_code().assembled()[2], 0x15);
    // The status byte itself is not handed over, and nothing lands in the buffer.
    EXPECT_EQ(z->unit().link().assembler().buffer()[0], 0);
}

TEST_F(ReceiveLoop, AnEmptyPacketListIsIgnored) {
    connect_unit();
    z->unit().link().read({});
    const midi::Packet empty{0, 0, nullptr};
    z->unit().link().read(std::span<const midi::Packet>(&empty, 1));
    EXPECT_EQ(log_messages().size(), 1);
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

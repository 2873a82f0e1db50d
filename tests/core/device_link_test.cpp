// The link on the unit alone: picking the unit, releasing it, losing it and finding it
// again; the send path and the receive loop (the list, the labels and the keys of the
// window: tests/window/device_link_test.cpp).
#include <QCoreApplication>

#include <thread>

#include "tests/core/unit_fixture.h"

namespace {

const Bytes kSnSense = hex("F0 2C 5A 56 01 F7");
const Bytes kVariRelease = hex("F0 2C 5A 56 5E F7");
const Bytes kSyncStop = hex("F0 2C 5A 56 60 00 F7");
const Bytes kLocked = hex("F0 2C 5A 56 61 02 F7");  // logs "locked to internal reference"
const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");

// The unit with the send wait's own monotonic clock, apart from the timers' one, as the
// program has them: each pause moves it on by pause_takes_us.
class UnitLinkCore : public ::testing::Test {
protected:
    void SetUp() override {
        unit::Platform platform = platform_.make();
        fake = platform_.fake;
        fake->tells_completions = fake_tells_completions;
        timers = platform_.timers;
        platform.sleep_us = [this](unsigned us) {
            ++pauses;
            EXPECT_EQ(us, 100u);
            clock_us += pause_takes_us;
            fake->on_pause();
        };
        platform.monotonic_us = [this] { return clock_us.load(); };
        u = std::make_unique<unit::Unit>(std::move(platform));
        fake->settled = [this] { return !u->link().messages_waiting(); };
        QObject::connect(u.get(), &unit::Unit::log_line, [this](const QString& line) { log << line; });
        u->start();
        u->time_code().start();
    }
    void TearDown() override { u.reset(); }

    void receive(const Bytes& message) { fake->deliver(message); }
    // Opens the device list and picks entry index, as a window or a command line does it.
    void pick(int index = 0) {
        u->open_device_list();
        (void)u->pick(index);
    }
    // Picks the unit and forgets what that sent.
    void connect_unit() {
        pick(0);
        fake->sent.clear();
    }
    void identify(int serial = 712) { receive(zelvar_test::identity_reply(serial)); }
    void run_completions() {
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }
    // Lets ms milliseconds pass, in 1 ms steps, on the monotonic clock (a send's deadline)
    // and on the timers (the looks at a send's completion), then runs the completions.
    void let_time_pass_ms(int ms, int64_t step_us = 1000) {
        for (int i = 0; i < ms; ++i) {
            clock_us += step_us;
            timers->advance(0.001);
        }
        run_completions();
    }
    int log_count(const QString& line) const { return int(log.count(line)); }

    bool fake_tells_completions = false;
    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    zelvar_test::FakePlatform platform_;
    std::unique_ptr<unit::Unit> u;
    QStringList log;
    int pauses = 0;
    std::atomic<int64_t> clock_us{0};
    int64_t pause_takes_us = 100;
};

using UnitDeviceLink = UnitLinkCore;

TEST_F(UnitDeviceLink, OpeningTheListWhileNotConnectedListsItAndSendsNothing) {
    fake->devices.clear();
    fake->add_devices({"A", "B"});
    EXPECT_EQ(u->open_device_list(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UnitDeviceLink, PickingAnEntryConnectsItsSourceAimsAtItsDestinationAndAsksForTheSerialNumber) {
    fake->add_devices({"other"});
    pick(1);
    EXPECT_EQ(fake->connected, std::vector<midi::EndpointRef>{fake->devices[1].source});
    EXPECT_EQ(u->link().source(), fake->devices[1].source);
    ASSERT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
    EXPECT_EQ(fake->sent_to[0], fake->devices[1].destination);
    EXPECT_TRUE(u->link().connected());
    EXPECT_EQ(u->link().selected_device_index(), 1);
}

TEST_F(UnitDeviceLink, OpeningTheListWhileConnectedReleasesTheUnitOnce) {
    connect_unit();
    u->open_device_list();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{kVariRelease, kSyncStop}));
    EXPECT_EQ(fake->disconnected.back(), fake->devices[0].source);
    EXPECT_FALSE(u->link().connected());
    EXPECT_EQ(u->setup().profile, std::nullopt);
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
    // Opening it again releases nothing more.
    u->open_device_list();
    EXPECT_EQ(fake->sent.size(), 2u);
    EXPECT_EQ(log_count("zelvar HD connection released"), 1);
}

TEST_F(UnitDeviceLink, AFailedConnectionLeavesTheFlagDownAndSendsNothing) {
    fake->connect_result = -1;
    pick(0);
    EXPECT_FALSE(u->link().connected());
    EXPECT_TRUE(fake->sent.empty());
}

TEST_F(UnitDeviceLink, LosingTheConnectedSourceIsLoggedOnce) {
    connect_unit();
    fake->remove(fake->devices[0].destination);  // another object: nothing
    EXPECT_TRUE(u->link().connected());
    fake->remove(fake->devices[0].source);
    EXPECT_FALSE(u->link().connected());
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);
}

TEST_F(UnitDeviceLink, SelectionStopsTheTimersOfTheLastConnection) {
    connect_unit();
    identify();
    EXPECT_EQ(timers->running(), 3);  // system time, read-out, time-code time-out
    pick(0);
    EXPECT_EQ(timers->running(), 1);
}

TEST_F(UnitDeviceLink, ReconnectionFindsTheUnitByItsPortWhereverItIsListed) {
    connect_unit();
    u->link().end_connection();
    // Another device came up at the unit's position; the unit is listed second now.
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    fake->sent.clear();
    fake->sent_to.clear();
    EXPECT_TRUE(u->reconnect("zelvar HD"));
    EXPECT_TRUE(u->link().connected());
    EXPECT_EQ(fake->connected.back(), fake->devices[1].source);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
    EXPECT_EQ(fake->sent_to, std::vector<midi::EndpointRef>{fake->devices[1].destination});
    // Not listed: not back yet, nothing is connected or sent.
    u->link().end_connection();
    fake->sent.clear();
    EXPECT_FALSE(u->reconnect("zelvar HD:gone"));
    EXPECT_FALSE(u->link().connected());
    EXPECT_TRUE(fake->sent.empty());
}

// --- the send path

using UnitSendPath = UnitLinkCore;

TEST_F(UnitSendPath, NotConnectedSendsNothingAndWaitsNot) {
    u->ask_for_status();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(log.size(), 0);
}

TEST_F(UnitSendPath, CompletionWaitIsBoundedAndNeverPausesTheMainThread) {
    connect_unit();
    std::vector<bool> told;
    auto tell = [&](bool went) { told.push_back(went); };
    // Complete at once: told through the hand-off, never inside the send, and no look.
    pauses = 0;
    ASSERT_TRUE(u->link().send(kStatusRequest, tell));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(u->link().sending());
    run_completions();
    EXPECT_EQ(told, std::vector<bool>{true});
    // Complete late: in flight until a look at its flag finds it complete.
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 1;
    u->link().send(kStatusRequest, tell);
    EXPECT_TRUE(u->link().sending());
    let_time_pass_ms(3);
    EXPECT_EQ(told, std::vector<bool>{true});
    fake->on_pause();  // the back end marks it complete
    let_time_pass_ms(1);
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
    EXPECT_FALSE(u->link().sending());
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 0);
    // Never: not sent once 100 ms have passed on the monotonic clock, with one log line.
    // Looks that come late (1.57 ms apart) end the wait after 100 ms too, not after 100
    // looks.
    fake->completion = FakeMidi::Completion::Never;
    for (const auto& [step_us, looks] : {std::pair{1000, 100}, std::pair{1570, 64}}) {
        told.clear();
        u->link().send(kStatusRequest, tell);
        let_time_pass_ms(looks - 1, step_us);
        EXPECT_TRUE(told.empty()) << step_us;
        EXPECT_TRUE(u->link().sending()) << step_us;
        let_time_pass_ms(1, step_us);
        EXPECT_EQ(told, std::vector<bool>{false}) << step_us;
        EXPECT_FALSE(u->link().sending()) << step_us;
    }
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 2);
    // A back end whose bytes leave at the wire's pace has a longer message waited for: as
    // long as it says.
    fake->wait_us_per_byte = 320;
    told.clear();
    u->link().send(kStatusRequest, tell);
    const int64_t wait_us = fake->send_deadline_us(uint32_t(fake->sent.back().size()));
    EXPECT_GT(wait_us, 100000);
    let_time_pass_ms(int(wait_us / 1000));
    EXPECT_TRUE(told.empty());
    let_time_pass_ms(1);
    EXPECT_EQ(told, std::vector<bool>{false});
    // The main thread never paused for any of them.
    EXPECT_EQ(pauses, 0);
}

TEST_F(UnitSendPath, OneMessageInFlightTheNextWhenTheLastEndsAndWhatIsQueuedGoesUnlessTheUnitIsLost) {
    connect_unit();
    std::vector<std::string> told;
    auto tell = [&](const char* what) { return [&told, what](bool went) { told.push_back(std::string(what) + (went ? " went" : " not")); }; };
    fake->completion = FakeMidi::Completion::Never;
    u->link().send(hex("F0 01 F7"), tell("1"));
    u->link().send(hex("F0 02 F7"), tell("2"));
    u->link().send(hex("F0 03 F7"), tell("3"));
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
    u->link().send(hex("F0 04 F7"), tell("4"));
    u->end_connection();
    run_completions();
    EXPECT_EQ(told, (std::vector<std::string>{"1 not", "2 went", "4 not"}));
    let_time_pass_ms(100);
    EXPECT_EQ(told, (std::vector<std::string>{"1 not", "2 went", "4 not", "3 not"}));
    EXPECT_EQ(fake->sent.size(), 3u);
    // A release lets what was queued while connected go, to the unit it was meant for,
    // before the source is disconnected; the event loop runs meanwhile, and whoever waits
    // for the release is told once it is done.
    fake->completion = FakeMidi::Completion::AtOnce;
    connect_unit();
    fake->sent_to.clear();
    fake->disconnected.clear();
    fake->completion = FakeMidi::Completion::Never;
    u->link().send(hex("F0 05 F7"), tell("5"));
    u->link().send(hex("F0 06 F7"), tell("6"));
    int released = 0;
    EXPECT_TRUE(u->link().release());
    u->link().when_released([&] { ++released; });
    EXPECT_FALSE(u->link().connected());
    EXPECT_FALSE(u->link().send(hex("F0 07 F7"), tell("7")));  // nothing new once released
    EXPECT_TRUE(u->link().releasing());
    let_time_pass_ms(100);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 05 F7"), hex("F0 06 F7")}));
    EXPECT_TRUE(fake->disconnected.empty());  // the sixth is on its way
    let_time_pass_ms(100);
    EXPECT_EQ(fake->disconnected, std::vector<midi::EndpointRef>{fake->devices[0].source});
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(u->link().releasing());
    EXPECT_EQ(fake->sent_to, (std::vector<midi::EndpointRef>{fake->devices[0].destination, fake->devices[0].destination}));
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2], "5 not");
    EXPECT_EQ(told.back(), "6 not");
    // Nothing queued: released inside the call; whoever waits for it runs at once.
    EXPECT_FALSE(u->link().release());
    u->link().when_released([&] { ++released; });
    EXPECT_EQ(released, 2);
    // A pick while a release waits finishes it first: its messages go, then its source,
    // then the new connection; whoever waited is not told (the pick took its place).
    fake->completion = FakeMidi::Completion::AtOnce;
    connect_unit();
    fake->completion = FakeMidi::Completion::Never;
    fake->sent.clear();
    fake->disconnected.clear();
    fake->connected.clear();
    u->link().send(hex("F0 08 F7"), tell("8"));
    u->link().release();
    u->link().when_released([&] { ++released; });
    fake->completion = FakeMidi::Completion::AtOnce;
    ASSERT_TRUE(u->link().connect(0));
    run_completions();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 08 F7")});
    EXPECT_EQ(fake->disconnected, std::vector<midi::EndpointRef>{fake->devices[0].source});
    EXPECT_EQ(fake->connected, std::vector<midi::EndpointRef>{fake->devices[0].source});
    EXPECT_EQ(told.back(), "8 not");
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(u->link().releasing());
}

TEST_F(UnitSendPath, ABackEndThatSaysASendCompletedWakesTheMainThreadWithoutWaitingForALook) {
    connect_unit();
    std::vector<bool> told;
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 0;
    u->link().send(kStatusRequest, [&](bool went) { told.push_back(went); });
    ASSERT_TRUE(u->link().sending());
    ASSERT_TRUE(fake->send_completed_notice);
    // The back end's own thread marks it complete and says so; no timer runs.
    std::thread back_end([this] {
        fake->on_pause();
        fake->send_completed_notice();
    });
    back_end.join();
    run_completions();
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_FALSE(u->link().sending());
}

// A back end that tells of every completion (ALSA's, JACK's): the link does not look at
// the flag meanwhile, only once the wait ends.
class UnitSendPathToldCompletions : public UnitLinkCore {
protected:
    void SetUp() override {
        fake_tells_completions = true;
        UnitLinkCore::SetUp();
    }
};

TEST_F(UnitSendPathToldCompletions, TheNoticeEndsTheWaitAndWithoutOneItEndsAtItsDeadline) {
    connect_unit();
    std::vector<bool> told;
    auto tell = [&](bool went) { told.push_back(went); };
    fake->completion = FakeMidi::Completion::AfterPauses;
    fake->pauses_before_completion = 0;
    u->link().send(kStatusRequest, tell);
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
        u->link().send(message, tell);
        const int wait_ms = int((fake->send_deadline_us(uint32_t(message.size())) + 999) / 1000);
        let_time_pass_ms(wait_ms - 1);
        EXPECT_TRUE(told.empty()) << message.size();
        let_time_pass_ms(1);
        EXPECT_EQ(told, std::vector<bool>{false}) << message.size();
    }
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 2);
    EXPECT_EQ(pauses, 0);
}

TEST(UnitSendRequest, ALateCompletionOfATimedOutSendDoesNotCompleteTheNext) {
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

TEST_F(UnitSendPath, ASendFromTheMidiInputThreadIsQueuedOnTheMainThreadAndWaitsForNothing) {
    connect_unit();
    fake->completion = FakeMidi::Completion::Never;
    std::thread other([this] { EXPECT_TRUE(u->link().send(hex("F0 7F 7F 06 42 02 46 01 F7"))); });
    other.join();
    EXPECT_TRUE(fake->sent.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 42 02 46 01 F7")});
    EXPECT_EQ(pauses, 0);
    // Its deadline is kept and said on the main thread.
    let_time_pass_ms(100);
    EXPECT_EQ(log_count("error - my_send_sysex not completed after 100ms"), 1);
}

// --- the receive loop

using UnitReceiveLoop = UnitLinkCore;

TEST_F(UnitReceiveLoop, MessagesSplitOverPacketsOrCallsAreInterpretedOnceWhole) {
    connect_unit();
    fake->deliver({{hex("F0 2C 5A"), hex("56 61 02 F7")}});  // two packets, one call
    EXPECT_EQ(log_count("locked to internal reference"), 1);
    fake->deliver({{hex("F0 2C 5A 56")}, {hex("61 03 F7")}});  // two calls
    EXPECT_EQ(log_count("locked to external video reference"), 1);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(UnitReceiveLoop, TwoMessagesInOnePacketAreInterpretedInTurnFromPositionZero) {
    connect_unit();
    receive(hex("F0 2C 5A 56 61 05 F7 F0 2C 5A 56 61 06 F7"));
    EXPECT_EQ(log,
              (QStringList{"locked to external audio reference", "lost lock to external audio reference"}));
}

TEST_F(UnitReceiveLoop, AnOverlongMessageKeepsItsStartAndEndsWithItsLastByte) {
    connect_unit();
    Bytes m = {0xF0};
    for (int i = 1; i < 299; ++i) m.push_back(uint8_t(i & 0x7F));
    m.push_back(0xF7);
    receive(m);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(u->link().assembler().buffer()[i], m[size_t(i)]) << i;
    EXPECT_EQ(u->link().assembler().buffer()[255], 0xF7);
    EXPECT_EQ(u->link().assembler().next_index(), 255u);
}

TEST_F(UnitReceiveLoop, WhileNotConnectedMessagesAreCollectedButNotInterpreted) {
    receive(kLocked);
    EXPECT_EQ(u->link().assembler().buffer()[5], 0x02);
    EXPECT_EQ(u->link().assembler().buffer()[6], 0xF7);
    EXPECT_EQ(log.size(), 0);
}

TEST_F(UnitReceiveLoop, RealTimeBytesInsideAMessageLeaveItWhole) {
    connect_unit();
    receive(hex("F0 2C 5A F8 56 61 FE 02 F7"));
    EXPECT_EQ(Bytes(u->link().assembler().buffer().begin(), u->link().assembler().buffer().begin() + 7), hex("F0 2C 5A 56 61 02 F7"));
    EXPECT_EQ(log_count("locked to internal reference"), 1);
    // Nor do they end the running status of quarter frames.
    receive(hex("F1 25 F8 31"));
    EXPECT_EQ(u->time_code().assembled()[2], 0x15);
}

TEST_F(UnitReceiveLoop, QuarterFrameDataBytesAreHandedOnUnderRunningStatus) {
    receive(hex("F1 25"));  // piece 2: seconds low nibble
    EXPECT_EQ(u->time_code().assembled()[2], 5);
    receive(hex("31"));  // running status: piece 3 adds seconds bits 4 and 5
    EXPECT_EQ(u->time_code().assembled()[2], 0x15);
    // The status byte itself is not handed over, and nothing lands in the buffer.
    EXPECT_EQ(u->link().assembler().buffer()[0], 0);
}

TEST_F(UnitReceiveLoop, AnEmptyPacketListIsIgnored) {
    connect_unit();
    u->link().read({});
    const midi::Packet empty{0, 0, nullptr};
    u->link().read(std::span<const midi::Packet>(&empty, 1));
    EXPECT_EQ(log.size(), 0);
}

}  // namespace

// The firmware update of the whole unit, started as the update button starts it, on the
// fake MIDI service and timers on the test's clock: what reaches the MIDI service and
// when, the unit's restart and its reconnection, the unit picked again at the end and
// its read-out. (The sequence's own steps and texts on a fake link:
// tests/core/update_sequence_test.cpp; the bar, the labels and the controls:
// tests/window/firmware_test.cpp.)
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "firmware/sha256.h"
#include "tests/core/unit_fixture.h"

using namespace core_test;
using firmware::UpdateStep;
using zelvar_test::make_test_image;

namespace {

const Bytes kUpdateRequest = hex("F0 2C 5A 56 0B F7");
const Bytes kAcknowledgement = hex("F0 2C 5A 56 0C F7");
const Bytes kVarispeedRelease = hex("F0 2C 5A 56 5E F7");
const Bytes kSyncReportsOff = hex("F0 2C 5A 56 60 00 F7");
const char kNoFirmware[] = "\x7F\x7F\x7F\x7F";

class UnitFirmwareUpdate : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        image_path = ::testing::TempDir() + "zelvar-core-update-image-" + std::to_string(getpid()) + ".dat";
        firmware::UpdateSequence* update = &u->firmware_update();
        QObject::connect(update, &firmware::UpdateSequence::status_changed,
                         [this](const zelvar::WindowText& t) { status = QString::fromStdString(t.english()); });
        QObject::connect(update, &firmware::UpdateSequence::controls_enabled, [this](bool on) { controls_on = on; });
        QObject::connect(u.get(), &unit::Unit::picked_again,
                         [this](const std::vector<std::string>&, int position) { picked_again.push_back(position); });
        use_image(make_test_image({40, 10, 1000}));
        update->set_expected_sha256({});
    }
    // A new unit, and the record of the last one cleared, as at the test's start.
    void start_again() {
        TearDown();
        changes.clear();
        connections.clear();
        tabs_shown.clear();
        losses = 0;
        log.clear();
        status.clear();
        controls_on = true;
        picked_again.clear();
        SetUp();
    }
    void use_image(const Bytes& image) {
        zelvar_test::write_file(image_path, image);
        u->firmware_update().set_command_line_sha256(firmware::sha256_hex(image), "--firmware-sha256");
        u->firmware_update().set_image_source(QString::fromStdString(image_path));
    }
    void identify(int serial, uint8_t opcode, const char* firmware) {
        receive(zelvar_test::identity_reply(serial, opcode, firmware));
    }
    // A unit with older firmware, confined to the firmware tab.
    void connect_old_unit() {
        pick();
        identify(712, 0x0A, "0300");
        fake->sent.clear();
    }
    // A unit in its boot loader, without firmware.
    void connect_loader_unit() {
        pick();
        identify(712, 0x02, kNoFirmware);
        fake->sent.clear();
    }
    // As the update button starts it: the check, then the update of the image it found
    // ready (a refused image stops at the check, which says why).
    void start_update() {
        const firmware::StartCheck check = u->check_update_start();
        if (check.outcome == firmware::StartCheck::kRefused) return;
        ASSERT_EQ(check.outcome, firmware::StartCheck::kReady);
        u->start_update();
    }
    // A boot loader: from the start to the end of the final pause, where the unit is asked
    // for its firmware.
    void write_image_into_loader() {
        connect_loader_unit();
        start_update();
        timers->advance(0.2 + 5.6);
        ASSERT_EQ(update_step(), UpdateStep::kWriting);
        while (update_step() == UpdateStep::kWriting) timers->advance(0.001);
        ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
        fake->sent.clear();
        timers->advance(3.0);
        ASSERT_EQ(update_step(), UpdateStep::kCheckingFirmware);
        ASSERT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    }
    // From the start to the code-flash erase, the way a unit that acknowledges goes: it
    // restarts and comes back without firmware.
    void run_to_code_flash_erase() {
        start_update();
        receive(kAcknowledgement);
        timers->advance(0.2);
        fake->remove(fake->devices[0].source);  // the unit restarts ...
        timers->advance(5.7);                   // ... the link is taken up again
        identify(712, 0x02, kNoFirmware);
        timers->advance(0.1);
        ASSERT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    }
    // The unit acknowledges, restarts and is not on the MIDI set-up for now.
    void restart_and_stay_away() {
        start_update();
        receive(kAcknowledgement);
        timers->advance(0.2);
        fake->remove(fake->devices[0].source);
        fake->connect_result = -1;
    }
    // Lets ms milliseconds pass in 1 ms steps (a send's deadline and the looks at its
    // completion), then runs the completions.
    void let_time_pass_ms(int ms) {
        for (int i = 0; i < ms; ++i) timers->advance(0.001);
        run_completions();
    }
    UpdateStep update_step() const { return u->firmware_update().step(); }
    // Timers running besides the system clock's.
    int update_timers() const {
        const TimerRef& system_time = u->time_code().system_time_timer();
        return timers->running() - int(system_time && system_time->is_valid());
    }
    int log_count(const QString& line) const { return int(log.count(line)); }

    // The update's status line as last said, and whether the device list and the update
    // button are to be usable.
    QString status;
    bool controls_on = true;
    // The positions the core picked the unit again at.
    std::vector<int> picked_again;
};

}  // namespace

// The unit acknowledges, restarts (a loss the update expects), is taken up again by its
// port and answers without firmware; the image goes out, and once the unit reports the new
// firmware it is picked again as the user would pick it and runs in full operation.
TEST_F(UnitFirmwareUpdate, AnAcknowledgedUpdateRunsThroughEveryStep) {
    connect_old_unit();
    start_update();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kUpdateRequest});
    EXPECT_FALSE(controls_on);
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kAcknowledged);

    // The firmware-ID erase 0.2 s after the start; the unit restarts meanwhile.
    timers->advance(0.2);
    EXPECT_EQ(update_step(), UpdateStep::kErasingFirmwareId);
    fake->remove(fake->devices[0].source);
    timers->advance(0.1 + 5.4);  // tick 55
    EXPECT_EQ(update_step(), UpdateStep::kErasingFirmwareId);
    timers->advance(0.1);  // tick 56
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    fake->sent.clear();
    timers->advance(0.1);  // tick 57: the link is taken up again and the unit asked who it is
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    EXPECT_EQ(u->connection(), Connection::identifying);
    EXPECT_EQ(fake->connected.back(), fake->devices[0].source);

    // The unit answers without firmware: it is shown on the firmware tab, and the header
    // frame goes 0.1 s later, then one line frame a 1 ms tick.
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kUnitWithoutFirmware);
    EXPECT_EQ(u->connection(), Connection::identified);
    EXPECT_TRUE(u->identity()->no_firmware());
    EXPECT_EQ(tabs_shown.back(), unit::Tab::firmware);
    fake->sent.clear();
    timers->advance(0.1 + 5.6 + 0.003);
    EXPECT_EQ(fake->sent, zelvar_test::frames_of(make_test_image({40, 10, 1000})));
    // Not done before the unit says that it took the image.
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 0);

    // 3 s later the unit is asked for its firmware; with 3.01: the log line, the first
    // tab, the controls back, and the unit picked again as the user would pick it: the
    // list's messages, then the identity request, and the unit in full operation.
    fake->sent.clear();
    timers->advance(3.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 0);
    fake->sent.clear();
    identify(712, 0x0A, "0301");
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_TRUE(controls_on);
    EXPECT_EQ(fake->sent, std::vector<Bytes>({kVarispeedRelease, kSyncReportsOff, kIdentityRequest}));
    EXPECT_TRUE(u->link().connected());
    EXPECT_EQ(picked_again, std::vector<int>{0});
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);  // the unit's own restart only
    EXPECT_EQ(losses, 1);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(u->read_out(), unit::Unit::ReadOut::running);
    EXPECT_EQ(u->connection(), Connection::identified);
    EXPECT_EQ(update_timers(), 2);  // full operation: the read-out and the time code time-out
}

// A boot loader that does not acknowledge is written at once: the request, the header and
// the image's lines reach the MIDI service, no reconnection, and the padding after the
// last carriage return never goes.
TEST_F(UnitFirmwareUpdate, ABootLoaderIsWrittenWithoutReconnectionOrThePaddingAfterTheImage) {
    Bytes image = make_test_image({40, 10, 1000});
    for (uint8_t b : hex("0A 00 1A")) image.push_back(b);
    use_image(image);
    connect_loader_unit();
    start_update();
    timers->advance(0.2 + 5.6 + 0.01);
    EXPECT_EQ(update_step(), UpdateStep::kFinalPause);
    std::vector<Bytes> expected = {kUpdateRequest};
    for (const Bytes& f : zelvar_test::frames_of(make_test_image({40, 10, 1000}))) expected.push_back(f);
    EXPECT_EQ(fake->sent, expected);
}

TEST_F(UnitFirmwareUpdate, ALateAcknowledgementRestartsNothing) {
    connect_loader_unit();
    start_update();
    timers->advance(0.25);
    ASSERT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    const int running = update_timers();
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(update_timers(), running);
    EXPECT_EQ(log_count("late update acknowledgement from zelvar HD: ignored"), 1);
    // And one while no update runs.
    start_again();
    pick();
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(log_count("update acknowledgement from zelvar HD while no update runs: ignored"), 1);
}

// A bad image or none, or no unit: nothing is sent, the status line and the log say why,
// the controls stay usable, and the image counts as found only where there is a file.
TEST_F(UnitFirmwareUpdate, BadImagesAndNoUnitSendNothing) {
    struct Case {
        const char* name;
        Bytes image;  // empty: no file
        QString status;
    };
    const Case cases[] = {
        {"empty line", hex("41 42 43 44 45 46 47 48 49 4A 41 42 43 44 45 46 47 48 49 4A 41 42 43 44 45 46 47 48 49 4A 41 42 0D 41 0D 0D 42 0D"),
         "line 3 is empty (offset 35)"},
        {"8-bit byte", [] {
             Bytes b = make_test_image(3, 5);
             b[40] = 0xC1;
             return b;
         }(),
         "byte 0xC1 at offset 40, line 3"},
        {"over 256 KiB", Bytes(262200, 'A'), "the file has 262,200 bytes"},
        // Gone since the last look: the start finds no file.
        {"no file", {}, "does not exist"},
    };
    connect_old_unit();
    for (const Case& c : cases) {
        std::remove(image_path.c_str());
        if (!c.image.empty()) use_image(c.image);
        start_update();
        EXPECT_TRUE(status.startsWith("Firmware image refused, nothing was sent: ")) << c.name;
        EXPECT_TRUE(status.contains(c.status)) << c.name << ": " << status.toStdString();
        EXPECT_TRUE(status.contains(QString::fromStdString(image_path))) << c.name;
        EXPECT_EQ(log.back(), status) << c.name;
        EXPECT_TRUE(fake->sent.empty()) << c.name;
        EXPECT_EQ(update_step(), UpdateStep::kIdle) << c.name;
        EXPECT_TRUE(controls_on) << c.name;
        EXPECT_EQ(u->firmware_update().image_found(), !c.image.empty()) << c.name;
    }
    // A good image, but no unit connected.
    use_image(make_test_image(2, 2));
    u->open_device_list();  // releases the unit
    fake->sent.clear();
    start_update();
    EXPECT_TRUE(status.startsWith("No unit connected, nothing was sent.")) << status.toStdString();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
}

TEST_F(UnitFirmwareUpdate, ARestartedUnitThatKeepsItsFirmwareTimesOut) {
    connect_old_unit();
    start_update();
    receive(kAcknowledgement);
    timers->advance(0.2 + 5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    identify(712, 0x0A, "0300");
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);  // handled as for any unit; the sequence waits on
    timers->advance(14.9);
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_FALSE(controls_on);
    timers->advance(0.1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_TRUE(controls_on);
    EXPECT_TRUE(status.startsWith("Update stopped: zelvar HD answered with firmware 0300 instead of restarting "
                                  "without firmware."))
        << status.toStdString();
    EXPECT_EQ(update_timers(), 0);
}

TEST_F(UnitFirmwareUpdate, AUnitThatDoesNotComeBackIsLookedForUntilTheTimeOut) {
    connect_old_unit();
    restart_and_stay_away();
    timers->advance(5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    fake->sent.clear();
    timers->advance(14.9);
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    timers->advance(0.1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_TRUE(status.startsWith("Update stopped: zelvar HD did not come back on the MIDI set-up"))
        << status.toStdString();
    EXPECT_TRUE(controls_on);
}

TEST_F(UnitFirmwareUpdate, AUnitThatComesBackLateWithinTheTimeOutIsTakenUp) {
    connect_old_unit();
    restart_and_stay_away();
    timers->advance(5.7 + 3.0);
    fake->connect_result = 0;
    fake->sent.clear();
    timers->advance(1.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kUnitWithoutFirmware);
}

// The unit leaving the MIDI set-up while its image is written: a loss, and the update
// stops at once; nothing more goes out.
TEST_F(UnitFirmwareUpdate, LosingTheUnitWhileWritingStopsAtOnce) {
    use_image(make_test_image(20, 10));
    connect_old_unit();
    run_to_code_flash_erase();
    timers->advance(5.6 + 0.005);
    ASSERT_EQ(update_step(), UpdateStep::kWriting);
    const int losses_before = losses;
    const size_t sent = fake->sent.size();
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(losses, losses_before + 1);
    EXPECT_TRUE(controls_on);
    timers->advance(1.0);
    EXPECT_EQ(fake->sent.size(), sent);
    EXPECT_NE(status, "Firmware update done");
}

TEST_F(UnitFirmwareUpdate, AFrameThatDoesNotGoStopsTheWriting) {
    use_image(make_test_image(20, 10));
    connect_old_unit();
    run_to_code_flash_erase();
    timers->advance(5.6 + 0.003);
    ASSERT_EQ(update_step(), UpdateStep::kWriting);
    fake->completion = FakeMidi::Completion::Never;
    const size_t sent = fake->sent.size();
    // The frame of line 5 goes at the next tick and stays on its way until its deadline,
    // 100 ms later: the ticks meanwhile send nothing.
    let_time_pass_ms(100);
    EXPECT_EQ(update_step(), UpdateStep::kWriting);
    let_time_pass_ms(1);
    EXPECT_EQ(fake->sent.size(), sent + 1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(u->firmware_update().lines_done(), 4u);  // the frame of line 5 is not counted
    EXPECT_TRUE(status.startsWith("Update stopped: line 5 of 21 did not reach zelvar HD.")) << status.toStdString();
    EXPECT_TRUE(controls_on);
    EXPECT_EQ(update_timers(), 0);
    // The unit still takes a fresh update: the request goes out again.
    fake->completion = FakeMidi::Completion::AtOnce;
    fake->sent.clear();
    start_update();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kUpdateRequest});
}

TEST_F(UnitFirmwareUpdate, ExactlyOneUpdateTimerAtEveryStep) {
    connect_old_unit();
    ASSERT_EQ(update_timers(), 0);
    start_update();
    receive(kAcknowledgement);
    for (int i = 0; i < 80; ++i) {
        timers->advance(0.1);
        EXPECT_EQ(update_timers(), 1) << "step " << int(update_step());
    }
}

// What the unit says after the image, or its silence, decides the outcome and whether it
// stays connected. (An answer with the new firmware: AnAcknowledgedUpdateRunsThroughEveryStep.)
TEST_F(UnitFirmwareUpdate, WhatTheUnitSaysAfterTheImageDecidesTheOutcome) {
    struct Case {
        const char* name;
        std::function<void()> answer;  // while the unit is asked for its firmware
        QString status;                // the status line then
        QString log;                   // the log line then
        bool connected;                // the unit connected afterwards
    };
    const QString unconfirmed = "The update of zelvar HD #0712 could not be confirmed: connect zelvar HD to check its "
                                "firmware.";
    const Case cases[] = {
        {"old firmware", [this] { identify(712, 0x0A, "0300"); },
         "Update stopped: zelvar HD #0712 still reports firmware 03.00: the update did not take. Pick the unit in the "
         "device list and click Update firmware to try again.",
         "", true},
        {"no answer", [this] { timers->advance(15.0); }, unconfirmed, unconfirmed, false},
        {"lost after the image, not back", [this] {
             fake->remove(fake->devices[0].source);
             timers->advance(15.0);
         },
         unconfirmed, unconfirmed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_image_into_loader();
        c.answer();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(update_step(), UpdateStep::kIdle);
        EXPECT_TRUE(controls_on);
        EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 0);
        if (!c.log.isEmpty()) {
            EXPECT_EQ(log_count(c.log), 1);
        }
        if (c.status.startsWith("Update stopped")) {
            EXPECT_EQ(log.back(), c.status);
        }
        EXPECT_EQ(u->link().connected(), c.connected);
        start_again();
    }
}

TEST_F(UnitFirmwareUpdate, AUnitThatLeavesAfterTheImageIsFollowedUntilItAnswers) {
    write_image_into_loader();
    fake->remove(fake->devices[0].source);  // restarts with its new firmware
    fake->connect_result = -1;              // and is not back for a while
    EXPECT_EQ(update_step(), UpdateStep::kCheckingFirmware);
    EXPECT_EQ(status, "Image written: zelvar HD #0712 left the MIDI set-up; looking for it");
    timers->advance(2.0);
    EXPECT_FALSE(u->link().connected());
    fake->connect_result = 0;
    fake->sent.clear();
    timers->advance(1.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status, "Firmware update done");
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 1);
    EXPECT_TRUE(u->link().connected());
}

// A unit with firmware that does not answer the request is not written to (what it is
// sent: tests/core/update_sequence_test.cpp): the controls come back and no update timer
// is left.
TEST_F(UnitFirmwareUpdate, AUnitWithFirmwareThatDoesNotAcknowledgeIsNotWritten) {
    connect_old_unit();
    start_update();
    timers->advance(0.2);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_TRUE(controls_on);
    EXPECT_EQ(update_timers(), 0);
}

TEST_F(UnitFirmwareUpdate, AUnitBackWithTheNewFirmwareEndsTheWaitAtOnce) {
    connect_old_unit();
    start_update();
    receive(kAcknowledgement);
    timers->advance(0.2 + 5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_FALSE(u->firmware_update().timer_running());  // full operation runs, no update
    EXPECT_TRUE(controls_on);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_EQ(log_count("zelvar HD #0712 came back with firmware 3.01: the update ends, none is needed"), 1);
}

TEST_F(UnitFirmwareUpdate, TheRestartedUnitIsFoundByItsPortAndSerialNumber) {
    connect_old_unit();
    start_update();
    receive(kAcknowledgement);
    timers->advance(0.2);
    fake->remove(fake->devices[0].source);
    // While the unit restarts another device comes up where the unit was listed.
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    timers->advance(5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_EQ(fake->connected.back(), fake->devices[1].source);
    EXPECT_EQ(fake->sent_to.back(), fake->devices[1].destination);
    // An identity from another serial number changes nothing: the unit is still being
    // identified.
    const size_t connection_changes = connections.size();
    identify(9999, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_EQ(connections.size(), connection_changes);
    EXPECT_EQ(u->connection(), Connection::identifying);
    EXPECT_EQ(log_count("identity of #9999 ignored: the firmware update waits for zelvar HD #0712"), 1);
    // The unit's own answer goes on, and every frame goes to the unit.
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kUnitWithoutFirmware);
    fake->sent_to.clear();
    timers->advance(0.1 + 5.6 + 0.003);
    ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
    EXPECT_EQ(fake->sent_to, std::vector<midi::EndpointRef>(4, fake->devices[1].destination));
}

// The MIDI system's delivery faults while the image goes out: the writing starts again from
// the header (how a new attempt goes: tests/core/update_sequence_test.cpp), at most three
// times.
TEST_F(UnitFirmwareUpdate, AnInterruptedWritingStartsAgainFromTheHeader) {
    const Bytes image = make_test_image(20, 10);
    const Bytes header = zelvar_test::frames_of(image).front();
    use_image(image);
    auto headers_sent = [&] { return std::count(fake->sent.begin(), fake->sent.end(), header); };
    auto write_with_fault_after = [&](int lines) {
        timers->advance(5.6 + 0.001 * lines);
        fake->delivery_fault_count++;  // an xrun while the lines go out
        timers->advance(0.001);
        // A quiet second, the update request, and 0.2 s later the header.
        timers->advance(1.0 + 0.2);
    };

    // One fault: attempt 2 sends the request and the header again, and writes the whole
    // image, which the unit takes.
    connect_loader_unit();
    start_update();
    timers->advance(0.2);
    write_with_fault_after(5);
    EXPECT_EQ(headers_sent(), 2);
    EXPECT_EQ(std::count(fake->sent.begin(), fake->sent.end(), kUpdateRequest), 2);
    EXPECT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(status, "Erasing code flash");
    fake->sent.clear();
    timers->advance(5.6 + 0.020);
    EXPECT_EQ(update_step(), UpdateStep::kFinalPause);
    const std::vector<Bytes> frames = zelvar_test::frames_of(image);
    EXPECT_EQ(fake->sent, std::vector<Bytes>(frames.begin() + 1, frames.end()));  // every line once
    timers->advance(3.0);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status, "Firmware update done");

    // A fault in every attempt, one in the final pause included: three attempts, then the
    // stop, never "done".
    start_again();
    use_image(image);
    connect_loader_unit();
    start_update();
    timers->advance(0.2);
    write_with_fault_after(3);
    write_with_fault_after(12);
    timers->advance(5.6 + 0.020);
    ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
    fake->delivery_fault_count++;
    timers->advance(3.0);
    EXPECT_EQ(headers_sent(), 3);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(status, "Update stopped: the MIDI system interrupted the writing 3 times, so the image may not have "
                      "reached zelvar HD whole. Pick the unit in the device list and click Update firmware to try "
                      "again.");
    EXPECT_EQ(log_count("Writing interrupted by the MIDI system: starting again, attempt 3 of 3"), 1);
    EXPECT_EQ(update_timers(), 0);
    EXPECT_TRUE(controls_on);
    for (const QString& line : log) EXPECT_FALSE(line.contains("updated to firmware")) << line.toStdString();
}

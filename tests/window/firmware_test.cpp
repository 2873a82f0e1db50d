// The firmware update in the window, driven by its button on the fake MIDI service with
// timers on the test's clock (the image's checks: tests/core/firmware_image_test.cpp).
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "firmware/sha256.h"
#include "tests/firmware_test_image.h"
#include "tests/window/panel_fixture.h"

using firmware::UpdateStep;
using zelvar_test::make_test_image;

// --- The sequence -----------------------------------------------------------------------

namespace {

const Bytes kUpdateRequest = hex("F0 2C 5A 56 0B F7");
const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");
const Bytes kAcknowledgement = hex("F0 2C 5A 56 0C F7");
const char kNoFirmware[] = "\x7F\x7F\x7F\x7F";

class FirmwareUpdate : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        image_path = ::testing::TempDir() + "zelvar-test-image-" + std::to_string(getpid()) + ".dat";
        use_image(make_test_image({40, 10, 1000}));
        z->unit().firmware_update().set_expected_sha256({});
    }
    void TearDown() override {
        PanelTest::TearDown();
        std::remove(image_path.c_str());
    }
    void use_image(const Bytes& image) {
        zelvar_test::write_file(image_path, image);
        z->unit().firmware_update().set_command_line_sha256(firmware::sha256_hex(image), "--firmware-sha256");
        z->unit().firmware_update().set_image_source(QString::fromStdString(image_path));
    }
    // A unit with older firmware, confined to the firmware tab.
    void connect_old_unit() {
        connect_unit();
        identify(712, 0x0A, "0300");
        fake->sent.clear();
    }
    // A unit in its boot loader, without firmware.
    void connect_loader_unit() {
        connect_unit();
        identify(712, 0x02, kNoFirmware);
        fake->sent.clear();
    }
    void click_update() { zelvar_test::firmware_of(*z).button("update_button")->click(); }
    // A boot loader: from the click to the end of the final pause, where the panel asks
    // the unit for its firmware.
    void write_image_into_loader() {
        connect_loader_unit();
        click_update();
        timers->advance(0.2 + 5.6);
        ASSERT_EQ(update_step(), UpdateStep::kWriting);
        while (update_step() == UpdateStep::kWriting) timers->advance(0.001);
        ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
        fake->sent.clear();
        timers->advance(3.0);
        ASSERT_EQ(update_step(), UpdateStep::kCheckingFirmware);
        ASSERT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    }
    // From the click to state 51, the way a unit that acknowledges goes: it restarts and
    // comes back without firmware.
    void run_to_code_flash_erase() {
        click_update();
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
        click_update();
        receive(kAcknowledgement);
        timers->advance(0.2);
        fake->remove(fake->devices[0].source);
        fake->connect_result = -1;
    }
    QString status() const { return zelvar_test::firmware_of(*z).label("update_text_01")->text(); }
    // The update's step, by its number.
    firmware::UpdateStep update_step() const { return z->unit().firmware_update().step(); }
    // Timers running besides the system clock's.
    int update_timers() const { return timers->running() - int(z->unit().time_code().system_time_timer() && z->unit().time_code().system_time_timer()->is_valid()); }
    // Enabled by the sequence (the firmware tab itself may be gated off).
    bool controls_enabled() const {
        return !zelvar_test::firmware_of(*z).button("update_button")->testAttribute(Qt::WA_ForceDisabled) && zelvar_test::main_of(*z).device_select()->isEnabled();
    }

    std::string image_path;
};

}  // namespace

TEST_F(FirmwareUpdate, AnAcknowledgedUpdateRunsThroughEveryStep) {
    connect_old_unit();
    click_update();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kUpdateRequest});
    EXPECT_FALSE(zelvar_test::firmware_of(*z).button("update_button")->isEnabled());
    EXPECT_FALSE(zelvar_test::main_of(*z).device_select()->isEnabled());
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kAcknowledged);

    // Firmware-ID erase: 0.2 s after the click, then the bar climbs by 2 a tick.
    timers->advance(0.2);
    EXPECT_EQ(status(), "Erasing firmware ID");
    EXPECT_EQ(update_step(), UpdateStep::kErasingFirmwareId);
    timers->advance(0.1);
    EXPECT_EQ(zelvar_test::firmware_of(*z).bar("update_bar")->value(), 2);
    fake->remove(fake->devices[0].source);  // the unit restarts
    timers->advance(5.4);                   // tick 55: the firmware-ID erase's share is full
    EXPECT_EQ(zelvar_test::firmware_of(*z).bar("update_bar")->value(), 30);
    EXPECT_EQ(zelvar_test::firmware_of(*z).bar("update_bar")->text(), "Erasing firmware ID: 30%");
    // What a screen reader reads as the bar's value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(zelvar_test::firmware_of(*z).bar("update_bar"))->text(QAccessible::Value),
              "Erasing firmware ID: 30%");
    EXPECT_EQ(update_step(), UpdateStep::kErasingFirmwareId);
    timers->advance(0.1);  // tick 56
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    fake->sent.clear();
    timers->advance(0.1);  // tick 57: the link is taken up again
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
    EXPECT_EQ(fake->connected.back(), fake->devices[0].source);

    // The unit answers without firmware: the header frame 0.1 s later.
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kUnitWithoutFirmware);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "Serial: 0712 Firmware: deleted\n");
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 3);
    fake->sent.clear();
    timers->advance(0.1);
    EXPECT_EQ(status(), "Erasing code flash");
    Bytes header(35, 0xF7);
    header[0] = 0xF0;
    header[1] = 0x2C;
    std::copy(zelvar_test::kTestImageHeader, zelvar_test::kTestImageHeader + 32, header.begin() + 2);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{header});

    // The writing phase, one line frame per 1 ms tick.
    timers->advance(5.6);
    EXPECT_EQ(status(), "Writing firmware 3.01 to flash");
    timers->advance(0.003);
    ASSERT_EQ(fake->sent.size(), 4u);
    const Bytes image = make_test_image({40, 10, 1000});
    size_t offset = 33;
    for (size_t i = 1; i < 4; ++i) {
        const Bytes& frame = fake->sent[i];
        const size_t length = frame.size() - 4;
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 3), hex("F0 2C 7F"));
        EXPECT_EQ(Bytes(frame.begin() + 3, frame.end() - 1), Bytes(image.begin() + long(offset), image.begin() + long(offset + length)));
        EXPECT_EQ(frame.back(), 0xF7);
        offset += length + 1;
    }
    EXPECT_EQ(fake->sent[1].size(), 44u);
    EXPECT_EQ(fake->sent[2].size(), 14u);
    EXPECT_EQ(fake->sent[3].size(), 1004u);
    // Not done before the unit says that it took the image.
    EXPECT_NE(status(), "Firmware update done");
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 0);

    // 3 s later the unit is asked for its firmware; with 3.01: the log line, tab 0, the
    // controls back, and the unit picked again as the user would pick it: the list's
    // messages, then the identity request, and the unit in full operation.
    fake->sent.clear();
    timers->advance(3.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 0);
    fake->sent.clear();
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status(), "Firmware update done");
    EXPECT_EQ(zelvar_test::firmware_of(*z).bar("update_bar")->value(), 100);
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 0);
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(fake->sent, std::vector<Bytes>({hex("F0 2C 5A 56 5E F7"), hex("F0 2C 5A 56 60 00 F7"), kIdentityRequest}));
    EXPECT_TRUE(z->unit().link().connected());
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), 0);
    EXPECT_EQ(log_count("zelvar HD connection lost"), 1);  // the unit's own restart only
    identify(712, 0x0A, "0301");
    EXPECT_EQ(z->unit().read_out(), unit::Unit::ReadOut::running);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD connected");
    EXPECT_EQ(update_timers(), 2);  // full operation: the read-out and the time code time-out
}

TEST_F(FirmwareUpdate, ABootLoaderThatDoesNotAcknowledgeHasItsCodeFlashErasedAtOnce) {
    // Padding after the last carriage return is never sent.
    Bytes image = make_test_image({40, 10, 1000});
    for (uint8_t b : hex("0A 00 1A")) image.push_back(b);
    use_image(image);
    connect_loader_unit();
    click_update();
    timers->advance(0.2);
    EXPECT_EQ(status(), "Erasing code flash");
    EXPECT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    ASSERT_EQ(fake->sent.size(), 2u);
    EXPECT_EQ(fake->sent[1].size(), 35u);
    // No firmware-ID erase, no reconnection.
    timers->advance(5.6);
    EXPECT_EQ(update_step(), UpdateStep::kWriting);
    timers->advance(0.01);
    EXPECT_EQ(update_step(), UpdateStep::kFinalPause);
    ASSERT_EQ(fake->sent.size(), 5u);  // request, header, three lines
    EXPECT_EQ(fake->sent.back().size(), 1004u);
    for (const Bytes& m : fake->sent) EXPECT_NE(m, kIdentityRequest);
}

TEST_F(FirmwareUpdate, ProgressOfTwoHundredOneLines) {
    use_image(make_test_image(200, 3));  // 201 lines with the header
    connect_loader_unit();
    click_update();
    timers->advance(0.2 + 5.6);
    ASSERT_EQ(update_step(), UpdateStep::kWriting);
    std::vector<int> bar;
    while (update_step() == UpdateStep::kWriting) {
        timers->advance(0.001);
        bar.push_back(zelvar_test::firmware_of(*z).bar("update_bar")->value());
    }
    ASSERT_EQ(bar.size(), 200u);
    // The writing's share of the bar, by lines handled, the header included: it never
    // goes back, and the bar's accessible value names the step.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(bar[0], 56);
    EXPECT_EQ(bar[99], 56 + 40 * 101 / 201);
    EXPECT_EQ(bar.back(), 96);
    EXPECT_EQ(zelvar_test::firmware_of(*z).bar("update_bar")->text(), "Image written: waiting for zelvar HD to take it: 96%");
}

TEST_F(FirmwareUpdate, ALateAcknowledgementRestartsNothing) {
    connect_loader_unit();
    click_update();
    timers->advance(0.25);
    ASSERT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    const int running = update_timers();
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(update_timers(), running);
    EXPECT_EQ(log_count("late update acknowledgement from zelvar HD: ignored"), 1);
    // And one while no update runs.
    PanelTest::TearDown();
    PanelTest::SetUp();
    connect_unit();
    receive(kAcknowledgement);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(log_count("update acknowledgement from zelvar HD while no update runs: ignored"), 1);
}

TEST_F(FirmwareUpdate, BadImagesAndNoUnitSendNothing) {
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
        // Gone since the last look: the click finds no file.
        {"no file", {}, "does not exist"},
    };
    connect_old_unit();
    for (const Case& c : cases) {
        std::remove(image_path.c_str());
        if (!c.image.empty()) use_image(c.image);
        click_update();
        EXPECT_TRUE(status().startsWith("Firmware image refused, nothing was sent: ")) << c.name;
        EXPECT_TRUE(status().contains(c.status)) << c.name << ": " << status().toStdString();
        EXPECT_TRUE(status().contains(QString::fromStdString(image_path))) << c.name;
        EXPECT_EQ(log_messages().back(), status()) << c.name;
        EXPECT_TRUE(fake->sent.empty()) << c.name;
        EXPECT_EQ(update_step(), UpdateStep::kIdle) << c.name;
        // The controls come back; the button waits for an image where none is found.
        EXPECT_TRUE(zelvar_test::main_of(*z).device_select()->isEnabled()) << c.name;
        EXPECT_EQ(!zelvar_test::firmware_of(*z).button("update_button")->testAttribute(Qt::WA_ForceDisabled), !c.image.empty()) << c.name;
        EXPECT_EQ(zelvar_test::firmware_of(*z).button("update_button")->toolTip().isEmpty(), !c.image.empty()) << c.name;
    }
    // A good image, but no unit connected.
    use_image(make_test_image(2, 2));
    zelvar_test::main_of(*z).device_select()->showPopup();  // releases the unit
    zelvar_test::main_of(*z).device_select()->hidePopup();
    fake->sent.clear();
    click_update();
    EXPECT_TRUE(status().startsWith("No unit connected, nothing was sent.")) << status().toStdString();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
}

TEST_F(FirmwareUpdate, ARestartedUnitThatKeepsItsFirmwareTimesOut) {
    connect_old_unit();
    click_update();
    receive(kAcknowledgement);
    timers->advance(0.2 + 5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    identify(712, 0x0A, "0300");
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);  // handled as for any unit; the sequence waits on
    timers->advance(14.9);
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_FALSE(controls_enabled());
    timers->advance(0.1);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_TRUE(controls_enabled());
    EXPECT_TRUE(status().startsWith("Update stopped: zelvar HD answered with firmware 0300 instead of restarting "
                                    "without firmware."))
        << status().toStdString();
    EXPECT_EQ(update_timers(), 0);
}

TEST_F(FirmwareUpdate, AUnitThatDoesNotComeBackIsLookedForUntilTheTimeOut) {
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
    EXPECT_TRUE(status().startsWith("Update stopped: zelvar HD did not come back on the MIDI set-up"))
        << status().toStdString();
    EXPECT_TRUE(controls_enabled());
}

TEST_F(FirmwareUpdate, AUnitThatComesBackLateWithinTheTimeOutIsTakenUp) {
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

TEST_F(FirmwareUpdate, LosingTheUnitWhileWritingStopsAtOnce) {
    use_image(make_test_image(20, 10));
    connect_old_unit();
    run_to_code_flash_erase();
    timers->advance(5.6 + 0.005);
    ASSERT_EQ(update_step(), UpdateStep::kWriting);
    const size_t sent = fake->sent.size();
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(status(), "Update stopped: zelvar HD left the MIDI set-up while line 7 of 21 was being written. "
                        "Pick the unit in the device list and click Update firmware to try again.");
    timers->advance(1.0);
    EXPECT_EQ(fake->sent.size(), sent);
    EXPECT_NE(status(), "Firmware update done");
}

TEST_F(FirmwareUpdate, AFrameThatDoesNotGoStopsTheWriting) {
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
    EXPECT_EQ(z->unit().firmware_update().lines_done(), 4u);  // the frame of line 5 is not counted
    EXPECT_TRUE(status().startsWith("Update stopped: line 5 of 21 did not reach zelvar HD.")) << status().toStdString();
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(update_timers(), 0);
    // The unit still takes a fresh update: the request goes out again.
    fake->completion = FakeMidi::Completion::AtOnce;
    fake->sent.clear();
    click_update();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kUpdateRequest});
}

TEST_F(FirmwareUpdate, ExactlyOneUpdateTimerAtEveryStep) {
    connect_old_unit();
    ASSERT_EQ(update_timers(), 0);
    click_update();
    receive(kAcknowledgement);
    for (int i = 0; i < 80; ++i) {
        timers->advance(0.1);
        EXPECT_EQ(update_timers(), 1) << "step " << int(update_step());
    }
}

TEST_F(FirmwareUpdate, ClosingTheWindowDuringAnUpdateAsksFirst) {
    connect_old_unit();
    auto answer = [](const QString& button) {
        QTimer::singleShot(0, [button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) b->click();
        });
    };
    z->show();
    click_update();
    answer("Keep updating");
    EXPECT_FALSE(z->close());
    EXPECT_EQ(update_step(), UpdateStep::kRequestSent);
    answer("Close and stop the update");
    EXPECT_TRUE(z->close());
}

TEST_F(FirmwareUpdate, WhatTheUnitSaysAfterTheImageDecidesTheOutcome) {
    struct Case {
        const char* name;
        std::function<void()> answer;  // in state 8
        QString status;                // the status line then
        QString log;                   // the log line then
        bool connected;                // the unit connected afterwards
    };
    const QString try_again = "Pick the unit in the device list and click Update firmware to try again.";
    const QString unconfirmed = "The update of zelvar HD #0712 could not be confirmed: connect zelvar HD to check its "
                                "firmware.";
    const Case cases[] = {
        {"3.01", [this] { identify(712, 0x0A, "0301"); }, "Firmware update done",
         "zelvar HD #0712 updated to firmware 3.01", true},
        {"old firmware", [this] { identify(712, 0x0A, "0300"); },
         "Update stopped: zelvar HD #0712 still reports firmware 03.00: the update did not take. " + try_again, "",
         true},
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
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(update_step(), UpdateStep::kIdle);
        EXPECT_TRUE(controls_enabled());
        EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), c.log.contains("updated") ? 1 : 0);
        if (!c.log.isEmpty()) {
            EXPECT_EQ(log_count(c.log), 1);
        }
        if (c.status.startsWith("Update stopped")) {
            EXPECT_EQ(log_messages().back(), c.status);
        }
        EXPECT_EQ(z->unit().link().connected(), c.connected);
        TearDown();
        SetUp();
    }
}

TEST_F(FirmwareUpdate, AUnitThatLeavesAfterTheImageIsFollowedUntilItAnswers) {
    write_image_into_loader();
    fake->remove(fake->devices[0].source);  // restarts with its new firmware
    fake->connect_result = -1;              // and is not back for a while
    EXPECT_EQ(update_step(), UpdateStep::kCheckingFirmware);
    EXPECT_EQ(status(), "Image written: zelvar HD #0712 left the MIDI set-up; looking for it");
    timers->advance(2.0);
    EXPECT_FALSE(z->unit().link().connected());
    fake->connect_result = 0;
    fake->sent.clear();
    timers->advance(1.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status(), "Firmware update done");
    EXPECT_EQ(log_count("zelvar HD #0712 updated to firmware 3.01"), 1);
    EXPECT_TRUE(z->unit().link().connected());
}

TEST_F(FirmwareUpdate, AUnitWithFirmwareThatDoesNotAcknowledgeIsNotWritten) {
    connect_old_unit();
    click_update();
    timers->advance(0.2);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kUpdateRequest});  // no header frame
    EXPECT_EQ(status(), "Update stopped: zelvar HD did not answer the update request. Pick the unit in the device "
                        "list and click Update firmware to try again.");
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(update_timers(), 0);
}

TEST_F(FirmwareUpdate, AUnitBackWithTheNewFirmwareEndsTheWaitAtOnce) {
    connect_old_unit();
    click_update();
    receive(kAcknowledgement);
    timers->advance(0.2 + 5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_FALSE(z->unit().firmware_update().timer_running());  // full operation runs, no update
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 0);
    EXPECT_EQ(log_count("zelvar HD #0712 came back with firmware 3.01: the update ends, none is needed"), 1);
}

TEST_F(FirmwareUpdate, TheRestartedUnitIsFoundByItsPortAndSerialNumber) {
    connect_old_unit();
    click_update();
    receive(kAcknowledgement);
    timers->advance(0.2);
    fake->remove(fake->devices[0].source);
    // While the unit restarts another device comes up where the unit was listed.
    fake->devices.insert(fake->devices.begin(), {"Synth", 1500, 2500, "Synth:midi"});
    timers->advance(5.7);
    ASSERT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_EQ(fake->connected.back(), fake->devices[1].source);
    EXPECT_EQ(fake->sent_to.back(), fake->devices[1].destination);
    // An identity from another serial number changes nothing.
    const QString status_line = zelvar_test::main_of(*z).label("status_text_1")->text();
    identify(9999, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), status_line);
    EXPECT_EQ(log_count("identity of #9999 ignored: the firmware update waits for zelvar HD #0712"), 1);
    // The unit's own answer goes on, and every frame goes to the unit.
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(update_step(), UpdateStep::kUnitWithoutFirmware);
    fake->sent_to.clear();
    timers->advance(0.1 + 5.6 + 0.003);
    ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
    EXPECT_EQ(fake->sent_to, std::vector<midi::EndpointRef>(4, fake->devices[1].destination));
}

TEST_F(FirmwareUpdate, AnInterruptedWritingStartsAgainFromTheHeader) {
    use_image(make_test_image(20, 10));
    const Bytes header = [] {
        Bytes h(2 + 32 + 1, 0xF7);
        h[0] = 0xF0;
        h[1] = 0x2C;
        std::copy_n(zelvar_test::kTestImageHeader, 32, h.begin() + 2);
        return h;
    }();
    auto headers_sent = [&] { return std::count(fake->sent.begin(), fake->sent.end(), header); };
    auto write_with_fault_after = [&](int lines) {
        timers->advance(5.6 + 0.001 * lines);
        fake->delivery_fault_count++;  // an xrun while the lines go out
        timers->advance(0.001);
        // A quiet second, the update request, and 0.2 s later the header.
        timers->advance(1.0 + 0.2);
    };

    // One fault: attempt 2 sends the header again, waits as the first did, and writes
    // the whole image.
    connect_loader_unit();
    click_update();
    timers->advance(0.2);
    write_with_fault_after(5);
    EXPECT_EQ(log_count("Writing interrupted by the MIDI system: starting again, attempt 2 of 3"), 1);
    EXPECT_EQ(headers_sent(), 2);
    EXPECT_EQ(update_step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(status(), "Erasing code flash");
    EXPECT_EQ(std::count(fake->sent.begin(), fake->sent.end(), kUpdateRequest), 2);
    fake->sent.clear();
    timers->advance(5.6 + 0.020);
    EXPECT_EQ(update_step(), UpdateStep::kFinalPause);
    ASSERT_EQ(fake->sent.size(), 20u);  // every line once
    EXPECT_EQ(Bytes(fake->sent.front().begin(), fake->sent.front().begin() + 3), hex("F0 2C 7F"));
    timers->advance(3.0);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status(), "Firmware update done");

    // A fault in every attempt, one in the final pause included: three attempts, then the
    // stop, never "done".
    TearDown();
    SetUp();
    use_image(make_test_image(20, 10));
    connect_loader_unit();
    click_update();
    timers->advance(0.2);
    write_with_fault_after(3);
    write_with_fault_after(12);
    timers->advance(5.6 + 0.020);
    ASSERT_EQ(update_step(), UpdateStep::kFinalPause);
    fake->delivery_fault_count++;
    timers->advance(3.0);
    EXPECT_EQ(headers_sent(), 3);
    EXPECT_EQ(update_step(), UpdateStep::kIdle);
    EXPECT_EQ(status(), "Update stopped: the MIDI system interrupted the writing 3 times, so the image may not have "
                        "reached zelvar HD whole. Pick the unit in the device list and click Update firmware to try "
                        "again.");
    EXPECT_EQ(log_count("Writing interrupted by the MIDI system: starting again, attempt 3 of 3"), 1);
    EXPECT_EQ(update_timers(), 0);
    EXPECT_TRUE(controls_enabled());
    for (const QString& line : log_messages()) EXPECT_FALSE(line.contains("updated to firmware")) << line.toStdString();
}

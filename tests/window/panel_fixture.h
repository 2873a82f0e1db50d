// The real controller and its real widgets, on the fake MIDI service and on timers
// that run on the test's own clock.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/firmware_test_image.h"
#include "tests/fake_midi.h"
#include "tests/fake_platform.h"
#include "tests/replies.h"
#include "tests/manual_timers.h"
#include "tests/window_probes.h"

using zelvar_test::byte_reply;
using zelvar_test::name_block;
using zelvar_test::status_report;

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        zelv::Platform platform = platform_.make();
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
        platform.firmware_image = firmware_image;
        z = std::make_unique<zelv>(std::move(platform));
        fake->settled = [this] { return !z->unit().link().messages_waiting(); };
    }
    void TearDown() override {
        z.reset();
        if (!update_image_path.empty()) std::remove(update_image_path.c_str());
    }

    // Opens the device list, as the user does: the unit is released.
    void open_list() {
        zelvar_test::main_of(*z).device_select()->showPopup();
        zelvar_test::main_of(*z).device_select()->hidePopup();
    }
    // Opens the device list and picks entry index, as the user does.
    void pick(int index = 0) {
        open_list();
        zelvar_test::main_of(*z).device_select()->setCurrentIndex(index);
        emit zelvar_test::main_of(*z).device_select()->activated(index);
    }
    // Picks the unit and forgets what that sent.
    void connect_unit() {
        pick(0);
        fake->sent.clear();
    }
    // A message from the unit, through the read procedure on the delivery thread.
    void receive(const Bytes& message) { fake->deliver(message); }
    // The identity reply of a unit with the current firmware and the given serial.
    void identify(int serial = 712, uint8_t opcode = 0x0A, const char* firmware = "0301") {
        receive(zelvar_test::identity_reply(serial, opcode, firmware));
    }

    // The unit's stored profile names, as its read-out's block replies give them.
    void receive_names(const std::vector<std::string>& names) {
        const uint8_t addresses[4] = {10, 30, 50, 104};
        for (size_t i = 0; i < names.size() && i < 4; ++i) receive(name_block(addresses[i], names[i]));
    }
    const unit::Setup& setup() const { return z->unit().setup(); }
    // The unit picked and read out (its names, status report and trims), so that a set-up
    // can be saved or restored; what that sent is forgotten.
    void connect_read_out_unit() {
        connect_unit();
        identify();
        timers->advance(0.12);
        receive_names({"Live Room", "Studio", "Dub Stage", "Truck"});
        receive(status_report());
        for (uint8_t address : {72, 121, 81}) receive(byte_reply(address, 0));
        fake->sent.clear();
    }

    // A firmware update of the connected unit, on a small test image, that the unit
    // acknowledged: it runs on for about 20 s (the firmware-ID erase, then the wait for the
    // restarted unit).
    void start_acknowledged_update(int32_t serial = 712) {
        update_image_path = ::testing::TempDir() + "zelvar-fixture-image-" + std::to_string(getpid()) + ".dat";
        zelvar_test::write_file(update_image_path, zelvar_test::make_test_image(2, 3));
        z->unit().firmware_update().set_image_source(QString::fromStdString(update_image_path));
        z->unit().firmware_update().set_expected_sha256({});
        z->unit().firmware_update().start({protocol::kIdentityCurrentFirmware, serial, 300}, /*unverified_allowed=*/true);
        receive(hex("F0 2C 5A 56 0C F7"));
        ASSERT_EQ(z->unit().firmware_update().step(), firmware::UpdateStep::kAcknowledged);
    }

    // Runs the main thread's posted work: the completions of the sends so far, and what
    // they send and tell in turn.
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

    // The log's messages, without their time stamps.
    QStringList log_messages() const { return zelvar_test::log_messages_of(*z); }
    int log_count(const QString& message) const { return int(log_messages().count(message)); }

    // Buttons of a group that are on, by objectName.
    static QStringList on(const ButtonGroup& group) { return zelvar_test::buttons_on(group); }

    // The test clock: a local time of day that runs with the timers' clock.
    timecode::TimeOfDay clock() const { return platform_.clock(); }
    // The instants of the scheduled sends so far, as times of day "hh:mm:ss.mmm" (empty for
    // a message sent at once).
    std::vector<std::string> scheduled_times() const { return platform_.scheduled_times(); }
    // Sets the test clock to h:m:s.ms now.
    void set_clock(int h, int m, int s, int ms) { platform_.set_clock(h, m, s, ms); }
    // Sets the test clock so that the pending system-time firing comes at h:m:s.ms, and
    // runs the timers up to it.
    void next_firing_at(int h, int m, int s, int ms) {
        platform_.next_firing_at(z->unit().time_code(), h, m, s, ms);
    }

    // The image of start_acknowledged_update, removed at the end.
    std::string update_image_path;
    // The --firmware-image the window starts with (empty: the installed image).
    QString firmware_image;
    // Whether the fake says it tells of every completion (set before SetUp).
    bool fake_tells_completions = false;
    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    zelvar_test::FakePlatform platform_;
    std::unique_ptr<zelv> z;
    int pauses = 0;
    // The send wait's clock: each pause moves it on by pause_takes_us.
    std::atomic<int64_t> clock_us{0};
    int64_t pause_takes_us = 100;
};

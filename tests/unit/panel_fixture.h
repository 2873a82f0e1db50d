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

#include "panel/zelv.h"
#include "tests/firmware_test_image.h"
#include "tests/fake_midi.h"
#include "tests/unit/manual_timers.h"
#include "tests/window_probes.h"

// A status report (27 bytes) with every item at 1, no flags and nothing modified, then
// the given positions (5: flags, 6-24: items, 25: modified).
inline Bytes status_report(const std::map<int, uint8_t>& positions = {}) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x41, 0x00};
    for (int pos = 6; pos <= 24; ++pos) m.push_back(1);
    m.insert(m.end(), {0x00, 0xF7});
    for (const auto& [pos, v] : positions) m[size_t(pos)] = v;
    return m;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto f = std::make_unique<FakeMidi>();
        fake = f.get();
        fake->add_devices({"zelvar HD"});
        auto t = std::make_unique<ManualTimers>();
        timers = t.get();
        zelv::Platform platform;
        platform.midi = std::move(f);
        platform.timers = std::move(t);
        platform.sleep_us = [this](unsigned us) {
            ++pauses;
            EXPECT_EQ(us, 100u);
            clock_us += pause_takes_us;
            fake->on_pause();
        };
        platform.monotonic_us = [this] { return clock_us.load(); };
        platform.clock = [this] { return clock(); };
        platform.firmware_image = firmware_image;
        z = std::make_unique<zelv>(std::move(platform));
        fake->settled = [this] { return !z->messages_waiting(); };
    }
    void TearDown() override {
        z.reset();
        if (!update_image_path.empty()) std::remove(update_image_path.c_str());
    }

    // Opens the device list and picks entry index, as the user does.
    void pick(int index = 0) {
        z->ui.device_select->showPopup();
        z->ui.device_select->hidePopup();
        z->ui.device_select->setCurrentIndex(index);
        emit z->ui.device_select->activated(index);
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
        Bytes m = {0xF0, 0x2C, 0x5A, 0x56, opcode};
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", serial);
        for (int i = 0; i < 4; ++i) m.push_back(uint8_t(digits[i]));
        for (int i = 0; i < 4; ++i) m.push_back(uint8_t(firmware[i]));
        m.push_back(0xF7);
        receive(m);
    }

    // A firmware update of the connected unit, on a small test image, that the unit
    // acknowledged: it runs on for about 20 s (the firmware-ID erase, then the wait for the
    // restarted unit).
    void start_acknowledged_update(int32_t serial = 712) {
        update_image_path = ::testing::TempDir() + "zelvar-fixture-image-" + std::to_string(getpid()) + ".dat";
        zelvar_test::write_file(update_image_path, zelvar_test::make_test_image(2, 3));
        z->firmware_update().set_image_source(QString::fromStdString(update_image_path));
        z->firmware_update().set_expected_sha256({});
        z->firmware_update().start({serial, 300, 0x0A});
        receive(hex("F0 2C 5A 56 0C F7"));
        ASSERT_EQ(z->firmware_update().step(), firmware::UpdateStep::kAcknowledged);
    }

    // The log's messages, without their time stamps.
    QStringList log_messages() const { return zelvar_test::log_messages_of(*z); }
    int log_count(const QString& message) const { return int(log_messages().count(message)); }

    // Buttons of a group that are on, by objectName.
    static QStringList on(const ButtonGroup& group) { return zelvar_test::buttons_on(group); }

    // The test clock: a local time of day that runs with the timers' clock.
    timecode::TimeOfDay clock() const { return test_time_of_day(clock_base_ms * 1000 + timers->now_us); }
    // The instants of the scheduled sends so far, as times of day "hh:mm:ss.mmm" (empty for
    // a message sent at once).
    std::vector<std::string> scheduled_times() const {
        std::vector<std::string> out;
        for (int64_t us : fake->scheduled_at_us) {
            const timecode::TimeOfDay t = test_time_of_day(us - kTestMidnightRealtimeUs);
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milli);
            out.push_back(us ? text : "");
        }
        return out;
    }
    // Sets the test clock to h:m:s.ms now.
    void set_clock(int h, int m, int s, int ms) {
        clock_base_ms = ((h * 60 + m) * 60 + s) * 1000 + ms - timers->now_us / 1000;
    }

    // The image of start_acknowledged_update, removed at the end.
    std::string update_image_path;
    // The --firmware-image the window starts with (empty: the installed image).
    QString firmware_image;
    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    std::atomic<int64_t> clock_base_ms{0};
    std::unique_ptr<zelv> z;
    int pauses = 0;
    // The send wait's clock: each pause moves it on by pause_takes_us.
    std::atomic<int64_t> clock_us{0};
    int64_t pause_takes_us = 100;
};

// The unit and its features with no window at all, on the fake MIDI service and timers on
// the test's own clock: the fixture of the core's tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/fake_platform.h"
#include "tests/firmware_test_image.h"
#include "tests/replies.h"
#include "unit/unit.h"

namespace core_test {

using unit::Group;
using unit::Parts;
using unit::Trim;
using zelvar_test::byte_reply;
using zelvar_test::identity_reply;
using zelvar_test::name_block;
using zelvar_test::status_report;
using Connection = unit::Unit::Connection;

inline const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");
inline const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");
inline const Bytes kSourceRequest = hex("F0 7F 7F 06 42 02 46 01 F7");
inline const std::vector<Bytes> kReadOut = {
    hex("F0 2C 5A 56 50 0A F7"), hex("F0 2C 5A 56 50 1E F7"), hex("F0 2C 5A 56 50 32 F7"),
    hex("F0 2C 5A 56 50 68 F7"), hex("F0 2C 5A 56 5E F7"),    kStatusRequest,
    hex("F0 2C 5A 56 56 48 F7"), hex("F0 2C 5A 56 56 79 F7"), hex("F0 2C 5A 56 56 51 F7"),
    hex("F0 2C 5A 56 50 40 F7"), hex("F0 2C 5A 56 60 01 F7"),
};

class UnitCore : public ::testing::Test {
protected:
    void SetUp() override {
        unit::Platform platform = platform_.make();
        fake = platform_.fake;
        timers = platform_.timers;
        platform.sleep_us = [this](unsigned) { fake->on_pause(); };
        platform.monotonic_us = [this] { return timers->now_us.load(); };
        u = std::make_unique<unit::Unit>(std::move(platform));
        fake->settled = [this] { return !u->link().messages_waiting(); };
        QObject::connect(u.get(), &unit::Unit::setup_changed, [this](Parts p) { changes.push_back(p); });
        QObject::connect(u.get(), &unit::Unit::connection_changed, [this](Connection c) { connections.push_back(c); });
        QObject::connect(u.get(), &unit::Unit::tabs_changed, [this](unit::Tab tab) { tabs_shown.push_back(tab); });
        QObject::connect(u.get(), &unit::Unit::unit_lost, [this] { ++losses; });
        QObject::connect(u.get(), &unit::Unit::log_line, [this](const QString& line) { log << line; });
        u->start();
        u->time_code().start();
    }
    void TearDown() override {
        u.reset();
        if (!image_path.empty()) std::remove(image_path.c_str());
    }

    const unit::Setup& setup() const { return u->setup(); }
    // Runs the main thread's posted work: the completions of the sends so far, and what
    // they send and tell in turn.
    void run_completions() {
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }
    void receive(const Bytes& message) { fake->deliver(message); }
    // The list opened and the unit picked, as a window or a command line does it.
    void pick() {
        ASSERT_EQ(u->open_device_list(), std::vector<std::string>{"zelvar HD"});
        ASSERT_TRUE(u->pick(0));
    }
    // A unit with the current firmware, its read-out sent and the record of it cleared.
    void connect_current_unit(int serial = 712) {
        pick();
        receive(identity_reply(serial));
        timers->advance(0.2);
        fake->sent.clear();
        changes.clear();
    }
    bool changed(Parts part) const {
        for (Parts p : changes)
            if (p.has(part)) return true;
        return false;
    }

    void next_firing_at(int h, int m, int s, int ms) { platform_.next_firing_at(u->time_code(), h, m, s, ms); }

    // A firmware update of the connected unit, on a small test image, that the unit
    // acknowledged: it runs on for about 20 s (the firmware-ID erase, then the wait for the
    // restarted unit).
    void start_acknowledged_update(int32_t serial = 712) {
        image_path = ::testing::TempDir() + "zelvar-core-fixture-image-" + std::to_string(getpid()) + ".dat";
        zelvar_test::write_file(image_path, zelvar_test::make_test_image(2, 3));
        u->firmware_update().set_image_source(QString::fromStdString(image_path));
        u->firmware_update().set_expected_sha256({});
        u->firmware_update().start({protocol::kIdentityCurrentFirmware, serial, 300}, /*unverified_allowed=*/true);
        receive(hex("F0 2C 5A 56 0C F7"));
        ASSERT_EQ(u->firmware_update().step(), firmware::UpdateStep::kAcknowledged);
    }

    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    zelvar_test::FakePlatform platform_;
    std::unique_ptr<unit::Unit> u;
    std::vector<Parts> changes;
    std::vector<Connection> connections;
    std::vector<unit::Tab> tabs_shown;
    int losses = 0;
    QStringList log;
    std::string image_path;
};

}  // namespace core_test

// The firmware update with no window at all: the sequence on a fake link and timers on the
// test's clock; what it sends, the steps it takes and what it says through its signals.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "firmware/sha256.h"
#include "firmware/update_sequence.h"
#include "protocol/commands.h"
#include "tests/bytes.h"
#include "tests/firmware_test_image.h"
#include "tests/manual_timers.h"

using firmware::UpdateStep;

namespace {

const Bytes kUpdateRequest = hex("F0 2C 5A 56 0B F7");
const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");
const std::string kPort = "zelvar HD:midi";

// The link as the sequence sees it: what was sent, and a unit that can leave, come back
// and suffer delivery faults.
class FakeUpdateLink : public firmware::UpdateLink {
public:
    void send(std::span<const uint8_t> bytes, std::function<void(bool)> done) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        if (done) done(is_connected);
    }
    zelvar::Result<> reconnect(const std::string& port) override {
        reconnected.push_back(port);
        if (std::find(listed.begin(), listed.end(), port) == listed.end()) return zelvar::Problem{"not listed"};
        is_connected = true;
        port_now = port;
        sent.push_back(kIdentityRequest);  // the unit is asked who it is
        return {};
    }
    std::string unit_port() const override { return port_now; }
    std::vector<std::string> ports() const override { return listed; }
    uint64_t delivery_faults() const override { return faults; }
    bool may_lose_messages_under_load() const override { return lossy; }
    bool connected() const override { return is_connected; }
    void release() override {
        ++released;
        is_connected = false;
    }
    void pick_again() override { ++picked_again; }

    std::vector<Bytes> sent;
    std::vector<std::string> reconnected;
    std::vector<std::string> listed{kPort};
    std::string port_now = kPort;
    bool is_connected = true;
    bool lossy = false;
    uint64_t faults = 0;
    int released = 0;
    int picked_again = 0;
};

// The header frame of the test image: F0 2C, the 32 header bytes, F7.
Bytes header_frame() {
    Bytes h(35, 0xF7);
    h[0] = 0xF0;
    h[1] = 0x2C;
    std::copy(zelvar_test::kTestImageHeader, zelvar_test::kTestImageHeader + 32, h.begin() + 2);
    return h;
}

// Line n (1 = the first data line) of an image as its frame: F0 2C 7F, the line, F7.
Bytes line_frame(const Bytes& image, int n) {
    size_t start = 33;
    for (int i = 1; i < n; ++i) start = size_t(std::find(image.begin() + long(start), image.end(), 0x0D) - image.begin()) + 1;
    const auto end = std::find(image.begin() + long(start), image.end(), 0x0D);
    Bytes f(size_t(end - (image.begin() + long(start))) + 4, 0xF7);
    f[0] = 0xF0;
    f[1] = 0x2C;
    f[2] = 0x7F;
    std::copy(image.begin() + long(start), end, f.begin() + 3);
    return f;
}

class UpdateSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "zelvar-sequence-image-" + std::to_string(getpid()) + ".dat";
        auto& u = update;
        QObject::connect(&u, &firmware::UpdateSequence::status_changed, [this](const zelvar::WindowText& shown) {
            const QString t = QString::fromStdString(shown.english());
            status = t;
            events << "status: " + t;
        });
        QObject::connect(&u, &firmware::UpdateSequence::progress_changed, [this](int v) { bar.push_back(v); });
        QObject::connect(&u, &firmware::UpdateSequence::progress_step, [this](const zelvar::WindowText& t) {
            step_name = QString::fromStdString(t.english());
        });
        QObject::connect(&u, &firmware::UpdateSequence::log_line, [this](const QString& t) { events << "log: " + t; });
        QObject::connect(&u, &firmware::UpdateSequence::controls_enabled, [this](bool on) {
            controls_on = on;
            events << (on ? "controls on" : "controls off");
        });
        QObject::connect(&u, &firmware::UpdateSequence::image_described, [this](const zelvar::WindowText& t) {
            image_text = QString::fromStdString(t.english());
        });
        QObject::connect(&u, &firmware::UpdateSequence::unit_identified, [this](const protocol::Identity& i) {
            events << QString::asprintf("identified #%04d %04d %02X", i.serial, i.firmware, i.opcode);
        });
        QObject::connect(&u, &firmware::UpdateSequence::first_tab_requested, [this] { events << "first tab"; });
        QObject::connect(&u, &firmware::UpdateSequence::finished, [this](const zelvar::WindowText& t) {
            events << "finished: " + QString::fromStdString(t.english());
        });
        update.set_expected_sha256({});
        use_image(zelvar_test::make_test_image({40, 10, 1000}));
    }
    void TearDown() override { std::remove(path.c_str()); }

    void use_image(const Bytes& bytes) {
        image = bytes;
        zelvar_test::write_file(path, bytes);
        update.set_command_line_sha256(firmware::sha256_hex(bytes), "--firmware-sha256");
        update.set_image_source(QString::fromStdString(path));
    }
    // A unit in its boot loader, without firmware: it does not acknowledge, and its code
    // flash is erased at once.
    void start_loader() { update.start({protocol::kIdentityBootLoader, 712, protocol::kNoFirmware}); }

    FakeUpdateLink link;
    ManualTimers timers;
    firmware::UpdateSequence update{link, timers};
    std::string path;
    Bytes image;
    QString status, image_text, step_name;
    std::vector<int> bar;
    QStringList events;
    bool controls_on = true;
};

}  // namespace

TEST_F(UpdateSequenceTest, ABootLoaderIsWrittenWholeAndTheUnitsAnswerEndsTheUpdate) {
    EXPECT_TRUE(image_text.startsWith("Image: " + QString::fromStdString(path))) << image_text.toStdString();
    EXPECT_TRUE(image_text.contains("Size: 1,086 bytes\nSHA-256: ")) << image_text.toStdString();
    start_loader();
    EXPECT_EQ(link.sent, std::vector<Bytes>{kUpdateRequest});
    EXPECT_EQ(update.step(), UpdateStep::kRequestSent);
    EXPECT_TRUE(update.running());
    EXPECT_FALSE(controls_on);

    // No acknowledgement: 0.2 s later the header frame, then 56 ticks of 0.1 s. The bar
    // goes on from the code-flash erase's share.
    timers.advance(0.2);
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(status, "Erasing code flash");
    EXPECT_EQ(step_name, "Erasing code flash");
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], header_frame());
    EXPECT_EQ(bar.back(), 34);
    timers.advance(5.5);
    EXPECT_EQ(bar.back(), 56);
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    timers.advance(0.1);
    EXPECT_EQ(update.step(), UpdateStep::kWriting);
    EXPECT_EQ(status, "Writing firmware 3.01 to flash");

    // One line frame a millisecond, each line as it stands in the image.
    timers.advance(0.003);
    ASSERT_EQ(link.sent.size(), 5u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(link.sent[size_t(n + 1)], line_frame(image, n)) << "line " << n;
    EXPECT_EQ(link.sent[4].size(), 1004u);
    EXPECT_EQ(update.step(), UpdateStep::kFinalPause);
    EXPECT_TRUE(update.image_written());
    EXPECT_EQ(status, "Image written: waiting for zelvar HD to take it");
    EXPECT_EQ(bar.back(), 96);

    // 3 s later the unit is asked for its firmware; another unit's answer changes nothing.
    timers.advance(3.0);
    EXPECT_EQ(update.step(), UpdateStep::kCheckingFirmware);
    EXPECT_EQ(link.sent.back(), kIdentityRequest);
    EXPECT_TRUE(update.identity_taken({protocol::kIdentityCurrentFirmware, 9999, 301}));
    EXPECT_EQ(update.step(), UpdateStep::kCheckingFirmware);
    events.clear();
    EXPECT_TRUE(update.identity_taken({protocol::kIdentityCurrentFirmware, 712, 301}));
    EXPECT_EQ(events, QStringList({"identified #0712 0301 0A", "status: Firmware update done",
                                   "log: zelvar HD #0712 updated to firmware 3.01", "first tab", "controls on",
                                   "status: Firmware update done", "finished: "}));
    // The unit is picked again as the user would; it was never let go as lost.
    EXPECT_EQ(link.picked_again, 1);
    EXPECT_EQ(link.released, 0);
    EXPECT_EQ(bar.back(), 100);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << "the bar went back";
    EXPECT_EQ(update.step(), UpdateStep::kIdle);
    EXPECT_FALSE(update.timer_running());
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(UpdateSequenceTest, ADeliveryFaultStartsTheWritingAgainAsABootLoaderIsTaken) {
    use_image(zelvar_test::make_test_image(20, 10));
    start_loader();
    timers.advance(0.2 + 5.6 + 0.005);  // five lines out
    ASSERT_EQ(update.step(), UpdateStep::kWriting);
    const int bar_before = bar.back();
    link.faults++;  // an xrun while they went out
    link.sent.clear();
    events.clear();
    timers.advance(0.001);
    // A quiet pause first: nothing in the middle of what the unit is taking.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(events, QStringList({"log: Writing interrupted by the MIDI system: starting again, attempt 2 of 3",
                                   "status: Writing interrupted: starting again from the header"}));
    timers.advance(1.0);
    EXPECT_EQ(link.sent, std::vector<Bytes>{kUpdateRequest});
    timers.advance(0.2);
    EXPECT_EQ(link.sent, std::vector<Bytes>({kUpdateRequest, header_frame()}));
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(bar.back(), bar_before);  // the bar holds where it stood

    // The second attempt waits as the first did and sends every line once, from the first.
    link.sent.clear();
    timers.advance(5.6 + 0.020);
    EXPECT_EQ(update.step(), UpdateStep::kFinalPause);
    ASSERT_EQ(link.sent.size(), 20u);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(link.sent[size_t(n - 1)], line_frame(image, n)) << "line " << n;
    EXPECT_FALSE(controls_on);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << "the bar went back";

    // A unit that answers the request of a new attempt (it took the part image for
    // firmware) has its firmware ID erased first, as at the start.
    link.faults++;
    timers.advance(3.0 + 1.0);
    ASSERT_EQ(link.sent.back(), kUpdateRequest);
    update.acknowledged();
    timers.advance(0.2);
    EXPECT_EQ(update.step(), UpdateStep::kErasingFirmwareId);
}

TEST_F(UpdateSequenceTest, WhoTakesTheHeaderWithoutAcknowledging) {
    // A boot loader, a unit without firmware and one with the older identity (which may
    // not know the update request) have the header 0.2 s after the request; a unit with
    // the current identity that does not answer is not written to.
    struct Case {
        protocol::Identity unit;
        bool header;
    };
    for (const Case& c : {Case{{protocol::kIdentityBootLoader, 712, protocol::kNoFirmware}, true},
                          Case{{protocol::kIdentityCurrentFirmware, 712, protocol::kNoFirmware}, true},
                          Case{{protocol::kIdentityOlderFirmware, 712, 210}, true},
                          Case{{protocol::kIdentityCurrentFirmware, 712, 300}, false}}) {
        SCOPED_TRACE(testing::Message() << "opcode " << int(c.unit.opcode) << " firmware " << c.unit.firmware);
        link.sent.clear();
        update.start(c.unit);
        timers.advance(0.2);
        if (c.header) {
            EXPECT_EQ(link.sent, std::vector<Bytes>({kUpdateRequest, header_frame()}));
            EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
            update.abandon();
            update.unit_lost();  // back to idle for the next case
        } else {
            EXPECT_EQ(link.sent, std::vector<Bytes>{kUpdateRequest});
            EXPECT_EQ(status, "Update stopped: zelvar HD did not answer the update request. Pick the unit in the device "
                              "list and click Update firmware to try again.");
        }
        EXPECT_EQ(update.step(), UpdateStep::kIdle);
    }
}

TEST_F(UpdateSequenceTest, AfterTheImageTheUnitIsFollowedWhereverItComesBack) {
    auto write_image = [this] {
        start_loader();
        timers.advance(0.2 + 5.6 + 0.003);
        ASSERT_EQ(update.step(), UpdateStep::kFinalPause);
    };
    // The unit restarts after the image and comes back under another port, beside a
    // device that came up meanwhile: each is asked, and only the unit's answer counts.
    write_image();
    link.is_connected = false;
    update.unit_lost();
    EXPECT_EQ(update.step(), UpdateStep::kFinalPause);
    EXPECT_EQ(status, "Image written: zelvar HD #0712 left the MIDI set-up; looking for it");
    link.listed = {"Synth:midi", "zelvar HD 2:midi"};
    link.reconnected.clear();
    timers.advance(3.0 + 1.0);
    EXPECT_EQ(link.reconnected, std::vector<std::string>({"Synth:midi", "zelvar HD 2:midi"}));
    EXPECT_EQ(link.released, 1);  // the synth let go before the next look
    EXPECT_TRUE(update.identity_taken({protocol::kIdentityCurrentFirmware, 712, 301}));
    EXPECT_EQ(status, "Firmware update done");
    EXPECT_EQ(link.picked_again, 1);

    // No answer for 15 s: not confirmed, never "done" nor "did not take".
    link = FakeUpdateLink();
    write_image();
    events.clear();
    timers.advance(3.0 + 15.0);
    EXPECT_EQ(update.step(), UpdateStep::kIdle);
    const QString why = "The update of zelvar HD #0712 could not be confirmed: connect zelvar HD to check its firmware.";
    EXPECT_EQ(status, why);
    EXPECT_TRUE(events.contains("log: " + why));
    EXPECT_TRUE(events.contains("finished: Update could not be confirmed: connect zelvar HD to check its firmware"));
    EXPECT_EQ(link.picked_again, 0);
    EXPECT_EQ(link.released, 1);
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(UpdateSequenceTest, WhatTheUnitReportsAfterTheImage) {
    // Its old firmware: the update did not take. No firmware: its boot loader took no
    // image, which is written again, and after the last attempt the update stops.
    start_loader();
    timers.advance(0.2 + 5.6 + 0.003 + 3.0);
    ASSERT_EQ(update.step(), UpdateStep::kCheckingFirmware);
    EXPECT_TRUE(update.identity_taken({protocol::kIdentityCurrentFirmware, 712, 300}));
    EXPECT_EQ(status, "Update stopped: zelvar HD #0712 still reports firmware 03.00: the update did not take. Pick the "
                      "unit in the device list and click Update firmware to try again.");

    start_loader();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        timers.advance(attempt == 1 ? 0.2 : 1.0 + 0.2);
        ASSERT_EQ(update.step(), UpdateStep::kErasingCodeFlash) << "attempt " << attempt;
        timers.advance(5.6 + 0.003 + 3.0);
        ASSERT_EQ(update.step(), UpdateStep::kCheckingFirmware);
        EXPECT_TRUE(update.identity_taken({protocol::kIdentityBootLoader, 712, protocol::kNoFirmware}));
    }
    EXPECT_EQ(update.step(), UpdateStep::kIdle);
    EXPECT_EQ(status, "Update stopped: zelvar HD #0712 reports no firmware after 3 attempts: it waits in its boot "
                      "loader. Pick the unit in the device list and click Update firmware to try again.");
    EXPECT_TRUE(events.contains("log: zelvar HD #0712 reports no firmware after the image: starting again, attempt 3 of 3"));
    for (const QString& e : events) EXPECT_FALSE(e.contains("done")) << e.toStdString();
}

TEST_F(UpdateSequenceTest, TheUnitLostWhileWritingStopsAtOnce) {
    use_image(zelvar_test::make_test_image(20, 10));
    start_loader();
    timers.advance(0.2 + 5.6 + 0.005);
    ASSERT_EQ(update.step(), UpdateStep::kWriting);
    const size_t sent = link.sent.size();
    EXPECT_EQ(sent, 2u + 5u);
    link.is_connected = false;
    events.clear();
    update.unit_lost();
    const QString why = "Update stopped: zelvar HD left the MIDI set-up while line 7 of 21 was being written. Pick "
                        "the unit in the device list and click Update firmware to try again.";
    EXPECT_EQ(events, QStringList({"status: " + why, "log: " + why, "controls on"}));
    EXPECT_EQ(bar.back(), 0);
    EXPECT_EQ(update.step(), UpdateStep::kIdle);
    EXPECT_EQ(timers.running(), 0);
    timers.advance(1.0);
    EXPECT_EQ(link.sent.size(), sent);
    EXPECT_EQ(link.released, 0);
}

TEST_F(UpdateSequenceTest, AnAcknowledgedUpdateTakesTheRestartedUnitUpAgainByItsPort) {
    update.start({protocol::kIdentityCurrentFirmware, 712, 300});
    update.acknowledged();
    EXPECT_EQ(update.step(), UpdateStep::kAcknowledged);
    timers.advance(0.2);
    EXPECT_EQ(update.step(), UpdateStep::kErasingFirmwareId);
    EXPECT_EQ(status, "Erasing firmware ID");
    link.is_connected = false;
    update.unit_lost();  // the unit restarts: expected here
    EXPECT_EQ(update.step(), UpdateStep::kErasingFirmwareId);
    timers.advance(5.6);
    EXPECT_EQ(update.step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_TRUE(link.reconnected.empty());
    timers.advance(0.1);
    EXPECT_EQ(link.reconnected, std::vector<std::string>{kPort});
    // An answer with firmware leaves the wait going; one without moves on, and 0.1 s
    // later the header frame goes out.
    EXPECT_FALSE(update.identity_taken({protocol::kIdentityCurrentFirmware, 712, 300}));
    EXPECT_EQ(update.step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_FALSE(update.identity_taken({protocol::kIdentityBootLoader, 712, protocol::kNoFirmware}));
    EXPECT_TRUE(update.unit_without_firmware_identified());
    EXPECT_EQ(update.step(), UpdateStep::kUnitWithoutFirmware);
    link.sent.clear();
    timers.advance(0.1);
    EXPECT_EQ(link.sent, std::vector<Bytes>{header_frame()});
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    // Out of that wait, an identity without firmware is the window's to handle.
    EXPECT_FALSE(update.unit_without_firmware_identified());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << "the bar went back";
}

TEST_F(UpdateSequenceTest, TheTabSaysWhenTheMidiSystemMayLoseFrames) {
    EXPECT_FALSE(image_text.contains("real-time")) << image_text.toStdString();
    link.lossy = true;
    update.connection_made();
    EXPECT_TRUE(image_text.endsWith("This JACK server runs without real-time scheduling: when the computer is busy it "
                                    "may lose frames of the image. The update then starts writing again from the "
                                    "header."))
        << image_text.toStdString();
}

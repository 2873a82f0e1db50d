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
#include "tests/unit/manual_timers.h"

using firmware::UpdateStep;

namespace {

const Bytes kUpdateRequest = hex("F0 2C 5A 56 0B F7");
const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");
const std::string kPort = "zelvar HD:midi";

// The link as the sequence sees it: what was sent, and a unit that can leave, come back
// and suffer delivery faults.
class FakeUpdateLink : public firmware::UpdateLink {
public:
    bool send(std::span<const uint8_t> bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        return is_connected;
    }
    bool reconnect(const std::string& port) override {
        reconnected.push_back(port);
        is_connected = true;
        return true;
    }
    std::string unit_port() const override { return kPort; }
    uint64_t delivery_faults() const override { return faults; }
    bool connected() const override { return is_connected; }
    void end_connection() override {
        ++connections_ended;
        is_connected = false;
    }

    std::vector<Bytes> sent;
    std::vector<std::string> reconnected;
    bool is_connected = true;
    uint64_t faults = 0;
    int connections_ended = 0;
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
        QObject::connect(&u, &firmware::UpdateSequence::status_changed, [this](const QString& t) {
            status = t;
            events << "status: " + t;
        });
        QObject::connect(&u, &firmware::UpdateSequence::progress_changed, [this](int v) { bar.push_back(v); });
        QObject::connect(&u, &firmware::UpdateSequence::progress_filled, [this] { events << "bar filled"; });
        QObject::connect(&u, &firmware::UpdateSequence::log_line, [this](const QString& t) { events << "log: " + t; });
        QObject::connect(&u, &firmware::UpdateSequence::controls_enabled, [this](bool on) {
            controls_on = on;
            events << (on ? "controls on" : "controls off");
        });
        QObject::connect(&u, &firmware::UpdateSequence::image_described, [this](const QString& t) { image_text = t; });
        QObject::connect(&u, &firmware::UpdateSequence::unit_identified, [this](int32_t serial, int32_t fw, uint8_t op) {
            events << QString::asprintf("identified #%04d %04d %02X", serial, fw, op);
        });
        QObject::connect(&u, &firmware::UpdateSequence::first_tab_requested, [this] { events << "first tab"; });
        QObject::connect(&u, &firmware::UpdateSequence::finished, [this](const QString& t) { events << "finished: " + t; });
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
    void start_loader() { update.start({712, protocol::kNoFirmware, 0x02}); }

    FakeUpdateLink link;
    ManualTimers timers;
    firmware::UpdateSequence update{link, timers};
    std::string path;
    Bytes image;
    QString status, image_text;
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

    // No acknowledgement: 0.2 s later the header frame, then 56 ticks of 0.1 s.
    timers.advance(0.2);
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(status, "Erasing code flash");
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], header_frame());
    bar.clear();
    timers.advance(5.5);
    EXPECT_EQ(bar.size(), 55u);
    EXPECT_EQ(bar.back(), 110);
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    timers.advance(0.1);
    EXPECT_EQ(update.step(), UpdateStep::kWriting);
    EXPECT_EQ(status, "Writing firmware 3.01 to flash");
    EXPECT_EQ(bar.back(), 0);

    // One line frame a millisecond, each line as it stands in the image.
    timers.advance(0.003);
    ASSERT_EQ(link.sent.size(), 5u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(link.sent[size_t(n + 1)], line_frame(image, n)) << "line " << n;
    EXPECT_EQ(link.sent[4].size(), 1004u);
    EXPECT_EQ(update.step(), UpdateStep::kFinalPause);
    EXPECT_TRUE(update.image_written());
    EXPECT_EQ(status, "Image written: waiting for zelvar HD to take it");

    // 3 s later the unit is asked for its firmware; another unit's answer changes nothing.
    timers.advance(3.0);
    EXPECT_EQ(update.step(), UpdateStep::kCheckingFirmware);
    EXPECT_EQ(link.sent.back(), kIdentityRequest);
    EXPECT_TRUE(update.identity_taken(9999, 301, 0x0A));
    EXPECT_EQ(update.step(), UpdateStep::kCheckingFirmware);
    events.clear();
    EXPECT_TRUE(update.identity_taken(712, 301, 0x0A));
    EXPECT_EQ(events, QStringList({"identified #0712 0301 0A", "status: Firmware update done", "bar filled",
                                   "log: zelvar HD #0712 updated to firmware 3.01", "first tab", "controls on",
                                   "status: Firmware update done",
                                   "finished: Updated to firmware 3.01: pick the unit in the list"}));
    EXPECT_EQ(link.connections_ended, 1);
    EXPECT_EQ(update.step(), UpdateStep::kIdle);
    EXPECT_FALSE(update.timer_running());
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(UpdateSequenceTest, ADeliveryFaultStartsTheWritingAgainFromTheHeader) {
    use_image(zelvar_test::make_test_image(20, 10));
    start_loader();
    timers.advance(0.2 + 5.6 + 0.005);  // five lines out
    ASSERT_EQ(update.step(), UpdateStep::kWriting);
    link.faults++;  // an xrun while they went out
    link.sent.clear();
    events.clear();
    timers.advance(0.001);
    EXPECT_EQ(link.sent, std::vector<Bytes>{header_frame()});
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    EXPECT_EQ(events, QStringList({"log: Writing interrupted by the MIDI system: starting again, attempt 2 of 3",
                                   "status: Erasing code flash"}));
    EXPECT_EQ(bar.back(), 0);

    // The second attempt waits as the first did and sends every line once, from the first.
    link.sent.clear();
    timers.advance(5.6 + 0.020);
    EXPECT_EQ(update.step(), UpdateStep::kFinalPause);
    ASSERT_EQ(link.sent.size(), 20u);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(link.sent[size_t(n - 1)], line_frame(image, n)) << "line " << n;
    EXPECT_FALSE(controls_on);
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
    EXPECT_EQ(link.connections_ended, 0);
}

TEST_F(UpdateSequenceTest, AnAcknowledgedUpdateTakesTheRestartedUnitUpAgainByItsPort) {
    update.start({712, 300, 0x0A});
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
    EXPECT_FALSE(update.identity_taken(712, 300, 0x0A));
    EXPECT_EQ(update.step(), UpdateStep::kWaitingForRestartedUnit);
    EXPECT_FALSE(update.identity_taken(712, protocol::kNoFirmware, 0x02));
    EXPECT_TRUE(update.unit_without_firmware_identified());
    EXPECT_EQ(update.step(), UpdateStep::kUnitWithoutFirmware);
    link.sent.clear();
    timers.advance(0.1);
    EXPECT_EQ(link.sent, std::vector<Bytes>{header_frame()});
    EXPECT_EQ(update.step(), UpdateStep::kErasingCodeFlash);
    // Out of that wait, an identity without firmware is the window's to handle.
    EXPECT_FALSE(update.unit_without_firmware_identified());
}

// The firmware update in the window, driven by its button on the fake MIDI service with
// timers on the test's clock: the button and the device list, the status line, the bar
// and the tab shown. (What the update sends and when, its steps and its log lines:
// tests/core/firmware_update_test.cpp and tests/core/update_sequence_test.cpp; the image's
// checks: tests/core/firmware_image_test.cpp.)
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

namespace {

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
    QPushButton* update_button() const { return zelvar_test::firmware_of(*z).button("update_button"); }
    QProgressBar* bar() const { return zelvar_test::firmware_of(*z).bar("update_bar"); }
    void click_update() { update_button()->click(); }
    QString status() const { return zelvar_test::firmware_of(*z).label("update_text_01")->text(); }
    QString status_line(int n) const {
        return zelvar_test::main_of(*z).label(n == 1 ? "status_text_1" : "status_text_2")->text();
    }
    int tab_shown() const { return zelvar_test::main_of(*z).tab_view()->currentIndex(); }
    // The update's step, by its number.
    firmware::UpdateStep update_step() const { return z->unit().firmware_update().step(); }
    // Enabled by the sequence (the firmware tab itself may be gated off).
    bool controls_enabled() const {
        return !update_button()->testAttribute(Qt::WA_ForceDisabled) && zelvar_test::main_of(*z).device_select()->isEnabled();
    }

    std::string image_path;
};

}  // namespace

// The update started by its button, step by step as the window shows it: the controls
// off while it runs, the status line, the bar and what a screen reader reads of it, the
// connection's lines and the tab; at the end the unit picked again in the list.
TEST_F(FirmwareUpdate, AnAcknowledgedUpdateIsShownThroughEveryStep) {
    connect_old_unit();
    click_update();
    EXPECT_FALSE(update_button()->isEnabled());
    EXPECT_FALSE(zelvar_test::main_of(*z).device_select()->isEnabled());
    receive(kAcknowledgement);

    // Firmware-ID erase: 0.2 s after the click, then the bar climbs by 2 a tick.
    timers->advance(0.2);
    EXPECT_EQ(status(), "Erasing firmware ID");
    timers->advance(0.1);
    EXPECT_EQ(bar()->value(), 2);
    fake->remove(fake->devices[0].source);  // the unit restarts
    timers->advance(5.4);                   // tick 55: the firmware-ID erase's share is full
    EXPECT_EQ(bar()->value(), 30);
    EXPECT_EQ(bar()->text(), "Erasing firmware ID: 30%");
    // What a screen reader reads as the bar's value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar())->text(QAccessible::Value), "Erasing firmware ID: 30%");
    timers->advance(0.1 + 0.1);  // tick 57: the link is taken up again
    EXPECT_EQ(status_line(1), "zelvar HD not found 03");

    // The unit answers without firmware: shown on the firmware tab.
    identify(712, 0x02, kNoFirmware);
    EXPECT_EQ(status_line(2), "Serial: 0712 Firmware: deleted\n");
    EXPECT_EQ(tab_shown(), 3);
    timers->advance(0.1);
    EXPECT_EQ(status(), "Erasing code flash");
    timers->advance(5.6);
    EXPECT_EQ(status(), "Writing firmware 3.01 to flash");
    timers->advance(0.003);
    // Not done before the unit says that it took the image.
    EXPECT_NE(status(), "Firmware update done");

    // With 3.01: done, the bar full, the first tab, the controls back and the unit picked
    // in the list, then connected.
    timers->advance(3.0);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status(), "Firmware update done");
    EXPECT_EQ(bar()->value(), 100);
    EXPECT_EQ(tab_shown(), 0);
    EXPECT_TRUE(controls_enabled());
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->currentIndex(), 0);
    identify(712, 0x0A, "0301");
    EXPECT_EQ(status_line(1), "zelvar HD connected");
}

TEST_F(FirmwareUpdate, ProgressOfTwoHundredOneLines) {
    use_image(make_test_image(200, 3));  // 201 lines with the header
    connect_loader_unit();
    click_update();
    timers->advance(0.2 + 5.6);
    ASSERT_EQ(update_step(), UpdateStep::kWriting);
    std::vector<int> values;
    while (update_step() == UpdateStep::kWriting) {
        timers->advance(0.001);
        values.push_back(bar()->value());
    }
    ASSERT_EQ(values.size(), 200u);
    // The writing's share of the bar, by lines handled, the header included: it never
    // goes back, and the bar's accessible value names the step.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values[0], 56);
    EXPECT_EQ(values[99], 56 + 40 * 101 / 201);
    EXPECT_EQ(values.back(), 96);
    EXPECT_EQ(bar()->text(), "Image written: waiting for zelvar HD to take it: 96%");
}

// A refused image: the status line says why, the device list stays usable, and the
// button waits for an image where none is found, saying so.
TEST_F(FirmwareUpdate, ARefusedImageIsShownAndTheButtonWaitsForAnImageWhereThereIsNone) {
    const struct {
        const char* name;
        Bytes image;  // empty: no file
        QString status;
    } cases[] = {
        {"8-bit byte", [] {
             Bytes b = make_test_image(3, 5);
             b[40] = 0xC1;
             return b;
         }(),
         "byte 0xC1 at offset 40, line 3"},
        // Gone since the last look: the click finds no file.
        {"no file", {}, "does not exist"},
    };
    connect_old_unit();
    for (const auto& c : cases) {
        std::remove(image_path.c_str());
        if (!c.image.empty()) use_image(c.image);
        click_update();
        EXPECT_TRUE(status().startsWith("Firmware image refused, nothing was sent: ")) << c.name;
        EXPECT_TRUE(status().contains(c.status)) << c.name << ": " << status().toStdString();
        EXPECT_TRUE(zelvar_test::main_of(*z).device_select()->isEnabled()) << c.name;
        EXPECT_EQ(!update_button()->testAttribute(Qt::WA_ForceDisabled), !c.image.empty()) << c.name;
        EXPECT_EQ(update_button()->toolTip().isEmpty(), !c.image.empty()) << c.name;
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

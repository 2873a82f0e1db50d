// The firmware update against the simulated unit over JACK: the whole update, and every
// fault of the unit followed by a fresh update of the same unit that goes through.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "firmware/sha256.h"
#include "platform/qt_timers.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/firmware_test_image.h"

namespace {

// The update's waits run ten times faster: 5.6 s of erasing become 0.56 s, the 3 s pause
// 0.3 s, the 15 s wait for the restarted unit 1.5 s. The 0.2 s acknowledgement window
// and the 1 ms writing tick stay as they are: they race the unit, not the clock.
class FasterWaits : public TimerService {
public:
    TimerRef schedule(double seconds, bool repeats, std::function<void()> action) override {
        const bool races = seconds == 0.2 || seconds <= 0.01;
        return qt_->schedule(races ? seconds : seconds / 10, repeats, std::move(action));
    }

private:
    std::unique_ptr<TimerService> qt_ = make_qt_timer_service();
};

const QString kUpdated = QStringLiteral("zelvar HD #0712 updated to firmware 3.01");

// The writing starts again whenever JACK may have lost a frame: on this machine, with
// other tests beside, a non-real-time server of 64 frames runs late several times a second,
// one of 1024 frames seldom.
constexpr int kUpdatePeriod = 1024;

class PanelUpdate : public PanelOverMidi {
protected:
    explicit PanelUpdate(bool alsa = false) : PanelOverMidi(alsa, kUpdatePeriod) {}
    void SetUp() override {
        PanelOverMidi::SetUp();
        if (IsSkipped()) return;
        std::vector<size_t> lengths = {1000, 1, 999};
        for (int i = 0; i < 24; ++i) lengths.push_back(size_t(17 + 40 * i));
        image = zelvar_test::make_test_image(lengths);
        image_path = ::testing::TempDir() + "zelvar-e2e-test-image-" + std::to_string(getpid()) + ".dat";
        zelvar_test::write_file(image_path, image);
        panel_timers = std::make_unique<FasterWaits>();
        panel_firmware_image = QString::fromStdString(image_path);
    }
    void TearDown() override {
        PanelOverMidi::TearDown();
        if (!image_path.empty()) std::remove(image_path.c_str());
    }

    // A unit with older firmware that restarts quickly, and the panel.
    void start(std::vector<std::string> options) {
        options.insert(options.end(), {"--firmware", "0300", "--restart-seconds", "0.2"});
        start_sim(options);
        start_panel();
        panel->unit().firmware_update().set_expected_sha256({});
        panel->unit().firmware_update().set_command_line_sha256(firmware::sha256_hex(image), "--firmware-sha256");
    }
    // Opens the list and picks the unit, as the user does; true once it has answered
    // with an identity that needs the firmware tab.
    bool pick_unit() {
        if (!pump_until([&] {
                open_list();
                return unit_entry() >= 0;
            }))
            return false;
        pick(unit_entry());
        return pump_until(
            [&] {
                return zelvar_test::main_of(*panel).label("status_text_1")->text() == "zelvar HD connected" &&
                       zelvar_test::main_of(*panel).tab_view()->currentIndex() == 3;
            });
    }
    // Clicks the update button; true once the sequence has ended, however it ended.
    bool run_update() {
        zelvar_test::firmware_of(*panel).button("update_button")->click();
        return pump_until([&] { return !panel->unit().firmware_update().running(); }, 30000);
    }
    QString status() const { return zelvar_test::firmware_of(*panel).label("update_text_01")->text(); }
    // The digest of the last image the unit accepted, from its trace.
    std::string accepted_digest() const {
        std::string digest;
        for (const std::string& note : trace_notes())
            if (const auto at = note.find("sha256 "); at != std::string::npos && note.find(": accepted") != std::string::npos)
                digest = note.substr(at + 7, 64);
        return digest;
    }
    // An update that went through: the log line, tab 0, the unit has taken the image.
    void expect_updated(int times = 1) {
        EXPECT_EQ(status(), "Firmware update done");
        EXPECT_EQ(log_count(kUpdated), times);
        EXPECT_EQ(zelvar_test::main_of(*panel).tab_view()->currentIndex(), 0);
        EXPECT_TRUE(zelvar_test::firmware_of(*panel).button("update_button")->testAttribute(Qt::WA_ForceDisabled) == false);
        // The unit takes the image as whole once the frames have stopped for a moment.
        EXPECT_TRUE(pump_until([&] { return accepted_digest() == firmware::sha256_hex(image); }))
            << "accepted: " << accepted_digest();
    }

    // The whole update of a unit with older firmware, then the unit picked again.
    void full_update() {
        start({});
        ASSERT_TRUE(pick_unit());
        ASSERT_TRUE(run_update()) << status().toStdString();
        expect_updated();
        // Picked again by the panel itself, the unit answers with the new firmware and
        // opens the whole panel; no loss is logged for the release at the end.
        EXPECT_TRUE(pump_until([&] { return zelvar_test::main_of(*panel).label("status_text_2")->text() == "Serial: 0712 Firmware: 0301\n"; }));
        EXPECT_EQ(zelvar_test::main_of(*panel).tab_view()->currentIndex(), 0);
        EXPECT_EQ(zelvar_test::main_of(*panel).device_select()->currentIndex(), unit_entry());
        EXPECT_TRUE(pump_until([&] { return panel->unit().read_out() == unit::Unit::ReadOut::idle; }));
        const QStringList lines = log_messages();
        const auto updated = std::find(lines.begin(), lines.end(), kUpdated);
        ASSERT_NE(updated, lines.end());
        EXPECT_EQ(std::count(updated, lines.end(), QStringLiteral("zelvar HD connection lost")), 0);
    }

    Bytes image;
    std::string image_path;
};

}  // namespace

class PanelUpdateOverJack : public PanelUpdate {};

TEST_F(PanelUpdateOverJack, AFullUpdateHandsTheUnitTheWholeImage) { full_update(); }

// Over the sequencer, where this machine has one: the simulated unit is a program's port,
// which the sequencer itself takes each frame for.
class PanelUpdateOverAlsa : public PanelUpdate {
protected:
    PanelUpdateOverAlsa() : PanelUpdate(true) {}
};

TEST_F(PanelUpdateOverAlsa, AFullUpdateHandsTheUnitTheWholeImage) { full_update(); }


struct Fault {
    const char* name;
    const char* first_status;  // how the first update ends: the status begins with one of
                               // these, separated by '|'
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class PanelUpdateFault : public PanelUpdate, public ::testing::WithParamInterface<Fault> {};

TEST_P(PanelUpdateFault, EndsWhereAFreshUpdateOfTheSameUnitGoesThrough) {
    const Fault& f = GetParam();
    start({"--fault", f.name});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    bool as_expected = false;
    for (const QString& start : QString::fromUtf8(f.first_status).split('|')) as_expected |= status().startsWith(start);
    EXPECT_TRUE(as_expected) << status().toStdString();
    EXPECT_TRUE(zelvar_test::main_of(*panel).device_select()->isEnabled());
    if (std::string(f.name) == "never-back") {
        front_panel("plug");
        ASSERT_TRUE(sim->wait_for_line("back", kGiveUpMs));  // its ports are up and running
    }
    // The late acknowledgement came with the firmware ID's erase: the unit restarts as a
    // boot loader after the panel has stopped.
    if (std::string(f.name) == "late-ack") {
        ASSERT_TRUE(sim->wait_for_line("back", kGiveUpMs));
    }

    // The same unit, picked again, takes a fresh update.
    ASSERT_TRUE(pick_unit()) << zelvar_test::main_of(*panel).label("status_text_2")->text().toStdString();
    ASSERT_TRUE(run_update()) << status().toStdString();
    expect_updated();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PanelUpdateFault,
    ::testing::Values(Fault{"no-ack", "Update stopped: zelvar HD left the MIDI set-up before it acknowledged"},
                      // A unit with firmware that does not answer in time is not written to.
                      Fault{"late-ack", "Update stopped: zelvar HD did not answer the update request"},
                      // Frames sent to a port that is going complete until the panel hears of
                      // the loss: the writing stops a few lines later, by the loss, by a send
                      // to the vanished port, or by the header sent again after the port's
                      // disconnection interrupted the writing.
                      Fault{"leave-while-writing", "Update stopped: zelvar HD left the MIDI set-up while line |"
                                                   "Update stopped: line |"
                                                   "Update stopped: the image's header did not reach zelvar HD again"},
                      Fault{"never-back", "Update stopped: zelvar HD did not come back on the MIDI set-up"},
                      Fault{"back-with-firmware", "Update stopped: zelvar HD answered with firmware 0300"}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

namespace {
// The notes of the images the unit rebuilt, from its trace.
std::vector<std::string> image_notes(const std::vector<std::string>& notes) {
    std::vector<std::string> out;
    for (const std::string& n : notes)
        if (n.rfind("image ", 0) == 0) out.push_back(n);
    return out;
}
}  // namespace

// A cycle that runs late while the image is written: the panel writes it again from the
// header, the unit's last image is whole, and "done" is said once. A late cycle in every
// attempt: three attempts, then the stop, never "done".
TEST_F(PanelUpdateOverJack, ALateCycleWhileWritingStartsTheImageAgain) {
    start({"--fault", "late-cycle", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    EXPECT_GE(log_count("Writing interrupted by the MIDI system: starting again, attempt 2 of 3"), 1);
    expect_updated();
    const std::vector<std::string> images = image_notes(trace_notes());
    ASSERT_GE(images.size(), 2u);
    EXPECT_NE(images.front().find("(damaged)"), std::string::npos) << images.front();
    EXPECT_NE(images.back().find("(whole)"), std::string::npos) << images.back();
    EXPECT_NE(images.back().find(": accepted"), std::string::npos) << images.back();
}

// The unit refuses an image without a word: asked after it, it still has no firmware,
// and the image is written again.
TEST_F(PanelUpdateOverJack, AnImageTheUnitRefusedIsWrittenAgain) {
    start({"--fault", "garbled-frame", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    EXPECT_EQ(log_count("zelvar HD #0712 reports no firmware after the image: starting again, attempt 2 of 3"), 1);
    expect_updated();
    const std::vector<std::string> images = image_notes(trace_notes());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NE(images.front().find(": refused"), std::string::npos) << images.front();
}

TEST_F(PanelUpdateOverJack, ALateCycleInEveryAttemptStopsAfterThree) {
    start({"--fault", "late-cycle-always", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    EXPECT_TRUE(status().startsWith("Update stopped: the MIDI system interrupted the writing 3 times"))
        << status().toStdString();
    EXPECT_EQ(log_count("Writing interrupted by the MIDI system: starting again, attempt 3 of 3"), 1);
    for (const QString& line : log_messages()) EXPECT_FALSE(line.contains("updated to firmware")) << line.toStdString();
    EXPECT_NE(status(), "Firmware update done");
    int headers = 0;
    for (const std::string& n : trace_notes()) headers += n.rfind("header frame ", 0) == 0;
    EXPECT_EQ(headers, 3);
}

// A unit with older firmware that does not know the update request: 0.2 s after it, the
// header frame, as for a boot loader; the unit's answer after the image confirms it.
TEST_F(PanelUpdateOverJack, AnOlderUnitThatIgnoresTheRequestIsWrittenAndConfirmed) {
    start({"--fault", "old-firmware", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_2")->text(), "Serial: 0712 Firmware: 0210\n");
    ASSERT_TRUE(run_update()) << status().toStdString();
    expect_updated();
    bool ignored = false;
    for (const std::string& n : trace_notes()) ignored |= n.find("update request ignored") != std::string::npos;
    EXPECT_TRUE(ignored);
}

// A unit that comes back after the image under another client and port name, as a USB
// device that enumerates again: found by its serial number, confirmed, and picked again.
TEST_F(PanelUpdateOverJack, AUnitBackUnderAnotherNameIsFollowedAndPickedAgain) {
    start({"--fault", "reenumerate", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    expect_updated();
    EXPECT_TRUE(pump_until([&] { return zelvar_test::main_of(*panel).label("status_text_2")->text() == "Serial: 0712 Firmware: 0301\n"; }));
    EXPECT_TRUE(zelvar_test::main_of(*panel).device_select()->currentText().contains("zelvar HD 2"))
        << zelvar_test::main_of(*panel).device_select()->currentText().toStdString();
    EXPECT_EQ(log_count("the update did not take"), 0);
}

// A boot loader that takes only a whole image, with a frame lost in every attempt: the
// writing starts again, and the update stops after the third, never "done".
TEST_F(PanelUpdateOverJack, AStrictLoaderThatLosesAFrameEachTimeIsNeverCalledDone) {
    start({"--fault", "strict-loader,late-cycle-always", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    ASSERT_TRUE(run_update()) << status().toStdString();
    EXPECT_TRUE(status().startsWith("Update stopped:")) << status().toStdString();
    for (const QString& line : log_messages()) EXPECT_FALSE(line.contains("updated to firmware")) << line.toStdString();
    for (const std::string& n : image_notes(trace_notes())) EXPECT_EQ(n.find(": accepted"), std::string::npos) << n;
}

// Another device comes up where the unit was listed while the unit restarts: the image
// goes to the unit the update started with, never to the other device.
TEST_F(PanelUpdateOverJack, AnotherDeviceAtTheUnitsPlaceGetsNothing) {
    start({"--restart-seconds", "1.0", "--expect-image", image_path});
    ASSERT_TRUE(pick_unit());
    zelvar_test::firmware_of(*panel).button("update_button")->click();
    ASSERT_TRUE(sim->wait_for_line("left", kGiveUpMs));
    const std::string other_trace = trace_path + ".synth";
    std::remove(other_trace.c_str());
    zelvar_test::ChildOptions o;
    o.pipe_stdin = true;
    o.pipe_stdout = true;
    zelvar_test::ChildProcess synth({ZELVAR_SIM_PATH, "--backend", "jack", "--server", server->name(), "--name",
                                     "Synth", "--serial", "9999", "--firmware", "none", "--opcode", "02", "--trace",
                                     other_trace},
                                    o);
    ASSERT_TRUE(synth.wait_for_line("ready", kGiveUpMs));
    ASSERT_TRUE(pump_until([&] { return !panel->unit().firmware_update().running(); }, 30000)) << status().toStdString();
    expect_updated();
    std::ifstream in(other_trace);
    for (std::string line; std::getline(in, line);)
        EXPECT_EQ(line.find("header frame"), std::string::npos) << "the other device got " << line;
    synth.terminate();
    std::remove(other_trace.c_str());
}

// The real panel against the simulated unit: over a private JACK server, or over the
// ALSA sequencer where this machine has one.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPlainTextEdit>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "link/alsa_midi.h"
#include "link/jack_midi.h"
#include "panel/main_thread_queue.h"
#include "panel/zelv.h"
#include "tests/bytes.h"
#include "tests/e2e/test_processes.h"

class PanelOverMidi : public ::testing::Test {
public:
    // jack_period: the private JACK server's period in frames.
    explicit PanelOverMidi(bool alsa, int jack_period = 64) : alsa_(alsa), jack_period_(jack_period) {}

    void SetUp() override {
        if (alsa_) {
            const int fd = ::open("/dev/snd/seq", O_RDWR);
            if (fd < 0) GTEST_SKIP() << "no ALSA sequencer here: /dev/snd/seq: " << std::strerror(errno);
            ::close(fd);
        } else {
            server = std::make_unique<zelvar_test::PrivateJackServer>(jack_period_);
        }
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';  // parameterised tests: "Name/param"
        trace_path = ::testing::TempDir() + "zelvar-trace-" + std::to_string(getpid()) + "-" + test + ".txt";
        std::remove(trace_path.c_str());
    }
    void TearDown() override {
        panel.reset();
        // A simulator that leaves the server cleanly lets the server stop at once.
        if (sim) sim->terminate();
        sim.reset();
        server.reset();
        std::remove(trace_path.c_str());
        if (!state_path.empty()) std::remove(state_path.c_str());
    }

    // Starts the simulated unit with the given options and waits until it is up.
    void start_sim(std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {ZELVAR_SIM_PATH, "--trace", trace_path};
        if (alsa_)
            argv.insert(argv.end(), {"--backend", "alsa"});
        else
            argv.insert(argv.end(), {"--backend", "jack", "--server", server->name()});
        argv.insert(argv.end(), options.begin(), options.end());
        zelvar_test::ChildOptions o;
        o.pipe_stdin = true;
        o.pipe_stdout = true;
        sim = std::make_unique<zelvar_test::ChildProcess>(argv, o);
        ASSERT_TRUE(sim->wait_for_line("ready", kGiveUpMs)) << "the simulator did not come up";
    }
    // Writes a state file for the simulator and returns the option that loads it.
    std::vector<std::string> state_file(const std::string& text) {
        state_path = ::testing::TempDir() + "zelvar-state-" + std::to_string(getpid()) + ".txt";
        std::ofstream(state_path) << text;
        return {"--state", state_path};
    }
    // A line to the simulator's front panel; waits for its "ok".
    void front_panel(const std::string& line) {
        ASSERT_TRUE(sim->write_line(line));
        ASSERT_TRUE(sim->wait_for_line("ok", kGiveUpMs)) << line;
    }

    void start_panel() {
        const midi::MainThreadPoster post = main_thread.poster();
        zelv::Platform p;
        p.midi = alsa_ ? make_alsa_service(post) : midi::make_jack_service(post, server->name());
        p.timers = std::move(panel_timers);
        p.firmware_image = panel_firmware_image;
        panel = std::make_unique<zelv>(std::move(p));
    }

    // The deadline only bounds a hang: a loaded machine may take seconds for what takes
    // milliseconds here.
    static constexpr int kGiveUpMs = 15000;

    template <class Pred>
    bool pump_until(Pred done, int timeout_ms = kGiveUpMs) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeout_ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            usleep(1000);
        }
        return true;
    }
    void pump_for(int ms) {
        pump_until([] { return false; }, ms);
    }

    // Opens the device list, as the user does.
    void open_list() {
        panel->ui.device_select->showPopup();
        panel->ui.device_select->hidePopup();
    }
    void pick(int index) {
        panel->ui.device_select->setCurrentIndex(index);
        emit panel->ui.device_select->activated(index);
    }
    // The list position of the simulated unit (the sequencer may list other devices too).
    int unit_entry() const {
        for (int i = 0; i < panel->ui.device_select->count(); ++i)
            if (panel->ui.device_select->itemText(i) == QStringLiteral("%1:  zelvar HD").arg(i)) return i;
        return -1;
    }

    // The messages in the simulator's trace, without their time stamps. A JACK server
    // that misses a cycle on a loaded machine can hand a port's last buffer on once more;
    // such a repeat of the message just before is left out.
    std::vector<Bytes> trace() const {
        std::vector<Bytes> out;
        std::ifstream in(trace_path);
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            if (space == std::string::npos || line.compare(space, 3, " # ") == 0) continue;  // a note
            // An MMC command's line ends with its arrival on the system clock.
            Bytes m = hex(line.substr(space + 1, line.find(" |") - space - 1));
            if (out.empty() || out.back() != m) out.push_back(std::move(m));
        }
        return out;
    }
    // The simulator's notes in its trace (its own events), without their time stamps.
    std::vector<std::string> trace_notes() const {
        std::vector<std::string> out;
        std::ifstream in(trace_path);
        std::string line;
        while (std::getline(in, line))
            if (const auto at = line.find(" # "); at != std::string::npos) out.push_back(line.substr(at + 3));
        return out;
    }
    bool trace_has(size_t count, int timeout_ms = kGiveUpMs) {
        return pump_until([&] { return trace().size() >= count; }, timeout_ms);
    }
    // The read-out that follows a pick of a unit in full operation is over: the unit has
    // had all 13 requests (identity, source, the 11 of the read-out), and the panel has
    // shown the answer to its last read, so every answer before it too (the status report
    // with the unit's standards among them).
    bool read_out_done() {
        return pump_until([&] {
            return panel->read_setup_count >= 11 && !panel->ui.label_user_cal_1->text().isEmpty() &&
                   trace().size() >= 13;
        });
    }

    QStringList log_messages() const {
        QStringList out;
        for (const QString& line : panel->ui.myTextView->toPlainText().split('\n', Qt::SkipEmptyParts))
            out << line.mid(22);
        return out;
    }
    int log_count(const QString& m) const { return int(log_messages().count(m)); }

    // Buttons of a group that are on, by objectName.
    static QStringList on(const ButtonGroup& group) {
        QStringList names;
        for (QAbstractButton* b : group)
            if (b->isChecked()) names << b->objectName();
        return names;
    }

    const bool alsa_;
    const int jack_period_;
    std::unique_ptr<zelvar_test::PrivateJackServer> server;
    std::unique_ptr<zelvar_test::ChildProcess> sim;
    MainThreadQueue main_thread;  // outlives the panel and its back end
    std::unique_ptr<zelv> panel;
    // For start_panel: timers other than Qt's own, and the firmware image to name.
    std::unique_ptr<TimerService> panel_timers;
    QString panel_firmware_image;
    std::string trace_path, state_path;
};

class PanelOverJack : public PanelOverMidi {
protected:
    PanelOverJack() : PanelOverMidi(false) {}
};

class PanelOverAlsa : public PanelOverMidi {
protected:
    PanelOverAlsa() : PanelOverMidi(true) {}
};

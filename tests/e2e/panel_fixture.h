// The real panel against the simulated unit in a test: over a private JACK server, or
// over the ALSA sequencer where this machine has one (skipped where it has none).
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

#include "tests/e2e/panel_rig.h"

using zelvar_test::kGiveUpMs;
using zelvar_test::pump_for;
using zelvar_test::pump_until;

class PanelOverMidi : public ::testing::Test, public zelvar_test::PanelRig {
public:
    // jack_period: the private JACK server's period in frames.
    explicit PanelOverMidi(bool alsa, int jack_period = 64)
        : zelvar_test::PanelRig(alsa), alsa_(alsa), jack_period_(jack_period) {}

    void SetUp() override {
        if (alsa_) {
            const int fd = ::open("/dev/snd/seq", O_RDWR);
            if (fd < 0) GTEST_SKIP() << "no ALSA sequencer here: /dev/snd/seq: " << std::strerror(errno);
            ::close(fd);
        } else {
            start_jack({.period_frames = jack_period_});
        }
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';  // parameterised tests: "Name/param"
        trace_path = ::testing::TempDir() + "zelvar-trace-" + std::to_string(getpid()) + "-" + test + ".txt";
        std::remove(trace_path.c_str());
    }
    void TearDown() override {
        stop();
        std::remove(trace_path.c_str());
        if (!state_path.empty()) std::remove(state_path.c_str());
    }

    // Starts the simulated unit with the given options and waits until it is up.
    void start_sim(std::vector<std::string> options = {}) {
        ASSERT_TRUE(zelvar_test::PanelRig::start_sim(options)) << "the simulator did not come up";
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

    // What the simulator holds now ("get WHAT", answered "ok VALUE").
    std::string unit(const std::string& what) {
        if (!sim->write_line("get " + what)) return "no answer";
        std::string line;
        while (sim->read_line(line, kGiveUpMs))
            if (line.rfind("ok ", 0) == 0) return line.substr(3);
            else if (line.rfind("error", 0) == 0) return line;
        return "no answer";
    }
    // The simulator's "tc get" answer, without its "ok".
    std::string sim_timecode() {
        EXPECT_TRUE(sim->write_line("tc get"));
        EXPECT_TRUE(sim->wait_for_line("ok ", kGiveUpMs));
        return sim->lines().back().substr(3);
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
            return panel->unit().read_out_step() >= 11 && !zelvar_test::calibration_of(*panel).label("label_user_cal_1")->text().isEmpty() &&
                   trace().size() >= 13;
        });
    }

    const bool alsa_;
    const int jack_period_;
    std::string state_path;
};

class PanelOverJack : public PanelOverMidi {
protected:
    PanelOverJack() : PanelOverMidi(false) {}
};

class PanelOverAlsa : public PanelOverMidi {
protected:
    PanelOverAlsa() : PanelOverMidi(true) {}
};

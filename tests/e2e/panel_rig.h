// The real panel against the simulated unit, for the end-to-end tests and the benchmarks:
// a private JACK server (or the machine's ALSA sequencer), zelvar-sim on it, and the
// window on the same MIDI system, picked as the user picks it.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStringList>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/alsa/alsa_midi.h"
#include "link/jack/jack_midi.h"
#include "unit/main_thread_queue.h"
#include "tests/bytes.h"
#include "tests/e2e/test_processes.h"
#include "tests/pump_until.h"
#include "tests/window_probes.h"

namespace zelvar_test {

// The private JACK server's set-up.
struct JackServerOptions {
    int period_frames = 64;
    int sample_rate = 48000;
    bool synchronous = true;
    bool realtime = false;
};

class PanelRig {
public:
    // On the ALSA sequencer, or on a JACK server that start_jack starts.
    explicit PanelRig(bool alsa = false) : alsa_(alsa) {}
    // On a private JACK server, started now.
    explicit PanelRig(JackServerOptions jack) : alsa_(false) { start_jack(jack); }
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;
    ~PanelRig() { stop(); }

    void start_jack(JackServerOptions jack = {}) {
        server = std::make_unique<PrivateJackServer>(jack.period_frames, jack.sample_rate, jack.synchronous,
                                                     jack.realtime);
    }

    // Starts the simulated unit with the given options (and its trace, when trace_path is
    // set); true once it is up.
    bool start_sim(const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv = {ZELVAR_SIM_PATH};
        if (!trace_path.empty()) argv.insert(argv.end(), {"--trace", trace_path});
        if (alsa_)
            argv.insert(argv.end(), {"--backend", "alsa"});
        else
            argv.insert(argv.end(), {"--backend", "jack", "--server", server->name()});
        argv.insert(argv.end(), options.begin(), options.end());
        ChildOptions o;
        o.pipe_stdin = true;
        o.pipe_stdout = true;
        sim = std::make_unique<ChildProcess>(argv, o);
        return sim->wait_for_line("ready", kGiveUpMs);
    }

    // The window on the rig's MIDI system, with panel_timers and panel_firmware_image;
    // `adjust` may change the rest of its platform (wrap the MIDI service, the pauses).
    void start_panel(const std::function<void(zelv::Platform&)>& adjust = {}) {
        const midi::MainThreadPoster post = main_thread.poster();
        zelv::Platform p;
        p.midi = alsa_ ? make_alsa_service(post) : midi::make_jack_service(post, server->name());
        p.post = post;
        p.timers = std::move(panel_timers);
        p.firmware_image = panel_firmware_image;
        if (adjust) adjust(p);
        panel = std::make_unique<zelv>(std::move(p));
    }

    // Opens the device list, as the user does.
    void open_list() {
        zelvar_test::main_of(*panel).device_select()->showPopup();
        zelvar_test::main_of(*panel).device_select()->hidePopup();
    }
    void pick(int index) {
        zelvar_test::main_of(*panel).device_select()->setCurrentIndex(index);
        emit zelvar_test::main_of(*panel).device_select()->activated(index);
    }
    // Opens the list and picks entry index.
    void pick_from_list(int index = 0) {
        open_list();
        pick(index);
    }
    // The list position of the simulated unit (the sequencer may list other devices too).
    int unit_entry() const {
        for (int i = 0; i < zelvar_test::main_of(*panel).device_select()->count(); ++i)
            if (zelvar_test::main_of(*panel).device_select()->itemText(i) == QStringLiteral("%1:  zelvar HD").arg(i)) return i;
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

    // The log's messages, without their time stamps.
    QStringList log_messages() const { return zelvar_test::log_messages_of(*panel); }
    int log_count(const QString& m) const { return int(log_messages().count(m)); }

    // Buttons of a group that are on, by objectName.
    static QStringList on(const ButtonGroup& group) { return zelvar_test::buttons_on(group); }

    // The window first, then the simulator (one that leaves the server cleanly lets the
    // server stop at once), then the server.
    void stop() {
        panel.reset();
        if (sim) sim->terminate();
        sim.reset();
        server.reset();
    }

    std::unique_ptr<PrivateJackServer> server;
    std::unique_ptr<ChildProcess> sim;
    MainThreadQueue main_thread;  // outlives the panel and its back end
    std::unique_ptr<zelv> panel;
    // For start_panel: timers other than Qt's own, and the firmware image to name.
    std::unique_ptr<TimerService> panel_timers;
    QString panel_firmware_image;
    // The simulator's trace (empty: none).
    std::string trace_path;

private:
    const bool alsa_;
};

}  // namespace zelvar_test

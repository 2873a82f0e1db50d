// What the panel costs while it waits: the real panel on a private JACK server (dummy
// driver, 64 frames at 48 kHz) beside the simulated unit, its event loop left to itself
// for 20 s, and the CPU time of the whole process (every thread: the main thread, JACK's
// threads, the MIDI input thread) over that time, as a share of one core.
//
// 1. Disconnected: the device list opened (the unit listed), nothing picked. Aim: 0.1 %.
// 2. Connected and idle: the unit picked, its generator stopped. Aim: 0.5 %.
// 3. Connected with its time code running, the window shown on the Timecode tab: what
//    showing the time code costs (no aim; before the read-out kept its size, 9 %).

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/panel_rig.h"

namespace {

constexpr int kIdleMs = 20000;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's CPU over kIdleMs of its own event loop, in % of one core.
double idle_cpu_percent() {
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    const double cpu_before = cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    return 100.0 * (cpu_seconds() - cpu_before) / wall;
}

void BM_IdleCpu(benchmark::State& state) {
    const bool connected = state.range(0) != 0;
    const bool running = state.range(0) == 2;
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    if (!rig.start_sim(running ? std::vector<std::string>{"--tc-run"} : std::vector<std::string>{})) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    rig.start_panel();
    rig.open_list();
    if (connected) {
        rig.pick(0);
        if (!zelvar_test::pump_until(
                [&] { return rig.panel->unit().connection() != unit::Unit::Connection::none; })) {
            state.SkipWithError("the unit did not connect");
            return;
        }
    }
    zelvar_test::pump_for(1000);  // the start-up's work done
    if (running) {
        rig.panel->show();
        zelvar_test::main_of(*rig.panel).tab_view()->setCurrentWidget(zelvar_test::timecode_of(*rig.panel).widget("tab_timecode"));
        zelvar_test::pump_for(1000);
    }
    double percent = 0;
    for (auto _ : state) percent = idle_cpu_percent();
    const char* what = running     ? "connected, time code running on the Timecode tab"
                       : connected ? "connected, generator stopped"
                                   : "no unit connected";
    const char* aim = running ? "none" : connected ? "0.5 %" : "0.1 %";
    std::printf("CPU, %s: %.2f %% of a core over %d s (aim: %s)\n", what, percent, kIdleMs / 1000, aim);
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

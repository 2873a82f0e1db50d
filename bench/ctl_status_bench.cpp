// zelvar-ctl status as a whole process: from its start to its exit, against zelvar-sim
// over a private JACK server (dummy driver, 64 frames at 48 kHz). The process connects,
// reads the set-up as the window's read-out does (eleven ticks of 10 ms), prints it and
// leaves the unit.
//
// Printed: median, p99 and worst of 20 runs (the p99 of 20 is the worst), beside the
// read-out's 120 ms pacing floor, and the JACK server's period. The aim: median at most
// 150 ms.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "tests/e2e/panel_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPacingFloorMs = 12 * 10.0;

void BM_CtlStatus(benchmark::State& state) {
    const zelvar_test::JackServerOptions server;
    zelvar_test::PanelRig rig(server);
    if (!rig.start_sim()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    const std::string output = "/tmp/zelvar-bench-ctl-status-" + std::to_string(getpid()) + ".txt";
    std::vector<double> ms;
    for (auto _ : state) {
        zelvar_test::ChildOptions o;
        o.output_file = output;
        const auto start = Clock::now();
        zelvar_test::ChildProcess ctl({ZELVAR_CTL_PATH, "--backend", "jack", "--server", rig.server->name(), "status"},
                                      o);
        const int status = ctl.wait_exit(10000);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zelvar-ctl status did not end with exit code 0");
            break;
        }
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000.0);
    }
    std::remove(output.c_str());
    if (ms.empty()) return;
    const bench::Stats s = bench::stats(ms);
    std::printf(
        "zelvar-ctl status, start to exit, %zu runs: median %.1f ms, p99 %.1f ms, worst %.1f ms, beside the "
        "read-out's %g ms pacing floor; JACK period %d frames at %d Hz; aim: median <= 150 ms\n",
        ms.size(), s.median, s.p99, s.worst, kPacingFloorMs, server.period_frames, server.sample_rate);
}

BENCHMARK(BM_CtlStatus)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Read-out time: from picking the unit in the device list to the last read-out answer
// decoded (the tuning block), with the real panel against zelvar-sim over a private JACK
// server (dummy driver, 64 frames at 48 kHz).
//
// Printed as a ratio to the read-out's pacing floor, twelve ticks of 10 ms. The aim: at
// most 1.25.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/e2e/panel_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPacingFloorMs = 12 * 10.0;

void BM_PickToLastReadOutAnswer(benchmark::State& state) {
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    if (!rig.start_sim()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    rig.start_panel();
    zelv& panel = *rig.panel;

    std::vector<double> ms;
    for (auto _ : state) {
        rig.open_list();  // releases the unit and rebuilds the list
        zelvar_test::calibration_of(panel).label("label_user_cal_1")->clear();
        QApplication::processEvents();
        const auto start = Clock::now();
        rig.pick(0);
        QElapsedTimer guard;
        guard.start();
        while (zelvar_test::calibration_of(panel).label("label_user_cal_1")->text().isEmpty() && guard.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000.0);
        // Let the twelfth tick pass before the next pick.
        while (guard.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf(
        "pick -> last read-out answer decoded, %zu picks: median %.1f ms (%.2f x the %g ms pacing floor), "
        "worst %.1f ms (%.2f x); aim: <= 1.25 x\n",
        ms.size(), median, median / kPacingFloorMs, kPacingFloorMs, worst, worst / kPacingFloorMs);
}

BENCHMARK(BM_PickToLastReadOutAnswer)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

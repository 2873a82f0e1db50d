// A send whose completion never comes, on the real panel (offscreen) over a service whose
// sends never complete, with the real timers and clock. Printed: how long the send held
// the main thread (aim: well under a millisecond: it only queues), and how long until its
// deadline ended it, the event loop running meanwhile (median and longest; aim: 100 ms,
// and at most a look of 1 ms later).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/window_probes.h"
#include "tests/fake_midi.h"

namespace {

void BM_SendWaitWithoutCompletion(benchmark::State& state) {
    zelv::Platform p;
    // One device, whose sends are taken and never complete.
    auto fake = std::make_unique<FakeMidi>();
    fake->add_devices({"zelvar HD"});
    fake->completion = FakeMidi::Completion::Never;
    p.midi = std::move(fake);
    zelv panel(std::move(p));
    zelvar_test::main_of(panel).device_select()->showPopup();
    zelvar_test::main_of(panel).device_select()->hidePopup();
    zelvar_test::main_of(panel).device_select()->setCurrentIndex(0);
    emit zelvar_test::main_of(panel).device_select()->activated(0);  // one wait already
    // The pick's own sends end first.
    while (panel.unit().link().sending()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    std::vector<double> held_ms, ended_ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel.unit().ask_for_status();
        const auto queued = std::chrono::steady_clock::now();
        while (panel.unit().link().sending()) QApplication::processEvents(QEventLoop::AllEvents, 1);
        const auto ended = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(ended - start).count();
        state.SetIterationTime(elapsed);
        held_ms.push_back(std::chrono::duration<double>(queued - start).count() * 1000.0);
        ended_ms.push_back(elapsed * 1000.0);
    }
    std::sort(held_ms.begin(), held_ms.end());
    std::sort(ended_ms.begin(), ended_ms.end());
    std::printf("send without completion, %zu sends: the main thread held median %.3f ms, longest %.3f ms; ended by "
                "its deadline after median %.1f ms, longest %.1f ms (aim: 100 ms)\n",
                held_ms.size(), held_ms[held_ms.size() / 2], held_ms.back(), ended_ms[ended_ms.size() / 2],
                ended_ms.back());
}
BENCHMARK(BM_SendWaitWithoutCompletion)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

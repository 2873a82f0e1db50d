// The send wait's length when the MIDI service never reports a message gone: the real
// panel (offscreen) on a service whose sends never complete, with the real pauses and
// clock. Printed: median and longest wait. The aim: 100 ms, however long the 100 µs pauses
// really take on this machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "panel/zelv.h"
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
    panel.ui.device_select->showPopup();
    panel.ui.device_select->hidePopup();
    panel.ui.device_select->setCurrentIndex(0);
    emit panel.ui.device_select->activated(0);  // one wait already
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel.unit().ask_for_status();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("send wait without completion, %zu sends: median %.1f ms, longest %.1f ms (aim: 100 ms)\n",
                ms.size(), ms[ms.size() / 2], ms.back());
}
BENCHMARK(BM_SendWaitWithoutCompletion)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

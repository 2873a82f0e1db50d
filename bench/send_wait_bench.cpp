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

namespace {

// One device, whose sends are taken and never complete.
class NeverCompletes : public midi::Service {
public:
    midi::Status client_create(const std::string&, midi::NotifyProc) override { return 0; }
    midi::Status input_port_create(const std::string&, midi::ReadProc) override { return 0; }
    uint32_t number_of_destinations() override { return 1; }
    midi::EndpointRef destination(uint32_t i) override { return i == 0 ? 1 : 0; }
    uint32_t number_of_sources() override { return 1; }
    midi::EndpointRef source(uint32_t i) override { return i == 0 ? 2 : 0; }
    std::string endpoint_name(midi::EndpointRef) override { return "zelvar HD"; }
    midi::Status connect_source(midi::EndpointRef) override { return 0; }
    midi::Status disconnect_source(midi::EndpointRef) override { return 0; }
    midi::Status send_sysex(midi::SysexSendRequest*) override { return 0; }
    std::string backend_name() const override { return "never completes"; }
    std::string last_error() const override { return {}; }
};

void BM_SendWaitWithoutCompletion(benchmark::State& state) {
    zelv::Platform p;
    p.midi = std::make_unique<NeverCompletes>();
    zelv panel(std::move(p));
    panel.ui.device_select->showPopup();
    panel.ui.device_select->hidePopup();
    panel.ui.device_select->setCurrentIndex(0);
    emit panel.ui.device_select->activated(0);  // one wait already
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel.send_template(panel.cmd.cmd_zelv_mstatus_sense);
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

// Send latency of the JACK back end: from send_sysex of a 6-byte message to its complete
// flag, polled as the panel polls it (test the flag, else sleep 100 µs), against a private
// JACK server (dummy driver, 64 frames at 48 kHz) and a plain libjack device.
//
// Reports the median and the 99th percentile in microseconds beside the JACK period
// (64 / 48000 s = 1333 µs). The aim: a 99th percentile of at most two periods.
//
// Two runs: /0 with jackd's default asynchronous cycle (as users run it), /1 with a
// synchronous server (-S, as the end-to-end tests run it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "link/jack/jack_midi.h"
#include "tests/e2e/test_processes.h"
#include "tests/midi_status.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPeriodFrames = 64;
constexpr int kSampleRate = 48000;

// Declared in the order they are needed; destroyed in reverse (service first).
struct Rig {
    zelvar_test::PrivateJackServer server;
    zelvar_test::JackMidiPeer unit{server.name()};
    zelvar_test::PostQueue posted;
    midi::SysexSendRequest request;
    std::unique_ptr<midi::Service> service;
    std::string error;

    explicit Rig(bool synchronous) : server(kPeriodFrames, kSampleRate, synchronous) {
        service = make_jack_service(posted.poster(), server.name());
        if (!service->client_create("my_midi_client", [](midi::EndpointRef) {}).ok() ||
            !service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {}).ok()) {
            error = service->last_error();
            return;
        }
        if (service->number_of_destinations() != 1) {
            error = "the device is not listed";
            return;
        }
        request.destination = service->destination(0);
        request.set_complete(true);
    }
};

double percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void BM_SysexSendToComplete(benchmark::State& state) {
    std::unique_ptr<Rig> rig;
    try {
        rig = std::make_unique<Rig>(state.range(0) != 0);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!rig->error.empty()) {
        state.SkipWithError(rig->error.c_str());
        return;
    }

    static const uint8_t kMessage[] = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int timeouts = 0;

    // The first send connects the output port; it is not counted.
    rig->request.data = kMessage;
    rig->request.bytes_to_send = sizeof kMessage;
    rig->request.set_complete(false);
    (void)rig->service->send_sysex(&rig->request);
    for (int i = 0; i < 1000 && !rig->request.complete(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));

    for (auto _ : state) {
        midi::SysexSendRequest& r = rig->request;
        r.data = kMessage;
        r.bytes_to_send = sizeof kMessage;
        r.set_complete(false);
        const auto start = Clock::now();
        if (!rig->service->send_sysex(&r).ok()) {
            state.SkipWithError(rig->service->last_error().c_str());
            break;
        }
        int sleeps = 0;
        while (!r.complete()) {
            if (++sleeps > 1000) {  // the panel's 100 ms limit
                ++timeouts;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        if (micros.size() % 500 == 0) rig->unit.received(0, 0);  // keep its queue short
    }

    std::sort(micros.begin(), micros.end());
    const double period_us = 1e6 * kPeriodFrames / kSampleRate;
    const double median = percentile(micros, 0.50);
    const double p99 = percentile(micros, 0.99);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = micros.empty() ? 0 : micros.back();
    state.counters["period_us"] = period_us;
    state.counters["p99_periods"] = p99 / period_us;
    state.counters["timeouts"] = timeouts;
    std::printf(
        "%s server: send_sysex -> complete, 6 bytes, %zu sends: median %.0f us, p99 %.0f us, max %.0f us; "
        "JACK period %.0f us (%d frames at %d Hz): p99 = %.2f periods (aim: <= 2); "
        "%d timed out\n",
        state.range(0) ? "synchronous" : "asynchronous", micros.size(), median, p99, micros.empty() ? 0.0 : micros.back(), period_us,
        kPeriodFrames, kSampleRate, p99 / period_us, timeouts);
}

BENCHMARK(BM_SysexSendToComplete)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The time code tab's timing, with the real panel over a private JACK server (dummy
// driver, 64 frames at 48 kHz: one period is 1.33 ms):
//
// 1. Jam timing: over 50 jams to the system time, when the play command reaches the
//    simulated unit (its trace's CLOCK_REALTIME stamp, the time of the frame it came at)
//    against its target, 20 ms before the second, and the locate against its own (80 ms
//    into the second before). Aim: |error| p99 within 0.25 ms.
// 2. Measurement accuracy: the simulated unit's LTC reader at known offsets to the system
//    clock; the panel's measurement (to the microsecond, as behind the "error" text)
//    against those offsets. Aim: |error| p99 within 0.25 ms.
// 3. Quarter frame to label: from the moment a device's process cycle writes the last
//    quarter frame of a sequence to the moment the label shows that sequence. Aim: p99
//    under one frame at 30 fps (33 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"
#include "tests/e2e/panel_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::magnitude_stats;
using bench::Stats;
using bench::stats;

template <class Pred>
bool pump_until(Pred done, int timeout_ms) {
    return zelvar_test::pump_until(done, timeout_ms, std::chrono::microseconds(500));
}

// The panel on the rig's server, the unit picked.
zelv& connected_panel(zelvar_test::PanelRig& rig) {
    rig.start_panel();
    rig.pick_from_list(0);
    return *rig.panel;
}

// The CLOCK_REALTIME stamps (seconds) of the trace lines of the messages that begin with
// these bytes.
std::vector<double> realtime_stamps(const std::string& trace, const std::string& message) {
    std::vector<double> out;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(" | realtime ");
        if (at != std::string::npos && line.find(" " + message) != std::string::npos)
            out.push_back(std::stod(line.substr(at + 12)));
    }
    return out;
}

// --- 1. jam timing

void BM_JamPlayAgainstItsTarget(benchmark::State& state) {
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    const std::string trace = "/tmp/zelvar-bench-jam-" + std::to_string(getpid()) + ".txt";
    std::remove(trace.c_str());
    rig.trace_path = trace;
    if (!rig.start_sim()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    zelv* panel = &connected_panel(rig);
    // The status report names the HD standard (1080i 50: the jam runs at 25 fps).
    if (!pump_until([&] { return panel->unit().setup().hd_code.has_value(); }, 5000)) {
        state.SkipWithError("no status report");
        return;
    }
    std::vector<double> error_ms, locate_ms;
    int locates_unaimed = 0;
    for (auto _ : state) {
        const size_t before = realtime_stamps(trace, "F0 7F 7F 06 02 F7").size();
        const auto start = Clock::now();
        zelvar_test::timecode_of(*panel).button("jam_systime_button")->click();
        pump_until([&] { return realtime_stamps(trace, "F0 7F 7F 06 02 F7").size() > before; }, 5000);
        const std::vector<double> plays = realtime_stamps(trace, "F0 7F 7F 06 02 F7");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (plays.size() <= before) continue;
        // The target: 20 ms before the next second.
        const double play = plays.back();
        const double target = std::round(play + 0.02) - 0.02;
        error_ms.push_back((play - target) * 1000.0);
        // The locate of the same jam, sent by the firing about 80 ms into the second before
        // (or, for a jam that moved on, 20 ms before it): against the nearer instant. One
        // far from both came from a firing aimed at no instant (the first after the start).
        const std::vector<double> locates = realtime_stamps(trace, "F0 7F 7F 06 44 06 01");
        if (!locates.empty()) {
            const double into = locates.back() - std::floor(locates.back());
            const double error = (into < 0.53 ? into - 0.080 : into - 0.980) * 1000.0;
            if (std::abs(error) < 50)
                locate_ms.push_back(error);
            else
                ++locates_unaimed;
        }
    }
    const midi::ScheduledOutcomes outcomes = panel->unit().link().scheduled_outcomes();
    std::printf("jam: %zu of %lld jams played within 5 s; scheduled messages sent %llu, missed %llu\n",
                error_ms.size(), static_cast<long long>(state.iterations()),
                static_cast<unsigned long long>(outcomes.sent), static_cast<unsigned long long>(outcomes.missed));
    std::remove(trace.c_str());
    if (error_ms.empty()) return;
    const Stats s = stats(error_ms), a = magnitude_stats(error_ms);
    std::printf("jam: play at the unit against 20 ms before the second, %zu jams: median %+.3f ms, "
                "|error| median %.3f ms, p99 %.3f ms, worst %.3f ms (aim: p99 within 0.25 ms)\n",
                error_ms.size(), s.median, a.median, a.p99, a.worst);
    if (!locate_ms.empty()) {
        const Stats m = stats(locate_ms), e = magnitude_stats(locate_ms);
        std::printf("jam: the locate against its instant, %zu locates: median %+.3f ms, |error| median %.3f ms, p99 "
                    "%.3f ms, worst %.3f ms (%d more from a firing aimed at no instant)\n",
                    locate_ms.size(), m.median, e.median, e.p99, e.worst, locates_unaimed);
    }
}
BENCHMARK(BM_JamPlayAgainstItsTarget)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- 2. measurement accuracy

void BM_MeasurementAgainstAKnownOffset(benchmark::State& state) {
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    const zelvar_test::PrivateJackServer& server = *rig.server;
    // The LTC reader at 30 fps: every sequence that begins a second starts on frame 0.
    if (!rig.start_sim({"--tc-source", "reader", "--tc-reader-rate", "30", "--tc-run"})) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    zelvar_test::ChildProcess* sim = rig.sim.get();
    zelv* panel = &connected_panel(rig);
    // Each frame-0 result the panel shows, to the microsecond.
    std::vector<timecode::Measurement> shown;
    QObject::connect(&panel->unit().time_code(), &timecode::Timecode::measurement_shown,
                     [&](const timecode::Sequence& sequence) {
                         const timecode::Measurement& m = sequence.status;
                         if (m.frame == 0 && m.kind != timecode::Measurement::kOff) shown.push_back(m);
                     });
    const int offsets_ms[] = {-400, -120, -35, -4, 6, 45, 250, 600};
    std::vector<double> error_ms;
    for (auto _ : state) {
        for (int offset : offsets_ms) {
            sim->write_line("tc offset " + std::to_string(offset));
            sim->wait_for_line("ok", 5000);
            // The first result after the change may straddle it.
            for (int n = -1; n < 4; ++n) {
                const size_t before = shown.size();
                if (!pump_until([&] { return shown.size() > before; }, 3000)) break;
                if (n < 0) continue;
                // "+": the MTC second began that much before the system's ("ahead").
                error_ms.push_back(double(shown.back().error_us) / 1000.0 - offset);
            }
        }
    }
    if (error_ms.empty()) return;
    const Stats s = stats(error_ms), a = magnitude_stats(error_ms);
    std::printf("measurement: the error against the reader's offset, %zu results at 8 offsets from -400 to "
                "+600 ms: median %+.3f ms, |error| median %.3f ms, p99 %.3f ms, worst %.3f ms (aim: p99 within "
                "0.25 ms; one period is %.2f ms)\n",
                error_ms.size(), s.median, a.median, a.p99, a.worst, server.period_us() / 1000.0);
}
BENCHMARK(BM_MeasurementAgainstAKnownOffset)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- 3. quarter frame to label

void BM_LastQuarterFrameToLabel(benchmark::State& state) {
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    zelvar_test::JackMidiPeer unit(rig.server->name());
    zelv* panel = &connected_panel(rig);
    QLabel* label = zelvar_test::timecode_of(*panel).label("mtc_reader_label");

    // The moment the peer's process cycle writes each event, stamped on a thread of its own.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> written_at_ns{0};
    std::atomic<uint64_t> written{0};
    std::thread stamp([&] {
        uint64_t seen = unit.sent_count();
        while (!stop) {
            const uint64_t now = unit.sent_count();
            if (now != seen) {
                written_at_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                                    .count();
                written = now;
                seen = now;
            }
        }
    });

    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // 10:00:ss:ff at 30 fps; pieces 0-6 first, then piece 7 alone.
        frame = (frame + 2) % 1800;
        const int s = frame / 30, f = frame % 30;
        const int nibbles[8] = {f & 0x0F, f >> 4, s & 0x0F, s >> 4, 0, 0, 10, 3 << 1};
        const uint64_t base = unit.sent_count();
        for (int piece = 0; piece < 7; ++piece) unit.send({0xF1, uint8_t(piece << 4 | nibbles[piece])});
        unit.wait_sent(base + 7, 1000);
        pump_until([] { return false; }, 3);
        const uint64_t target = unit.sent_count() + 1;
        unit.send({0xF1, uint8_t(7 << 4 | nibbles[7])});
        const QString expected = QString::asprintf("10:00:%02d:%02d   30 fps", s, f);
        QElapsedTimer guard;
        guard.start();
        while (label->text() != expected && guard.elapsed() < 1000) QApplication::processEvents();
        const int64_t shown =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        while (written < target && guard.elapsed() < 1000) {
        }
        const double latency = double(shown - written_at_ns) / 1e6;
        state.SetIterationTime(latency / 1000.0);
        if (label->text() == expected) ms.push_back(latency);
    }
    stop = true;
    stamp.join();
    if (ms.empty()) return;
    const Stats s = stats(ms);
    std::printf("quarter frame -> label, %zu sequences at 30 fps: median %.2f ms, p99 %.2f ms, worst %.2f ms "
                "(aim: p99 under 33 ms)\n",
                ms.size(), s.median, s.p99, s.worst);
}
BENCHMARK(BM_LastQuarterFrameToLabel)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

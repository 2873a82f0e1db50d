// Firmware update: the real panel writes a 256 KiB test image into zelvar-sim over a
// private JACK server (dummy driver, 64 frames at 48 kHz, real-time; ZELVAR_BENCH_JACK_PERIOD
// sets another period), with the real timers.
//
// Printed:
// - the writing phase's frames per second as a ratio to the rate the link allows, one
//   frame per 1 ms tick or per completed send, whichever is slower, for each frame of the
//   same run. Aim: at least 0.95. A send is complete when the panel's completion wait
//   sees it gone; the same ratio with the back end's own completion stamps (the frame
//   written into JACK's port buffer, before the wait's 100 us poll notices) and the frames
//   per JACK cycle are printed beside it.
// - the whole update, from the click to the log line, beside the sum of its fixed waits
//   (0.2 s, 57 ticks of 0.1 s, 0.1 s, 56 ticks of 0.1 s, 3 s) and the writing.
// - how often a 5 ms timer of the window fired while the image was written: the event
//   loop goes on (the log scrolls, the window repaints); and the gaps between two of its
//   firings (bench/main_thread_watch.h), from the click until the updated unit is picked
//   again (just after the log line) and while the image was written: the longest and the
//   99th percentile, how long the main thread stood still (aim: p99 at most 16 ms, one
//   screen refresh), and where the longest ended.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/main_thread_watch.h"
#include "firmware/sha256.h"
#include "tests/e2e/panel_rig.h"
#include "tests/firmware_test_image.h"
#include "tests/forwarding_service.h"

namespace {

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The JACK back end with a stopwatch on every send: the time it was handed over and the
// time the back end told its completion. The panel's request completes as before, once
// the back end has told it.
class TimedService : public ForwardingService {
public:
    struct Send {
        int64_t handed = 0;
        std::atomic<int64_t> done{0};  // told complete by the back end
        int64_t seen = 0;              // the panel's wait saw it: its last pause ended
        uint32_t bytes = 0;
        bool line = false;  // a line frame: F0 2C 7F ...
    };
    // The panel's pause in its completion wait.
    void pause(unsigned us) {
        ::usleep(us);
        last_wake_ = now_ns();
    }

    explicit TimedService(std::unique_ptr<midi::Service> inner) : ForwardingService(std::move(inner)), sends_(4096) {}
    std::vector<Send>& sends() { return sends_; }
    size_t count() const { return count_.load(); }

    midi::Status send_sysex(midi::SysexSendRequest* r) override {
        const size_t i = count_.load();
        if (i >= sends_.size()) return inner().send_sysex(r);
        // A panel that looks at the completion without pausing (its looks are not stamped):
        // the back end's own stamp stands in.
        if (i > 0)
            sends_[i - 1].seen = std::max(sends_[i - 1].handed, last_wake_ ? last_wake_ : sends_[i - 1].done.load());
        sends_[i].bytes = r->bytes_to_send;
        sends_[i].line = r->bytes_to_send > 3 && r->data[2] == 0x7F;
        sends_[i].handed = now_ns();
        panel_request_ = r;
        panel_ticket_ = r->ticket();
        shadow_.destination = r->destination;
        shadow_.data = r->data;
        shadow_.bytes_to_send = r->bytes_to_send;
        shadow_.set_complete(false);
        passed_on_.store(false);
        count_.store(i + 1);
        return inner().send_sysex(&shadow_);
    }
    // The back end's notice of a completion: the stamp and the panel's completion come
    // first, then the panel's own notice.
    bool set_send_completed_notice(std::function<void()> notice) override {
        return inner().set_send_completed_notice([this, notice = std::move(notice)] {
            pass_completion_on();
            if (notice) notice();
        });
    }

private:
    // On the back end's notice thread: a time stamp, then the panel's own completion.
    void pass_completion_on() {
        if (!shadow_.complete() || passed_on_.exchange(true)) return;
        const size_t i = count_.load();
        if (i > 0) sends_[i - 1].done.store(now_ns());
        panel_request_->complete_ticket(panel_ticket_);
    }

    std::vector<Send> sends_;
    std::atomic<size_t> count_{0};
    int64_t last_wake_ = 0;
    midi::SysexSendRequest shadow_;
    std::atomic<bool> passed_on_{true};
    midi::SysexSendRequest* panel_request_ = nullptr;
    uint64_t panel_ticket_ = 0;
};

// The update's steps by name, as the benchmark prints where a stall ended.
const char* step_name(int step) {
    static constexpr const char* kNames[] = {"idle", "request sent", "acknowledged", "erasing firmware ID",
                                             "waiting for the restarted unit", "unit without firmware",
                                             "erasing code flash", "writing", "final pause", "checking firmware",
                                             "restart pause"};
    return step >= 0 && step < int(std::size(kNames)) ? kNames[step] : "?";
}

void BM_FirmwareUpdate256KiB(benchmark::State& state) {
    const std::vector<uint8_t> image = zelvar_test::make_full_size_test_image();
    const std::string image_path = "/tmp/zelvar-bench-test-image-" + std::to_string(getpid()) + ".dat";
    const std::string trace_path = "/tmp/zelvar-bench-update-trace-" + std::to_string(getpid()) + ".txt";
    zelvar_test::write_file(image_path, image);
    std::remove(trace_path.c_str());

    // A real-time server, as a desktop runs JACK: without real-time priority a busy machine
    // runs late cycles, on which the writing starts again.
    // ZELVAR_BENCH_JACK_PERIOD sets another period (frames), to see the window over long cycles.
    const char* period = std::getenv("ZELVAR_BENCH_JACK_PERIOD");
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{period ? std::atoi(period) : 64, 48000, true, true});
    const zelvar_test::PrivateJackServer& server = *rig.server;
    rig.trace_path = trace_path;
    if (!rig.start_sim({"--firmware", "0300"})) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    TimedService* service = nullptr;
    rig.panel_firmware_image = QString::fromStdString(image_path);
    rig.start_panel([&service](zelv::Platform& p) {
        auto timed = std::make_unique<TimedService>(std::move(p.midi));
        service = timed.get();
        p.midi = std::move(timed);
        p.sleep_us = [service](unsigned us) { service->pause(us); };
    });
    zelv& panel = *rig.panel;
    panel.unit().firmware_update().set_expected_sha256({});
    panel.unit().firmware_update().set_command_line_sha256(firmware::sha256_hex(image), "--firmware-sha256");

    for (auto _ : state) {
        rig.pick_from_list(0);
        QElapsedTimer guard;
        guard.start();
        while (zelvar_test::main_of(panel).tab_view()->currentIndex() != 3 && guard.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (zelvar_test::main_of(panel).tab_view()->currentIndex() != 3) {
            state.SkipWithError("the unit did not answer");
            return;
        }

        // The click, then the window's own event loop until the log line.
        int64_t writing_start = 0, writing_end = 0, done_at = 0;
        // Where the longest gap ended: the step then and the time since the click.
        double longest_gap_ms = 0, longest_gap_at_s = 0;
        int longest_gap_step = 0;
        int64_t clicked = 0;
        QEventLoop loop;
        using firmware::UpdateStep;
        const auto writing = [&] {
            return panel.unit().firmware_update().step() == UpdateStep::kWriting && writing_start;
        };
        bench::MainThreadWatch* watching = nullptr;
        bench::MainThreadWatch watch(writing, [&] {
            const UpdateStep s = panel.unit().firmware_update().step();
            if (watching->last_gap_ms() > longest_gap_ms) {
                longest_gap_ms = watching->last_gap_ms();
                longest_gap_at_s = double(now_ns() - clicked) / 1e9;
                longest_gap_step = int(s);
            }
            if (s == UpdateStep::kWriting && !writing_start) writing_start = now_ns();
            if (s == UpdateStep::kFinalPause && !writing_end) writing_end = now_ns();
            if (!done_at &&
                zelvar_test::log_of(panel).text_view()->toPlainText().contains(QStringLiteral("updated to firmware 3.01")))
                done_at = now_ns();
            // The watch goes on until the updated unit is picked again (its release, then
            // the pick), or a second has passed.
            if (done_at && (panel.unit().connection() != unit::Unit::Connection::none || now_ns() - done_at > 1000000000))
                loop.quit();
            if (s == UpdateStep::kIdle && !zelvar_test::firmware_of(panel).label("update_text_01")->text().startsWith(QStringLiteral("Firmware update done")) &&
                guard.elapsed() > 1000)
                loop.quit();  // stopped
        });
        watching = &watch;
        watch.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        const size_t first_send = service->count();
        clicked = now_ns();
        guard.restart();
        zelvar_test::firmware_of(panel).button("update_button")->click();
        loop.exec();
        watch.stop();
        if (!done_at) {
            state.SkipWithError(("the update did not finish: " + zelvar_test::firmware_of(panel).label("update_text_01")->text().toStdString()).c_str());
            return;
        }

        // The line frames: every send of the update after the last attempt's header frame
        // (a writing interrupted by the MIDI system starts again with the header), up to
        // the identity request after the final pause (the unit picked again sends more).
        const auto& sends = service->sends();
        size_t last = service->count();
        while (last > first_send && !sends[last - 1].line) --last;
        size_t header = last;
        while (header > first_send && sends[header - 1].bytes != 35) --header;
        header = header > first_send ? header - 1 : first_send;
        const int attempts = 1 + int(zelvar_test::log_of(panel).text_view()->toPlainText().count(
                                     QStringLiteral("Writing interrupted by the MIDI system")));
        const size_t first = header + 1;  // line frames [first, last)
        const size_t frames = last - first;
        // The last frame's wait ended before the final pause's timer: its send is the end.
        double allowed_s = 0, allowed_backend_s = 0, completion_sum_s = 0, completion_max_s = 0;
        for (size_t i = first; i + 1 < last; ++i) {
            const double seen = double(sends[i].seen - sends[i].handed) / 1e9;
            const double c = double(sends[i].done.load() - sends[i].handed) / 1e9;
            completion_sum_s += seen;
            completion_max_s = std::max(completion_max_s, seen);
            allowed_s += std::max(0.001, seen);
            allowed_backend_s += std::max(0.001, c);
        }
        const double written_s = double(sends[last - 1].handed - sends[first].handed) / 1e9;  // frames - 1 intervals
        const double ratio = allowed_s / written_s;  // actual frames/s over allowed frames/s
        const double ratio_backend = allowed_backend_s / written_s;
        const double cycles = written_s / (double(server.period_frames()) / server.sample_rate());
        const double whole_s = double(done_at - clicked) / 1e9;
        const double fixed_s = 0.2 + 57 * 0.1 + 0.1 + 56 * 0.1 + 3.0;

        std::string accepted;
        std::ifstream trace(trace_path);
        for (std::string line; std::getline(trace, line);)
            if (line.find(": accepted") != std::string::npos) accepted = line;
        const bool digest_ok = accepted.find(firmware::sha256_hex(image)) != std::string::npos;

        state.SetIterationTime(whole_s);
        state.counters["frames"] = double(frames);
        state.counters["frames_per_s"] = double(frames - 1) / written_s;
        state.counters["allowed_per_s"] = double(frames - 1) / allowed_s;
        state.counters["rate_ratio"] = ratio;
        state.counters["rate_ratio_backend"] = ratio_backend;
        state.counters["frames_per_cycle"] = double(frames - 1) / cycles;
        state.counters["whole_s"] = whole_s;
        const bench::Stats gaps = watch.all(), gaps_writing = watch.phase();
        state.counters["longest_stall_ms"] = gaps.worst;
        state.counters["longest_stall_writing_ms"] = gaps_writing.worst;
        state.counters["stall_p99_writing_ms"] = gaps_writing.p99;
        state.counters["fixed_waits_s"] = fixed_s;
        std::printf(
            "writing %zu line frames (%zu bytes of image): %.3f s, %.0f frames/s; the link allows %.0f frames/s "
            "(per frame the slower of the 1 ms tick and its completed send: completion mean %.0f us, max %.0f us): "
            "ratio %.3f (aim >= 0.95); with the back end's completion stamps %.3f; %.3f frames per JACK cycle of "
            "%.0f us\n"
            "whole update, click to log line: %.2f s; fixed waits %.1f s + writing %.2f s = %.2f s; "
            "the rest (reconnection, answers, sends) %.2f s\n"
            "a 5 ms window timer fired %zu times while the image was written (%.0f%% of %d due); the gaps "
            "between its firings, click to the unit picked again: longest %.1f ms, p99 %.1f ms; while the image was written: "
            "longest %.1f ms, p99 %.1f ms (aim: p99 <= 16 ms); "
            "the unit's digest %s the image's; writing attempts %d (the figures are the last one's)\n"
            "where the longest gap ended: %.2f s after the click, in step %s\n",
            frames, image.size(), written_s, double(frames - 1) / written_s, double(frames - 1) / allowed_s,
            1e6 * completion_sum_s / double(frames - 1), 1e6 * completion_max_s, ratio, ratio_backend,
            double(frames - 1) / cycles, server.period_us(), whole_s, fixed_s, written_s,
            fixed_s + written_s, whole_s - fixed_s - written_s, watch.phase_firings(),
            100.0 * double(watch.phase_firings()) / std::max(1.0, (double(writing_end - writing_start) / 1e9) / 0.005),
            int((double(writing_end - writing_start) / 1e9) / 0.005), gaps.worst, gaps.p99, gaps_writing.worst,
            gaps_writing.p99, digest_ok ? "equals" : "DIFFERS FROM", attempts, longest_gap_at_s,
            step_name(longest_gap_step));
    }
    std::remove(image_path.c_str());
    std::remove(trace_path.c_str());
}

BENCHMARK(BM_FirmwareUpdate256KiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One busy process per core, for as long as it lives: JACK's cycles then run late now and
// then, and a frame in flight may arrive twice or not at all.
class BusyCores {
public:
    BusyCores() {
        for (long i = 0, n = sysconf(_SC_NPROCESSORS_ONLN); i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;) __asm__ volatile("");
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// Ten updates of a 240-line image into a fresh simulated boot loader each, with every
// core busy. Counted: the writing attempts the panel made, the header frames the unit
// saw, and how each update ended. Aim: no update says "done" for an image the unit did
// not rebuild whole, and at least 9 of 10 end updated.
//
// Arguments: the JACK period in frames; 1 for a synchronous server (a cycle waits for
// every client); 1 for a real-time server (as a desktop's JACK runs; where this user may
// not have real-time priority, jackd runs without it and says so in its log).
void BM_FirmwareUpdateUnderLoad(benchmark::State& state) {
    const int period = int(state.range(0));
    const bool synchronous = state.range(1) != 0;
    const bool realtime = state.range(2) != 0;
    std::vector<size_t> lengths;
    for (int i = 0; i < 239; ++i) lengths.push_back(size_t(20 + (i * 37) % 900));
    const std::vector<uint8_t> image = zelvar_test::make_test_image(lengths);
    const std::string digest = firmware::sha256_hex(image);
    const std::string image_path = "/tmp/zelvar-bench-load-image-" + std::to_string(getpid()) + ".dat";
    const std::string trace_path = "/tmp/zelvar-bench-load-trace-" + std::to_string(getpid()) + ".txt";
    zelvar_test::write_file(image_path, image);
    constexpr int kRuns = 10;
    int updated = 0, stopped = 0, done_but_damaged = 0, attempts = 0, headers = 0;

    for (auto _ : state) {
        zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{period, 48000, synchronous, realtime});
        BusyCores busy;
        rig.trace_path = trace_path;
        rig.panel_firmware_image = QString::fromStdString(image_path);
        for (int run = 0; run < kRuns; ++run) {
            std::remove(trace_path.c_str());
            if (!rig.start_sim({"--firmware", "none", "--opcode", "02"})) {
                state.SkipWithError("the simulator did not come up");
                return;
            }
            rig.start_panel();
            zelv& panel = *rig.panel;
            panel.unit().firmware_update().set_expected_sha256({});
            panel.unit().firmware_update().set_command_line_sha256(digest, "--firmware-sha256");
            rig.pick_from_list(0);
            QElapsedTimer guard;
            guard.start();
            while (zelvar_test::main_of(panel).tab_view()->currentIndex() != 3 && guard.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            zelvar_test::firmware_of(panel).button("update_button")->click();
            guard.restart();
            while (panel.unit().firmware_update().running() && guard.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            rig.sim->terminate();

            const QString log = zelvar_test::log_of(panel).text_view()->toPlainText();
            const bool said_updated = log.contains(QStringLiteral("updated to firmware 3.01"));
            attempts += 1 + int(log.count(QStringLiteral(": starting again, attempt ")));
            std::string last_image;
            std::ifstream trace(trace_path);
            for (std::string line; std::getline(trace, line);) {
                if (line.find("the code flash is erased") != std::string::npos) ++headers;
                if (line.find("image ") != std::string::npos && line.find("sha256 ") != std::string::npos)
                    last_image = line;
            }
            const bool whole = last_image.find(digest) != std::string::npos &&
                               last_image.find(": accepted") != std::string::npos;
            if (said_updated) ++updated;
            else ++stopped;
            if (said_updated && !whole) ++done_but_damaged;
            std::printf("update %d: %s; %s\n", run + 1,
                        said_updated ? "updated" : zelvar_test::firmware_of(panel).label("update_text_01")->text().toStdString().c_str(),
                        whole ? "the unit rebuilt the image whole" : "the unit's last image is NOT the image");
            rig.panel.reset();
            rig.sim.reset();
        }
    }
    state.counters["updated"] = updated;
    state.counters["stopped"] = stopped;
    state.counters["done_but_damaged"] = done_but_damaged;
    state.counters["attempts_per_update"] = double(attempts) / kRuns;
    state.counters["headers_per_update"] = double(headers) / kRuns;
    std::printf("%d updates with every core busy (JACK period %d, %s, %s): %d updated, %d stopped; %d said done "
                "with a damaged image (aim 0); %.2f writing attempts and %.2f header frames per update\n",
                kRuns, period, synchronous ? "synchronous" : "asynchronous", realtime ? "real-time" : "not real-time",
                updated, stopped, done_but_damaged, double(attempts) / kRuns, double(headers) / kRuns);
    std::remove(image_path.c_str());
    std::remove(trace_path.c_str());
}

BENCHMARK(BM_FirmwareUpdateUnderLoad)
    ->Args({64, 1, 0})   // the tests' server
    ->Args({64, 0, 1})   // a desktop's jackd
    ->Args({256, 0, 0})  // a longer period without real-time priority
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

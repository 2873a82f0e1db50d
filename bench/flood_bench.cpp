// The panel under a flood from the unit, over a private JACK server (dummy driver, 64
// frames at 48 kHz), with a plain libjack device as the unit and the real panel
// (offscreen).
//
// BM_Flood/RATE/SYNC: the unit sends well-formed sync-state reports at RATE a second for
// 3 s, over jackd's default asynchronous cycle (SYNC 0, as users run it) or a synchronous
// one (SYNC 1, -S). Every 200 ms it also reports a change on its front panel (sync-state
// 7) and answers the panel's status request with a report of another profile; and every
// 200 ms the user "clicks" (a queued event on the main thread whose action sends the
// status request). Printed: messages sent, shown and counted as lost, the rest
// (unaccounted: lost where the panel cannot see it, inside an asynchronous JACK cycle that
// ran late; a negative rest means front-panel messages were among those counted lost),
// the time from the front-panel change to the window showing it, and from the click to
// its message reaching the unit. The aim: nothing unaccounted on a synchronous server,
// and both times under 100 ms at every rate.
//
// BM_Soak: FLOOD_S seconds of the flood at 10,000 a second, then MTC_S seconds of time
// code (quarter frames at 25 frames a second) with a front-panel change every second;
// memory (resident set) and CPU time of the process (the panel, the simulated device's
// thread and the harness, which looks at the window every 0.5 ms) at the start and the end
// of each phase, and the messages lost.
// ZELVAR_SOAK_FLOOD_SECONDS and ZELVAR_SOAK_MTC_SECONDS set the phases (default 10 s and
// 20 s; the full soak is 600 and 3600).

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/panel_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

const Bytes kAudioLocked = {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x05, 0xF7};
const Bytes kSettingsChanged = {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x07, 0xF7};
const Bytes kStatusRequest = {0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7};

// A full status report for user profile p + 1.
Bytes status_report(int p) {
    return {0xF0, 0x2C, 0x5A, 0x56, 0x41, uint8_t(p & 3), 1, 2, 1, 3, 2, 2, 1, 1, 1, 2, 1,
            1,    3,    1,    1,    1,    1,           1, 1, 1, 0, 0xF7};
}

// One turn of the main thread: what is pending, then a pause of 0.5 ms (so that the
// harness, which looks at the window between turns, does not spin a core itself).
void step() {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The panel, the unit and what the log shows, counted as lines arrive (the log keeps only
// its newest lines).
struct Rig {
    zelvar_test::PanelRig rig;
    zelvar_test::JackMidiPeer unit{rig.server->name()};
    std::unique_ptr<zelv>& panel = rig.panel;
    uint64_t shown = 0, lost = 0;

    explicit Rig(bool synchronous) : rig(zelvar_test::JackServerOptions{.synchronous = synchronous}) {
        rig.start_panel();
        QObject::connect(zelvar_test::log_of(*panel).text_view()->document(), &QTextDocument::contentsChange,
                         [this](int, int, int added) {
                             if (added <= 0) return;
                             // The line just written: time stamp, three blanks, message.
                             const QTextBlock last = zelvar_test::log_of(*panel).text_view()->document()->lastBlock().previous();
                             const QString line = last.text().mid(22);
                             if (line == QLatin1String("locked to external audio reference"))
                                 ++shown;
                             else if (line.endsWith(QLatin1String(" from the unit lost: the panel could not keep up")))
                                 lost += line.section(QLatin1Char(' '), 0, 0).toULongLong();
                         });
        rig.pick_from_list(0);
        pump(100);
    }
    ~Rig() { panel.reset(); }

    void pump(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) step();
    }
    int profile_shown() const {
        for (int i = 0; i < 4; ++i)
            if (zelvar_test::video_of(*panel).user_profiles()[size_t(i)]->isChecked()) return i;
        return -1;
    }
};

// The unit's side: its thread sends the flood and answers status requests.
class Unit {
public:
    Unit(Rig& rig, double rate) : rig_(rig), rate_(rate) {}
    ~Unit() { stop(); }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // From the main thread: a front-panel change, answered with a report of profile p.
    void change_front_panel(int p) {
        answer_profile_ = p;
        change_pending_ = true;
    }
    // The time the next status request arrives, or nothing yet.
    bool take_request_time(Clock::time_point& t) {
        if (!request_seen_) return false;
        t = request_time_;
        request_seen_ = false;
        return true;
    }
    // A quarter frame stream at 25 frames a second instead of a flood.
    bool mtc = false;
    uint64_t sent = 0;

private:
    void run() {
        auto next = Clock::now();
        double due = 0;
        size_t seen = 0;
        uint8_t piece = 0;
        while (!stop_) {
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
            if (mtc) {
                due += 100.0 / 1000.0;  // 100 quarter frames a second
                while (due >= 1.0 && rig_.unit.send({0xF1, uint8_t((piece << 4) | (piece & 0x0F))})) {
                    piece = uint8_t((piece + 1) & 7);
                    due -= 1.0;
                }
            } else {
                due += rate_ / 1000.0;
                while (due >= 1.0 && rig_.unit.send(kAudioLocked)) {
                    ++sent;
                    due -= 1.0;
                }
            }
            if (change_pending_.exchange(false)) rig_.unit.send(kSettingsChanged);
            const auto got = rig_.unit.received(0, 0);
            for (; seen < got.size(); ++seen) {
                if (got[seen] != kStatusRequest) continue;
                request_time_ = Clock::now();
                request_seen_ = true;
                rig_.unit.send(status_report(answer_profile_));
            }
        }
    }

    Rig& rig_;
    double rate_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> change_pending_{false};
    std::atomic<int> answer_profile_{0};
    std::atomic<bool> request_seen_{false};
    Clock::time_point request_time_;
};

struct Latencies {
    std::vector<double> change_ms, click_ms;
    int changes = 0, clicks = 0;
};

// Runs `seconds` of the unit's traffic: every 200 ms (or every period_ms) a front-panel
// change, and (with clicks) a click 100 ms after it.
void drive(Rig& rig, Unit& unit, double seconds, int period_ms, bool clicks, Latencies& l) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int profile = rig.profile_shown();
    while (Clock::now() < end) {
        // A front-panel change: shown when the window shows the new profile.
        profile = (profile + 1) & 3;
        ++l.changes;
        const auto t0 = Clock::now();
        Clock::time_point ignored;
        unit.take_request_time(ignored);
        unit.change_front_panel(profile);
        while (rig.profile_shown() != profile && ms_since(t0) < period_ms / 2.0)
            step();
        if (rig.profile_shown() == profile) l.change_ms.push_back(ms_since(t0));
        while (ms_since(t0) < period_ms / 2.0) step();
        if (!clicks) {
            while (ms_since(t0) < period_ms) step();
            continue;
        }
        // A click, queued behind whatever waits on the main thread; answered when its
        // message reaches the unit.
        ++l.clicks;
        unit.take_request_time(ignored);
        const auto t1 = Clock::now();
        zelv* panel = rig.panel.get();
        QMetaObject::invokeMethod(panel, [panel] { panel->unit().tab_shown(unit::Tab::video); }, Qt::QueuedConnection);
        Clock::time_point answered;
        while (ms_since(t1) < period_ms / 2.0) {
            step();
            if (unit.take_request_time(answered)) {
                l.click_ms.push_back(std::chrono::duration<double, std::milli>(answered - t1).count());
                break;
            }
        }
        while (ms_since(t1) < period_ms / 2.0) step();
    }
}

void BM_Flood(benchmark::State& state) {
    const double rate = double(state.range(0));
    const bool synchronous = state.range(1) != 0;
    std::unique_ptr<Rig> rig;
    try {
        rig = std::make_unique<Rig>(synchronous);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // A first report, so that the panel knows the current profile (and a click asks for
    // the status).
    rig->unit.send(status_report(0));
    rig->pump(100);

    Latencies l;
    for (auto _ : state) {
        Unit unit(*rig, rate);
        unit.start();
        drive(*rig, unit, 3.0, 200, true, l);
        unit.stop();
        rig->pump(1500);  // the last count of lost messages comes within a second
        const uint64_t sent = unit.sent;
        state.counters["sent"] = double(sent);
        state.counters["shown"] = double(rig->shown);
        state.counters["lost_counted"] = double(rig->lost);
        state.counters["unaccounted"] = double(sent) - double(rig->shown) - double(rig->lost);
        state.counters["change_median_ms"] = percentile(l.change_ms, 0.5);
        state.counters["change_max_ms"] = percentile(l.change_ms, 1.0);
        state.counters["click_median_ms"] = percentile(l.click_ms, 0.5);
        state.counters["click_max_ms"] = percentile(l.click_ms, 1.0);
        std::printf(
            "flood %5.0f/s, %s server: sent %llu, shown %llu (%.1f %%), counted lost %llu, unaccounted %lld; "
            "front-panel change shown: median %.1f ms, max %.1f ms (%zu of %d within 100 ms); "
            "click answered: median %.1f ms, max %.1f ms (%zu of %d within 100 ms)\n",
            rate, synchronous ? "synchronous" : "asynchronous", (unsigned long long)sent, (unsigned long long)rig->shown,
            sent ? 100.0 * double(rig->shown) / double(sent) : 0.0, (unsigned long long)rig->lost,
            (long long)sent - (long long)rig->shown - (long long)rig->lost, percentile(l.change_ms, 0.5),
            percentile(l.change_ms, 1.0), l.change_ms.size(), l.changes, percentile(l.click_ms, 0.5),
            percentile(l.click_ms, 1.0), l.click_ms.size(), l.clicks);
    }
}
BENCHMARK(BM_Flood)
    ->ArgsProduct({{500, 2000, 8000, 10000, 20000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

double env_seconds(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

void BM_Soak(benchmark::State& state) {
    const double flood_s = env_seconds("ZELVAR_SOAK_FLOOD_SECONDS", 10);
    const double mtc_s = env_seconds("ZELVAR_SOAK_MTC_SECONDS", 20);
    std::unique_ptr<Rig> rig;
    try {
        rig = std::make_unique<Rig>(false);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    rig->unit.send(status_report(0));
    rig->pump(100);
    for (auto _ : state) {
        const long rss0 = resident_kib();
        const double cpu0 = cpu_seconds();
        const auto t0 = Clock::now();
        Latencies flood;
        uint64_t flood_sent = 0;
        {
            Unit unit(*rig, 10000);
            unit.start();
            drive(*rig, unit, flood_s, 1000, false, flood);
            unit.stop();
            flood_sent = unit.sent;
        }
        rig->pump(1500);
        const long rss1 = resident_kib();
        const double cpu1 = cpu_seconds();
        const double wall1 = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t shown1 = rig->shown, lost1 = rig->lost;

        Latencies mtc;
        {
            Unit unit(*rig, 0);
            unit.mtc = true;
            unit.start();
            drive(*rig, unit, mtc_s, 1000, false, mtc);
            unit.stop();
        }
        rig->pump(1500);
        const long rss2 = resident_kib();
        const double cpu2 = cpu_seconds();
        const double wall2 = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["rss_start_kib"] = double(rss0);
        state.counters["rss_after_flood_kib"] = double(rss1);
        state.counters["rss_end_kib"] = double(rss2);
        state.counters["lost_counted"] = double(rig->lost);
        std::printf(
            "soak: flood %.0f s at 10000/s: sent %llu, shown %llu, counted lost %llu, unaccounted %lld; "
            "resident %ld -> %ld KiB, CPU %.1f %% of one core; front-panel changes shown %zu of %d, max %.1f ms\n",
            flood_s, (unsigned long long)flood_sent, (unsigned long long)shown1, (unsigned long long)lost1,
            (long long)flood_sent - (long long)shown1 - (long long)lost1, rss0, rss1,
            100.0 * (cpu1 - cpu0) / wall1, flood.change_ms.size(), flood.changes, percentile(flood.change_ms, 1.0));
        std::printf(
            "soak: time code %.0f s with a front-panel change every second: resident %ld -> %ld KiB, "
            "CPU %.1f %% of one core; changes shown %zu of %d, median %.1f ms, max %.1f ms; lost since the flood %llu\n",
            mtc_s, rss1, rss2, 100.0 * (cpu2 - cpu1) / (wall2 - wall1), mtc.change_ms.size(), mtc.changes,
            percentile(mtc.change_ms, 0.5), percentile(mtc.change_ms, 1.0), (unsigned long long)(rig->lost - lost1));
    }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

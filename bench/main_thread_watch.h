// How long the main thread stands still: a 5 ms timer of its own (a precise one) and the
// gaps between its firings. A gap well over 5 ms is a stall: the event loop did not turn,
// the window could not repaint. The gaps are kept for the whole watch and, apart, for the
// firings that `counted` says belong to the phase of interest (the firmware image being
// written, say).
#pragma once

#include <QTimer>

#include <time.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "bench/stats.h"

namespace bench {

class MainThreadWatch {
public:
    static constexpr int kPeriodMs = 5;

    // `each` runs at every firing, after its gap is taken (a benchmark's own checks);
    // `counted` says whether the gap that ends at this firing falls in the phase.
    MainThreadWatch(std::function<bool()> counted, std::function<void()> each = {})
        : counted_(std::move(counted)), each_(std::move(each)) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired(); });
    }
    void start() {
        last_ns_ = 0;
        timer_.start(kPeriodMs);
    }
    void stop() { timer_.stop(); }

    // The gaps in milliseconds: median, p99, longest.
    Stats all() const { return stats(all_ms_); }
    Stats phase() const { return stats(phase_ms_); }
    // Firings in the phase.
    size_t phase_firings() const { return phase_ms_.size(); }
    // The gap that ended at this firing (for `each`); 0 at the first.
    double last_gap_ms() const { return all_ms_.empty() ? 0 : all_ms_.back(); }

private:
    static int64_t now_ns() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    void fired() {
        const int64_t now = now_ns();
        if (last_ns_) {
            const double gap_ms = double(now - last_ns_) / 1e6;
            all_ms_.push_back(gap_ms);
            if (counted_ && counted_()) phase_ms_.push_back(gap_ms);
        }
        last_ns_ = now;
        if (each_) each_();
    }

    std::function<bool()> counted_;
    std::function<void()> each_;
    QTimer timer_;
    int64_t last_ns_ = 0;
    std::vector<double> all_ms_, phase_ms_;
};

}  // namespace bench

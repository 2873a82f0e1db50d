// The hand-off of complete MTC sequences from the MIDI input thread to the main thread.
//
// The input thread puts a copy of each sequence into a small bounded queue under a mutex
// and wakes the main thread through an eventfd watched by a socket notifier; it neither
// waits for the window nor allocates. When the main thread falls behind, the newest
// sequence replaces the last one waiting (and keeps that one's measurement, if it has
// none of its own), so the window always catches up to the latest time.
#pragma once

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>

#include "timecode/timecode_math.h"

namespace timecode {

struct Sequence {
    uint8_t time[4] = {};  // hours, minutes, seconds, frames
    const char* label = nullptr;
    bool has_status = false;
    Measurement status;
    // With a status: the system time taken at its piece 0 and the MTC time it measured.
    TimeOfDay sampled_at;
    uint8_t measured_time[4] = {};
};

class MtcHandOff {
public:
    static constexpr int kDepth = 8;

    MtcHandOff() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~MtcHandOff() {
        notifier_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    MtcHandOff(const MtcHandOff&) = delete;
    MtcHandOff& operator=(const MtcHandOff&) = delete;

    // Main thread, once: what runs there when sequences wait.
    void on_main_thread(std::function<void()> refresh) {
        if (fd_ < 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, refresh = std::move(refresh)] {
            uint64_t n;
            [[maybe_unused]] ssize_t got = ::read(fd_, &n, sizeof n);
            refresh();
        });
    }

    // MIDI input thread.
    void put(Sequence s) {
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (count_ < kDepth) {
                waiting_[count_++] = s;
            } else {
                Sequence& last = waiting_[kDepth - 1];
                if (!s.has_status && last.has_status) {
                    s.has_status = true;
                    s.status = last.status;
                    s.sampled_at = last.sampled_at;
                    std::copy(std::begin(last.measured_time), std::end(last.measured_time), s.measured_time);
                }
                last = s;
            }
            wake = !woken_;
            woken_ = true;
        }
        if (wake && fd_ >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t put = ::write(fd_, &one, sizeof one);
        }
    }

    // Main thread: the sequences waiting, oldest first; their number.
    int take(Sequence (&out)[kDepth]) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int n = count_;
        for (int i = 0; i < n; ++i) out[i] = waiting_[i];
        count_ = 0;
        woken_ = false;
        return n;
    }

private:
    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex mutex_;
    Sequence waiting_[kDepth];
    int count_ = 0;
    bool woken_ = false;
};

}  // namespace timecode

// Whether a fault of the MIDI system can have touched a message on its way to the device:
// the rule by which the JACK back end counts delivery faults, as pure bookkeeping on cycle
// numbers and microseconds of a monotonic clock, which the caller reads.
//
// A message is in flight from the moment it is queued for sending until the end of the
// cycle after the one it is written in (what a cycle writes reaches the device in the next
// one). A fault counts only when it can have fallen into such a window:
//
// - A fault seen on the process thread (a cycle that does not start where the last one
//   ended) lies between the start of the previous cycle and the start of this one. It
//   counts when a message is queued and not yet written, or when a message is in flight in
//   the previous cycle or in this one, or, as a driver may show its lost frames a cycle
//   late, in the cycle before: kCycleMargin.
// - A fault told on another thread (JACK's notification thread: an xrun, a new graph
//   order, a disconnection, the server's shutdown) happened at some time before it is told.
//   It counts when a message is queued and not yet written, when the cycle after the last
//   write has not ended yet, and when the last cycle with a message in flight ended no more
//   than the notice margin before the fault is told: a fault told later than that after it
//   happened is the one case it misses, so the margin is the longest delay to allow for.
//   A fault before a message was queued cannot have touched it: a fault is told after it
//   happened, and a fault that lasts (a lost connection) is seen by the next send, which
//   connects the port again.
//
// Threads: queued() on the sending thread (one at a time); cycle_started(), written(),
// cycle_ended() and cycle_fault_touches() on the process thread; notice_touches() on any
// thread. Lock-free atomics only: real-time safe. The loads and stores are sequentially
// consistent, and each reader takes them in the order that can only make it count more:
// the messages taken, then those queued, then the last busy cycle, the cycle number and
// the end of the last busy cycle; a write stores the busy cycle before it counts the
// message taken, and a cycle is stamped at its end before the next one is numbered.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace midi {

class InFlightWindow {
public:
    // A fault on the process thread counts for a message in flight up to so many cycles
    // before the previous one.
    static constexpr uint64_t kCycleMargin = 1;

    explicit InFlightWindow(int64_t notice_margin_us) : notice_margin_us_(notice_margin_us) {}

    int64_t notice_margin_us() const { return notice_margin_us_; }

    // Sender: a message is about to go into the queue (call it before the message is put
    // there, once the queue is known to take it).
    void queued() { queued_.fetch_add(1); }

    // Process thread: a new cycle starts.
    void cycle_started() { cycle_.fetch_add(1); }
    // Process thread: a queued message was written into this cycle (or dropped: it goes
    // nowhere, and its sender never sees it complete).
    void written() {
        last_busy_cycle_.store(cycle_.load() + 1);
        taken_.fetch_add(1);
    }
    // Process thread: the cycle ends, at now_us. A cycle with a message in flight is
    // stamped, for the faults told later.
    void cycle_ended(int64_t now_us) {
        if (pending() || cycle_.load() <= last_busy_cycle_.load()) busy_until_us_.store(now_us);
    }
    // Process thread, after cycle_started(): this cycle does not start where the previous
    // one ended. True: the fault may have touched a message; count it.
    bool cycle_fault_touches() const {
        if (pending()) return true;
        return cycle_.load() <= last_busy_cycle_.load() + 1 + kCycleMargin;
    }

    // Any thread: a fault is told now (now_us on the clock of cycle_ended). True: count it.
    bool notice_touches(int64_t now_us) const {
        if (pending()) return true;
        const uint64_t busy = last_busy_cycle_.load();
        // The cycle after the last write has started at most: it may not have ended.
        if (cycle_.load() <= busy) return true;
        const int64_t until = busy_until_us_.load();
        return until != kNever && now_us - until <= notice_margin_us_;
    }

    // A message is queued and not yet written. The messages taken are read first: every
    // one of them was queued before, so a message queued before this call and not taken
    // when it starts always shows (one queued between the two loads reads as queued too).
    bool pending() const {
        const uint64_t taken = taken_.load();
        return queued_.load() != taken;
    }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();

    const int64_t notice_margin_us_;
    std::atomic<uint64_t> queued_{0};  // messages handed to the queue
    std::atomic<uint64_t> taken_{0};   // messages written or dropped by the cycles
    // The number of the cycle that runs (or ran last). It starts beyond the reach of the
    // last busy cycle's initial 0 (none yet), margin and all, so that no fault counts
    // before a message has been queued.
    std::atomic<uint64_t> cycle_{2 + kCycleMargin};
    // The last cycle in which the last message written is in flight: the one after its write.
    std::atomic<uint64_t> last_busy_cycle_{0};
    // When the last cycle with a message in flight ended.
    std::atomic<int64_t> busy_until_us_{kNever};
};

}  // namespace midi

// Which faults of the MIDI system can have touched a message on its way: the cycles and
// the clock are the test's own (64 frames at 48 kHz, 1333 µs a cycle).
#include <gtest/gtest.h>

#include "link/in_flight_window.h"
#include "link/jack/jack_midi.h"

namespace {

constexpr int64_t kCycleUs = 1333;
constexpr int64_t kMarginUs = 500000;

// The process thread's side, one cycle at a time, on a clock the test moves.
struct Cycles {
    midi::InFlightWindow window{kMarginUs};
    int64_t now_us = 1000000;

    // One whole cycle; `writes` of the queued messages go into it. `gap`: it does not
    // start where the last one ended; returns whether that fault counted.
    bool run(int writes = 0, bool gap = false) {
        window.cycle_started();
        const bool counted = gap && window.cycle_fault_touches();
        for (int i = 0; i < writes; ++i) window.written();
        now_us += kCycleUs;
        window.cycle_ended(now_us);
        return counted;
    }
    void idle(int cycles) {
        for (int i = 0; i < cycles; ++i) run();
    }
    bool told_at(int64_t us) const { return window.notice_touches(us); }
};

}  // namespace

TEST(InFlightWindow, TheJackBackEndJudgesNoticesByHalfASecond) {
    EXPECT_EQ(midi::kJackFaultNoticeMarginUs, kMarginUs);
    EXPECT_EQ(midi::InFlightWindow(kMarginUs).notice_margin_us(), kMarginUs);
}

TEST(InFlightWindow, NothingEverSentCountsNoFault) {
    Cycles c;
    EXPECT_FALSE(c.told_at(c.now_us));  // before any cycle
    EXPECT_FALSE(c.run(0, true));
    c.idle(10);
    EXPECT_FALSE(c.run(0, true));
    EXPECT_FALSE(c.told_at(c.now_us));
    EXPECT_FALSE(c.window.pending());
}

// Queued and not written (the cycles stopped, the queue waits behind a full buffer, or a
// scheduled message waits for its instant): every fault counts, however late it is told.
TEST(InFlightWindow, AMessageStillQueuedCountsEveryFault) {
    Cycles c;
    c.idle(3);
    c.window.queued();
    EXPECT_TRUE(c.window.pending());
    EXPECT_TRUE(c.told_at(c.now_us));
    EXPECT_TRUE(c.told_at(c.now_us + 60 * 1000000));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.run(0, true)) << i;
    // A second one behind it: both must be written before the queue is empty.
    c.window.queued();
    c.run(1);
    EXPECT_TRUE(c.window.pending());
    EXPECT_TRUE(c.told_at(c.now_us + 60 * 1000000));
    c.run(1);
    EXPECT_FALSE(c.window.pending());
}

// A cycle that does not start where the last one ended: the fault lies between the start of
// the cycle before and this one's. Counted while the message is in flight in either (the
// write cycle and the next), and one cycle more.
TEST(InFlightWindow, AGapInTheCyclesCountsWhileTheMessageIsInFlightAndOneCycleMore) {
    struct Row {
        int cycles_after_write;  // the cycle with the gap, counted from the write cycle
        bool counted;
    } rows[] = {
        {0, true},  // the write cycle itself: the message was queued when it started
        {1, true},  // the cycle after the write: the message reaches the device in it
        {2, true},  // the gap right after the delivery cycle, which may have run long
        {3, true},  // the margin: a driver may show its lost frames a cycle late
        {4, false},
        {20, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cycles_after_write);
        Cycles c;
        c.idle(2);
        c.window.queued();
        if (r.cycles_after_write == 0) {
            EXPECT_EQ(c.run(1, true), r.counted);
            continue;
        }
        c.run(1);
        c.idle(r.cycles_after_write - 1);
        EXPECT_EQ(c.run(0, true), r.counted);
    }
}

// Told on the notification thread, a fault has happened some time before. Counted while the
// cycle after the write has not ended, however long that takes (a stalled cycle is the
// fault itself), and up to the margin after the last cycle with the message in flight.
TEST(InFlightWindow, ANoticeCountsUntilTheMarginAfterTheDeliveryCycle) {
    Cycles c;
    c.idle(2);
    c.window.queued();
    c.run(1);  // the write cycle
    EXPECT_TRUE(c.told_at(c.now_us));
    // The delivery cycle starts and stalls: still in flight, seconds on.
    c.window.cycle_started();
    EXPECT_TRUE(c.told_at(c.now_us + 5 * 1000000));
    c.now_us += kCycleUs;
    c.window.cycle_ended(c.now_us);
    const int64_t closed_at = c.now_us;
    EXPECT_TRUE(c.told_at(closed_at));  // the next cycle has not started: may still be on its way
    c.idle(1);
    EXPECT_TRUE(c.told_at(closed_at + kMarginUs));
    EXPECT_FALSE(c.told_at(closed_at + kMarginUs + 1));
    // Idle cycles do not move the window's end.
    c.idle(400);
    EXPECT_FALSE(c.told_at(c.now_us));
    EXPECT_FALSE(c.run(0, true));
}

// The window opens again with the next message, and lasts from the last one of a stream.
TEST(InFlightWindow, EachMessageOpensTheWindowAgain) {
    Cycles c;
    c.window.queued();
    c.run(1);
    c.idle(1000);
    EXPECT_FALSE(c.told_at(c.now_us));
    for (int i = 0; i < 3; ++i) {
        c.window.queued();
        EXPECT_TRUE(c.told_at(c.now_us)) << i;
        c.run(1);
        c.idle(1);  // one message every other cycle
    }
    const int64_t last_closed = c.now_us;  // the last message's delivery cycle has ended
    EXPECT_TRUE(c.run(0, true));
    c.idle(1);
    EXPECT_FALSE(c.run(0, true));
    EXPECT_TRUE(c.told_at(last_closed + kMarginUs));
    EXPECT_FALSE(c.told_at(last_closed + kMarginUs + 1));
}

// A message dropped by the cycles (meant for an earlier connection) leaves the queue as a
// written one does: the window closes after it as after any other.
TEST(InFlightWindow, ADroppedMessageLeavesTheQueue) {
    Cycles c;
    c.window.queued();
    c.window.queued();
    c.run(2);  // one written, one dropped
    EXPECT_FALSE(c.window.pending());
    c.idle(3);
    EXPECT_FALSE(c.run(0, true));
}

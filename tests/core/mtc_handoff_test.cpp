// The MIDI input thread and the main thread on the unit alone: a pick re-aims the send
// request while the input thread sends on it, and only the newest time code sequence
// waits for a main thread that falls behind. `make tsan` runs these under ThreadSanitizer
// (the hand-off to the window at 30 frames a second: tests/window/mtc_handoff_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/fake_midi.h"
#include "timecode/latest_sequence.h"
#include "unit/unit.h"

// A pick re-aims the one send request while the MIDI input thread may be sending on it:
// the request is filled under the send lock, and every message reaches a destination
// the request was aimed at in full.
TEST(SendRequestAim, APickWhileTheInputThreadSendsAimsTheRequestWhole) {
    auto owned = std::make_unique<FakeMidi>();
    FakeMidi* fake = owned.get();
    fake->add_devices({"zelvar HD", "second"});
    unit::Platform platform;
    platform.midi = std::move(owned);
    unit::Unit u(std::move(platform));
    u.start();
    (void)u.open_device_list();

    std::atomic<bool> stop{false};
    const Bytes source_request = hex("F0 7F 7F 06 42 02 46 01 F7");
    std::thread input([&] {
        while (!stop) u.link().send(source_request);
    });
    for (int i = 0; i < 200; ++i) {
        (void)u.pick(i % 2);
    }
    stop = true;
    input.join();
    std::lock_guard<std::mutex> lock(fake->sent_mutex_);
    for (midi::EndpointRef to : fake->sent_to) EXPECT_TRUE(to == 1000 || to == 1001) << to;
}

// When the window falls behind, only the newest sequence waits: each one put replaces
// the one waiting, a measurement waiting is not lost to a sequence without one, and one
// wake-up is asked for per sequence taken.
TEST(LatestSequence, OnlyTheNewestTimeWaitsAndKeepsTheMeasurementWaiting) {
    timecode::LatestSequence latest;
    constexpr int kPut = 10;
    for (int n = 0; n < kPut; ++n) {
        timecode::Sequence s;
        s.time[3] = uint8_t(n);
        if (n == kPut - 2) {
            s.has_status = true;
            s.status = {timecode::Measurement::kBehind, 0, 12};
            s.measured_time[3] = uint8_t(n);
        }
        // The first wakes the main thread; the others only replace it.
        EXPECT_EQ(latest.put(s), n == 0) << n;
    }
    std::optional<timecode::Sequence> waiting = latest.take();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->time[3], kPut - 1);
    ASSERT_TRUE(waiting->has_status);
    EXPECT_EQ(waiting->status.milli, 12);
    EXPECT_EQ(waiting->measured_time[3], kPut - 2);
    EXPECT_FALSE(latest.take());

    // Taken: the next one wakes the main thread again, and a newer measurement replaces
    // an older one.
    timecode::Sequence s;
    s.has_status = true;
    s.status = {timecode::Measurement::kBehind, 0, 30};
    EXPECT_TRUE(latest.put(s));
    s.status.milli = 40;
    EXPECT_FALSE(latest.put(s));
    waiting = latest.take();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->status.milli, 40);
}

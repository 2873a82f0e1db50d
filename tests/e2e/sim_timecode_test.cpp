// zelvar-sim's MTC as a device on the JACK graph receives it: every quarter frame in
// order, each at its own frame offset within the cycle.
#include <gtest/gtest.h>

#include <jack/jack.h>

#include <chrono>
#include <set>

#include "tests/e2e/test_processes.h"

TEST(SimTimecodeOverJack, QuarterFramesComeInOrderEachAtItsOwnTimeInTheCycle) {
    // Cycles of 1024 frames (21.3 ms) hold two or three quarter frames at 30 fps, which
    // fall 400 frames (1/120 s) apart.
    zelvar_test::PrivateJackServer server(1024, 48000);
    zelvar_test::ChildOptions o;
    o.pipe_stdin = true;
    o.pipe_stdout = true;
    zelvar_test::ChildProcess sim(
        {ZELVAR_SIM_PATH, "--backend", "jack", "--server", server.name(), "--tc-run", "--tc-rate", "30"}, o);
    ASSERT_TRUE(sim.wait_for_line("ready", 20000));
    zelvar_test::JackMidiPeer listener(server.name(), "listener");
    ASSERT_EQ(jack_connect(listener.client(), "zelvar HD:midi_out", listener.input_port().c_str()), 0);

    // Two quarter frames in the same cycle fall a quarter frame's time apart, unless the
    // first is an overdue one: a cycle that runs late (a loaded machine) puts those at
    // its start. Received until there are enough such pairs to judge by.
    const std::vector<uint32_t>& offsets = listener.offsets();
    const std::vector<uint64_t>& cycles = listener.cycles();
    const std::vector<int64_t>& spans = listener.cycle_spans_us();
    auto in_cycle_pair = [&](size_t i) { return i > 0 && cycles[i] == cycles[i - 1] && offsets[i - 1] > 0; };
    std::vector<std::vector<uint8_t>> events;
    size_t pairs = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((events.size() < 120 || pairs < 30) && std::chrono::steady_clock::now() < deadline) {
        events = listener.received(events.size() + 1, 100);
        pairs = 0;
        for (size_t i = 0; i < events.size(); ++i) pairs += in_cycle_pair(i);
    }
    ASSERT_GE(events.size(), 120u);
    ASSERT_GE(pairs, 30u);
    std::set<uint32_t> distinct;
    int piece = events[0].size() == 2 ? events[0][1] >> 4 : -1;
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].size(), 2u) << i;
        EXPECT_EQ(events[i][0], 0xF1) << i;
        EXPECT_EQ(events[i][1] >> 4, (piece + int(i)) % 8) << i;  // no piece lost or repeated
        distinct.insert(offsets[i]);
        if (i > 0 && cycles[i] == cycles[i - 1]) {
            EXPECT_GE(offsets[i], offsets[i - 1]) << i;
        }
        if (in_cycle_pair(i)) {
            // A quarter frame's time (1/120 s at 30 fps) in the frames of the cycle both
            // fell in, by JACK's estimate of its frames against its clock, as the simulator
            // placed them: on a loaded machine that estimate runs well off 48 kHz. Each
            // offset is rounded to its frame, and the clock offset read in each cycle may
            // differ by a frame or so between the simulator's read and this one.
            ASSERT_GT(spans[i], 0) << i;
            const double expected = 1e6 / 120.0 * 1024.0 / double(spans[i]);
            EXPECT_NEAR(double(offsets[i] - offsets[i - 1]), expected, 3.0 + expected * 0.02)
                << i << " (cycle of " << spans[i] << " us)";
        }
    }
    EXPECT_GT(distinct.size(), 20u);  // not bunched at the cycle's start
}

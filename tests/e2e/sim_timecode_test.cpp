// zelvar-sim's MTC as a device on the JACK graph receives it: every quarter frame in
// order, each at its own frame offset within the cycle.
#include <gtest/gtest.h>

#include <jack/jack.h>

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
    ASSERT_TRUE(sim.wait_for_line("ready", 10000));
    zelvar_test::JackMidiPeer listener(server.name(), "listener");
    ASSERT_EQ(jack_connect(listener.client(), "zelvar HD:midi_out", listener.input_port().c_str()), 0);

    const auto events = listener.received(120, 5000);
    ASSERT_GE(events.size(), 120u);
    const std::vector<uint32_t>& offsets = listener.offsets();
    std::set<uint32_t> distinct;
    int piece = events[0].size() == 2 ? events[0][1] >> 4 : -1;
    int steps = 0, spaced = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].size(), 2u) << i;
        EXPECT_EQ(events[i][0], 0xF1) << i;
        EXPECT_EQ(events[i][1] >> 4, (piece + int(i)) % 8) << i;  // no piece lost or repeated
        distinct.insert(offsets[i]);
        if (i > 0 && offsets[i] > offsets[i - 1]) {
            // Two in the same cycle: a quarter frame's time apart (but for a cycle that
            // ran late on a loaded machine, whose overdue first one goes at its start).
            ++steps;
            if (offsets[i] - offsets[i - 1] >= 398 && offsets[i] - offsets[i - 1] <= 402) ++spaced;
        }
    }
    EXPECT_GT(distinct.size(), 20u);  // not bunched at the cycle's start
    EXPECT_GT(steps, 30);
    EXPECT_GE(spaced * 10, steps * 8) << spaced << " of " << steps;
}

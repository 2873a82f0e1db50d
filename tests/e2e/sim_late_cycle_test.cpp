// zelvar-sim's late cycle over a private JACK server: while an image is written, the
// unit's process callback overruns its period once, the server reports the xrun to the
// other clients, and the line frames of that cycle never reach the unit. A writer that
// starts again from the header frame (as the panel does after an xrun) gets the image in
// whole the second time.
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "firmware/sha256.h"
#include "tests/e2e/test_processes.h"
#include "tests/firmware_test_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

using zelvar_test::frames_of;

std::vector<std::string> notes_in(const std::string& path) {
    std::vector<std::string> notes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t mark = line.find(" # ");
        if (mark != std::string::npos) notes.push_back(line.substr(mark + 3));
    }
    return notes;
}

}  // namespace

TEST(SimLateCycleOverJack, TheFirstImageLosesTheFrameOfALateCycleAndTheOtherClientSeesTheXrun) {
    // The synchronous server loses no event of its own: what is lost is the late cycle's.
    zelvar_test::PrivateJackServer server(64, 48000);
    const std::string base = ::testing::TempDir() + "zelvar-late-cycle-" + std::to_string(getpid());
    const std::string trace_path = base + ".trace";
    const std::string image_path = base + ".dat";
    std::remove(trace_path.c_str());
    const Bytes image = zelvar_test::make_test_image(40, 30);
    zelvar_test::write_file(image_path, image);

    zelvar_test::ChildOptions o;
    o.pipe_stdin = true;
    o.pipe_stdout = true;
    zelvar_test::ChildProcess sim({ZELVAR_SIM_PATH, "--backend", "jack", "--server", server.name(), "--opcode", "02",
                                   "--firmware", "none", "--fault", "late-cycle", "--trace", trace_path,
                                   "--expect-image", image_path},
                                  o);
    ASSERT_TRUE(sim.wait_for_line("ready", 20000));
    zelvar_test::JackMidiPeer writer(server.name(), "writer");
    ASSERT_EQ(jack_connect(writer.client(), writer.output_port().c_str(), "zelvar HD:midi_in"), 0);
    ASSERT_EQ(jack_connect(writer.client(), "zelvar HD:midi_out", writer.input_port().c_str()), 0);

    // Two passes over the image, one frame every other cycle or so, the second pass
    // straight after the first (no pause of a second ends the image), then the identity
    // request ends it.
    const std::vector<Bytes> frames = frames_of(image);
    uint64_t sent = 0;
    uint64_t xruns_after_first = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Bytes& f : frames) {
            ASSERT_TRUE(writer.send(f));
            ASSERT_TRUE(writer.wait_sent(++sent, 10000));
        }
        if (pass == 0) xruns_after_first = writer.xruns();
    }
    ASSERT_TRUE(writer.send({0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7}));
    const Bytes current = {0xF0, 0x2C, 0x5A, 0x56, 0x0A, '0', '7', '1', '2', '0', '3', '0', '1', 0xF7};
    const auto received = writer.received(1, 10000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], current);

    const std::vector<std::string> notes = notes_in(trace_path);
    std::string all;
    for (const std::string& n : notes) all += n + "\n";
    auto find = [&](const std::string& text) {
        return std::find_if(notes.begin(), notes.end(),
                            [&](const std::string& n) { return n.find(text) != std::string::npos; });
    };
    const auto late = find("line frame 20: the next MIDI cycle runs late");
    const auto lost = find("line frame lost in a late cycle");
    const auto first = find("image 40 lines, " + std::to_string(image.size() - 31) + " bytes, sha256 ");
    const auto second = find("image 41 lines, " + std::to_string(image.size()) + " bytes, sha256 " +
                             firmware::sha256_hex(image) + " (whole), 2 header frames in this update: accepted");
    ASSERT_NE(late, notes.end()) << all;
    ASSERT_NE(lost, notes.end()) << all;
    ASSERT_NE(first, notes.end()) << all;
    ASSERT_NE(second, notes.end()) << all;
    EXPECT_TRUE(late < lost && lost < first && first < second) << all;
    EXPECT_NE(first->find("(damaged), 1 header frame in this update: refused, header frame 2 came before its end"),
              std::string::npos)
        << all;
    // One cycle ran late, with one frame in it; the second image is spared.
    const auto is_loss = [](const std::string& n) { return n.find("lost") != std::string::npos; };
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(), is_loss), 1) << all;
    // The late cycle's xrun reached the writer. (A loaded machine adds xruns of its own,
    // so the count is not asserted, nor the second image's.)
    EXPECT_GE(xruns_after_first, 1u);

    const int status = sim.terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::remove(trace_path.c_str());
    std::remove(image_path.c_str());
}

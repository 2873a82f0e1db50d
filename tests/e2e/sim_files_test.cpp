// zelvar-sim and what it is given to open: a file option naming a FIFO, a directory, a
// device or a file of one endless line is refused before anything runs, and SIGTERM ends
// a start-up that waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/test_processes.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The wait status and the output (stdout and stderr) of a simulator with these options,
// on a JACK server that is not there: one that gets past its files ends with 1.
std::pair<int, std::string> run_sim(std::vector<std::string> options, const std::string& output_path) {
    std::vector<std::string> argv = {ZELVAR_SIM_PATH, "--backend", "jack", "--server", "zelvar-test-no-such-server"};
    argv.insert(argv.end(), options.begin(), options.end());
    zelvar_test::ChildOptions o;
    o.output_file = output_path;
    zelvar_test::ChildProcess sim(argv, o);
    const int status = sim.wait_exit(20000);  // a blocked open() never ends
    return {status, read_all(output_path)};
}

class SimFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "zelvar-files-" + std::to_string(getpid());
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        fifo = dir + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        subdir = dir + "/dir";
        ASSERT_EQ(mkdir(subdir.c_str(), 0700), 0);
        // One line of a gigabyte without a line feed (a sparse file: no disk used).
        endless = dir + "/endless";
        const int fd = open(endless.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
        close(fd);
        output = dir + "/output";
    }
    void TearDown() override {
        for (const std::string& f : {fifo, endless, output, dir + "/trace"}) std::remove(f.c_str());
        rmdir(subdir.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, fifo, subdir, endless, output;
};

}  // namespace

TEST_F(SimFiles, AFileOptionThatNamesAnythingButAFileOfShortLinesIsRefused) {
    struct Case {
        const char* option;
        std::string path;
        int exit_code;
        std::string message;
    };
    const std::string quoted_endless = "'" + endless + "'";
    const Case cases[] = {
        {"--state", fifo, 2, "state file '" + fifo + "' is a FIFO, not a regular file"},
        {"--state", subdir, 2, "state file '" + subdir + "' is a directory, not a regular file"},
        {"--state", "/dev/zero", 2, "state file '/dev/zero' is a character device, not a regular file"},
        {"--state", endless, 2, "state file " + quoted_endless + ", line 1: longer than 1024 bytes"},
        {"--trace", fifo, 2, "trace file '" + fifo + "' is a FIFO, not a regular file"},
        {"--trace", subdir, 2, "trace file '" + subdir + "' is a directory, not a regular file"},
        {"--trace", "/dev/zero", 2, "trace file '/dev/zero' is a character device, not a regular file"},
        // A trace is appended to: a long line in it is no harm.
        {"--trace", endless, 1, "cannot connect to the JACK server"},
        {"--expect-image", fifo, 2, "expected image '" + fifo + "' is a FIFO, not a regular file"},
        {"--expect-image", subdir, 2, "expected image '" + subdir + "' is a directory, not a regular file"},
        {"--expect-image", "/dev/zero", 2, "expected image '/dev/zero' is a character device, not a regular file"},
        {"--expect-image", endless, 2, "expected image " + quoted_endless + " is larger than 1048576 bytes"},
    };
    ASSERT_LT(fifo.size(), 40u) << "the messages quote at most 40 characters of a name";
    for (const Case& c : cases) {
        const auto [status, text] = run_sim({c.option, c.path}, output);
        const std::string name = std::string(c.option) + " " + c.path;
        ASSERT_NE(status, -1) << name << ": still running";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << name << ": status " << status;
        EXPECT_NE(text.find("zelvar-sim: " + c.message), std::string::npos) << name << ": " << text;
        EXPECT_EQ(text.find("ready"), std::string::npos) << name;
    }
    // A trace file that is not there yet is created.
    const auto [status, text] = run_sim({"--trace", dir + "/trace"}, output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
    struct stat st {};
    EXPECT_EQ(stat((dir + "/trace").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(SimFiles, SigtermEndsAStartUpThatWaitsForTheMidiSystem) {
    // A JACK server that is stopped takes the connection and never answers: the
    // simulator waits in its start-up for as long as the server stays stopped.
    zelvar_test::PrivateJackServer server;
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{server.pid()};

    zelvar_test::ChildOptions o;
    o.output_file = output;
    zelvar_test::ChildProcess sim({ZELVAR_SIM_PATH, "--backend", "jack", "--server", server.name()}, o);
    // Once the simulator has blocked SIGTERM for its own use, the signal is its to handle
    // (before that, it would only show the default action at work).
    auto sigterm_blocked = [&] {
        std::ifstream status("/proc/" + std::to_string(sim.pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
        return 0ull;
    };
    for (int i = 0; i < 2000 && !sigterm_blocked(); ++i) usleep(1000);
    ASSERT_TRUE(sigterm_blocked());
    ASSERT_EQ(kill(sim.pid(), SIGTERM), 0);
    const int status = sim.wait_exit(10000);
    ASSERT_NE(status, -1) << "SIGTERM did not end the start-up";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_all(output).find("ready"), std::string::npos);
}

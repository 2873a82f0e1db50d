// make demo: the terminal is the simulated unit's front panel, and closing the window
// ends everything the demo started.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/test_processes.h"

namespace {

// The child of parent that runs the named program, or -1.
pid_t child_named(pid_t parent, const std::string& name) {
    pid_t found = -1;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            const pid_t pid = pid_t(std::atoi(e->d_name));
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // pid (comm) state ppid ...
            const auto open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            const std::string comm = line.substr(open + 1, close - open - 1);
            const pid_t ppid = pid_t(std::atoi(line.c_str() + close + 4));
            if (ppid == parent && comm == name) found = pid;
        }
        closedir(proc);
    }
    return found;
}

}  // namespace

TEST(Demo, TheTerminalIsTheUnitsFrontPanelAndClosingTheWindowEndsIt) {
    zelvar_test::PrivateJackServer server;
    // The demo's log of the panel's messages goes to a directory of this test's own.
    std::string tmp = ::testing::TempDir() + "zelvar-demo-XXXXXX";
    ASSERT_NE(mkdtemp(tmp.data()), nullptr);
    struct Remove {
        std::string dir;
        ~Remove() { std::filesystem::remove_all(dir); }
    } remove{tmp};
    zelvar_test::ChildOptions o;
    o.pipe_stdin = true;
    o.pipe_stdout = true;
    // The server is running: the demo uses it rather than starting one.
    o.env = {{"JACK_DEFAULT_SERVER", server.name()}, {"QT_QPA_PLATFORM", "offscreen"},
             {"TMPDIR", tmp}};
    zelvar_test::ChildProcess demo({"/bin/bash", ZELVAR_SOURCE_DIR "/scripts/demo.sh", ZELVAR_BUILD_DIR}, o);
    ASSERT_TRUE(demo.wait_for_line("ready", 10000)) << "the simulated unit did not come up";

    // The control lines go to the unit and are answered.
    ASSERT_TRUE(demo.write_line("help"));
    ASSERT_TRUE(demo.wait_for_line("ok", 5000));
    std::string listed;
    for (const std::string& line : demo.lines()) listed += line + "\n";
    for (const char* command : {"\nset ITEM VALUE", "\nrecall PROFILE", "\nquit"})
        EXPECT_NE(listed.find(command), std::string::npos) << command;
    ASSERT_TRUE(demo.write_line("recall 9"));
    ASSERT_TRUE(demo.wait_for_line("error: profile must be 1 to 4, not '9'", 5000));

    // Closing the window ends the panel: the unit goes, and the demo ends.
    const pid_t panel = child_named(demo.pid(), "zelvar-panel");
    const pid_t sim = child_named(demo.pid(), "zelvar-sim");
    ASSERT_GT(panel, 0);
    ASSERT_GT(sim, 0);
    ASSERT_EQ(kill(panel, SIGTERM), 0);
    const int status = demo.wait_exit(10000);
    EXPECT_TRUE(WIFEXITED(status)) << "the demo did not end when the window closed";
    EXPECT_EQ(child_named(demo.pid(), "zelvar-sim"), -1);
    EXPECT_NE(kill(sim, 0), 0) << "the simulated unit still runs";
}

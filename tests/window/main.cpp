// Unit tests run the real widgets on Qt's offscreen platform.
#include <csignal>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstdio>

#include <unistd.h>

#include "panel/desktop_notice.h"
#include "tests/private_session.h"

int main(int argc, char** argv) {
    // A JACK server or a child process that goes away makes a failed write, which the test
    // reports, rather than ending the whole run.
    ::signal(SIGPIPE, SIG_IGN);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir session_directory;
    zelvar_test::keep_off_the_users_session(session_directory);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the panel ends: a notice still on its way to the session bus is not waited for,
    // and the exit's clean-up must not pull the bus from under it.
    if (desktop::notice_on_its_way()) {
        std::fflush(nullptr);
        ::_exit(result);
    }
    return result;
}

// Unit tests run the real widgets on Qt's offscreen platform.
#include <csignal>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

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
    return RUN_ALL_TESTS();
}

// The core's tests run on QtCore alone: no window, no widget.
#include <csignal>
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // A JACK server or a child process that goes away makes a failed write, which the test
    // reports, rather than ending the whole run.
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The benchmarks: Google Benchmark under a Qt application (offscreen), since some of them
// run the real panel.
#include <csignal>
#include <benchmark/benchmark.h>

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

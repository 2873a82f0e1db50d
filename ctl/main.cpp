// zelvar-ctl: the zelvar HD from a shell, on the panel's core (QtCore only, no display).
#include <QCoreApplication>

#include <jack/jack.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ctl/commands.h"
#include "ctl/options.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "log/system_log.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const ctl::CommandLine line = ctl::parse_command_line(arguments, std::getenv("ZELVAR_MIDI"));
    if (!line.run) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return line.exit_code;
    }
    QCoreApplication application(argc, argv);
    // Qt set the C library's locale from the environment; what zelvar-ctl prints, the C
    // library's messages (strerror's) included, is English.
    std::setlocale(LC_MESSAGES, "C");
    QCoreApplication::setApplicationName(QStringLiteral("zelvar-ctl"));
    // Standard error carries the command's own faults alone: the diagnostics, and what
    // libjack says of itself ("Cannot connect to server socket"), go to the system log
    // under the program's name.
    set_system_log("zelvar-ctl", false);
    jack_set_error_function([](const char* message) { system_log(std::string("JACK: ") + message); });
    jack_set_info_function([](const char* message) { system_log(std::string("JACK: ") + message); });
    // From here on Ctrl+C and SIGTERM end a command between two messages, its MIDI client
    // closed; before, nothing is open that would stay behind.
    ctl::catch_interrupts();
    ctl::quiet = line.options.quiet;
    return ctl::run_command(line.options);
}

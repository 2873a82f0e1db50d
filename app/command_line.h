// The panel's command line: --help, --version, --backend alsa|jack, --server NAME,
// --firmware-image FILE, --firmware-sha256 HEX, --new-instance, --device NAME|#SERIAL, and the window system's
// own options (Qt's).
//
// Read whole before the window system is reached, so that --help and --version answer on
// a machine without a display, and a bad option is refused with the usage even where the
// display named cannot be reached. The program's entry point prints what comes back and
// exits, or runs with the options.
#pragma once

#include <QString>
#include <QStringList>

#include "link/midi_backends.h"

namespace app {

struct Options {
    // The MIDI system; null: chosen by itself (the first back end present, see
    // link/midi_backends.h). --server without --backend means the back end that takes one.
    const midi::Backend* backend = nullptr;
    // The firmware image for the update, as an absolute path; empty: the installed one.
    QString firmware_image;
    // The maker's SHA-256 of the image, lower-case hex; empty: none given.
    QString firmware_sha256;
    // The JACK server; empty: the default one (JACK_DEFAULT_SERVER, else libjack's own).
    QString jack_server;
    // Open a window even where a panel already runs in this session.
    bool new_instance = false;
    // The unit to connect to at start: a device's name as the list shows it or its port,
    // or "#" and the unit's serial number; empty: the unit last connected to.
    QString device;
};

struct CommandLine {
    // false: print out and err, then exit with exit_code.
    bool run = true;
    int exit_code = 0;
    QString out;  // for stdout
    QString err;  // for stderr
    Options options;
};

// arguments as the program got them (program name first); midi_variable is the value
// of ZELVAR_MIDI, or null when it is not set. The option wins over the variable.
CommandLine parse_command_line(const QStringList& arguments, const char* midi_variable);

// Program name and version, as --version prints them.
QString version_line();

}  // namespace app

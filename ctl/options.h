// zelvar-ctl's command line: the command, its words, and the options.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "link/midi_backends.h"

namespace ctl {

// The exit codes, as the manual page gives them.
enum Exit : int {
    done = 0,
    not_done = 1,     // the unit did not do what was asked
    usage = 2,        // a wrong command line, or a bad file
    no_unit = 3,      // no unit found, or no MIDI system
    unit_gone = 4,    // the unit went away during the command
    interrupted = 130,  // ended by SIGINT or SIGTERM, as a shell counts Ctrl+C
};

struct Options {
    QString command;
    QStringList words;  // what follows the command
    // Common options.
    QString device;  // a name, a list index or "#" and a serial number; empty: the only zelvar HD listed
    // null: chosen by itself (the first back end present); --server without --backend
    // means the back end that takes a server.
    const midi::Backend* backend = nullptr;
    QString server;  // the server of a back end that takes one; empty: the default one
    double timeout_seconds = 5;
    bool quiet = false;  // -q: only what was asked for on standard output, and faults
    // The commands' own.
    bool json = false;
    bool dry_run = false;
    bool names = false;
    bool force = false;
    bool exit_code = false;  // restore --dry-run: exit code 1 when something differs
    bool no_timecode = false;     // monitor: no time code events
    double interval_seconds = 1;  // monitor: between two time code events
    QString state;                // monitor: the lock state file to keep; status: to read
    bool exit_on_loss = false;    // monitor: exit code 1 at a lock loss or the unit's loss
    std::optional<int> rate;      // locate: the frame format (0-5: 24, 25, 29.97 DF, 30, 23.98, 29.97)
    std::optional<QString> name;
    QString image;  // update-firmware: the image, as an absolute path; empty: the installed one
    QString sha256;  // update-firmware: the maker's SHA-256 of the image, lower-case hex; empty: none
    bool unverified = false;  // update-firmware: an image that no digest vouches for too
    bool yes = false;
};

struct CommandLine {
    bool run = true;  // false: print out and err, then exit with exit_code
    int exit_code = Exit::done;
    QString out, err;
    Options options;
};

// arguments as the program got them (program name first); midi_variable is ZELVAR_MIDI
// or null.
CommandLine parse_command_line(const QStringList& arguments, const char* midi_variable);

QString help_text();
// One command's help: its usage, what it does, its own options; empty for no command.
QString command_help(const QString& command);
QString version_line();

}  // namespace ctl

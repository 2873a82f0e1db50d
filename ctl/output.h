// What zelvar-ctl prints: its output on standard output, a fault on standard error.
#pragma once

#include <QString>

#include <cstdio>
#include <utility>

#include "protocol/replies.h"
#include "protocol/result.h"
#include "log/outside_text.h"
#include "unit/setup_restore.h"

namespace ctl {

// The core's messages say what to do in the window's words: zelvar-ctl's own for them.
inline QString own_words(QString text) {
    static const std::pair<const char*, const char*> kWords[] = {
        {"Pick the unit in the device list and click Update firmware to try again.",
         "Run zelvar-ctl update-firmware to try again."},
        {", then open the list again", ", then run the command again"},
        {": restart the panel once", ": run the command again once"},
        {"then restart the panel", "then run the command again"},
        {"--firmware-image", "--image"},
        {"--firmware-sha256", "--sha256"},
    };
    for (const auto& [window, own] : kWords) text.replace(QLatin1String(window), QLatin1String(own));
    return text;
}

// Neither lets a control character through but the line feed and the tab: what came from
// outside (a name, a device's name) cannot drive the terminal. A name printed within a
// line is escaped whole (outside_text::escaped), its line feeds too.
inline void print(const QString& text) {
    std::fputs(outside_text::escaped_lines(own_words(text)).toLocal8Bit().constData(), stdout);
}
// -q: what only tells how things go (a restore's differences, an update's steps) is not
// printed; what was asked for and the faults are.
inline bool quiet = false;
inline void note(const QString& text) {
    if (!quiet) print(text);
}
// The program's own control characters (a progress bar's), nothing from outside.
inline void print_raw(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }
// One line on standard error after the program's name; gives the exit code back.
inline int fail(int exit_code, const QString& why) {
    std::fputs(QStringLiteral("zelvar-ctl: %1\n").arg(outside_text::escaped_lines(own_words(why))).toLocal8Bit().constData(), stderr);
    return exit_code;
}
// The same for a problem whose code is the exit code.
inline int fail(const zelvar::Problem& problem) { return fail(problem.code, QString::fromStdString(problem.text)); }

using unit::follows_word_clock;
using unit::shown;
using unit::word_clock_reference;

}  // namespace ctl

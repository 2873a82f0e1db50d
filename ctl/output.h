// What zelvar-ctl prints: its output on standard output, a fault on standard error.
#pragma once

#include <QString>

#include <cstdio>

#include "protocol/replies.h"
#include "unit/outside_text.h"
#include "unit/setup_restore.h"

namespace ctl {

// Neither lets a control character through but the line feed and the tab: what came from
// outside (a name, a device's name) cannot drive the terminal. A name printed within a
// line is escaped whole (unit::escaped), its line feeds too.
inline void print(const QString& text) {
    std::fputs(unit::escaped_lines(text).toLocal8Bit().constData(), stdout);
}
// One line on standard error after the program's name; gives the exit code back.
inline int fail(int exit_code, const QString& why) {
    std::fputs(QStringLiteral("zelvar-ctl: %1\n").arg(unit::escaped_lines(why)).toLocal8Bit().constData(), stderr);
    return exit_code;
}

using unit::follows_word_clock;
using unit::shown;
using unit::word_clock_reference;

}  // namespace ctl

// What zelvar-ctl prints: its output on standard output, a fault on standard error.
#pragma once

#include <QString>

#include <cstdio>

#include "protocol/replies.h"
#include "unit/setup.h"

namespace ctl {

inline void print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }
// One line on standard error after the program's name; gives the exit code back.
inline int fail(int exit_code, const QString& why) {
    std::fputs(QStringLiteral("zelvar-ctl: %1\n").arg(why).toLocal8Bit().constData(), stderr);
    return exit_code;
}

// The video reference follows the audio reference (an external word clock).
inline bool follows_word_clock(const unit::Setup& s) {
    return s.audio_source == protocol::AudioSource::external_word_clock;
}
// An audio reference choice that is an external word clock.
inline bool word_clock_reference(std::optional<int> audio_reference) {
    return audio_reference && *audio_reference >= 1 && *audio_reference <= 8;
}

inline QString shown(const QString& word) { return word.isEmpty() ? QStringLiteral("none") : word; }

}  // namespace ctl

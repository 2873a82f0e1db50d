// The generator's transport: locate, play, stop, and the jam to the system time. Each
// waits for the unit's time code to show that it was done.
#include <QRegularExpression>

#include <optional>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"

namespace ctl {

namespace {

// What the time code showed since the command: the last time, and how many different
// times in a row ran (not greyed).
struct Shown {
    QString last;
    int running = 0;
    bool greyed = false;
};

// The frame formats: their names, frames a second, and the generator's rate labels.
struct Format {
    uint8_t format;
    const char* name;
    int frames;
    const char* label;
};
constexpr Format kFormats[] = {
    {timecode::kFo24, "24 fps", 24, "24 fps"},          {timecode::kFo25, "25 fps", 25, "25 fps"},
    {timecode::kFoDF, "29.97 DF", 30, "29.97 DF"},      {timecode::kFo30, "30 fps", 30, "30 fps"},
    {timecode::kFo23, "23.98 fps", 24, "23.98 fps"},    {timecode::kFo29, "29.97 fps", 30, "29.97 fps"},
};

// The time code of the unit's HD standard, as the jam to the system time takes it: by
// the standard's family (its code modulo 5).
uint8_t format_of_hd_standard(uint8_t hd_code) {
    constexpr uint8_t kByFamily[5] = {timecode::kFo23, timecode::kFo24, timecode::kFo25, timecode::kFoDF,
                                      timecode::kFo30};
    return kByFamily[hd_code % 5];
}

}  // namespace

int transport(const Options& options) {
    const QString& command = options.command;
    int hms[3] = {};
    std::optional<int> frames;
    if (command == QLatin1String("locate")) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})(?::(\\d{2}))?$")).match(options.words[0]);
        if (m.hasMatch()) {
            for (int i = 0; i < 3; ++i) hms[i] = m.captured(i + 1).toInt();
            if (m.hasCaptured(4)) frames = m.captured(4).toInt();
        }
        if (!m.hasMatch() || hms[0] > 23 || hms[1] > 59 || hms[2] > 59 || frames.value_or(0) > 29)
            return fail(Exit::usage,
                        QStringLiteral("locate wants a time HH:MM:SS or HH:MM:SS:FF, not '%1'").arg(options.words[0]));
        if (options.rate && frames >= kFormats[*options.rate].frames)
            return fail(Exit::usage, QStringLiteral("%1 has frames 0 to %2, not %3")
                                         .arg(QLatin1String(kFormats[*options.rate].name))
                                         .arg(kFormats[*options.rate].frames - 1)
                                         .arg(*frames));
    }
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    timecode::Timecode& tc = session.unit().time_code();
    Shown shown;
    QString label;  // the rate label of the time code shown last
    QObject::connect(&tc, &timecode::Timecode::rate_label_shown, [&label](const QString& l) { label = l; });
    QObject::connect(&tc, &timecode::Timecode::time_code_greyed, [&shown](bool greyed) { shown.greyed = greyed; });
    QObject::connect(&tc, &timecode::Timecode::time_code_shown, [&shown](const QString& text) {
        if (shown.greyed) shown.running = 0;
        else if (text != shown.last) ++shown.running;
        shown.last = text;
    });
    auto runs = [&] { return session.wait_until([&] { return shown.running >= 2; }); };

    bool done = false;
    QString what;
    if (command == QLatin1String("locate")) {
        // The generator keeps its frame rate: the one its running time code shows (a
        // sequence comes within a few frames), else the one of the unit's HD standard.
        const Format* format = options.rate ? &kFormats[*options.rate] : nullptr;
        QString why_rate = QStringLiteral("--rate");
        if (!format) {
            session.wait_until([&] { return !label.isEmpty(); }, 0.25);
            if (interrupt_requested()) return fail(Exit::interrupted, QStringLiteral("interrupted before anything was changed"));
            for (const Format& f : kFormats)
                if (label == QLatin1String(f.label) && !tc.from_reader()) format = &f, why_rate = QStringLiteral("the generator's rate");
        }
        if (!format && session.setup().hd_code) {
            format = &kFormats[format_of_hd_standard(*session.setup().hd_code)];
            why_rate = QStringLiteral("the rate of the unit's HD standard");
        }
        if (!format) {
            session.leave();
            return fail(Exit::usage, QStringLiteral("the generator's frame rate is not known: name it with --rate"));
        }
        if (frames >= format->frames) {
            session.leave();
            return fail(Exit::usage, QStringLiteral("%1 (%2) has frames 0 to %3, not %4; --rate names another")
                                         .arg(QLatin1String(format->name), why_rate)
                                         .arg(format->frames - 1)
                                         .arg(*frames));
        }
        tc.set_format(format->format);
        for (int i = 0; i < 3; ++i) tc.set_locate(i, hms[i]);
        tc.locate(uint8_t(frames.value_or(0)));
        const QString at = QString::asprintf("%02d:%02d:%02d:%02d", hms[0], hms[1], hms[2], frames.value_or(0));
        note(QStringLiteral("locate %1 at %2 (%3)\n").arg(at, QLatin1String(format->name), why_rate));
        done = session.wait_until([&] { return shown.last.startsWith(frames ? at : at.left(8)); });
        what = QStringLiteral("the time code does not show %1").arg(frames ? at : at.left(8));
    } else if (command == QLatin1String("play")) {
        tc.play();
        done = runs();
        what = QStringLiteral("the time code does not run");
    } else if (command == QLatin1String("stop")) {
        tc.stop();
        done = session.wait_until([&] { return tc.mtc_absent(); });
        what = QStringLiteral("the time code goes on running");
    } else {
        // The jam: located to the next second of the system time and played then.
        tc.start();
        tc.jam_to_system_time();
        done = session.wait_until([&] { return tc.jam_state() == timecode::JamState::kDone; }) &&
               (shown.running = 0, runs());
        what = tc.jam_state() == timecode::JamState::kDone ? QStringLiteral("the time code does not run after the jam")
                                                           : QStringLiteral("the jam did not go out");
    }
    if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
    session.leave();
    if (interrupt_requested() && !done)
        return fail(Exit::interrupted,
                    command == QLatin1String("jam") && tc.jam_state() != timecode::JamState::kDone
                        ? QStringLiteral("interrupted: the jam may not have gone out")
                        : QStringLiteral("interrupted: the %1 was sent, its time code not awaited").arg(command));
    return done ? int(Exit::done) : fail(Exit::not_done, what);
}

}  // namespace ctl

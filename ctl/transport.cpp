// The generator's transport: locate, play, stop, and the jam to the system time. Each
// waits for the unit's time code to show that it was done.
#include <QRegularExpression>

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

}  // namespace

int transport(const Options& options) {
    const QString& command = options.command;
    int hms[3] = {};
    if (command == QLatin1String("locate")) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$")).match(options.words[0]);
        if (m.hasMatch())
            for (int i = 0; i < 3; ++i) hms[i] = m.captured(i + 1).toInt();
        if (!m.hasMatch() || hms[0] > 23 || hms[1] > 59 || hms[2] > 59)
            return fail(Exit::usage, QStringLiteral("locate wants a time HH:MM:SS, not '%1'").arg(options.words[0]));
    }
    Session session(options);
    QString why;
    if (const int code = session.connect(why); code != Exit::done) return fail(code, why);
    timecode::Timecode& tc = session.unit().time_code();
    Shown shown;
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
        for (int i = 0; i < 3; ++i) tc.set_locate(i, hms[i]);
        tc.locate();
        const QString at = QString::asprintf("%02d:%02d:%02d", hms[0], hms[1], hms[2]);
        done = session.wait_until([&] { return shown.last.startsWith(at); });
        what = QStringLiteral("the time code does not show %1").arg(at);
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

// monitor: stays connected and prints each event, a line each with its time (ISO 8601,
// UTC, to the millisecond): the unit connected, a setting or profile changed on its front
// panel, a lock event, and every --interval seconds its MIDI time code with the time
// code's error against the system clock; until SIGINT or SIGTERM (then exit code 130,
// with nothing more printed) or until the unit goes (4, or 1 with --exit-on-loss, as at a
// lock loss). With --state FILE the last lock state heard is kept in FILE for status.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "ctl/commands.h"
#include "ctl/lock_state.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "protocol/tables.h"
#include "timecode/latest_sequence.h"
#include "unit/words.h"

namespace ctl {

namespace {

// Standard output goes to the journal (a service's): systemd names that stream in
// JOURNAL_STREAM ("device:inode"). Each line then begins with its priority.
bool stdout_is_journal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat st = {};
    if (!stream || ::fstat(STDOUT_FILENO, &st) != 0) return false;
    return QString::fromLatin1(stream) == QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

QString now_text() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

}  // namespace

int monitor(const Options& options) {
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    if (!session.read_out_ended()) {
        if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
        return fail(Exit::interrupted, QStringLiteral("interrupted before anything was changed"));
    }
    const bool json = options.json;
    const bool journal = stdout_is_journal();
    // An event: a JSON object or a line of text, with its time. A warning (the unit's
    // loss, a lock lost) at the journal's warning priority, the rest as information.
    auto event = [json, journal](QJsonObject o, const QString& text, bool warning = false) {
        const QString time = now_text();
        QString line;
        if (json) {
            o.insert(QStringLiteral("time"), time);
            line = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        } else {
            line = time + QLatin1Char(' ') + text;
        }
        if (journal) line.prepend(warning ? QStringLiteral("<4>") : QStringLiteral("<6>"));
        print(line + QLatin1Char('\n'));
        std::fflush(stdout);
    };

    // The lock state file, written whole at each change.
    const protocol::Identity identity = *session.unit().identity();
    LockState state;
    state.serial = identity.serial;
    auto keep_state = [&]() -> bool {
        if (options.state.isEmpty()) return true;
        state.written = QDateTime::currentDateTimeUtc();
        const zelvar::Result<> written = write_lock_state(options.state, state);
        if (written) return true;
        fail(Exit::done, QStringLiteral("the lock state not kept: %1").arg(QString::fromStdString(written.problem().text)));
        return false;
    };
    if (!keep_state()) return Exit::usage;

    std::optional<int> ending;  // the exit code, once the monitor is to end
    // Each report against the one before: what changed.
    unit::Setup before = session.setup();
    QObject::connect(&session.unit(), &unit::Unit::setup_changed, [&](unit::Parts parts) {
        const unit::Setup& now = session.setup();
        if (parts.has(unit::Parts::report)) {
            auto changed = [&](const QString& key, const QString& from, const QString& to) {
                event({{"event", "setting"}, {"key", key}, {"from", from}, {"to", to}},
                      QStringLiteral("%1: %2 -> %3").arg(key, from, to));
            };
            if (now.profile && before.profile != now.profile)
                changed(QStringLiteral("profile"), before.profile ? QString::number(*before.profile + 1) : QStringLiteral("none"),
                        QString::number(*now.profile + 1));
            for (const unit::KeyWords& k : unit::setting_keys())
                if (before.choice(k.group) != now.choice(k.group))
                    changed(QString::fromLatin1(k.key), shown(unit::word_of(k.group, before.choice(k.group))),
                            shown(unit::word_of(k.group, now.choice(k.group))));
            if (before.protection != now.protection && now.protection)
                changed(QStringLiteral("protection"), before.protection.value_or(false) ? QStringLiteral("on") : QStringLiteral("off"),
                        *now.protection ? QStringLiteral("on") : QStringLiteral("off"));
            if (before.varispeed_running != now.varispeed_running)
                changed(QStringLiteral("varispeed"), before.varispeed_running ? QStringLiteral("running") : QStringLiteral("off"),
                        now.varispeed_running ? QStringLiteral("running") : QStringLiteral("off"));
            before = now;
        }
        if (parts.has(unit::Parts::sync_state) && now.sync_state) {
            const int code = int(*now.sync_state);
            const QString text = QString::fromLatin1(protocol::sync_state_text(*now.sync_state));
            if (!is_lock_event(code)) {
                // A note that the unit's own controls were used: what changed follows.
                event({{"event", "front-panel"}, {"code", code}, {"text", text}}, QStringLiteral("sync-state: %1").arg(text));
                return;
            }
            QJsonObject o = lock_object(code);
            o.insert(QStringLiteral("event"), QStringLiteral("lock"));
            event(o, QStringLiteral("sync-state: %1").arg(text), is_lock_loss(code));
            state.code = code;
            state.since = QDateTime::currentDateTimeUtc();
            keep_state();
            if (options.exit_on_loss && is_lock_loss(code)) ending = Exit::not_done;
        }
    });

    // The time code, every interval, with its error against the system clock.
    timecode::Timecode& tc = session.unit().time_code();
    QString mtc, rate, error;
    std::optional<timecode::Measurement> measured;
    QObject::connect(&tc, &timecode::Timecode::time_code_shown,
                     [&mtc](const QString& t) { mtc = t.simplified().section(QLatin1Char(' '), 0, 0); });
    QObject::connect(&tc, &timecode::Timecode::rate_label_shown, [&rate](const QString& r) { rate = r; });
    QObject::connect(&tc, &timecode::Timecode::system_time_status, [&error](const QString& t) { error = t; });
    QObject::connect(&tc, &timecode::Timecode::measurement_shown, [&measured](const timecode::Sequence& s) {
        if (s.has_status) measured = s.status;
    });
    QTimer interval;
    bool absent_said = false;
    QObject::connect(&interval, &QTimer::timeout, [&] {
        // Time code that is not there is said once, until it comes back.
        const bool absent = tc.mtc_absent();
        if ((absent && absent_said) || (!absent && mtc.isEmpty())) return;
        absent_said = absent;
        if (absent) {
            event({{"event", "timecode"}, {"present", false}}, QStringLiteral("mtc: not present"));
            return;
        }
        QJsonObject o{{"event", "timecode"}, {"present", true}, {"mtc", mtc}, {"rate", rate}};
        // The error in milliseconds to the microsecond, + ahead of the system clock;
        // null while more than a second off (or not yet measured).
        const bool known = measured && measured->kind != timecode::Measurement::kOff;
        o.insert(QStringLiteral("error-ms"), known ? QJsonValue(double(measured->error_us) / 1000) : QJsonValue());
        o.insert(QStringLiteral("error-over-1s"), measured && measured->kind == timecode::Measurement::kOff);
        event(o, QStringLiteral("mtc: %1 %2%3").arg(mtc, rate, error.isEmpty() ? QString() : QStringLiteral("  ") + error));
    });
    if (!options.no_timecode) {
        tc.start();
        interval.start(int(options.interval_seconds * 1000));
    }

    event({{"event", "connected"}, {"serial", identity.serial}, {"firmware", identity.firmware}},
          QStringLiteral("connected: %1").arg(identity_text(identity)));
    if (!quiet)
        std::fputs(QStringLiteral("zelvar-ctl: monitoring %1; Ctrl+C ends\n").arg(identity_text(identity)).toLocal8Bit().constData(),
                   stderr);
    while (!interrupt_requested() && !session.lost() && !ending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (session.lost()) {
        event({{"event", "disconnected"}, {"reason", "the unit went away"}}, QStringLiteral("disconnected: the unit went away"),
              true);
        state.connected = false;
        state.code.reset();
        keep_state();
        return fail(options.exit_on_loss ? Exit::not_done : Exit::unit_gone, QStringLiteral("the unit went away"));
    }
    session.leave();
    if (ending) {
        // The lock was lost: the file keeps that for status.
        return fail(*ending, QStringLiteral("the unit lost its lock"));
    }
    // Ended by Ctrl+C or SIGTERM: the unit left as it is, and no state kept that nobody
    // listens for any more.
    if (!options.state.isEmpty()) QFile::remove(options.state);
    return Exit::interrupted;
}

}  // namespace ctl

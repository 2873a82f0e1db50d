// monitor: stays connected and prints each change the unit reports (a setting or profile
// changed on its front panel, a lock event) and, once a second, its MIDI time code and
// the time code's error against the system clock; until SIGINT or SIGTERM (then exit
// code 130, with nothing more printed) or until the unit goes (4).
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "protocol/tables.h"
#include "unit/words.h"

namespace ctl {

int monitor(const Options& options) {
    Session session(options);
    QString why;
    if (const int code = session.connect(why); code != Exit::done) return fail(code, why);
    const bool json = options.json;
    auto event = [json](const QJsonObject& o, const QString& text) {
        print(json ? QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n')
                   : text + QLatin1Char('\n'));
        std::fflush(stdout);
    };

    // Each report against the one before: what changed.
    unit::Setup before = session.setup();
    QObject::connect(&session.unit(), &unit::Unit::setup_changed, [&](unit::Parts parts) {
        const unit::Setup& now = session.setup();
        if (parts.has(unit::Parts::report)) {
            auto changed = [&](const QString& key, const QString& from, const QString& to) {
                event({{"event", "change"}, {"key", key}, {"from", from}, {"to", to}},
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
            const QString text = QString::fromLatin1(protocol::sync_state_text(*now.sync_state));
            event({{"event", "sync-state"}, {"code", int(*now.sync_state)}, {"text", text}},
                  QStringLiteral("sync-state: %1").arg(text));
        }
    });

    // The time code, once a second, with its error against the system clock.
    timecode::Timecode& tc = session.unit().time_code();
    QString mtc, error;
    QObject::connect(&tc, &timecode::Timecode::time_code_shown, [&mtc](const QString& t) { mtc = t.simplified(); });
    QObject::connect(&tc, &timecode::Timecode::system_time_status, [&error](const QString& t) { error = t; });
    tc.start();
    QTimer second;
    bool absent_said = false;
    QObject::connect(&second, &QTimer::timeout, [&] {
        // Time code that is not there is said once, until it comes back.
        const bool absent = tc.mtc_absent();
        if ((absent && absent_said) || (!absent && mtc.isEmpty())) return;
        absent_said = absent;
        if (absent) {
            event({{"event", "time-code"}, {"mtc", QJsonValue()}, {"error", QJsonValue()}}, QStringLiteral("mtc: not present"));
            return;
        }
        event({{"event", "time-code"}, {"mtc", mtc}, {"error", error}},
              QStringLiteral("mtc: %1%2").arg(mtc, error.isEmpty() ? QString() : QStringLiteral("  ") + error));
    });
    second.start(1000);

    const protocol::Identity& identity = *session.unit().identity();
    event({{"event", "connected"}, {"serial", identity.serial}, {"firmware", identity.firmware}},
          QStringLiteral("monitoring %1; Ctrl+C ends").arg(identity_text(identity)));
    while (!interrupt_requested() && !session.lost()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
    // Ended by Ctrl+C or SIGTERM: the unit left as it is.
    session.leave();
    return Exit::interrupted;
}

}  // namespace ctl

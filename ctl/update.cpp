// update-firmware: the panel's firmware update, from a shell. A progress bar on a
// terminal, plain progress lines otherwise; a question first unless --yes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"

namespace ctl {

namespace {

// The whole update takes some 15 s, a large image a few more; past this it has stopped.
constexpr int kUpdateLimitMs = 180000;

}  // namespace

int update_firmware(const Options& options) {
    Session session(options);
    const Session::Choice c = session.choose_device();
    if (c.position < 0) return fail(c.exit_code, c.why);
    if (!session.identify(c.position) && !session.unit().connection_refusal().empty())
        return fail(Exit::no_unit, QString::fromStdString(session.unit().connection_refusal()));
    if (session.unit().connection() != unit::Unit::Connection::identified)
        return fail(session.lost() ? Exit::unit_gone : Exit::no_unit,
                    QStringLiteral("%1 did not answer as a zelvar HD")
                        .arg(midi::UnitLink::list_entry(uint32_t(c.position), session.devices()[size_t(c.position)])));
    unit::Unit& u = session.unit();
    const protocol::Identity before = *u.identity();
    if (before.current()) {
        print(QStringLiteral("the unit (%1) has firmware 3.01: no update needed\n").arg(identity_text(before)));
        session.leave();
        return Exit::done;
    }
    if (!options.yes) {
        print(QStringLiteral("Update the zelvar HD (%1) to firmware 3.01? The unit restarts; keep it connected "
                             "and switched on. [y/N] ")
                  .arg(identity_text(before)));
        std::fflush(stdout);
        std::string answer;
        if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
            session.leave();
            return fail(Exit::not_done, QStringLiteral("no update: not confirmed (--yes updates without asking)"));
        }
    }

    firmware::UpdateSequence& update = u.firmware_update();
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    QString status;
    int percent = -1;
    bool updated = false;
    auto show = [&] {
        if (terminal) {
            const int filled = percent < 0 ? 0 : percent * 30 / 100;
            print(QStringLiteral("\r[%1%2] %3%  %4\x1b[K")
                      .arg(QString(filled, QLatin1Char('#')), QString(30 - filled, QLatin1Char(' ')))
                      .arg(std::max(percent, 0), 3)
                      .arg(status));
            std::fflush(stdout);
        }
    };
    QObject::connect(&update, &firmware::UpdateSequence::status_changed, [&](const QString& text) {
        if (text == status) return;
        status = text;
        if (!terminal) {
            print(text + QLatin1Char('\n'));
            std::fflush(stdout);
        }
        show();
    });
    QObject::connect(&update, &firmware::UpdateSequence::progress_changed, [&](int value) {
        if (update.step() != firmware::UpdateStep::kWriting) return;
        const int p = std::min(100, value);
        if (p == percent) return;
        // Plain lines at each tenth.
        if (!terminal && p / 10 != percent / 10) {
            print(QStringLiteral("written: %1%\n").arg(p / 10 * 10));
            std::fflush(stdout);
        }
        percent = p;
        show();
    });
    QObject::connect(&update, &firmware::UpdateSequence::unit_identified,
                     [&](int32_t, int32_t firmware, uint8_t opcode) {
                         updated = firmware == protocol::kCarriedFirmware &&
                                   opcode == protocol::kIdentityCurrentFirmware;
                     });
    u.start_update();

    // The unit restarts on the way: its loss belongs to the update, which takes it up again.
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(50);
    while (update.running() && clock.elapsed() < kUpdateLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (terminal) print(QStringLiteral("\n"));
    if (update.running()) {
        update.abandon();
        return fail(Exit::not_done, QStringLiteral("the update did not end within %1 s").arg(kUpdateLimitMs / 1000));
    }
    session.leave();
    if (!updated) return fail(Exit::not_done, status.isEmpty() ? QStringLiteral("the update did not start") : status);
    print(QStringLiteral("updated to firmware 3.01\n"));
    return Exit::done;
}

}  // namespace ctl

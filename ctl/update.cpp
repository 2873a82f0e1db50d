// update-firmware: the panel's firmware update, from a shell. A progress bar on a
// terminal, plain progress lines otherwise; a question first unless --yes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"

namespace ctl {

namespace {

// The whole update takes some 15 s, a large image a few more; past this it has stopped.
constexpr int kUpdateLimitMs = 180000;

QString unit_named(const std::optional<protocol::Identity>& unit) {
    return unit ? QString::asprintf("zelvar HD #%04d", unit->serial) : QStringLiteral("the unit");
}

QString unchanged(const std::optional<protocol::Identity>& unit) {
    return QStringLiteral("Update interrupted before anything was written: %1 is unchanged").arg(unit_named(unit));
}

// What an interrupted update has left on the unit, from the step it had reached.
QString interrupted_update(const firmware::UpdateSequence& update, const protocol::Identity& unit) {
    using firmware::UpdateStep;
    if (update.image_written())
        return QStringLiteral("Update interrupted after the image was written: connect %1 to check its firmware")
            .arg(unit_named(unit));
    uint32_t lines = 0;  // the lines handled, the header included
    switch (update.step()) {
        case UpdateStep::kIdle: return unchanged(unit);
        // A boot loader ignores the update request; a unit with firmware erases its
        // firmware ID as it takes it.
        case UpdateStep::kRequestSent:
            if (update.restarting()) {
                lines = update.lines_done();
                break;
            }
            if (unit.boot_loader() || unit.no_firmware()) return unchanged(unit);
            break;
        case UpdateStep::kErasingCodeFlash: lines = 1; break;
        case UpdateStep::kWriting:
        case UpdateStep::kRestartPause: lines = update.lines_done(); break;
        default: break;
    }
    return QStringLiteral("Update interrupted at line %1 of %2: %3 waits in its boot loader; run update-firmware again")
        .arg(lines)
        .arg(update.lines())
        .arg(unit_named(unit));
}

}  // namespace

int update_firmware(const Options& options) {
    Session session(options);
    // The image, checked before anything goes to the unit. A refused image, and one that no
    // digest vouches for unless --unverified, is a bad file.
    firmware::UpdateSequence& sequence = session.unit().firmware_update();
    sequence.set_command_line_sha256(options.sha256.toStdString(), QStringLiteral("--sha256"));
    const firmware::StartCheck image = sequence.check_start(protocol::Identity{0, 0, 0});
    if (image.outcome == firmware::StartCheck::kRefused) return fail(Exit::usage, QString::fromStdString(image.refusal.english()));
    const bool unverified = image.outcome == firmware::StartCheck::kNeedsConfirmation;
    if (unverified && !options.unverified)
        return fail(Exit::usage,
                    QStringLiteral("the image %1 is not verified: nothing vouches for it (no digest to compare its "
                                   "SHA-256 %2 with). Give the maker's digest with --sha256 HEX or in a file %3.sha256 "
                                   "beside the image, or write it anyway with --unverified; nothing was sent")
                        .arg(sequence.image_path(), image.sha256, QFileInfo(sequence.image_path()).fileName()));
    const zelvar::Result<int> chosen = session.choose_device();
    if (!chosen) return fail(chosen.problem());
    if (const zelvar::Result<> identified = session.identify(*chosen); !identified) {
        if (interrupt_requested()) return fail(Exit::interrupted, unchanged(session.unit().identity()));
        // Held by another program: the unit was never asked.
        const bool gone = !midi::input_held(identified) && session.lost();
        return fail(gone ? Exit::unit_gone : Exit::no_unit, QString::fromStdString(identified.problem().text));
    }
    unit::Unit& u = session.unit();
    const protocol::Identity before = *u.identity();
    if (before.current()) {
        note(QStringLiteral("the unit (%1) has firmware 3.01: no update needed\n").arg(identity_text(before)));
        session.leave();
        return Exit::done;
    }
    if (unverified)
        print(QStringLiteral("the image %1 is not verified (no digest to compare it with): SHA-256 %2\n")
                  .arg(sequence.image_path(), image.sha256));
    if (!options.yes) {
        print(QStringLiteral("Update the zelvar HD (%1) to firmware 3.01? The unit restarts; keep it connected "
                             "and switched on. [y/N] ")
                  .arg(identity_text(before)));
        std::fflush(stdout);
        const std::optional<std::string> answer = read_answer();
        if (interrupt_requested()) print(QStringLiteral("\n"));
        else if (!answer || (*answer != "y" && *answer != "Y" && *answer != "yes")) {
            session.leave();
            return fail(Exit::not_done, QStringLiteral("no update: not confirmed (--yes updates without asking)"));
        }
    }
    if (interrupt_requested()) {
        session.leave();
        return fail(Exit::interrupted, unchanged(before));
    }

    firmware::UpdateSequence& update = u.firmware_update();
    const bool terminal = ::isatty(STDOUT_FILENO) == 1 && !quiet;
    QString status;
    int percent = -1;
    bool updated = false;
    auto show = [&] {
        if (terminal) {
            const int filled = percent < 0 ? 0 : percent * 30 / 100;
            // The bar's own carriage return and line clearing go out as they are; the
            // status beside it is escaped.
            print_raw(QStringLiteral("\r[%1%2] %3%  %4\x1b[K")
                          .arg(QString(filled, QLatin1Char('#')), QString(30 - filled, QLatin1Char(' ')))
                          .arg(std::max(percent, 0), 3)
                          .arg(outside_text::escaped(own_words(status))));
            std::fflush(stdout);
        }
    };
    QObject::connect(&update, &firmware::UpdateSequence::status_changed, [&](const zelvar::WindowText& shown) {
        const QString text = QString::fromStdString(shown.english());
        if (text == status) return;
        status = text;
        if (!terminal) {
            note(text + QLatin1Char('\n'));
            std::fflush(stdout);
        }
        show();
    });
    // The bar over the whole update on a terminal; otherwise a line at each tenth of the
    // image's lines written.
    int written = -1;
    QObject::connect(&update, &firmware::UpdateSequence::progress_changed, [&](int value) {
        const int p = std::min(100, value);
        if (!terminal && update.step() == firmware::UpdateStep::kWriting && update.lines() > 0) {
            const int w = int(uint64_t(update.lines_done()) * 100 / update.lines());
            if (w / 10 != written / 10) {
                note(QStringLiteral("written: %1%\n").arg(w / 10 * 10));
                std::fflush(stdout);
            }
            written = w;
        }
        if (p == percent) return;
        percent = p;
        show();
    });
    QObject::connect(&update, &firmware::UpdateSequence::unit_identified,
                     [&](const protocol::Identity& identity) { updated = identity.current(); });
    // Once updated the unit is left as it is: this program is done with it.
    update.set_pick_again_when_done(false);
    u.start_update(options.unverified);

    // The unit restarts on the way: its loss belongs to the update, which takes it up again.
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(50);
    while (update.running() && !interrupt_requested() && clock.elapsed() < kUpdateLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (terminal) print(QStringLiteral("\n"));
    if (update.running() && interrupt_requested()) {
        // Between two frames: nothing more goes out, and the unit is not left (that
        // would be one more message); the session closes the MIDI client. A frame whose
        // send is over may still be on its way (JACK hands it on a cycle later): the
        // client stays open until it has arrived, with no event run meanwhile.
        update.abandon();
        std::this_thread::sleep_for(std::chrono::microseconds(u.link().schedule_lead_us()));
        return fail(Exit::interrupted, interrupted_update(update, before));
    }
    if (update.running()) {
        update.abandon();
        return fail(Exit::not_done, QStringLiteral("the update did not end within %1 s").arg(kUpdateLimitMs / 1000));
    }
    session.leave();
    if (!updated) return fail(Exit::not_done, status.isEmpty() ? QStringLiteral("the update did not start") : status);
    note(QStringLiteral("updated to firmware 3.01\n"));
    return Exit::done;
}

}  // namespace ctl

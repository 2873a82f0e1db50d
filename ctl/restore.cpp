// restore: a set-up file back on the unit. The whole file is checked first; then what
// differs from the unit is shown (--dry-run stops there), only that is written, and the
// unit is read out again and compared with the file.
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "log/outside_text.h"
#include "unit/setup_file.h"
#include "unit/setup_restore.h"

namespace ctl {

namespace {

// The set-up file on standard input ("-"): read as a file is, at most one byte more than
// a set-up file may have; a signal ends the wait.
zelvar::Result<unit::SetupFile> read_standard_input() {
    auto refused = [](const QString& why) { return zelvar::Problem{why.toStdString()}; };
    QByteArray text;
    char buffer[65536];
    for (;;) {
        if (interrupt_requested()) return refused(QStringLiteral("interrupted while it was read"));
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupt_fd(), POLLIN, 0}};
        if (::poll(waits, interrupt_fd() < 0 ? 1 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            return refused(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return refused(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0) break;
        text.append(buffer, n);
        if (uint64_t(text.size()) > unit::kSetupFileLimit)
            return refused(
                QStringLiteral("is larger than a set-up file may be (more than %1 bytes)").arg(unit::kSetupFileLimit));
    }
    return unit::read_setup_file(text);
}

// A file, or the name of a set-up saved in the user's data folder.
QString setup_path(const QString& given) {
    if (QFileInfo::exists(given) || given.contains(QLatin1Char('/'))) return given;
    return unit::saved_setup(given).value_or(given);
}

const char kNothingWritten[] = "Restore interrupted before anything was written: the unit is unchanged";

}  // namespace

int restore(const Options& options) {
    // The whole file first: nothing goes to the unit from a file with a fault.
    const bool from_input = options.words[0] == QLatin1String("-");
    const QString path = from_input ? QStringLiteral("standard input") : setup_path(options.words[0]);
    const zelvar::Result<unit::SetupFile> read = from_input ? read_standard_input() : unit::read_setup_file_at(path);
    if (!read && interrupt_requested()) return fail(Exit::interrupted, QString::fromLatin1(kNothingWritten));
    if (!read) return fail(Exit::usage, QStringLiteral("%1: %2").arg(path, QString::fromStdString(read.problem().text)));
    const unit::SetupFile& file = *read;

    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected)
        return connected.problem().code == Exit::interrupted ? fail(Exit::interrupted, QString::fromLatin1(kNothingWritten))
                                                             : fail(connected.problem());
    const protocol::Identity identity = *session.unit().identity();
    if (const zelvar::WindowText foreign = unit::foreign_setup(file, identity); !foreign.empty() && !options.force)
        return fail(Exit::usage, QStringLiteral("%1: %2 (--force restores it anyway)")
                                     .arg(path, QString::fromStdString(foreign.english())));
    const int position = session.unit().link().selected_device_index();
    const int first_profile = *session.setup().profile;

    // What differs, as the unit stands now.
    const std::vector<unit::SetupItem> shown_items = unit::setup_differences(session.setup(), file);
    if (shown_items.empty()) {
        note(QStringLiteral("nothing differs\n"));
        session.leave();
        return Exit::done;
    }
    auto is_name = [](const unit::SetupItem& i) { return i.kind == unit::SetupItem::Kind::name; };
    for (const unit::SetupItem& i : shown_items) {
        const bool skipped = is_name(i) && !options.names;
        note(outside_text::escaped(unit::item_line(i)) + (skipped ? QStringLiteral("  (not written without --names)") : QString()) +
              QLatin1Char('\n'));
    }
    if (options.dry_run) {
        session.leave();
        // As git diff --exit-code: 1 when the file says something otherwise than the unit.
        return options.exit_code ? int(Exit::not_done) : int(Exit::done);
    }

    // The writes, phase by phase; each waits for the unit to take it up. An interrupt
    // stops them between two: the item whose report it cut short went out all the same.
    QStringList written, not_written;
    QString unconfirmed;
    bool going = true;
    bool sent = false;
    auto taken = [&](const unit::SetupItem& item) {
        const int reports = session.reports();
        const unit::Sent how = unit::send_setup_item(session.unit(), item);
        sent = sent || how != unit::Sent::not_sent;
        switch (how) {
            case unit::Sent::awaits_report:
                return session.wait_for_reports(reports + 1) &&
                       (item.kind != unit::SetupItem::Kind::profile || session.setup().profile == item.target);
            case unit::Sent::done: return !session.lost();
            case unit::Sent::not_sent: return false;
        }
        return false;
    };
    for (unit::RestorePhase phase : unit::kRestorePhases) {
        if (phase == unit::RestorePhase::names && !options.names) continue;
        if (!going) break;
        for (const unit::SetupItem& item : unit::restore_writes(phase, session.setup(), file, first_profile)) {
            if (going && interrupt_requested()) going = false;
            if (going && taken(item)) {
                if (!item.step) written << item.key;
                continue;
            }
            if (going && interrupt_requested()) {
                going = false;
                if (!item.step) unconfirmed = item.key;
                continue;
            }
            going = going && !session.lost();
            if (!not_written.contains(item.key)) not_written << item.key;
        }
    }
    if (session.lost()) {
        QStringList left;
        for (const unit::SetupItem& i : shown_items)
            if (!written.contains(i.key) && (options.names || !is_name(i))) left << i.key;
        return fail(Exit::unit_gone, QStringLiteral("the unit went away during the restore\nwritten: %1\nnot written: %2")
                                         .arg(written.isEmpty() ? QStringLiteral("nothing") : written.join(' '),
                                              left.isEmpty() ? QStringLiteral("nothing") : left.join(' ')));
    }

    if (interrupt_requested()) {
        session.leave();
        if (!sent) return fail(Exit::interrupted, QString::fromLatin1(kNothingWritten));
        QStringList left;
        for (const unit::SetupItem& i : shown_items)
            if (!written.contains(i.key) && i.key != unconfirmed && (options.names || !is_name(i))) left << i.key;
        // The change whose report the interrupt cut short went out: it counts as written.
        const qsizetype sent_changes = written.size() + (unconfirmed.isEmpty() ? 0 : 1);
        QString text = left.isEmpty() && unconfirmed.isEmpty()
                           ? QStringLiteral("Restore interrupted after the writes: %1 of %1 changes written; the unit "
                                            "was not read back to compare it with the file")
                                 .arg(written.size())
                           : QStringLiteral("Restore interrupted: %1 of %2 changes written; the unit holds a mix of its "
                                            "old and the file's settings")
                                 .arg(sent_changes)
                                 .arg(sent_changes + left.size());
        if (!written.isEmpty()) text += QStringLiteral("\nwritten: %1").arg(written.join(' '));
        if (!unconfirmed.isEmpty()) text += QStringLiteral("\nsent, its report not awaited: %1").arg(unconfirmed);
        if (!left.isEmpty()) text += QStringLiteral("\nnot written: %1").arg(left.join(' '));
        return fail(Exit::interrupted, text);
    }

    // Everything read back from the unit: the read-out again.
    session.leave();
    if (!session.identify(position) || !session.read_out()) {
        if (interrupt_requested())
            return fail(Exit::interrupted, QStringLiteral("Restore interrupted while the unit was read back: the "
                                                          "writes are over, the unit was not compared with the file"));
        return fail(session.lost() ? Exit::unit_gone : Exit::not_done,
                    QStringLiteral("the unit did not answer the read-back"));
    }
    const QStringList differ = unit::setup_mismatches(session.setup(), file, options.names);
    session.leave();
    if (!differ.isEmpty() || !not_written.isEmpty()) {
        QStringList lines = differ;
        if (!not_written.isEmpty()) lines.prepend(QStringLiteral("not written: %1").arg(not_written.join(' ')));
        return fail(Exit::not_done, lines.join(QStringLiteral("\nzelvar-ctl: ")));
    }
    return Exit::done;
}

}  // namespace ctl

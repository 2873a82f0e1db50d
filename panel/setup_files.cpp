// The set-up files on the Video tab, beside the profiles: Back up writes the unit's set-up
// to a file; Restore reads a file (or a set-up saved in the user's data folder, from the
// button's menu), shows what differs from the unit, and after the user agrees writes that
// alone through the core's features (unit/setup_restore.h), one item at a time as the
// unit's status reports come, then compares the unit's next report with the file.
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>

#include <deque>

#include "panel/video_tab.h"
#include "panel/window_text.h"
#include "ui_video_tab.h"
#include "unit/unit.h"
#include "unit/setup_file.h"
#include "unit/setup_restore.h"

namespace {

// One restore on its way: the phases of writes, each worked out as the unit stands when
// it begins, and the status report each write waits for.
class SetupRestoreRun : public QObject {
public:
    SetupRestoreRun(VideoTab* tab, unit::Unit& unit, const QString& path, const unit::SetupFile& file, bool names)
        : QObject(tab), tab_(tab), unit_(unit), path_(path), file_(file), names_(names),
          first_profile_(*unit_.setup().profile) {
        // A unit that stops reporting does not leave the restore waiting for good.
        report_wait_.setSingleShot(true);
        report_wait_.setInterval(kReportWaitMs);
        connect(&report_wait_, &QTimer::timeout, this, [this] {
            if (!awaiting_report_) return;  // the report came; the next wait starts it again
            emit tab_->event_logged(QStringLiteral("Set-up restore stopped: zelvar HD did not report its status within "
                                             "%1 s of a change; what was written before stays")
                                  .arg(kReportWaitMs / 1000));
            end();
        });
        connect(&unit_, &unit::Unit::setup_changed, this, [this](unit::Parts parts) {
            if (!awaiting_report_ || !parts.has(unit::Parts::report)) return;
            awaiting_report_ = false;
            // After the report's other listeners.
            QMetaObject::invokeMethod(this, [this] { advance(); }, Qt::QueuedConnection);
        });
        connect(&unit_, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) {
            if (c == unit::Unit::Connection::identified) return;
            emit tab_->event_logged(QStringLiteral("Set-up restore stopped: the unit went away"));
            end();
        });
    }
    void begin() {
        emit tab_->event_logged(QStringLiteral("Restoring set-up from %1").arg(path_));
        advance();
    }

private:
    void advance() {
        for (;;) {
            while (writes_.empty()) {
                if (phase_ == std::size(unit::kRestorePhases)) return read_back();
                const unit::RestorePhase phase = unit::kRestorePhases[phase_++];
                if (phase == unit::RestorePhase::names && !names_) continue;
                for (const unit::SetupItem& w : unit::restore_writes(phase, unit_.setup(), file_, first_profile_))
                    writes_.push_back(w);
            }
            const unit::SetupItem item = writes_.front();
            writes_.pop_front();
            switch (unit::send_setup_item(unit_, item)) {
                case unit::Sent::awaits_report:
                    awaiting_report_ = true;
                    report_wait_.start();
                    return;
                case unit::Sent::done: break;
                case unit::Sent::not_sent:
                    emit tab_->event_logged(QStringLiteral("Set-up restore: %1 not written").arg(item.key));
                    break;
            }
        }
    }
    // The unit's status report, shown as every report is, then compared with the file.
    void read_back() {
        if (!reading_back_) {
            reading_back_ = true;
            awaiting_report_ = true;
            report_wait_.start();
            unit_.ask_for_status();
            return;
        }
        const QStringList differ = unit::setup_mismatches(unit_.setup(), file_, names_);
        for (const QString& line : differ) emit tab_->event_logged(QStringLiteral("Set-up restore: %1").arg(line));
        if (differ.isEmpty()) emit tab_->event_logged(QStringLiteral("Set-up restored from %1").arg(path_));
        end();
    }
    void end() {
        report_wait_.stop();
        disconnect(&unit_, nullptr, this, nullptr);
        tab_->restore_run_ended();
        deleteLater();
    }

    VideoTab* tab_;
    unit::Unit& unit_;
    QString path_;
    unit::SetupFile file_;
    bool names_;
    int first_profile_;
    size_t phase_ = 0;
    std::deque<unit::SetupItem> writes_;
    bool awaiting_report_ = false;
    bool reading_back_ = false;
    static constexpr int kReportWaitMs = 3000;
    QTimer report_wait_;
};

// A message box of the window that goes when closed; open() leaves the event loop running.
QMessageBox* message_box(QWidget* parent, QMessageBox::Icon icon, const QString& name, const QString& text,
                         const QString& detail) {
    auto* box = new QMessageBox(icon, VideoTab::tr("zelvar-panel"), text, QMessageBox::NoButton, parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(detail);
    return box;
}

}  // namespace

void VideoTab::bind_setup_files() {
    connect(ui_->backup_setup_button, &QAbstractButton::clicked, this, [this] { back_up_setup(); });
    connect(ui_->restore_setup_button, &QAbstractButton::clicked, this, [this] { restore_setup(); });
    // The set-ups saved in the user's data folder, by name, as the menu opens.
    auto* presets = new QMenu(ui_->restore_setup_button);
    presets->setObjectName(QStringLiteral("saved_setups_menu"));
    connect(presets, &QMenu::aboutToShow, this, [this, presets] {
        presets->clear();
        const QStringList names = unit::saved_setup_names();
        for (const QString& name : names)
            presets->addAction(name, this, [this, name] {
                if (const std::optional<QString> path = unit::saved_setup(name)) restore_setup_from(*path);
            });
        if (names.isEmpty())
            presets->addAction(tr("No set-ups saved in %1").arg(unit::setups_folder()))->setEnabled(false);
    });
    ui_->restore_setup_button->setMenu(presets);
    connect(unit_, &unit::Unit::setup_changed, this, [this] { show_setup_actions(); });
    connect(unit_, &unit::Unit::connection_changed, this, [this] { show_setup_actions(); });
}

bool VideoTab::setup_files_offered() const { return ui_->backup_setup_button->isEnabled(); }

void VideoTab::show_setup_actions() {
    // The whole set-up is known once the read-out has brought the current profile and the
    // trims; nothing is offered while a restore runs.
    const unit::Setup& s = unit_->setup();
    bool known = unit_->connection() == unit::Unit::Connection::identified &&
                 unit_->tabs() == unit::Unit::Tabs::settings && s.profile.has_value() && !restore_running_;
    for (const auto& trim : s.trims) known = known && trim.has_value();
    ui_->backup_setup_button->setEnabled(known);
    ui_->restore_setup_button->setEnabled(known);
}

void VideoTab::restore_run_ended() {
    restore_running_ = false;
    show_setup_actions();
}

void VideoTab::back_up_setup() {
    const QString folder = unit::setups_folder();
    QDir().mkpath(folder);
    const protocol::Identity identity = *unit_->identity();
    const unit::SetupFile file = unit::setup_file_of(unit_->setup(), identity, QDateTime::currentDateTimeUtc());
    auto* dialog = new QFileDialog(window(), tr("Back up set-up"), folder,
                                   tr("Set-up files (*.json)"));
    dialog->setObjectName(QStringLiteral("backup_setup_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(QString::asprintf("zelvar-hd-%04d-", identity.serial) +
                       QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".json"));
    connect(dialog, &QFileDialog::fileSelected, this, [this, file](const QString& path) {
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(unit::setup_file_text(file)) >= 0 && out.commit())
            emit event_logged(QStringLiteral("Set-up backed up to %1").arg(path));
        else
            emit event_logged(QStringLiteral("Set-up not backed up: %1: %2").arg(path, out.errorString()));
    });
    dialog->open();
}

void VideoTab::restore_setup() {
    const QString folder = unit::setups_folder();
    QDir().mkpath(folder);
    auto* dialog = new QFileDialog(window(), tr("Restore set-up"), folder,
                                   tr("Set-up files (*.json);;All files (*)"));
    dialog->setObjectName(QStringLiteral("restore_setup_file_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { restore_setup_from(path); });
    dialog->open();
}

void VideoTab::restore_setup_from(const QString& path) {
    if (!ui_->restore_setup_button->isEnabled()) return;
    // The whole file first: nothing goes to the unit from a file with a fault.
    auto refuse = [this, &path](const zelvar::WindowText& why) {
        message_box(window(), QMessageBox::Warning, QStringLiteral("restore_setup_fault"),
                    tr("The set-up file cannot be restored."), QStringLiteral("%1: %2").arg(path, window_text(why)))
            ->open();
    };
    // Only a regular file of at most 1 MiB is read, never one that would block the window.
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file_at(path);
    if (!read) return refuse(read.problem().window_text());
    const unit::SetupFile file = *read;
    if (const zelvar::WindowText foreign = unit::foreign_setup(file, *unit_->identity()); !foreign.empty())
        return refuse(foreign);

    // What differs, in the words of zelvar-ctl; the user agrees before anything is written.
    const std::vector<unit::SetupItem> differ = unit::setup_differences(unit_->setup(), file);
    const QString name = QFileInfo(path).fileName();
    if (differ.empty()) {
        emit event_logged(QStringLiteral("Set-up %1: nothing differs from the unit").arg(path));
        message_box(window(), QMessageBox::Information, QStringLiteral("restore_setup_same"),
                    tr("The unit already holds the set-up of %1.").arg(name), QString())
            ->open();
        return;
    }
    QStringList lines;
    bool names_differ = false;
    for (const unit::SetupItem& i : differ) {
        lines << QStringLiteral("%1: %2 → %3").arg(i.key, i.from, i.to);
        names_differ = names_differ || i.kind == unit::SetupItem::Kind::name;
    }
    QMessageBox* ask = message_box(window(), QMessageBox::Question, QStringLiteral("restore_setup_question"),
                                   tr("Restore the set-up of %1? These items differ (unit → file):").arg(name),
                                   lines.join(QLatin1Char('\n')));
    QCheckBox* names = nullptr;
    if (names_differ) {
        names = new QCheckBox(tr("Also store the profile names: each one recalls its profile and "
                                  "saves it, as zelvar-ctl restore --names does"));
        names->setObjectName(QStringLiteral("restore_setup_names"));
        ask->setCheckBox(names);
    }
    QPushButton* restore = ask->addButton(tr("Restore"), QMessageBox::AcceptRole);
    ask->addButton(QMessageBox::Cancel);
    ask->setDefaultButton(QMessageBox::Cancel);
    connect(ask, &QMessageBox::buttonClicked, this, [this, restore, names, path, file](QAbstractButton* b) {
        if (b != restore || !ui_->restore_setup_button->isEnabled()) return;
        restore_running_ = true;
        show_setup_actions();
        (new SetupRestoreRun(this, *unit_, path, file, names && names->isChecked()))->begin();
    });
    ask->open();
}

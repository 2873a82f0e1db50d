/*
 * Mirrors a firmware update on the tab and passes the user's start request to the unit. bind()
 * wires the update sequence's signals to the widgets, so status, progress, image text and the
 * button's state all arrive by signal and no copy of them is kept here. A click goes the other
 * way: the unit checks the start first, the user may have to confirm, and only then does the
 * update begin. bind() has to come before any of this, since unit_ is null until then.
 */
#include "panel/firmware_tab.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "firmware/update_sequence.h"
#include "panel/window_text.h"
#include "ui_firmware_tab.h"
#include "unit/unit.h"

FirmwareTab::FirmwareTab(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::FirmwareTab>()) {
    ui_->setupUi(this);
    connect(ui_->firmware_help_button, &QAbstractButton::clicked, this, &FirmwareTab::help_requested);
}

// Defined here, where the generated Ui::FirmwareTab is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
FirmwareTab::~FirmwareTab() = default;

// Keeps a plain pointer to the unit, which must stay alive while the tab can use it. A second call
// would add every connection again.
void FirmwareTab::bind(unit::Unit& unit) {
    unit_ = &unit;
    firmware::UpdateSequence* update = &unit.firmware_update();
    // The update's status line, in the window's language; its end, or a refusal, is said
    // at once, the steps between are on the tab.
    connect(update, &firmware::UpdateSequence::status_changed, this, [this, update](const zelvar::WindowText& status) {
        const QString text = window_text(status);
        ui_->update_text_01->setText(text);
        if (!update->running()) emit announce(text);
    });
    connect(update, &firmware::UpdateSequence::progress_changed, ui_->update_bar, &QProgressBar::setValue);
    // The bar's accessible value names the step with the percentage.
    connect(update, &firmware::UpdateSequence::progress_step, this, [this](const zelvar::WindowText& step) {
        // Qt replaces %p with the percentage: a step named "Erase" at 40 reads "Erase: 40%", and
        // an empty step leaves "40%".
        ui_->update_bar->setFormat(step.empty() ? QStringLiteral("%p%") : window_text(step) + QStringLiteral(": %p%"));
    });
    connect(update, &firmware::UpdateSequence::controls_enabled, this,
            [this](bool enabled) { show_update_button(enabled); });
    connect(update, &firmware::UpdateSequence::image_found_changed, this,
            [this, update] { show_update_button(!update->running()); });
    connect(update, &firmware::UpdateSequence::image_described, this,
            [this](const zelvar::WindowText& text) { ui_->update_image_text->setText(window_text(text)); });
    connect(ui_->update_button, &QAbstractButton::clicked, this, [this] { start_update(); });
    // The progress bar starts empty.
    ui_->update_bar->setValue(0);
}

void FirmwareTab::show_update_button(bool no_update_runs) {
    const firmware::UpdateSequence& update = unit_->firmware_update();
    const bool found = update.image_found();
    ui_->update_button->setEnabled(found && no_update_runs);
    // The tooltip depends on the image alone, so a button disabled by a running update has none.
    ui_->update_button->setToolTip(
        found ? QString() : tr("No firmware image at %1: the text above says where it belongs").arg(update.image_path()));
}

// An image that no digest vouches for is written only once the user says so.
void FirmwareTab::start_update() {
    const firmware::StartCheck check = unit_->check_update_start();
    if (check.outcome == firmware::StartCheck::kRefused) return;  // the status line says why
    if (check.outcome == firmware::StartCheck::kNeedsConfirmation) {
        QMessageBox ask(QMessageBox::Warning, tr("Firmware image not verified"), window_text(check.question), QMessageBox::NoButton,
                        window());
        ask.setTextFormat(Qt::PlainText);
        QPushButton* write = ask.addButton(tr("Write"), QMessageBox::AcceptRole);
        QPushButton* cancel = ask.addButton(QMessageBox::Cancel);
        // Cancel is both the default and the escape button, so neither Enter nor closing the box
        // starts a write by accident.
        ask.setDefaultButton(cancel);
        ask.setEscapeButton(cancel);
        ask.exec();
        if (ask.clickedButton() != write) {
            unit_->firmware_update().unverified_declined();
            return;
        }
    }
    // True is reached only through the Write button, as a declined question has returned above.
    unit_->start_update(check.outcome == firmware::StartCheck::kNeedsConfirmation);
}

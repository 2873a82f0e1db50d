// Start-up, the button groups and the reset of every setting control.
#include "panel/zelv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>

#include <algorithm>
#include <optional>

#include "panel/accessibility.h"
#include "panel/unit_finder.h"
#include "platform/qt_timers.h"

namespace {

// The window's page for each of the core's tabs.
QWidget* page_of(const Ui::ZelvWindow& ui, unit::Tab tab) {
    switch (tab) {
        case unit::Tab::video: return ui.tab_video;
        case unit::Tab::audio: return ui.tab_audio;
        case unit::Tab::timecode: return ui.tab_timecode;
        case unit::Tab::firmware: return ui.tab_firmware;
        case unit::Tab::calibration: return ui.tab_calibration;
    }
    return nullptr;
}

// The core's tab that the page at index holds.
std::optional<unit::Tab> tab_at(const Ui::ZelvWindow& ui, int index) {
    const QWidget* page = ui.my_tab_view->widget(index);
    for (unit::Tab tab : {unit::Tab::video, unit::Tab::audio, unit::Tab::timecode, unit::Tab::firmware,
                          unit::Tab::calibration})
        if (page && page_of(ui, tab) == page) return tab;
    return std::nullopt;
}

}  // namespace

zelv::zelv(Platform platform, QWidget* parent)
    : QMainWindow(parent), window_timers_(make_qt_timer_service()),
      unit_(std::make_unique<unit::Unit>(std::move(platform))) {
    a11y::install();
    ui.setupUi(this);
    announcer_ = std::make_unique<a11y::Announcer>(this, *window_timers_);
    build_groups();
    build_menus();
    bind_unit();

    connect(ui.device_select, &DeviceComboBox::willPopUp, this, [this] { device_list_opening(); });
    connect(ui.device_select, qOverload<int>(&QComboBox::activated), this, [this] { device_select(); });
    connect(ui.my_tab_view, &QTabWidget::currentChanged, this, [this](int i) {
        if (const auto tab = tab_at(ui, i)) unit_->tab_shown(*tab);
    });
    connect(ui.clear_log_button, &QAbstractButton::clicked, this, [this] { clear_log(); });
    connect(ui.firmware_help_button, &QAbstractButton::clicked, this, [this] { show_firmware_help(); });
    connect(ui.varispeed_help_button, &QAbstractButton::clicked, this, [this] { show_varispeed_help(); });

    // The setting controls (panel/settings_binding.cpp, panel/calibration_binding.cpp).
    bind_settings();
    bind_calibration();
    // The time code tab (panel/timecode_binding.cpp) and the firmware tab.
    bind_timecode();
    bind_firmware_update();
    // Back up and restore of the set-up (panel/setup_files.cpp).
    bind_setup_files();

    ui.device_select->setPlaceholderText(tr("Choose the unit"));
    keep_room_for_the_modified_mark();
    // The log keeps its newest 10,000 lines (one block a line, and the empty block after
    // the last line feed): a long session cannot grow it without limit.
    ui.myTextView->setMaximumBlockCount(10000 + 1);
    // Names for assistive technology, and a tab order that follows the layout.
    a11y::prepare_window(this);
    for (const ButtonGroup& g : groups.settings) a11y::make_radio_group(g);
    for (const ButtonGroup* g : {&groups.user_profiles, &groups.mmc_format}) a11y::make_radio_group(*g);
    start_up();
}

zelv::~zelv() {
    // The core goes first, and with it the MIDI service and its threads, before the
    // controls.
    finder_.reset();
    unit_.reset();
}

void zelv::use_window_timers(std::unique_ptr<TimerService> timers) {
    announcer_->use_timers(*timers);
    window_timers_ = std::move(timers);
}

void zelv::use_desktop_notifier(desktop::Notifier notifier) { notify_desktop_ = std::move(notifier); }

void zelv::say_and_notify(const QString& text) {
    announcer_->say(text);
    if (!isActiveWindow() && notify_desktop_) notify_desktop_(text);
}

namespace {

// The user's settings of the program: ~/.config/zelvar-panel.conf.
QSettings user_settings() { return QSettings(QCoreApplication::applicationName()); }

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");
const QString kLogSplitterKey = QStringLiteral("window/log_splitter");

}  // namespace

void zelv::save_window_layout() const {
    QSettings settings = user_settings();
    settings.setValue(kGeometryKey, normalGeometry());
    settings.setValue(kMaximizedKey, isMaximized());
    settings.setValue(kLogSplitterKey, ui.log_splitter->saveState());
}

void zelv::restore_window_layout() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    restore_window_layout(areas);
}

void zelv::restore_window_layout(const QList<QRect>& screen_areas) {
    const QSettings settings = user_settings();
    const QRect geometry = settings.value(kGeometryKey).toRect();
    const bool fits = geometry.isValid() && std::any_of(screen_areas.begin(), screen_areas.end(),
                                                        [&geometry](const QRect& area) { return area.contains(geometry); });
    if (fits) {
        setGeometry(geometry);
        if (settings.value(kMaximizedKey).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The heights once the window is shown and the splitter has its own height: set
    // before, they would be shared out anew as the window is laid out.
    log_splitter_state_ = settings.value(kLogSplitterKey).toByteArray();
    if (isVisible()) restore_log_splitter();
}

void zelv::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Once every widget has taken the new palette up.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                show_lock();
                ui.drift_plot->apply_palette();
            },
            Qt::QueuedConnection);
}

void zelv::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    restore_log_splitter();
}

void zelv::restore_log_splitter() {
    if (log_splitter_state_.isEmpty()) return;
    ui.log_splitter->restoreState(log_splitter_state_);
    log_splitter_state_.clear();
}

void zelv::build_groups() {
    const QList<QRadioButton*> radio_buttons = findChildren<QRadioButton*>();
    for (const protocol::GroupRow& row : protocol::kGroups) {
        ButtonGroup& buttons = groups[row.group];
        for (QRadioButton* b : radio_buttons)
            if (b->objectName().startsWith(QLatin1String(row.buttons))) buttons.push_back(b);
    }
    groups.user_profiles = {ui.user_profile_1, ui.user_profile_2, ui.user_profile_3, ui.user_profile_4};
    groups.mmc_format = {ui.mmc_fo_24, ui.mmc_fo_25, ui.mmc_fo_DF, ui.mmc_fo_30, ui.mmc_fo_23, ui.mmc_fo_29};
}

void zelv::build_menus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    // The set-up files and the measurements, as their buttons offer them (and when).
    QAction* back_up = file->addAction(QStringLiteral("&Back up set-up…"), this, [this] {
        if (ui.backup_setup_button->isEnabled()) back_up_setup();
    });
    QAction* restore = file->addAction(QStringLiteral("&Restore set-up…"), this, [this] {
        if (ui.restore_setup_button->isEnabled()) restore_setup();
    });
    QAction* save = file->addAction(QStringLiteral("&Save measurements…"), this, [this] {
        if (ui.save_measurements_button->isEnabled()) ui.save_measurements_button->click();
    });
    connect(file, &QMenu::aboutToShow, this, [this, back_up, restore, save] {
        back_up->setEnabled(ui.backup_setup_button->isEnabled());
        restore->setEnabled(ui.restore_setup_button->isEnabled());
        save->setEnabled(ui.save_measurements_button->isEnabled());
    });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, [this] { close(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    help_menu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* tab_help = help_menu_->addAction(QStringLiteral("&Help for this tab"), this, [this] { show_help_for_tab(); });
    tab_help->setShortcut(QKeySequence(Qt::Key_F1));
    help_menu_->addAction(QStringLiteral("Word clock &varispeed"), this, [this] { show_varispeed_help(); });
    help_menu_->addAction(QStringLiteral("&Firmware update"), this, [this] { show_firmware_help(); });
    help_menu_->addSeparator();
    QAction* about = help_menu_->addAction(QStringLiteral("&About zelvar HD Panel"), this, [this] { show_about(); });
    about->setMenuRole(QAction::AboutRole);
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs wherever the focus is (the device
    // list among it), past the tabs the gate keeps closed.
    auto step_tabs = [this](int step) {
        const int count = ui.my_tab_view->count();
        for (int k = 1; k < count; ++k) {
            const int i = ((ui.my_tab_view->currentIndex() + step * k) % count + count) % count;
            if (ui.my_tab_view->isTabEnabled(i)) {
                select_tab(i);
                return;
            }
        }
    };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step_tabs] { step_tabs(1); });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step_tabs] { step_tabs(-1); });
}

void zelv::show_help_for_tab() {
    QWidget* tab = ui.my_tab_view->currentWidget();
    if (tab == ui.tab_audio)
        show_varispeed_help();
    else if (tab == ui.tab_firmware)
        show_firmware_help();
    else
        menuBar()->setActiveAction(help_menu_->menuAction());
}

void zelv::wire_radio_group(const ButtonGroup& group, std::function<void(int index)> action,
                            std::function<void()> show_after) {
    for (size_t i = 0; i < group.size(); ++i) {
        QAbstractButton* b = group[i];
        // Not auto-exclusive, so that the program can switch the whole group off; screen
        // readers still hear a radio button (panel/accessibility.cpp).
        b->setAutoExclusive(false);
        connect(b, &QAbstractButton::clicked, this, [&group, b, i, action, show_after] {
            switch_on_alone(group, b);
            if (action) action(int(i));
            if (show_after) show_after();
        });
    }
}

void zelv::bind_firmware_update() {
    firmware::UpdateSequence* update = &unit_->firmware_update();
    connect(update, &firmware::UpdateSequence::status_changed, ui.update_text_01, &QLabel::setText);
    // The update's end, or a refusal, is said at once; the steps between are on the tab.
    connect(update, &firmware::UpdateSequence::status_changed, this, [this, update](const QString& text) {
        if (!update->running()) announcer_->say(text);
    });
    connect(update, &firmware::UpdateSequence::progress_changed, ui.update_bar, &QProgressBar::setValue);
    // The bar's accessible value names the step with the percentage.
    connect(update, &firmware::UpdateSequence::progress_step, this, [this](const QString& step) {
        ui.update_bar->setFormat(step.isEmpty() ? QStringLiteral("%p%") : step + QStringLiteral(": %p%"));
    });
    // The update button is there to be used while no update runs and an image is found.
    auto show_update_button = [this, update](bool no_update_runs) {
        const bool found = update->image_found();
        ui.update_button->setEnabled(found && no_update_runs);
        ui.update_button->setToolTip(
            found ? QString()
                  : QStringLiteral("No firmware image at %1: the text above says where it belongs")
                        .arg(update->image_path()));
    };
    connect(update, &firmware::UpdateSequence::controls_enabled, this, [this, show_update_button](bool enabled) {
        ui.device_select->setEnabled(enabled);
        show_update_button(enabled);
    });
    connect(update, &firmware::UpdateSequence::image_found_changed, this,
            [update, show_update_button] { show_update_button(!update->running()); });
    connect(update, &firmware::UpdateSequence::image_described, ui.update_image_text, &QLabel::setText);
    connect(update, &firmware::UpdateSequence::finished, ui.status_text_2, &QLabel::setText);
    // An image that no digest vouches for is written only once the user says so.
    connect(ui.update_button, &QAbstractButton::clicked, this, [this] {
        const firmware::StartCheck check = unit_->check_update_start();
        if (check.outcome == firmware::StartCheck::kRefused) return;  // the status line says why
        if (check.outcome == firmware::StartCheck::kNeedsConfirmation) {
            QMessageBox ask(QMessageBox::Warning, QStringLiteral("Firmware image not verified"), check.question,
                            QMessageBox::NoButton, this);
            ask.setTextFormat(Qt::PlainText);
            QPushButton* write = ask.addButton(QStringLiteral("Write"), QMessageBox::AcceptRole);
            QPushButton* cancel = ask.addButton(QMessageBox::Cancel);
            ask.setDefaultButton(cancel);
            ask.setEscapeButton(cancel);
            ask.exec();
            if (ask.clickedButton() != write) {
                unit_->firmware_update().unverified_declined();
                return;
            }
        }
        unit_->start_update(check.outcome == firmware::StartCheck::kNeedsConfirmation);
    });
}

void zelv::closeEvent(QCloseEvent* event) {
    // Once the image is written (the final pause and the check after it), closing leaves
    // the unit as the image made it.
    if (unit_->firmware_update().running() && !unit_->firmware_update().image_written()) {
        QMessageBox ask(QMessageBox::Warning, QStringLiteral("Firmware update running"),
                        QStringLiteral("A firmware update is running. Closing the window stops it, and the unit "
                                       "may be left without firmware until it is updated again."),
                        QMessageBox::NoButton, this);
        ask.setInformativeText(QStringLiteral("Close the window anyway?"));
        QPushButton* close = ask.addButton(QStringLiteral("Close and stop the update"), QMessageBox::DestructiveRole);
        ask.addButton(QStringLiteral("Keep updating"), QMessageBox::RejectRole);
        ask.setDefaultButton(qobject_cast<QPushButton*>(ask.buttons().last()));
        ask.exec();
        if (ask.clickedButton() != close) {
            event->ignore();
            return;
        }
        unit_->firmware_update().abandon();
    }
    save_window_layout();
    QMainWindow::closeEvent(event);
}

void zelv::start_up() {
    alert_ = new QMessageBox(this);
    alert_->setIcon(QMessageBox::Information);
    alert_->setTextFormat(Qt::PlainText);
    // The MIDI client and input port.
    unit_->start();
    log_line(QStringLiteral("Application started"));
    // The status lines: no unit connected yet.
    show_connection(unit::Unit::Connection::none);
    // A MIDI system that did not answer the client's opening says so here.
    show_midi_status();
    ui.mtc_status_text_1->setText(QString());
    ui.mtc_status_text_2->setText(QString());
    reset_all_views();
    // The firmware update's progress bar starts empty.
    ui.update_bar->setValue(0);
    // The system-time timer, with the jam idle and the automatic jam off.
    unit_->time_code().start();
    // The tabs start gated for a unit with the current firmware.
    select_tab(ui.my_tab_view->indexOf(page_of(ui, unit::Tab::video)));
}

// --- the device list, the connection and the tabs

void zelv::bind_unit() {
    unit::Unit* u = unit_.get();
    connect(u, &unit::Unit::setup_changed, this, [this](unit::Parts parts) { show_setup(parts); });
    connect(u, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) { show_connection(c); });
    connect(u, &unit::Unit::tabs_changed, this,
            [this](unit::Tab tab) { select_tab(ui.my_tab_view->indexOf(page_of(ui, tab))); });
    // The core picked the unit again itself (after a firmware update): the list shows it.
    connect(u, &unit::Unit::picked_again, this, [this](const std::vector<std::string>& names, int position) {
        ui.device_select->clear();
        for (uint32_t i = 0; i < names.size(); ++i) ui.device_select->addItem(midi::UnitLink::list_entry(i, names[i]));
        ui.device_select->setCurrentIndex(position);
        picked_entry_ = position;
    });
    finder_ = std::make_unique<UnitFinder>(*u, u->timers());
    // A device the finder tried and let go (not the unit looked for): no choice shown.
    connect(finder_.get(), &UnitFinder::let_go, this, [this] {
        ui.device_select->clear();
        ui.device_select->setCurrentIndex(-1);
        picked_entry_ = -1;
    });
    connect(u, &unit::Unit::unit_lost, this, [this] {
        ui.device_select->clear();
        ui.device_select->setCurrentIndex(-1);
        say_and_notify(QStringLiteral("zelvar HD connection lost"));
    });
    connect(u, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) {
        if (c == unit::Unit::Connection::identified)
            announcer_->say(QString::asprintf("zelvar HD #%04d connected", unit_->identity()->serial));
    });
    // A lock event is said as its indicator now reads; a loss also reaches the desktop
    // while the window is in the background.
    connect(u, &unit::Unit::setup_changed, this, [this](unit::Parts parts) {
        if (!parts.has(unit::Parts::sync_state) || !unit_->setup().sync_state) return;
        using protocol::SyncCode;
        switch (*unit_->setup().sync_state) {
            case SyncCode::lost_video: say_and_notify(ui.video_lock_text->text()); break;
            case SyncCode::locked_internal:
            case SyncCode::locked_video: announcer_->say(ui.video_lock_text->text()); break;
            case SyncCode::lost_audio: say_and_notify(ui.audio_lock_text->text()); break;
            case SyncCode::locked_audio: announcer_->say(ui.audio_lock_text->text()); break;
            case SyncCode::changed_on_unit:
            case SyncCode::profile_saved_on_unit: break;
        }
    });
    // Every line comes on the main thread (the core hands over those of other threads).
    connect(u, &unit::Unit::log_line, this, &zelv::log_line);
}

void zelv::device_list_opening() {
    // The notice comes from device_select alone (its own signal). The unit is released
    // and its values go from the window.
    finder_->released_by_the_user();
    const std::vector<std::string> names = unit_->open_device_list();
    // The list, rebuilt: "index:  name".
    ui.device_select->clear();
    picked_entry_ = -1;
    show_midi_status();
    for (uint32_t i = 0; i < names.size(); ++i) ui.device_select->addItem(midi::UnitLink::list_entry(i, names[i]));
    // A combo box selects its first entry when filled; the list opens with no choice,
    // unless the unit that another program held last time is free now: it is picked.
    const unit::Unit::PickedAgain again = unit_->pick_refused_again();
    if (again.position >= 0 && unit_->connection() != unit::Unit::Connection::none) picked_entry_ = again.position;
    ui.device_select->setCurrentIndex(picked_entry_);
    if (again.position >= 0) show_refusal(again.picked);
}

void zelv::find_unit(const QString& device) { finder_->start(device); }

void zelv::device_select() {
    // The entry that the connection standing was made with, activated again (the open
    // list and the key that closed it may both report the choice): nothing changes.
    const int entry = ui.device_select->currentIndex();
    if (entry >= 0 && entry == picked_entry_ && unit_->connection() != unit::Unit::Connection::none) return;
    const zelvar::Result<> picked = unit_->pick(entry);
    picked_entry_ = picked ? entry : -1;
    show_refusal(picked);
}

void zelv::show_refusal(const zelvar::Result<>& picked) {
    if (midi::input_held(picked)) ui.status_text_2->setText(QString::fromStdString(picked.problem().text));
}

void zelv::show_connection(unit::Unit::Connection connection) {
    using Connection = unit::Unit::Connection;
    switch (connection) {
        case Connection::none:
            ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
            ui.status_text_2->setText(QString());
            break;
        case Connection::identifying:
            ui.status_text_1->setText(QStringLiteral("zelvar HD not found 03"));
            ui.status_text_2->setText(QString());
            break;
        case Connection::identified: {
            const protocol::Identity& identity = *unit_->identity();
            ui.status_text_1->setText(QStringLiteral("zelvar HD connected"));
            ui.status_text_2->setText(
                identity.no_firmware()
                    ? QString::asprintf("Serial: %04d Firmware: deleted\n", identity.serial)
                    : QString::asprintf("Serial: %04d Firmware: %04d\n", identity.serial, identity.firmware));
            break;
        }
    }
    show_title();
    show_lock();
}

void zelv::show_midi_status() {
    const std::string status = unit_->midi_status();
    if (!status.empty()) ui.status_text_2->setText(QString::fromStdString(status));
}

void zelv::select_tab(int index) {
    auto may_be_selected = [this](int i) {
        const auto tab = tab_at(ui, i);
        return tab && unit_->tab_may_be_selected(*tab);
    };
    if (may_be_selected(index)) ui.my_tab_view->setCurrentIndex(index);
    // The tabs that may not be selected are disabled, so the user meets the same gate.
    for (int i = 0; i < ui.my_tab_view->count(); ++i) ui.my_tab_view->setTabEnabled(i, may_be_selected(i));
}

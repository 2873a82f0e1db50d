// The main window: start-up, the menus, the tabs composed and their gate, the device list
// and the connection, the window's layout kept between sessions.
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

#include "firmware/update_sequence.h"
#include "panel/accessibility.h"
#include "panel/audio_tab.h"
#include "panel/calibration_tab.h"
#include "panel/event_log_pane.h"
#include "panel/firmware_tab.h"
#include "panel/help.h"
#include "panel/scrolling_page.h"
#include "panel/timecode_tab.h"
#include "panel/video_tab.h"
#include "panel/unit_finder.h"
#include "panel/window_placement.h"
#include "panel/window_text.h"
#include "platform/qt_timers.h"
#include "protocol/groups.h"
#include "ui_zelv.h"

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
    : QMainWindow(parent), ui_(std::make_unique<Ui::ZelvWindow>()), window_timers_(make_qt_timer_service()),
      unit_(std::make_unique<unit::Unit>(std::move(platform))) {
    a11y::install();
    ui_->setupUi(this);
    // Each tab's controls scroll where the window is smaller than they need.
    for (int i = 0; i < ui_->my_tab_view->count(); ++i) scroll_when_cramped(ui_->my_tab_view->widget(i));
    announcer_ = std::make_unique<a11y::Announcer>(this, *window_timers_);
    help_ = new HelpAlerts(this);
    build_menus();
    bind_unit();

    connect(ui_->device_select, &DeviceComboBox::willPopUp, this, [this] { device_list_opening(); });
    connect(ui_->device_select, qOverload<int>(&QComboBox::activated), this, [this] { device_select(); });
    connect(ui_->my_tab_view, &QTabWidget::currentChanged, this, [this](int i) {
        if (const auto tab = tab_at(*ui_, i)) unit_->tab_shown(*tab);
    });
    // Each tab bound to the unit's features.
    bind_tabs();

    ui_->device_select->setPlaceholderText(tr("Choose the unit"));
    // Names for assistive technology, and a tab order that follows the layout.
    a11y::prepare_window(this);
    for (const protocol::GroupRow& row : protocol::kGroups) {
        a11y::make_radio_group(ui_->tab_video->group(row.group));
        a11y::make_radio_group(ui_->tab_audio->group(row.group));
    }
    a11y::make_radio_group(ui_->tab_video->user_profiles());
    a11y::make_radio_group(ui_->tab_timecode->mmc_format());
    start_up();
}

void zelv::bind_tabs() {
    // The settings and the profiles, the varispeed, the trims and the protection.
    ui_->tab_video->bind(*unit_);
    ui_->tab_audio->bind(*unit_);
    ui_->tab_calibration->bind(*unit_);
    // The time code tab and the firmware tab.
    ui_->tab_timecode->bind(unit_->time_code());
    ui_->tab_firmware->bind(*unit_);
    firmware::UpdateSequence* update = &unit_->firmware_update();
    connect(ui_->tab_firmware, &FirmwareTab::announce, this, [this](const QString& text) { announcer_->say(text); });
    connect(update, &firmware::UpdateSequence::controls_enabled, ui_->device_select, &QWidget::setEnabled);
    connect(update, &firmware::UpdateSequence::finished, this, [this](const zelvar::WindowText& connection_line) {
        ui_->status_text_2->setText(window_text(connection_line));
    });
    // The help buttons, and the lines the tabs write into the event log.
    connect(ui_->tab_audio, &AudioTab::varispeed_help_requested, help_, &HelpAlerts::show_varispeed_help);
    connect(ui_->tab_firmware, &FirmwareTab::help_requested, help_, &HelpAlerts::show_firmware_help);
    connect(ui_->tab_video, &VideoTab::event_logged, this, &zelv::add_to_log);
    connect(ui_->tab_timecode, &TimecodeTab::event_logged, this, &zelv::add_to_log);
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

// A number as four digits at least, as the unit's serial numbers and versions are shown.
QString four_digits(int32_t n) { return QString::asprintf("%04d", n); }

// The user's settings of the program: ~/.config/zelvar-panel.conf.
QSettings user_settings() { return QSettings(QCoreApplication::applicationName()); }

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");
const QString kLogSplitterKey = QStringLiteral("window/log_splitter");

}  // namespace

void zelv::save_window_layout() const {
    QSettings settings = user_settings();
    settings.setValue(kGeometryKey,
                      window_placement::to_save(settings.value(kGeometryKey).toRect(), normalGeometry(),
                                                window_placement::places_itself(QGuiApplication::platformName())));
    settings.setValue(kMaximizedKey, isMaximized());
    settings.setValue(kLogSplitterKey, ui_->log_splitter->saveState());
}

void zelv::restore_window_layout() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    restore_window_layout(areas, window_placement::places_itself(QGuiApplication::platformName()));
}

void zelv::restore_window_layout(const QList<QRect>& screen_areas, bool places_itself) {
    const QSettings settings = user_settings();
    if (const std::optional<QRect> geometry =
            window_placement::to_restore(settings.value(kGeometryKey).toRect(), screen_areas, places_itself)) {
        if (places_itself)
            setGeometry(*geometry);
        else
            resize(geometry->size());
        if (settings.value(kMaximizedKey).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
    } else if (!screen_areas.isEmpty()) {
        // The window opens on the first screen (the primary one).
        resize(window_placement::designed_size_within(size(), screen_areas.first()));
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
                ui_->tab_timecode->apply_palette();
            },
            Qt::QueuedConnection);
}

void zelv::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    restore_log_splitter();
}

void zelv::restore_log_splitter() {
    if (log_splitter_state_.isEmpty()) return;
    ui_->log_splitter->restoreState(log_splitter_state_);
    log_splitter_state_.clear();
}

void zelv::build_menus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    // The set-up files and the measurements, as their buttons offer them (and when).
    VideoTab* video = ui_->tab_video;
    TimecodeTab* timecode = ui_->tab_timecode;
    QAction* back_up = file->addAction(tr("&Back up set-up…"), this, [video] {
        if (video->setup_files_offered()) video->back_up_setup();
    });
    QAction* restore = file->addAction(tr("&Restore set-up…"), this, [video] {
        if (video->setup_files_offered()) video->restore_setup();
    });
    QAction* save = file->addAction(tr("&Save measurements…"), this, [timecode] {
        if (timecode->save_measurements_offered()) timecode->save_measurements();
    });
    connect(file, &QMenu::aboutToShow, this, [video, timecode, back_up, restore, save] {
        back_up->setEnabled(video->setup_files_offered());
        restore->setEnabled(video->setup_files_offered());
        save->setEnabled(timecode->save_measurements_offered());
    });
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, [this] { close(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    help_menu_ = menuBar()->addMenu(tr("&Help"));
    QAction* tab_help = help_menu_->addAction(tr("&Help for this tab"), this, [this] { show_help_for_tab(); });
    tab_help->setShortcut(QKeySequence(Qt::Key_F1));
    help_menu_->addAction(tr("Word clock &varispeed"), this, [this] { help_->show_varispeed_help(); });
    help_menu_->addAction(tr("&Firmware update"), this, [this] { help_->show_firmware_help(); });
    help_menu_->addSeparator();
    QAction* about = help_menu_->addAction(tr("&About zelvar HD Panel"), this, [this] { help_->show_about(); });
    about->setMenuRole(QAction::AboutRole);
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs wherever the focus is (the device
    // list among it), past the tabs the gate keeps closed.
    auto step_tabs = [this](int step) {
        const int count = ui_->my_tab_view->count();
        for (int k = 1; k < count; ++k) {
            const int i = ((ui_->my_tab_view->currentIndex() + step * k) % count + count) % count;
            if (ui_->my_tab_view->isTabEnabled(i)) {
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
    QWidget* tab = ui_->my_tab_view->currentWidget();
    if (tab == ui_->tab_audio)
        help_->show_varispeed_help();
    else if (tab == ui_->tab_firmware)
        help_->show_firmware_help();
    else
        menuBar()->setActiveAction(help_menu_->menuAction());
}

void zelv::closeEvent(QCloseEvent* event) {
    // Once the image is written (the final pause and the check after it), closing leaves
    // the unit as the image made it.
    if (unit_->firmware_update().running() && !unit_->firmware_update().image_written()) {
        QMessageBox ask(QMessageBox::Warning, tr("Firmware update running"),
                        tr("A firmware update is running. Closing the window stops it, and the unit "
                           "may be left without firmware until it is updated again."),
                        QMessageBox::NoButton, this);
        ask.setInformativeText(tr("Close the window anyway?"));
        QPushButton* close = ask.addButton(tr("Close and stop the update"), QMessageBox::DestructiveRole);
        ask.addButton(tr("Keep updating"), QMessageBox::RejectRole);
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
    // The MIDI client and input port.
    unit_->start();
    add_to_log(QStringLiteral("Application started"));
    // The status lines: no unit connected yet.
    show_connection(unit::Unit::Connection::none);
    // A MIDI system that did not answer the client's opening says so here.
    show_midi_status();
    reset_all_views();
    // The system-time timer, with the jam idle and the automatic jam off.
    unit_->time_code().start();
    // The tabs start gated for a unit with the current firmware.
    select_tab(ui_->my_tab_view->indexOf(page_of(*ui_, unit::Tab::video)));
}

// --- the set-up shown

void zelv::show_setup(unit::Parts parts) {
    using unit::Parts;
    const unit::Setup& setup = unit_->setup();
    ui_->tab_video->show_setup(setup, parts);
    ui_->tab_audio->show_setup(setup, parts);
    ui_->tab_calibration->show_setup(setup, parts);
    if (parts.has(Parts(Parts::report) | Parts::sync_state | Parts::cleared)) show_lock();
}

void zelv::reset_all_views() {
    ui_->tab_video->reset();
    ui_->tab_audio->reset();
    ui_->tab_calibration->reset();
}

void zelv::add_to_log(const QString& message) { ui_->group_event_log->add_line(message); }

// --- the device list, the connection and the tabs

void zelv::bind_unit() {
    unit::Unit* u = unit_.get();
    connect(u, &unit::Unit::setup_changed, this, [this](unit::Parts parts) { show_setup(parts); });
    connect(u, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) { show_connection(c); });
    connect(u, &unit::Unit::tabs_changed, this,
            [this](unit::Tab tab) { select_tab(ui_->my_tab_view->indexOf(page_of(*ui_, tab))); });
    // The core picked the unit again itself (after a firmware update): the list shows it.
    connect(u, &unit::Unit::picked_again, this, [this](const std::vector<std::string>& names, int position) {
        ui_->device_select->clear();
        for (uint32_t i = 0; i < names.size(); ++i) ui_->device_select->addItem(midi::UnitLink::list_entry(i, names[i]));
        ui_->device_select->setCurrentIndex(position);
        picked_entry_ = position;
    });
    finder_ = std::make_unique<UnitFinder>(*u, u->timers());
    // A device the finder tried and let go (not the unit looked for): no choice shown.
    connect(finder_.get(), &UnitFinder::let_go, this, [this] {
        ui_->device_select->clear();
        ui_->device_select->setCurrentIndex(-1);
        picked_entry_ = -1;
    });
    connect(u, &unit::Unit::unit_lost, this, [this] {
        ui_->device_select->clear();
        ui_->device_select->setCurrentIndex(-1);
        say_and_notify(tr("zelvar HD connection lost"));
    });
    connect(u, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) {
        if (c == unit::Unit::Connection::identified)
            announcer_->say(tr("zelvar HD #%1 connected").arg(four_digits(unit_->identity()->serial)));
    });
    // A lock event is said as its indicator now reads; a loss also reaches the desktop
    // while the window is in the background.
    connect(u, &unit::Unit::setup_changed, this, [this](unit::Parts parts) {
        if (!parts.has(unit::Parts::sync_state) || !unit_->setup().sync_state) return;
        using protocol::SyncCode;
        switch (*unit_->setup().sync_state) {
            case SyncCode::lost_video: say_and_notify(ui_->video_lock_text->text()); break;
            case SyncCode::locked_internal:
            case SyncCode::locked_video: announcer_->say(ui_->video_lock_text->text()); break;
            case SyncCode::lost_audio: say_and_notify(ui_->audio_lock_text->text()); break;
            case SyncCode::locked_audio: announcer_->say(ui_->audio_lock_text->text()); break;
            case SyncCode::changed_on_unit:
            case SyncCode::profile_saved_on_unit: break;
        }
    });
    // Every line comes on the main thread (the core hands over those of other threads).
    connect(u, &unit::Unit::log_line, this, &zelv::add_to_log);
}

void zelv::device_list_opening() {
    // The notice comes from device_select alone (its own signal). The unit is released
    // and its values go from the window.
    finder_->released_by_the_user();
    const std::vector<std::string> names = unit_->open_device_list();
    // The list, rebuilt: "index:  name".
    ui_->device_select->clear();
    picked_entry_ = -1;
    show_midi_status();
    for (uint32_t i = 0; i < names.size(); ++i) ui_->device_select->addItem(midi::UnitLink::list_entry(i, names[i]));
    // A combo box selects its first entry when filled; the list opens with no choice,
    // unless the unit that another program held last time is free now: it is picked.
    const unit::Unit::PickedAgain again = unit_->pick_refused_again();
    if (again.position >= 0 && unit_->connection() != unit::Unit::Connection::none) picked_entry_ = again.position;
    ui_->device_select->setCurrentIndex(picked_entry_);
    if (again.position >= 0) show_refusal(again.picked);
}

void zelv::find_unit(const QString& device) { finder_->look_for(device); }

void zelv::device_select() {
    // The entry that the connection standing was made with, activated again (the open
    // list and the key that closed it may both report the choice): nothing changes.
    const int entry = ui_->device_select->currentIndex();
    if (entry >= 0 && entry == picked_entry_ && unit_->connection() != unit::Unit::Connection::none) return;
    const zelvar::Result<> picked = unit_->pick(entry);
    picked_entry_ = picked ? entry : -1;
    show_refusal(picked);
}

void zelv::show_refusal(const zelvar::Result<>& picked) {
    if (midi::input_held(picked)) ui_->status_text_2->setText(window_text(picked.problem()));
}

void zelv::show_connection(unit::Unit::Connection connection) {
    using Connection = unit::Unit::Connection;
    switch (connection) {
        case Connection::none:
            ui_->status_text_1->setText(tr("zelvar HD not connected"));
            ui_->status_text_2->setText(QString());
            break;
        case Connection::identifying:
            ui_->status_text_1->setText(tr("zelvar HD not found 03"));
            ui_->status_text_2->setText(QString());
            break;
        case Connection::identified: {
            const protocol::Identity& identity = *unit_->identity();
            ui_->status_text_1->setText(tr("zelvar HD connected"));
            const QString serial = four_digits(identity.serial);
            ui_->status_text_2->setText(identity.no_firmware()
                                            ? tr("Serial: %1 Firmware: deleted\n").arg(serial)
                                            : tr("Serial: %1 Firmware: %2\n").arg(serial, four_digits(identity.firmware)));
            break;
        }
    }
    show_title();
    show_lock();
}

void zelv::show_midi_status() {
    const zelvar::WindowText status = unit_->midi_status();
    if (!status.empty()) ui_->status_text_2->setText(window_text(status));
}

void zelv::select_tab(int index) {
    auto may_be_selected = [this](int i) {
        const auto tab = tab_at(*ui_, i);
        return tab && unit_->tab_may_be_selected(*tab);
    };
    if (may_be_selected(index)) ui_->my_tab_view->setCurrentIndex(index);
    // The tabs that may not be selected are disabled, so the user meets the same gate.
    for (int i = 0; i < ui_->my_tab_view->count(); ++i) ui_->my_tab_view->setTabEnabled(i, may_be_selected(i));
}

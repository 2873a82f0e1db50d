// The window: it shows what the unit's core (unit/unit.h) knows and turns the user's
// clicks into calls on the core's features; it keeps no state of the unit of its own.
//
// One class, a few files in panel/: the window and its tabs (zelv.cpp), the unit's
// set-up shown (show_setup.cpp), the settings and profiles (settings_binding.cpp), the
// trims, protection and varispeed (calibration_binding.cpp), the time code tab
// (timecode_binding.cpp), the set-up files' back up and restore (setup_files.cpp), the
// event log (event_log.cpp), the lock, modified and title indicators (indicators.cpp);
// app/help.cpp the help alerts.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "panel/desktop_notice.h"
#include "unit/unit.h"
#include "ui_zelv.h"

class QAbstractButton;
class QCloseEvent;
class QMenu;
class QMessageBox;
class TimerService;
class UnitFinder;
namespace a11y {
class Announcer;
}

using ButtonGroup = std::vector<QAbstractButton*>;

class zelv : public QMainWindow {
    Q_OBJECT
public:
    using Platform = unit::Platform;

    explicit zelv(Platform platform, QWidget* parent = nullptr);
    ~zelv() override;

    Ui::ZelvWindow ui;
    // The button groups. A settings group's buttons are the radio buttons whose object
    // names begin with its row's prefix (protocol/groups.h), in the layout's order: button
    // i is choice i.
    struct Groups {
        std::array<ButtonGroup, unit::kGroupCount> settings;  // by unit::Group
        ButtonGroup user_profiles;
        ButtonGroup mmc_format;
        ButtonGroup& operator[](unit::Group group) { return settings[size_t(group)]; }
        const ButtonGroup& operator[](unit::Group group) const { return settings[size_t(group)]; }
    } groups;

    // The unit and its features, as the window shows them.
    unit::Unit& unit() { return *unit_; }
    const unit::Unit& unit() const { return *unit_; }

    // The window's own pauses on other timers than Qt's (a test's clock).
    void use_window_timers(std::unique_ptr<TimerService> timers);
    // Where the losses said while the window is not active also go (desktop::notify
    // unless told).
    void use_desktop_notifier(desktop::Notifier notifier);

    // The window's size, place and log pane height, as the window last closed had them
    // (kept in the user's settings when it closes). A size and place that no longer fit
    // within one of the screens' areas leave the window at its own size.
    void restore_window_layout();
    void restore_window_layout(const QList<QRect>& screen_areas);

    // Connects to the unit named by device (--device NAME|#SERIAL) or, with device empty,
    // to the unit last connected to, now and whenever it comes back, until the user
    // releases it (panel/unit_finder.h).
    void find_unit(const QString& device);
    UnitFinder& unit_finder() { return *finder_; }

    // Every selection of a tab, the program's own included, goes through the unit's gate.
    void select_tab(int index);
    // Every setting control back as the window opened, with no unit's values shown.
    void reset_all_views();
    // A time-stamped line at the end of the event log. Main thread only.
    void log_line(const QString& message);
    // The help alerts (app/help.cpp).
    void show_firmware_help();
    void show_varispeed_help();
    // The program's version, licence and address.
    void show_about();
    // F1: the help of the tab shown; on a tab with no help of its own, the Help menu.
    void show_help_for_tab();
    // --- set-up files (setup_files.cpp)
    // Restores the set-up file at path, after showing what differs and asking.
    void restore_setup_from(const QString& path);
    // A restore has ended: the actions are offered again.
    void restore_run_ended();

    static void switch_group_off(const ButtonGroup& group);
    // A button's title as given: an "&" shows as itself, not as a shortcut mark.
    static QString title_of(const QAbstractButton* button);

protected:
    // Closing the window while an update runs asks first.
    void closeEvent(QCloseEvent* event) override;
    // The log pane's height restored comes in once the window is laid out.
    void showEvent(QShowEvent* event) override;
    // A new palette or style: the lock colours and the plot's are made again for it.
    void changeEvent(QEvent* event) override;

private:
    void build_groups();
    // The menu bar: File (the set-up files, the measurements, Quit on Ctrl+Q) and Help
    // (F1, the help texts, About); Ctrl+Tab through the tabs from anywhere.
    void build_menus();
    void start_up();
    // --- the device list, the connection and the tabs (zelv.cpp)
    void bind_unit();
    void device_list_opening();
    void device_select();
    void show_connection(unit::Unit::Connection connection);
    // Shows, where the device list is, what keeps the MIDI system from listing devices.
    void show_midi_status();
    // Why the MIDI system refused a pick, in the status line, where it said the user can
    // mend it (another program holds the device's input).
    void show_refusal(const zelvar::Result<>& picked);
    void bind_firmware_update();
    void bind_timecode();
    void bind_setup_files();
    void show_setup_actions();
    void back_up_setup();
    void restore_setup();

    // --- the unit's set-up in the widgets (show_setup.cpp)
    void show_setup(unit::Parts parts);
    void show_status_report(bool profile_changed);
    void show_profiles();
    void show_group(unit::Group group);
    void show_tuning();
    void show_trim(unit::Trim trim);
    void show_user_offset();

    // --- at a glance (indicators.cpp): the lock, the modified profile, the title
    void show_lock();
    void keep_room_for_the_modified_mark();
    void show_modified();
    void show_title();

    // --- the clicks (settings_binding.cpp, calibration_binding.cpp)
    void bind_settings();
    void bind_calibration();
    void show_varispeed(unit::Calibration::Varispeed state);
    void rename_profile();
    // A click on a radio button leaves it alone on in its group, runs the group's action,
    // and then shows the group as the core has it.
    void wire_radio_group(const ButtonGroup& group, std::function<void(int index)> action,
                          std::function<void()> show_after);

    // --- widget helpers
    static void switch_on_alone(const ButtonGroup& group, QAbstractButton* button);
    static void set_title(QAbstractButton* button, const QString& title);
    // "End editing": no control of the window keeps the keyboard focus.
    void end_editing();
    // Ends editing in this field alone: it gives up the keyboard focus if it has it.
    void end_editing(QWidget* field);
    // Says text; while the window is not active, the desktop shows it too.
    void say_and_notify(const QString& text);
    void save_window_layout() const;
    void restore_log_splitter();
    // --- the event log (event_log.cpp)
    void clear_log();

    // The list entry the standing connection was picked from; -1: none since the list
    // was last opened.
    int picked_entry_ = -1;
    // The one alert, reused by the help buttons and the About entry.
    QMessageBox* alert_ = nullptr;
    QMenu* help_menu_ = nullptr;
    // The window's own pauses (the announcements'), apart from the unit's timers.
    std::unique_ptr<TimerService> window_timers_;
    bool restore_running_ = false;
    std::unique_ptr<unit::Unit> unit_;
    std::unique_ptr<UnitFinder> finder_;
    // What is said to a listener without a key press.
    std::unique_ptr<a11y::Announcer> announcer_;
    desktop::Notifier notify_desktop_ = desktop::notify;
    // The log splitter's state restore_window_layout read, until the window is shown.
    QByteArray log_splitter_state_;
};

// The window: it shows what the unit's core (unit/unit.h) knows and turns the user's
// clicks into calls on the core's features; it keeps no state of the unit of its own.
//
// The main window composes a class per tab and the log pane, each owning its widgets
// (panel/video_tab.h, audio_tab.h, timecode_tab.h, firmware_tab.h, calibration_tab.h,
// event_log_pane.h). It holds the device list and the connection, the lock and title
// indicators (indicators.cpp), the menus, the tab gate, the window's layout kept between
// sessions, and the help alerts (help.h); it hands each tab the unit's set-up as it changes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <memory>

#include "panel/desktop_notice.h"
#include "unit/unit.h"

class HelpAlerts;
class QCloseEvent;
class QMenu;
class TimerService;
class UnitFinder;
namespace Ui {
class ZelvWindow;
}
namespace a11y {
class Announcer;
}

class zelv : public QMainWindow {
    Q_OBJECT
public:
    using Platform = unit::Platform;

    explicit zelv(Platform platform, QWidget* parent = nullptr);
    ~zelv() override;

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
    // within one of the screens' areas leave the window at its own size, made smaller where
    // that does not fit on the first screen. Where windows do not place themselves
    // (Wayland) the size alone (panel/window_placement.h).
    void restore_window_layout();
    void restore_window_layout(const QList<QRect>& screen_areas, bool places_itself);

    // Connects to the unit named by device (--device NAME|#SERIAL) or, with device empty,
    // to the unit last connected to, now and whenever it comes back, until the user
    // releases it (panel/unit_finder.h).
    void find_unit(const QString& device);
    UnitFinder& unit_finder() { return *finder_; }

    // Every selection of a tab, the program's own included, goes through the unit's gate.
    void select_tab(int index);

protected:
    // Closing the window while an update runs asks first.
    void closeEvent(QCloseEvent* event) override;
    // The log pane's height restored comes in once the window is laid out.
    void showEvent(QShowEvent* event) override;
    // A new palette or style: the lock colours and the plot's are made again for it.
    void changeEvent(QEvent* event) override;

private:
    // The menu bar: File (the set-up files, the measurements, Quit on Ctrl+Q) and Help
    // (F1, the help texts, About); Ctrl+Tab through the tabs from anywhere.
    void build_menus();
    void bind_tabs();
    void start_up();
    // --- the device list, the connection and the tabs
    void bind_unit();
    void device_list_opening();
    void device_select();
    void show_connection(unit::Unit::Connection connection);
    // Shows, where the device list is, what keeps the MIDI system from listing devices.
    void show_midi_status();
    // Why the MIDI system refused a pick, in the status line, where it said the user can
    // mend it (another program holds the device's input).
    void show_refusal(const zelvar::Result<>& picked);
    // The set-up's parts that changed, on every tab and at a glance.
    void show_setup(unit::Parts parts);
    // Every setting control back as the window opened, with no unit's values shown.
    void reset_all_views();
    // F1: the help of the tab shown; on a tab with no help of its own, the Help menu.
    void show_help_for_tab();
    // A time-stamped line at the end of the event log. Main thread only.
    void add_to_log(const QString& message);

    // --- at a glance (indicators.cpp): the lock and the title
    void show_lock();
    void show_title();

    // Says text; while the window is not active, the desktop shows it too.
    void say_and_notify(const QString& text);
    void save_window_layout() const;
    void restore_log_splitter();

    std::unique_ptr<Ui::ZelvWindow> ui_;
    // The list entry the standing connection was picked from; -1: none since the list
    // was last opened.
    int picked_entry_ = -1;
    HelpAlerts* help_ = nullptr;
    QMenu* help_menu_ = nullptr;
    // The window's own pauses (the announcements'), apart from the unit's timers.
    std::unique_ptr<TimerService> window_timers_;
    std::unique_ptr<unit::Unit> unit_;
    std::unique_ptr<UnitFinder> finder_;
    // What is said to a listener without a key press.
    std::unique_ptr<a11y::Announcer> announcer_;
    desktop::Notifier notify_desktop_ = desktop::notify;
    // The log splitter's state restore_window_layout read, until the window is shown.
    QByteArray log_splitter_state_;
};

// What tests, benchmarks and scripts reach in the window: one probe for each tab, one for
// the log pane and one for the main window's own controls (the device list, the status
// lines, the lock indicators, the tabs). A probe finds its widgets by objectName, as the
// accessibility layer and the scripts do; a name that is not there ends the program with
// the name, so a renamed control shows at once.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include "panel/audio_tab.h"
#include "panel/button_groups.h"
#include "panel/calibration_tab.h"
#include "panel/device_combo_box.h"
#include "panel/drift_plot.h"
#include "panel/event_log_pane.h"
#include "panel/firmware_tab.h"
#include "panel/stepper.h"
#include "panel/timecode_tab.h"
#include "panel/video_tab.h"
#include "panel/zelv.h"

namespace zelvar_test {

// A part of the window and its widgets by objectName.
class WindowPart {
public:
    explicit WindowPart(QWidget* root) : root_(root) {}

    template <class W>
    W* get(const char* name) const {
        W* w = root_->objectName() == QLatin1String(name) ? qobject_cast<W*>(root_)
                                                          : root_->findChild<W*>(QLatin1String(name));
        if (!w) qFatal("the window has no %s named %s under %s", W::staticMetaObject.className(), name,
                       qPrintable(root_->objectName()));
        return w;
    }
    QRadioButton* radio(const char* name) const { return get<QRadioButton>(name); }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    QToolButton* tool_button(const char* name) const { return get<QToolButton>(name); }
    QCheckBox* check_box(const char* name) const { return get<QCheckBox>(name); }
    QLabel* label(const char* name) const { return get<QLabel>(name); }
    QLineEdit* field(const char* name) const { return get<QLineEdit>(name); }
    Stepper* stepper(const char* name) const { return get<Stepper>(name); }
    QComboBox* combo(const char* name) const { return get<QComboBox>(name); }
    QGroupBox* box(const char* name) const { return get<QGroupBox>(name); }
    QProgressBar* bar(const char* name) const { return get<QProgressBar>(name); }
    DriftPlot* plot(const char* name) const { return get<DriftPlot>(name); }
    QWidget* widget(const char* name) const { return get<QWidget>(name); }

protected:
    QWidget* root_;
};

// The main window's own controls: the device list, the status lines, the lock
// indicators, the tabs and the log splitter.
class MainProbe : public WindowPart {
public:
    explicit MainProbe(const zelv& window) : WindowPart(const_cast<zelv*>(&window)) {}
    DeviceComboBox* device_select() const { return get<DeviceComboBox>("device_select"); }
    QTabWidget* tab_view() const { return get<QTabWidget>("my_tab_view"); }
    QSplitter* log_splitter() const { return get<QSplitter>("log_splitter"); }
};

// A tab of the window: its class and its widgets.
template <class Tab>
class TabProbe : public WindowPart {
public:
    TabProbe(const zelv& window, const char* page) : WindowPart(MainProbe(window).get<Tab>(page)) {}
    Tab& tab() const { return *static_cast<Tab*>(root_); }
};

struct VideoProbe : TabProbe<VideoTab> {
    explicit VideoProbe(const zelv& window) : TabProbe(window, "tab_video") {}
    const ButtonGroup& group(unit::Group g) const { return tab().group(g); }
    const ButtonGroup& user_profiles() const { return tab().user_profiles(); }
};
struct AudioProbe : TabProbe<AudioTab> {
    explicit AudioProbe(const zelv& window) : TabProbe(window, "tab_audio") {}
    const ButtonGroup& group(unit::Group g) const { return tab().group(g); }
};
struct TimecodeProbe : TabProbe<TimecodeTab> {
    explicit TimecodeProbe(const zelv& window) : TabProbe(window, "tab_timecode") {}
    const ButtonGroup& mmc_format() const { return tab().mmc_format(); }
};
struct FirmwareProbe : TabProbe<FirmwareTab> {
    explicit FirmwareProbe(const zelv& window) : TabProbe(window, "tab_firmware") {}
};
struct CalibrationProbe : TabProbe<CalibrationTab> {
    explicit CalibrationProbe(const zelv& window) : TabProbe(window, "tab_calibration") {}
};

// The event log pane.
struct LogProbe : WindowPart {
    explicit LogProbe(const zelv& window) : WindowPart(MainProbe(window).get<EventLogPane>("group_event_log")) {}
    EventLogPane& pane() const { return *static_cast<EventLogPane*>(root_); }
    QPlainTextEdit* text_view() const { return get<QPlainTextEdit>("myTextView"); }
    // The log's messages, without their time stamps.
    QStringList messages() const {
        QStringList out;
        for (const QString& line : text_view()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.mid(22);
        return out;
    }
};

inline MainProbe main_of(const zelv& window) { return MainProbe(window); }
inline VideoProbe video_of(const zelv& window) { return VideoProbe(window); }
inline AudioProbe audio_of(const zelv& window) { return AudioProbe(window); }
inline TimecodeProbe timecode_of(const zelv& window) { return TimecodeProbe(window); }
inline FirmwareProbe firmware_of(const zelv& window) { return FirmwareProbe(window); }
inline CalibrationProbe calibration_of(const zelv& window) { return CalibrationProbe(window); }
inline LogProbe log_of(const zelv& window) { return LogProbe(window); }

// A settings group's buttons, on whichever tab holds them.
inline const ButtonGroup& group_of(const zelv& window, unit::Group g) {
    const ButtonGroup& video = video_of(window).group(g);
    return video.empty() ? audio_of(window).group(g) : video;
}

// Every setting control back as the window opened, as a cleared set-up leaves them.
inline void reset_all_views(const zelv& window) {
    video_of(window).tab().reset();
    audio_of(window).tab().reset();
    calibration_of(window).tab().reset();
}

// The log's messages, without their time stamps.
inline QStringList log_messages_of(const zelv& window) { return log_of(window).messages(); }

// Buttons of a group that are on, by objectName.
inline QStringList buttons_on(const ButtonGroup& group) {
    QStringList names;
    for (QAbstractButton* b : group)
        if (b->isChecked()) names << b->objectName();
    return names;
}

}  // namespace zelvar_test

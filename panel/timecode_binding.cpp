// The time code tab bound to the time code feature: its signals set the labels, and a
// click, a locate field or a check box becomes a call on the feature.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "panel/drift_binding.h"
#include "panel/steady_size.h"
#include "panel/stepper.h"
#include "panel/zelv.h"
#include "timecode/timecode_math.h"

namespace {

// The texts of the time code's read-out: blank, and the widest time with each rate label.
QStringList mtc_reader_texts(const QString& blank) {
    QStringList texts{blank};
    for (int r = 0; r < 4; ++r)
        for (const auto& [from_reader, pull_down] : {std::pair{false, false}, {false, true}, {true, false}})
            texts << QString::fromStdString(
                timecode::mtc_reader_text(88, 88, 88, 88, timecode::rate_label(r, from_reader, pull_down)));
    return texts;
}

// The texts of the line under the system time: blank, absent, and each kind of measurement.
QStringList system_time_status_texts() {
    QStringList texts{QString(), QString::fromLatin1(timecode::kMtcNotPresentText)};
    using timecode::Measurement;
    for (Measurement::Kind kind : {Measurement::kBehind, Measurement::kAhead, Measurement::kOff})
        texts << QString::fromStdString(timecode::measurement_text(Measurement{kind, 88, 888, 0}));
    // At frame 1, ahead by a whole second.
    texts << QString::fromStdString(timecode::measurement_text(Measurement{Measurement::kAhead, 88, 1000, 0}));
    return texts;
}

}  // namespace

void zelv::bind_timecode() {
    timecode::Timecode* tc = &unit_->time_code();

    // The read-outs change with every sequence of time code (12 to 15 times a second): each
    // keeps one size, else each change lays out and paints the whole window.
    keep_size_of_widest(ui.mtc_reader_label, mtc_reader_texts(ui.mtc_reader_label->text()));
    keep_size_of_widest(ui.system_time_label, {ui.system_time_label->text(),
                                               QString::fromStdString(timecode::system_time_text({88, 88, 88}))});
    keep_size_of_widest(ui.system_time_status, system_time_status_texts());

    // What changed, into the labels.
    connect(tc, &timecode::Timecode::time_code_greyed, this,
            [this](bool greyed) { ui.mtc_reader_label->setEnabled(!greyed); });
    connect(tc, &timecode::Timecode::time_code_shown, ui.mtc_reader_label, &QLabel::setText);
    connect(tc, &timecode::Timecode::source_shown, this, [this](const QString& line_1, const QString& line_2) {
        ui.mtc_status_text_1->setText(line_1);
        ui.mtc_status_text_2->setText(line_2);
    });
    connect(tc, &timecode::Timecode::system_time_shown, ui.system_time_label, &QLabel::setText);
    connect(tc, &timecode::Timecode::system_time_status, ui.system_time_status, &QLabel::setText);
    bind_drift_plot(*this, *tc);

    // Clicks into calls.
    connect(ui.mmc_play_button, &QAbstractButton::clicked, tc, [tc] { tc->play(); });
    connect(ui.mmc_stop_button, &QAbstractButton::clicked, tc, [tc] { tc->stop(); });
    connect(ui.mmc_locate_button, &QAbstractButton::clicked, tc, [tc] { tc->locate(); });
    connect(ui.mmc_jam_ltc_button, &QAbstractButton::clicked, tc, [tc] { tc->jam_to_ltc_reader(); });
    connect(ui.jam_systime_button, &QAbstractButton::clicked, tc, [tc] { tc->jam_to_system_time(); });
    // The automatic jam follows the box's clicks (off at start-up whatever it shows); the
    // daily jam follows its state.
    connect(ui.system_time_auto_jam, &QAbstractButton::clicked, tc,
            [this, tc] { tc->set_auto_jam(ui.system_time_auto_jam->isChecked()); });
    tc->set_daily_jam(ui.system_time_daily_jam->isChecked());
    connect(ui.system_time_daily_jam, &QAbstractButton::toggled, tc, [tc](bool on) { tc->set_daily_jam(on); });
    wire_radio_group(
        groups.mmc_format, [tc](int index) { tc->set_format(uint8_t(index)); }, {});

    // The locate time: one stepper with its own field for each of hours, minutes,
    // seconds; the stepper shows the byte the feature keeps, so the two always agree.
    Stepper* locate_fields[3] = {ui.stepper_hours, ui.stepper_minutes, ui.stepper_seconds};
    for (int field = 0; field < 3; ++field) {
        Stepper* stepper = locate_fields[field];
        connect(stepper, &Stepper::edited, tc,
                [stepper, tc, field](int v) { stepper->setValue(tc->set_locate(field, v)); });
    }
}

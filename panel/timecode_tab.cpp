// The time code tab bound to the time code feature: its signals set the labels, and a
// click, a locate field or a check box becomes a call on the feature.
#include "panel/timecode_tab.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

#include <utility>

#include "panel/drift_plot.h"
#include "panel/steady_size.h"
#include "panel/stepper.h"
#include "panel/window_text.h"
#include "timecode/drift_history.h"
#include "timecode/timecode_feature.h"
#include "timecode/timecode_math.h"
#include "ui_timecode_tab.h"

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

// The line under the system time for a measurement, in the window's language: in
// English the words of the core's measurement_text, which zelvar-ctl prints.
QString measurement_line(const timecode::Measurement& m) {
    using timecode::Measurement;
    const QString frame = QStringLiteral("%1").arg(m.frame, 2, 10, QLatin1Char('0'));
    const QString milli = QStringLiteral("%1").arg(m.milli, 3, 10, QLatin1Char('0'));
    switch (m.kind) {
        case Measurement::kBehind: return TimecodeTab::tr("MTC frame %1 error - %2 ms").arg(frame, milli);
        case Measurement::kAhead: return TimecodeTab::tr("MTC frame %1 error + %2 ms").arg(frame, milli);
        case Measurement::kOff: break;
    }
    return TimecodeTab::tr("MTC frame %1 error > 1 second").arg(frame);
}

QString mtc_not_present_line() { return window_text("Timecode", timecode::kMtcNotPresentText); }

// The texts of the line under the system time: blank, absent, and each kind of measurement.
QStringList system_time_status_texts() {
    QStringList texts{QString(), mtc_not_present_line()};
    using timecode::Measurement;
    for (Measurement::Kind kind : {Measurement::kBehind, Measurement::kAhead, Measurement::kOff})
        texts << measurement_line(Measurement{kind, 88, 888, 0});
    // At frame 1, ahead by a whole second.
    texts << measurement_line(Measurement{Measurement::kAhead, 88, 1000, 0});
    return texts;
}

}  // namespace

TimecodeTab::TimecodeTab(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TimecodeTab>()) {
    ui_->setupUi(this);
    mmc_format_ = {ui_->mmc_fo_24, ui_->mmc_fo_25, ui_->mmc_fo_DF, ui_->mmc_fo_30, ui_->mmc_fo_23, ui_->mmc_fo_29};
}

TimecodeTab::~TimecodeTab() = default;

void TimecodeTab::bind(timecode::Timecode& feature) {
    timecode::Timecode* tc = &feature;

    // The read-outs change with every sequence of time code (12 to 15 times a second): each
    // keeps one size, else each change lays out and paints the whole window.
    keep_size_of_widest(ui_->mtc_reader_label, mtc_reader_texts(ui_->mtc_reader_label->text()));
    keep_size_of_widest(ui_->system_time_label, {ui_->system_time_label->text(),
                                                 QString::fromStdString(timecode::system_time_text({88, 88, 88}))});
    keep_size_of_widest(ui_->system_time_status, system_time_status_texts());

    // What changed, into the labels.
    connect(tc, &timecode::Timecode::time_code_greyed, this,
            [this](bool greyed) { ui_->mtc_reader_label->setEnabled(!greyed); });
    connect(tc, &timecode::Timecode::time_code_shown, ui_->mtc_reader_label, &QLabel::setText);
    connect(tc, &timecode::Timecode::source_shown, this, [this](const QString& line_1, const QString& line_2) {
        ui_->mtc_status_text_1->setText(window_text("Timecode", line_1));
        ui_->mtc_status_text_2->setText(window_text("Timecode", line_2));
    });
    connect(tc, &timecode::Timecode::system_time_shown, ui_->system_time_label, &QLabel::setText);
    // The line under the system time: what the core says (system_time_status), in the
    // window's language.
    connect(tc, &timecode::Timecode::measurement_shown, this,
            [this](const timecode::Sequence& s) { ui_->system_time_status->setText(measurement_line(s.status)); });
    connect(tc, &timecode::Timecode::mtc_not_present, this,
            [this] { ui_->system_time_status->setText(mtc_not_present_line()); });
    bind_drift_plot(*tc);

    // Clicks into calls.
    connect(ui_->mmc_play_button, &QAbstractButton::clicked, tc, [tc] { tc->play(); });
    connect(ui_->mmc_stop_button, &QAbstractButton::clicked, tc, [tc] { tc->stop(); });
    connect(ui_->mmc_locate_button, &QAbstractButton::clicked, tc, [tc] { tc->locate(); });
    connect(ui_->mmc_jam_ltc_button, &QAbstractButton::clicked, tc, [tc] { tc->jam_to_ltc_reader(); });
    connect(ui_->jam_systime_button, &QAbstractButton::clicked, tc, [tc] { tc->jam_to_system_time(); });
    // The automatic jam follows the box's clicks (off at start-up whatever it shows); the
    // daily jam follows its state.
    connect(ui_->system_time_auto_jam, &QAbstractButton::clicked, tc,
            [this, tc] { tc->set_auto_jam(ui_->system_time_auto_jam->isChecked()); });
    tc->set_daily_jam(ui_->system_time_daily_jam->isChecked());
    connect(ui_->system_time_daily_jam, &QAbstractButton::toggled, tc, [tc](bool on) { tc->set_daily_jam(on); });
    wire_radio_group(
        this, mmc_format_, [tc](int index) { tc->set_format(uint8_t(index)); }, {});

    // The locate time: one stepper with its own field for each of hours, minutes,
    // seconds; the stepper shows the byte the feature keeps, so the two always agree.
    Stepper* locate_fields[3] = {ui_->stepper_hours, ui_->stepper_minutes, ui_->stepper_seconds};
    for (int field = 0; field < 3; ++field) {
        Stepper* stepper = locate_fields[field];
        connect(stepper, &Stepper::edited, tc,
                [stepper, tc, field](int v) { stepper->setValue(tc->set_locate(field, v)); });
    }
}

void TimecodeTab::apply_palette() { ui_->drift_plot->apply_palette(); }

void TimecodeTab::bind_drift_plot(timecode::Timecode& feature) {
    using timecode::DriftEntry;
    DriftPlot* plot = ui_->drift_plot;
    connect(&feature, &timecode::Timecode::measurement_shown, plot, [plot](const timecode::Sequence& s) {
        DriftEntry e;
        e.kind = DriftEntry::kMeasurement;
        e.time_ms = timecode::epoch_ms_of(s.sampled_at, QDateTime::currentDateTime());
        std::copy(std::begin(s.measured_time), std::end(s.measured_time), e.mtc);
        e.rate_label = s.label;
        e.error_ms = timecode::drift_error_ms(s.status, s.measured_time, s.sampled_at);
        plot->add(e);
    });
    connect(&feature, &timecode::Timecode::jammed_to_system_time, plot, [plot](const timecode::TimeOfDay& at) {
        DriftEntry e;
        e.kind = DriftEntry::kJam;
        e.time_ms = timecode::epoch_ms_of(at, QDateTime::currentDateTime());
        plot->add(e);
    });
    connect(&feature, &timecode::Timecode::mtc_not_present, plot, [plot] { plot->mtc_stopped(); });
    // The span, in the order of the list.
    connect(ui_->drift_span, &QComboBox::currentIndexChanged, plot, [plot](int index) {
        plot->set_span_ms(index == 1 ? 60 * 60 * 1000 : DriftPlot::kDefaultSpanMs);
    });
    connect(ui_->save_measurements_button, &QAbstractButton::clicked, plot, [this] { save_measurements(); });
}

bool TimecodeTab::save_measurements_offered() const { return ui_->save_measurements_button->isEnabled(); }

// "Save measurements…" writes the plot's history as CSV where the user chooses.
void TimecodeTab::save_measurements() {
    const QString suggested = QDir::home().filePath(
        QStringLiteral("mtc-error-%1.csv").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"))));
    const QString path =
        QFileDialog::getSaveFileName(window(), tr("Save measurements"), suggested, tr("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    const std::string csv = timecode::drift_csv(ui_->drift_plot->history());
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size()) &&
                       file.commit();
    emit event_logged(saved ? QStringLiteral("Measurements saved to %1").arg(QDir::toNativeSeparators(path))
                        : QStringLiteral("Measurements not saved: %1").arg(file.errorString()));
}

/*
 * Turns the time code feature's signals into entries of the plot's history, and writes that
 * history to a file on request. Times of day from the feature are first combined with the current
 * date and time into epoch milliseconds, the scale of the plot's time axis. The plot is the
 * context of each connection, so they end with it; the window is captured by reference and must
 * outlive them.
 */
#include "panel/drift_binding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

#include "panel/drift_plot.h"
#include "panel/zelv.h"
#include "timecode/drift_history.h"

namespace {

void save_measurements(zelv& window, const DriftPlot& plot) {
    const QString suggested = QDir::home().filePath(
        QStringLiteral("mtc-error-%1.csv").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"))));
    const QString path = QFileDialog::getSaveFileName(&window, QStringLiteral("Save measurements"), suggested,
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    // Built after the dialog closes, so measurements that arrive while it is open are written too.
    const std::string csv = timecode::drift_csv(plot.history());
    // QSaveFile replaces the target only in commit, so a failed or short write leaves an existing
    // file as it was.
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size()) &&
                       file.commit();
    window.log_line(saved ? QStringLiteral("Measurements saved to %1").arg(QDir::toNativeSeparators(path))
                          : QStringLiteral("Measurements not saved: %1").arg(file.errorString()));
}

}  // namespace

void bind_drift_plot(zelv& window, timecode::Timecode& feature) {
    using timecode::DriftEntry;
    DriftPlot* plot = window.ui.drift_plot;
    QObject::connect(&feature, &timecode::Timecode::measurement_shown, plot, [plot](const timecode::Sequence& s) {
        DriftEntry e;
        e.kind = DriftEntry::kMeasurement;
        e.time_ms = timecode::epoch_ms_of(s.sampled_at, QDateTime::currentDateTime());
        std::copy(std::begin(s.measured_time), std::end(s.measured_time), e.mtc);
        e.rate_label = s.label;
        e.error_ms = timecode::drift_error_ms(s.status, s.measured_time, s.sampled_at);
        plot->add(e);
    });
    QObject::connect(&feature, &timecode::Timecode::jammed_to_system_time, plot, [plot](const timecode::TimeOfDay& at) {
        DriftEntry e;
        e.kind = DriftEntry::kJam;
        e.time_ms = timecode::epoch_ms_of(at, QDateTime::currentDateTime());
        plot->add(e);
    });
    QObject::connect(&feature, &timecode::Timecode::mtc_not_present, plot, [plot] { plot->mtc_stopped(); });
    // The span, in the order of the list.
    QObject::connect(window.ui.drift_span, &QComboBox::currentIndexChanged, plot, [plot](int index) {
        // Index 1 gives 3,600,000 ms, one hour; every other index, also -1 for no selection, gives
        // the default span.
        plot->set_span_ms(index == 1 ? 60 * 60 * 1000 : DriftPlot::kDefaultSpanMs);
    });
    QObject::connect(window.ui.save_measurements_button, &QAbstractButton::clicked, plot,
                     [&window, plot] { save_measurements(window, *plot); });
}

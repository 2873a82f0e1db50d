// The drift plot of the time code tab: the measured error of the unit's MTC against the
// system time over the last minutes, one point per measurement, with a zero line and a
// line at each jam to the system time. The error axis spans what most of the points in
// view need; a point beyond it is drawn at its edge and marked there, so that a jump of
// a second leaves the rest readable. Measurements more than a few seconds apart, or on
// either side of a stop of MTC, are not joined.
//
// It draws its history (timecode/drift_history.h) while it is shown, and again as each
// entry comes in: each measurement at its own value, to the microsecond. The time axis
// has its ticks on round seconds or minutes of the local time; the legend keeps one size
// whatever it lists, so the plot does not shrink as series come and go.
#pragma once

#include <QtCharts/QChartView>

#include <QColor>

#include <cstdint>
#include <vector>

#include "timecode/drift_history.h"

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class DriftPlot : public QChartView {
    Q_OBJECT
public:
    static constexpr int64_t kDefaultSpanMs = 10 * 60 * 1000;
    // Measurements further apart than this are drawn as a gap.
    static constexpr int64_t kGapMs = 5000;

    explicit DriftPlot(QWidget* parent = nullptr);

    const timecode::DriftHistory& history() const { return history_; }
    // A measurement or a jam; drawn at once while the plot is shown.
    void add(const timecode::DriftEntry& entry);
    // MTC stopped arriving: the next measurement starts a new line.
    void mtc_stopped();
    void clear();

    // How much time the plot shows, up to the newest entry.
    void set_span_ms(int64_t span_ms);
    int64_t span_ms() const { return span_ms_; }
    // The error axis runs from minus to plus this, in ms.
    double error_limit_ms() const { return error_limit_ms_; }

    // The series as drawn: one line for each run of measurements, the marks of the
    // points beyond the error axis, one line for each jam, and the zero line.
    std::vector<QLineSeries*> runs() const { return in_use(runs_, runs_in_use_); }
    QScatterSeries* clipped_marks() const { return clipped_; }
    std::vector<QLineSeries*> jam_lines() const { return in_use(jams_, jams_in_use_); }
    QLineSeries* zero_line() const { return zero_; }
    // The time axis, in ms since the epoch; its categories end at the ticks, each labelled
    // with its local time.
    QCategoryAxis* time_axis() const { return time_axis_; }
    QValueAxis* error_axis() const { return error_axis_; }

    QSize sizeHint() const override;
    // The axes' texts and lines, the legend's texts and the plot's background in the
    // colours of the palette it stands on; the lines' own colours made to stand out
    // against that background. Again whenever the palette changes.
    void apply_palette();

protected:
    void showEvent(QShowEvent* event) override;
    // A new palette or style: the axes, the legend and the lines take it up.
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    // The time axis over [start_ms, end_ms]: a tick on each round second or minute of an
    // interval that gives a handful of them.
    void place_time_ticks(int64_t start_ms, int64_t end_ms);
    // As many ticks on the error axis as its labels have room for.
    void fit_error_ticks(qreal plot_height);
    // Takes the next series of the pool, adding one to the chart when all are in use.
    QLineSeries* next_of(std::vector<QLineSeries*>& pool, size_t& in_use, const QPen& pen);
    static std::vector<QLineSeries*> in_use(const std::vector<QLineSeries*>& pool, size_t n) {
        return {pool.begin(), pool.begin() + std::ptrdiff_t(n)};
    }

    timecode::DriftHistory history_;
    int64_t span_ms_ = kDefaultSpanMs;
    double error_limit_ms_ = 0;
    bool redraw_when_shown_ = true;
    // The lines' colours in the palette the plot has now.
    QColor error_colour_, jam_colour_;

    QCategoryAxis* time_axis_ = nullptr;
    QValueAxis* error_axis_ = nullptr;
    QLineSeries* zero_ = nullptr;
    QScatterSeries* clipped_ = nullptr;
    std::vector<QLineSeries*> runs_, jams_;
    size_t runs_in_use_ = 0, jams_in_use_ = 0;
};

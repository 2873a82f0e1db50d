#include "panel/drift_plot.h"

#include "panel/contrast.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QEvent>
#include <QGraphicsLayout>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The error axis: the smallest of these that holds nine points in ten of those in view
// with a little room; the rest are drawn at its edge.
constexpr double kErrorLimits[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

// The time axis's tick intervals, in seconds: the smallest that gives no more than
// kMostTimeTicks ticks in view.
constexpr int kTickIntervalsS[] = {1,   2,   5,    10,   15,   30,   60,    120,   300,  600,
                                   900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
constexpr int kMostTimeTicks = 6;

double error_limit_for(std::vector<double> magnitudes) {
    if (magnitudes.empty()) return kErrorLimits[0];
    const size_t ninth_tenth = (magnitudes.size() * 9 + 9) / 10 - 1;
    std::nth_element(magnitudes.begin(), magnitudes.begin() + std::ptrdiff_t(ninth_tenth), magnitudes.end());
    const double needed = magnitudes[ninth_tenth] * 1.1;
    for (double limit : kErrorLimits)
        if (limit >= needed) return limit;
    return std::end(kErrorLimits)[-1];
}

QPen pen_of(const QColor& colour, qreal width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

const QColor kErrorColour(0x1f, 0x5f, 0xa8);
const QColor kClippedColour(0xc0, 0x39, 0x2b);
const QColor kJamColour(0x2e, 0x8b, 0x57);

}  // namespace

// The view is made with its chart: a chart given later with setChart() would leave the
// view's first chart to nobody.
DriftPlot::DriftPlot(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("drift_plot"));
    setAccessibleName(tr("MTC error over time"));
    setAccessibleDescription(QStringLiteral(
        "The measured error of the unit's MIDI time code against the system time, in milliseconds, one point "
        "per measurement over the span chosen beside it. Points beyond the error axis are marked at its edge; each "
        "jam to the system time is a vertical line; a stop of the time code leaves a gap."));
    // The plot takes the keyboard focus as a whole, so that its name and description are
    // read out; the view inside it does not.
    viewport()->setFocusPolicy(Qt::NoFocus);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // Room for the axes and about 70 pixels of plot, so that the tab keeps within the
    // window's height on a small screen; the rest of the tab's height when the window is
    // taller.
    setMinimumHeight(100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QChart* c = chart();
    c->setMargins(QMargins(0, 0, 0, 0));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setBackgroundRoundness(0);
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(true);
    c->legend()->setAlignment(Qt::AlignRight);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));

    time_axis_ = new QCategoryAxis;
    time_axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    error_axis_ = new QValueAxis;
    error_axis_->setTitleText(tr("error (ms)"));
    error_axis_->setTickCount(5);
    error_axis_->setLabelFormat(QStringLiteral("%g"));  // 2.5 between -5 and 5
    c->addAxis(time_axis_, Qt::AlignBottom);
    c->addAxis(error_axis_, Qt::AlignLeft);
    connect(c, &QChart::plotAreaChanged, this, [this](const QRectF& area) { fit_error_ticks(area.height()); });

    zero_ = new QLineSeries;
    zero_->setObjectName(QStringLiteral("drift_zero"));

    clipped_ = new QScatterSeries;
    clipped_->setObjectName(QStringLiteral("drift_clipped"));
    clipped_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    clipped_->setMarkerSize(9);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(zero_), static_cast<QAbstractSeries*>(clipped_)}) {
        c->addSeries(s);
        s->attachAxis(time_axis_);
        s->attachAxis(error_axis_);
    }
    c->legend()->markers(zero_).first()->setVisible(false);
    // The legend is as wide as its longest entry can be and as tall as its three entries,
    // whichever of them it shows.
    {
        QLegend* legend = c->legend();
        const QFontMetricsF metrics(legend->font());
        qreal widest = 0;
        for (const QString& text : {tr("MTC error"), tr("jam to system time"),
                                    tr("beyond ±1000 ms"), tr("beyond ±0.05 ms")})
            widest = std::max(widest, metrics.horizontalAdvance(text));
        const qreal entry_height = std::max(metrics.height(), qreal(12)) + 8;
        const QSizeF size(std::ceil(widest + metrics.height() + 28), std::ceil(3 * entry_height + 8));
        legend->setMinimumSize(size);
        legend->setMaximumSize(size);
    }
    apply_palette();
    redraw();
}

void DriftPlot::add(const timecode::DriftEntry& entry) {
    history_.add(entry);
    if (isVisible()) redraw();
    else redraw_when_shown_ = true;
}

void DriftPlot::mtc_stopped() {
    // Only the break in the line matters, at the last measurement's time.
    if (history_.empty() || history_.newest().kind == timecode::DriftEntry::kMtcStopped) return;
    timecode::DriftEntry stop;
    stop.kind = timecode::DriftEntry::kMtcStopped;
    stop.time_ms = history_.newest().time_ms;
    add(stop);
}

void DriftPlot::clear() {
    history_.clear();
    redraw();
}

void DriftPlot::set_span_ms(int64_t span_ms) {
    span_ms_ = std::max<int64_t>(span_ms, 1000);
    redraw();
}

QSize DriftPlot::sizeHint() const {
    // A fixed hint: the view's own follows its scene, which the chart sizes to the view,
    // so the tab's hint would grow with the window.
    return {480, minimumHeight()};
}

void DriftPlot::fit_error_ticks(qreal plot_height) {
    // The axis gives each of five labels a fifth of its height (a pixel or two under the
    // plot's), less 2 pixels above and below, and elides a label whose line does not fit
    // in that: five labels where they fit, else three (the limits and zero).
    const qreal label_height = std::ceil(QFontMetricsF(error_axis_->labelsFont()).height());
    const int ticks = (plot_height - 2) / 5 - 4 >= label_height ? 5 : 3;
    if (error_axis_->tickCount() != ticks) error_axis_->setTickCount(ticks);
}

void DriftPlot::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange)
        apply_palette();
}

void DriftPlot::apply_palette() {
    if (!clipped_) return;  // still being made: the end of the making applies it
    // The view's own palette is the style sheet's (its transparent background): the
    // colours are those of what it stands on.
    const QPalette p = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const QColor text = p.color(QPalette::WindowText);
    const QColor plot_background = p.color(QPalette::Base);
    // The axes' labels and the legend stand on the window's background (the view's own is
    // transparent); the grid on the plot's.
    QChart* c = chart();
    c->setPlotAreaBackgroundBrush(plot_background);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(time_axis_), static_cast<QAbstractAxis*>(error_axis_)}) {
        axis->setLabelsBrush(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(p.color(QPalette::Mid));
        axis->setGridLineColor(contrast::readable_on(p.color(QPalette::Midlight), plot_background, 1.3));
    }
    c->legend()->setLabelColor(text);
    c->legend()->setBrush(Qt::NoBrush);
    c->legend()->setPen(Qt::NoPen);
    // The lines and marks: their own colours, where they stand out against the plot.
    const QColor error = contrast::readable_on(kErrorColour, plot_background, contrast::kGraphic);
    const QColor clipped = contrast::readable_on(kClippedColour, plot_background, contrast::kGraphic);
    const QColor jam = contrast::readable_on(kJamColour, plot_background, contrast::kGraphic);
    zero_->setPen(pen_of(contrast::readable_on(p.color(QPalette::Mid), plot_background, contrast::kGraphic), 1));
    clipped_->setColor(clipped);
    clipped_->setBorderColor(clipped);
    for (QLineSeries* run : runs_) run->setPen(pen_of(error, 1.5));
    for (QLineSeries* line : jams_) line->setPen(pen_of(jam, 1.5, Qt::DashLine));
    error_colour_ = error;
    jam_colour_ = jam;
}

void DriftPlot::showEvent(QShowEvent* event) {
    if (redraw_when_shown_) redraw();
    QChartView::showEvent(event);
}

QLineSeries* DriftPlot::next_of(std::vector<QLineSeries*>& pool, size_t& in_use, const QPen& pen) {
    if (in_use == pool.size()) {
        auto* s = new QLineSeries;
        s->setPen(pen);
        chart()->addSeries(s);
        s->attachAxis(time_axis_);
        s->attachAxis(error_axis_);
        pool.push_back(s);
        // The marks beyond the axis stay on top of every line.
        chart()->removeSeries(clipped_);
        chart()->addSeries(clipped_);
        clipped_->attachAxis(time_axis_);
        clipped_->attachAxis(error_axis_);
    }
    QLineSeries* s = pool[in_use++];
    s->setVisible(true);
    return s;
}

void DriftPlot::redraw() {
    redraw_when_shown_ = false;
    using timecode::DriftEntry;
    // The time in view ends at the newest entry (now, before the first).
    const int64_t end_ms = history_.empty() ? QDateTime::currentMSecsSinceEpoch() : history_.newest().time_ms;
    const int64_t start_ms = end_ms - span_ms_;
    const size_t first = history_.first_at_or_after(start_ms);

    std::vector<double> magnitudes;
    for (size_t i = first; i < history_.size(); ++i)
        if (history_[i].kind == DriftEntry::kMeasurement) magnitudes.push_back(std::abs(history_[i].error_ms));
    error_limit_ms_ = error_limit_for(std::move(magnitudes));
    const double limit = error_limit_ms_;

    // Runs of measurements, each point within the axis; the ones beyond it marked.
    std::vector<QList<QPointF>> runs;
    QList<QPointF> clipped;
    std::vector<qreal> jams;
    bool run_open = false;
    int64_t last_ms = 0;
    for (size_t i = first; i < history_.size(); ++i) {
        const DriftEntry& e = history_[i];
        switch (e.kind) {
            case DriftEntry::kMtcStopped: run_open = false; break;
            case DriftEntry::kJam: jams.push_back(qreal(e.time_ms)); break;
            case DriftEntry::kMeasurement: {
                if (!run_open || e.time_ms - last_ms > kGapMs || e.time_ms < last_ms) runs.emplace_back();
                run_open = true;
                last_ms = e.time_ms;
                const double y = std::clamp(e.error_ms, -limit, limit);
                runs.back().append(QPointF(qreal(e.time_ms), y));
                if (y != e.error_ms) clipped.append(QPointF(qreal(e.time_ms), y));
                break;
            }
        }
    }

    runs_in_use_ = 0;
    for (const QList<QPointF>& points : runs) {
        QLineSeries* run = next_of(runs_, runs_in_use_, pen_of(error_colour_, 1.5));
        // A lone measurement shows as a dot.
        run->setPointsVisible(points.size() == 1);
        run->setMarkerSize(5);
        run->replace(points);
    }
    jams_in_use_ = 0;
    for (qreal t : jams)
        next_of(jams_, jams_in_use_, pen_of(jam_colour_, 1.5, Qt::DashLine))->replace({{t, -limit}, {t, limit}});
    // The pools' spare series are hidden; one of each kind names it in the legend.
    for (auto* pool : {&runs_, &jams_}) {
        const size_t used = pool == &runs_ ? runs_in_use_ : jams_in_use_;
        for (size_t k = used; k < pool->size(); ++k) {
            (*pool)[k]->clear();
            (*pool)[k]->setVisible(false);
        }
        for (size_t k = 0; k < used; ++k) {
            (*pool)[k]->setName(pool == &runs_ ? tr("MTC error") : tr("jam to system time"));
            chart()->legend()->markers((*pool)[k]).first()->setVisible(k == 0);
        }
    }
    clipped_->replace(clipped);
    clipped_->setName(tr("beyond ±%1 ms").arg(limit));
    chart()->legend()->markers(clipped_).first()->setVisible(!clipped.isEmpty());
    zero_->replace({{qreal(start_ms), 0}, {qreal(end_ms), 0}});

    place_time_ticks(start_ms, end_ms);
    error_axis_->setRange(-limit, limit);
}

void DriftPlot::place_time_ticks(int64_t start_ms, int64_t end_ms) {
    int interval_s = std::end(kTickIntervalsS)[-1];
    for (int s : kTickIntervalsS)
        if ((end_ms - start_ms) / (int64_t(s) * 1000) + 1 <= kMostTimeTicks) {
            interval_s = s;
            break;
        }
    const int64_t interval_ms = int64_t(interval_s) * 1000;
    // Round in the local time: its offset from UTC, at the start of the view.
    const int64_t offset_ms = int64_t(QDateTime::fromMSecsSinceEpoch(start_ms).offsetFromUtc()) * 1000;
    const int64_t local_start = start_ms + offset_ms;
    int64_t tick = (local_start / interval_ms + (local_start % interval_ms > 0 ? 1 : 0)) * interval_ms - offset_ms;
    const QString format = interval_s % 60 == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    // A label is centred on its tick: one too near the start of the view would reach past
    // the plot's left edge, under the error axis's lowest label. It is left out until the
    // view has moved on from it.
    const qreal plot_width = chart()->plotArea().width();
    if (plot_width > 0) {
        const QString first = QDateTime::fromMSecsSinceEpoch(tick).toString(format);
        const qreal half_label = QFontMetricsF(time_axis_->labelsFont()).horizontalAdvance(first) / 2;
        if (qreal(tick - start_ms) < half_label / plot_width * qreal(end_ms - start_ms)) tick += interval_ms;
    }
    for (const QString& label : time_axis_->categoriesLabels()) time_axis_->remove(label);
    time_axis_->setStartValue(qreal(start_ms));
    for (; tick <= end_ms; tick += interval_ms)
        time_axis_->append(QDateTime::fromMSecsSinceEpoch(tick).toString(format), qreal(tick));
    time_axis_->setRange(qreal(start_ms), qreal(end_ms));
}

// The drift plot drawn offscreen from series of measurements: what its series hold (the
// points, the marks beyond the error axis, the gaps and the jams), not its pixels; and its
// labels, whole at every height it may have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <functional>
#include <vector>

#include "panel/drift_plot.h"

using timecode::DriftEntry;

namespace {

constexpr int64_t kStart = 1'797'000'000'000;  // ms since the epoch, a December morning

int64_t at(int second) { return kStart + int64_t(second) * 1000; }

void measure(DriftPlot& plot, int second, double error_ms) {
    DriftEntry e;
    e.time_ms = at(second);
    e.error_ms = error_ms;
    e.rate_label = "25 fps";
    plot.add(e);
}

void jam(DriftPlot& plot, int64_t time_ms) {
    DriftEntry e;
    e.kind = DriftEntry::kJam;
    e.time_ms = time_ms;
    plot.add(e);
}

struct ExpectedRun {
    int first_second, last_second, points;
};

}  // namespace

TEST(DriftPlot, SeriesOfMeasurementsAsThePlotHoldsThem) {
    const struct {
        const char* name;
        std::function<void(DriftPlot&)> feed;
        std::vector<ExpectedRun> runs;
        double limit;
        std::vector<int> clipped_seconds;  // each above the axis
        std::vector<int64_t> jams;
    } rows[] = {
        {"steady for a quarter of an hour: the last ten minutes",
         [](DriftPlot& p) {
             for (int s = 0; s < 900; ++s) measure(p, s, 3 * std::sin(s / 20.0));
         },
         {{299, 899, 601}},
         5,
         {},
         {}},
        {"a jump of a second, put right by a jam",
         [](DriftPlot& p) {
             for (int s = 0; s < 600; ++s) {
                 if (s == 330) jam(p, at(330) - 20);
                 measure(p, s, s < 300 ? 2 : s < 330 ? 1002 : 0.5);
             }
         },
         {{0, 599, 600}},
         5,
         [] {
             std::vector<int> v;
             for (int s = 300; s < 330; ++s) v.push_back(s);
             return v;
         }(),
         {at(330) - 20}},
        {"MTC stops for a minute, and later no measurement comes for ten seconds",
         [](DriftPlot& p) {
             for (int s = 0; s < 300; ++s) measure(p, s, -12);
             p.mtc_stopped();
             for (int s = 360; s < 600; ++s)
                 if (s < 450 || s >= 460) measure(p, s, -12 + s / 100.0);
         },
         {{0, 299, 300}, {360, 449, 90}, {460, 599, 140}},
         20,
         {},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DriftPlot plot;
        plot.resize(900, 240);
        plot.show();
        row.feed(plot);
        QApplication::processEvents();
        ASSERT_FALSE(plot.grab().isNull());

        const int64_t end = plot.history().newest().time_ms;
        EXPECT_EQ(plot.time_axis()->min(), qreal(end - 600 * 1000));
        EXPECT_EQ(plot.time_axis()->max(), qreal(end));
        EXPECT_EQ(plot.error_limit_ms(), row.limit);
        EXPECT_EQ(plot.error_axis()->min(), -row.limit);
        EXPECT_EQ(plot.error_axis()->max(), row.limit);
        EXPECT_EQ(plot.zero_line()->points(), (QList<QPointF>{{qreal(end - 600 * 1000), 0}, {qreal(end), 0}}));

        // One point per measurement in view, each within the axis; a line for each run.
        const std::vector<QLineSeries*> runs = plot.runs();
        ASSERT_EQ(runs.size(), row.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const QList<QPointF> points = runs[i]->points();
            ASSERT_EQ(points.size(), row.runs[i].points) << "run " << i;
            EXPECT_EQ(points.first().x(), qreal(at(row.runs[i].first_second))) << "run " << i;
            EXPECT_EQ(points.last().x(), qreal(at(row.runs[i].last_second))) << "run " << i;
            for (const QPointF& p : points) ASSERT_LE(std::abs(p.y()), row.limit);
            EXPECT_TRUE(runs[i]->isVisible());
        }
        // The points beyond the axis, marked at its edge.
        QList<QPointF> clipped;
        for (int s : row.clipped_seconds) clipped.append({qreal(at(s)), row.limit});
        EXPECT_EQ(plot.clipped_marks()->points(), clipped);
        // A line across the axis at each jam.
        const std::vector<QLineSeries*> jams = plot.jam_lines();
        ASSERT_EQ(jams.size(), row.jams.size());
        for (size_t i = 0; i < jams.size(); ++i)
            EXPECT_EQ(jams[i]->points(), (QList<QPointF>{{qreal(row.jams[i]), -row.limit}, {qreal(row.jams[i]), row.limit}}));
    }
}

// A measurement good to the microsecond is drawn at its value, on an axis that fits it:
// not a square wave of whole milliseconds.
TEST(DriftPlot, EachPointIsTheMeasurementsOwnValueToTheMicrosecond) {
    DriftPlot plot;
    plot.resize(900, 240);
    plot.show();
    const double errors[] = {0.012, -0.004, 0.031, 0.007, -0.019};
    for (int s = 0; s < 5; ++s) measure(plot, s, errors[s]);
    ASSERT_EQ(plot.runs().size(), 1u);
    const QList<QPointF> points = plot.runs()[0]->points();
    ASSERT_EQ(points.size(), 5);
    for (int s = 0; s < 5; ++s) EXPECT_DOUBLE_EQ(points[s].y(), errors[s]) << s;
    EXPECT_EQ(plot.error_limit_ms(), 0.05);
    EXPECT_TRUE(plot.clipped_marks()->points().isEmpty());
}

// The ticks fall on round seconds or minutes of the local time, whatever second the view
// ends on, each labelled with its time.
TEST(DriftPlot, TimeTicksFallOnRoundMinutesOrSeconds) {
    const struct {
        int64_t span_ms;
        int interval_s;
        const char* format;
    } rows[] = {
        {10 * 60 * 1000, 120, "HH:mm"},
        {60 * 60 * 1000, 900, "HH:mm"},
        {30 * 1000, 10, "HH:mm:ss"},
        {60 * 1000, 15, "HH:mm:ss"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.span_ms);
        DriftPlot plot;
        plot.resize(900, 240);
        plot.show();
        plot.set_span_ms(row.span_ms);
        for (int s = 0; s < 3600; s += 7) measure(plot, s, 1);  // ends on an odd second
        QCategoryAxis* axis = plot.time_axis();
        const QStringList labels = axis->categoriesLabels();
        ASSERT_GE(labels.size(), 3);
        EXPECT_LE(labels.size(), 6);
        for (const QString& label : labels) {
            const qreal tick = axis->endValue(label);
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(int64_t(tick));
            EXPECT_EQ(local.time().msec(), 0);
            EXPECT_EQ((local.time().msecsSinceStartOfDay() / 1000) % row.interval_s, 0) << label.toStdString();
            EXPECT_EQ(label, local.toString(row.format));
            EXPECT_GE(tick, axis->min());
            EXPECT_LE(tick, axis->max());
        }
    }
}

// A view that starts on a round minute leaves that minute's label out: centred on the
// plot's left edge, it would reach under the error axis's lowest label. The next one is
// there, and once the view has moved on by half a label the first is back.
TEST(DriftPlot, NoTimeLabelReachesPastThePlotsLeftEdge) {
    DriftPlot plot;
    plot.resize(900, 240);
    plot.show();
    QApplication::processEvents();
    // Ten minutes up to a round two minutes (kStart is one): ticks every two minutes.
    for (int s = 0; s <= 600; s += 10) measure(plot, s, 1);
    QCategoryAxis* axis = plot.time_axis();
    ASSERT_EQ(axis->min(), qreal(at(0)));
    const QStringList labels = axis->categoriesLabels();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(axis->endValue(labels.first()), qreal(at(120)));
    const qreal ms_a_pixel = 600'000 / plot.chart()->plotArea().width();
    for (const QString& label : labels) {
        const qreal half_label = QFontMetricsF(axis->labelsFont()).horizontalAdvance(label) / 2;
        EXPECT_GE(axis->endValue(label) - axis->min(), half_label * ms_a_pixel) << label.toStdString();
    }
    // A minute on, the first tick is a minute into the view, and labelled.
    measure(plot, 660, 1);
    EXPECT_EQ(axis->endValue(axis->categoriesLabels().first()), qreal(at(120)));
}

// The legend keeps its size whatever it lists, and the plot keeps its edge beside it.
TEST(DriftPlot, TheLegendKeepsItsSizeAsSeriesComeAndGo) {
    DriftPlot plot;
    plot.resize(900, 240);
    plot.show();
    QApplication::processEvents();
    const QSizeF legend = plot.chart()->legend()->size();
    const qreal plot_right = plot.chart()->plotArea().right();
    const std::vector<std::function<void(DriftPlot&)>> steps = {
        [](DriftPlot& p) { measure(p, 0, 1); },
        [](DriftPlot& p) { jam(p, at(1)); },
        [](DriftPlot& p) { measure(p, 2, 1500); },
        [](DriftPlot& p) {
            for (int s = 3; s < 300; s += 10) {
                measure(p, s, 600);
                p.mtc_stopped();
                jam(p, at(s + 1));
            }
        },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](plot);
        QApplication::processEvents();
        EXPECT_EQ(plot.chart()->legend()->size(), legend) << i;
        EXPECT_EQ(plot.chart()->plotArea().right(), plot_right) << i;
    }
}

TEST(DriftPlot, ItScrollsWithEachMeasurementAndDrawsWhatCameWhileHiddenOnceShown) {
    DriftPlot plot;
    plot.resize(900, 240);
    for (int s = 0; s < 700; ++s) measure(plot, s, 1);
    jam(plot, at(699) + 980);
    measure(plot, 700, 1);
    // Hidden: nothing drawn yet.
    EXPECT_TRUE(plot.runs().empty());
    plot.show();
    QApplication::processEvents();
    ASSERT_EQ(plot.runs().size(), 1u);
    EXPECT_EQ(plot.runs()[0]->points().size(), 601);
    EXPECT_EQ(plot.jam_lines().size(), 1u);
    // The next measurement moves the view by a second; the hour shows it all.
    measure(plot, 701, 1);
    EXPECT_EQ(plot.time_axis()->max(), qreal(at(701)));
    EXPECT_EQ(plot.runs()[0]->points().first().x(), qreal(at(101)));
    plot.set_span_ms(60 * 60 * 1000);
    EXPECT_EQ(plot.runs()[0]->points().size(), 702);
    // Cleared: nothing left but the zero line.
    plot.clear();
    EXPECT_TRUE(plot.runs().empty());
    EXPECT_TRUE(plot.jam_lines().empty());
    EXPECT_EQ(plot.zero_line()->points().size(), 2);
}

TEST(DriftPlot, EveryLabelIsWholeFromTheSmallestHeightUp) {
    DriftPlot plot;
    for (int s = 0; s < 600; ++s) measure(plot, s, 15 * std::sin(s / 30.0));
    plot.resize(900, plot.minimumHeight());
    plot.show();
    QApplication::processEvents();
    ASSERT_EQ(plot.error_limit_ms(), 20);
    for (int height = plot.minimumHeight(); height <= 220; height += 3) {
        plot.resize(900, height);
        QApplication::processEvents();
        // A label that does not fit in its room is cut down to "..." by the chart.
        QStringList elided;
        for (QGraphicsItem* item : plot.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                if (text->toPlainText().contains(QStringLiteral("..."))) elided << text->toPlainText();
        EXPECT_TRUE(elided.isEmpty()) << height << " px: " << elided.join(QStringLiteral(", ")).toStdString();
        // The limits and zero at least; the steps between them where they fit.
        EXPECT_GE(plot.error_axis()->tickCount(), 3) << height;
        if (height >= 180) {
            EXPECT_EQ(plot.error_axis()->tickCount(), 5) << height;
        }
    }
}

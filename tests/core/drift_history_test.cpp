// The history of the time code's measurements: its bound, the error beyond a second, and
// the CSV it is saved as.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <clocale>
#include <string>

#include "timecode/drift_history.h"

using timecode::DriftEntry;
using timecode::DriftHistory;

namespace {

DriftEntry measurement_at(int64_t time_ms, double error_ms) {
    DriftEntry e;
    e.time_ms = time_ms;
    e.error_ms = error_ms;
    e.rate_label = "25 fps";
    return e;
}

}  // namespace

TEST(DriftHistory, ADayAtOneASecondIsKeptAndThePointAfterItPushesOutTheOldest) {
    DriftHistory history;
    ASSERT_EQ(history.capacity(), 86400u);
    for (int s = 0; s <= 86400; ++s) history.add(measurement_at(int64_t(s) * 1000, s));
    EXPECT_EQ(history.size(), 86400u);
    EXPECT_EQ(history[0].time_ms, 1000);
    EXPECT_EQ(history.newest().time_ms, 86400 * 1000);
    // Another lap of the ring keeps the order.
    for (int s = 86401; s <= 86400 * 2 + 7; ++s) history.add(measurement_at(int64_t(s) * 1000, s));
    EXPECT_EQ(history.size(), 86400u);
    for (size_t i = 1; i < history.size(); ++i) ASSERT_EQ(history[i].time_ms - history[i - 1].time_ms, 1000) << i;
    EXPECT_EQ(history.newest().time_ms, int64_t(86400 * 2 + 7) * 1000);
    // The newest ten minutes.
    EXPECT_EQ(history.size() - history.first_at_or_after(history.newest().time_ms - 600 * 1000), 601u);
    EXPECT_EQ(history.first_at_or_after(history.newest().time_ms + 1), history.size());
}

TEST(DriftHistory, TheErrorIsTheMeasurementsAndBeyondASecondTheDifferenceOfTheTimes) {
    using timecode::Measurement;
    const struct {
        Measurement measurement;
        uint8_t mtc[4];
        timecode::TimeOfDay sampled_at;
        double error_ms;
    } rows[] = {
        // The measurement's own value to the microsecond, not the whole milliseconds it shows.
        {{Measurement::kBehind, 0, 250, -250375}, {12, 0, 11, 0}, {12, 0, 11, 250, 375}, -250.375},
        {{Measurement::kAhead, 0, 100, 100020}, {12, 0, 12, 0}, {12, 0, 11, 899, 980}, 100.02},
        {{Measurement::kBehind, 0, 0, -10}, {12, 0, 11, 0}, {12, 0, 11, 0, 10}, -0.01},
        // A second and more: MTC minus the system time.
        {{Measurement::kOff, 0, 0}, {12, 0, 13, 0}, {12, 0, 20, 0}, -7000},
        {{Measurement::kOff, 0, 0}, {12, 0, 13, 0}, {12, 0, 20, 0, 250}, -7000.25},
        {{Measurement::kOff, 1, 0}, {13, 0, 0, 1}, {12, 0, 0, 500}, 3599500},
        // Across midnight, the nearer way round.
        {{Measurement::kOff, 0, 0}, {0, 0, 2, 0}, {23, 59, 59, 0}, 3000},
        {{Measurement::kOff, 0, 0}, {23, 59, 58, 0}, {0, 0, 1, 500}, -3500},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(timecode::drift_error_ms(row.measurement, row.mtc, row.sampled_at), row.error_ms)
            << int(row.mtc[0]) << ":" << int(row.mtc[1]) << ":" << int(row.mtc[2]);
}

TEST(DriftHistory, CsvHasAHeaderALineAnEntryAJamMarkAndDotDecimalsWhateverTheLocale) {
    // A locale with a decimal comma, as far as this machine has one.
    const std::string c_numeric = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const QDateTime at(QDate(2026, 12, 18), QTime(10, 0, 1, 5));
    const int64_t t = at.toMSecsSinceEpoch();
    const QString stamp = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
    DriftHistory history;
    DriftEntry m = measurement_at(t, -3);
    m.mtc[0] = 10, m.mtc[1] = 0, m.mtc[2] = 1, m.mtc[3] = 0;
    history.add(m);
    DriftEntry jam;
    jam.kind = DriftEntry::kJam;
    jam.time_ms = t + 975;
    history.add(jam);
    DriftEntry stopped;  // a break in the plot's line, not a line of its own
    stopped.kind = DriftEntry::kMtcStopped;
    stopped.time_ms = t + 976;
    history.add(stopped);
    m.time_ms = t + 2000;
    m.mtc[2] = 3, m.mtc[3] = 1;
    m.rate_label = "29.97 DF";
    m.error_ms = 12.345;
    history.add(m);
    m.time_ms = t + 3000;
    m.rate_label = "23.98 fps";
    m.error_ms = -3599500;
    history.add(m);

    const std::string csv = timecode::drift_csv(history);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, c_numeric.c_str());

    const auto line = [&](int64_t offset_ms, const char* rest) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(t + offset_ms);
        return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString() + rest + "\n";
    };
    EXPECT_EQ(stamp.left(23), "2026-12-18T10:00:01.005");
    EXPECT_EQ(csv, "time,mtc_time,frame_rate,error_ms,jam\n" + line(0, ",10:00:01:00,25,-3,") +
                       line(975, ",,,,jam") + line(2000, ",10:00:03;01,29.97,12.345,") +
                       line(3000, ",10:00:03:01,23.976,-3599500,"));
    EXPECT_EQ(timecode::drift_csv(DriftHistory()), "time,mtc_time,frame_rate,error_ms,jam\n");
}

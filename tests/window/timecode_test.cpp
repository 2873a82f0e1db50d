// The time code tab: quarter frames, the time-out, MMC transport and reports, the system
// time and the jam's controls, the measurements shown and plotted, all on a set clock (the
// arithmetic: tests/core/timecode_math_test.cpp; the jams and the measurements on the unit
// alone: tests/core/jam_test.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

#include "panel/drift_plot.h"
#include "panel/stepper.h"

#include "tests/window/panel_fixture.h"
#include "timecode/timecode_math.h"

using timecode::Hms;
using timecode::TimeOfDay;
using timecode::JamState;

// --- the panel

namespace {

// Types a value into a stepper's field and takes it with Enter, as the user does.
void type(Stepper* s, int value) {
    s->setFocus();
    s->field()->setText(QString::number(value));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(s, &enter);
}

// The eight quarter frames of h:m:s:f at rate code r, each with its F1.
Bytes quarter_frames(int h, int m, int s, int f, int r) {
    const int nibbles[8] = {f & 0x0F, f >> 4, s & 0x0F, s >> 4, m & 0x0F, m >> 4, h & 0x0F, (h >> 4) | (r << 1)};
    Bytes out;
    for (int piece = 0; piece < 8; ++piece) out.insert(out.end(), {0xF1, uint8_t(piece << 4 | nibbles[piece])});
    return out;
}

}  // namespace

class Timecode : public PanelTest {
protected:
    // Bytes from the unit, then the main thread's queued work.
    void mtc(const Bytes& bytes) {
        receive(bytes);
        QApplication::processEvents();
    }
    // A unit with the current firmware, its read-out done, its messages forgotten.
    void connect_current_unit() {
        connect_unit();
        identify();
        timers->advance(0.12);
        fake->sent.clear();
    }
    QString reader() const { return zelvar_test::timecode_of(*z).label("mtc_reader_label")->text(); }
    timecode::Timecode& tc() const { return z->unit().time_code(); }
    // The unit reports its time code source: the generator (with or without pull-down)
    // or the LTC reader.
    void source(bool from_reader, bool pull_down = false) {
        using Origin = protocol::TimecodeSource::Origin;
        tc().source_reported({from_reader ? Origin::ltc_reader : Origin::generator, pull_down});
    }
    // Five time-out ticks with no sequence: MTC is absent.
    void let_mtc_stop() { timers->advance(0.05 * 5); }
    QString status() const { return zelvar_test::timecode_of(*z).label("system_time_status")->text(); }
    // The log's lines that came after the start and the connection.
    int jam_logs() const { return log_count("Jam Sync to Systemtime"); }
};

TEST_F(Timecode, QuarterFramesShowTheTimeWithItsRateOncePerSequence) {
    connect_unit();
    mtc(hex("F1 04 F1 10 F1 23 F1 30 F1 42 F1 50 F1 61 F1 72"));
    EXPECT_EQ(reader(), "01:02:03:04   25 fps");

    const struct {
        uint8_t from_reader, pd;
        Bytes bytes;
        const char* shown;
    } rows[] = {
        {0, 0, hex("F1 00 F1 10 F1 2B F1 33 F1 4B F1 53 F1 67 F1 77"), "23:59:59:00   30 fps"},
        {0, 1, hex("F1 00 F1 10 F1 2B F1 33 F1 4B F1 53 F1 67 F1 77"), "23:59:59:00   29.97 fps"},
        {1, 0, hex("F1 00 F1 10 F1 2B F1 33 F1 4B F1 53 F1 67 F1 77"), "23:59:59:00   fo 30"},
        {0, 1, quarter_frames(10, 20, 30, 28, 2), "10:20:30:28   29.97 DF"},
        {0, 0, quarter_frames(10, 20, 30, 28, 2), "10:20:30:28   29.97 DF"},
        {0, 1, quarter_frames(1, 2, 3, 4, 0), "01:02:03:04   23.98 fps"},
        // A piece 1 without its piece 0 adds its bits to the frames held: 4 + 16.
        {0, 0, hex("F1 11 F1 23 F1 30 F1 42 F1 50 F1 61 F1 72"), "01:02:03:20   25 fps"},
    };
    for (const auto& row : rows) {
        mtc(quarter_frames(1, 2, 3, 4, 1));
        source(row.from_reader, row.pd);
        mtc(row.bytes);
        EXPECT_EQ(reader(), row.shown);
    }
}

// The read-out changes at every sequence: it must fit every text it shows, also in a
// larger font, without asking the window to be laid out again (which paints the whole
// window). The layouts are counted in the window's own font: after a change of font, the
// window settles on the time of Qt's own deferred work, which the test does not set.
TEST_F(Timecode, RunningTimeCodeLaysNothingOutAgainAndTheReadOutFitsItsTexts) {
    z->show();
    zelvar_test::main_of(*z).tab_view()->setCurrentWidget(zelvar_test::timecode_of(*z).widget("tab_timecode"));
    connect_unit();

    // Layout requests anywhere in the application, and those that reach the window. A
    // change of size climbs to the window one parent a pass of the event loop, so a pass
    // with none anywhere is the end of it.
    struct LayoutRequests : QObject {
        const QObject* window = nullptr;
        int anywhere = 0, of_window = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) {
                ++anywhere;
                of_window += o == window;
            }
            return false;
        }
    } requests;
    requests.window = z.get();
    qApp->installEventFilter(&requests);
    const QLabel* label = zelvar_test::timecode_of(*z).label("mtc_reader_label");
    // Shows the next sequence of rate r.
    int sequence = 0;
    const auto show_sequence = [&](int r) {
        requests.anywhere = requests.of_window = 0;
        mtc(quarter_frames(23, 59, 58, sequence++ % 12 * 2, r));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(reader()), label->contentsRect().width())
            << reader().toStdString();
    };
    for (const int point_size : {0, 48}) {
        if (point_size) {
            QFont larger = label->font();
            larger.setPointSize(point_size);
            zelvar_test::timecode_of(*z).label("mtc_reader_label")->setFont(larger);
        }
        for (const auto& [from_reader, pull_down] : {std::pair{false, false}, {false, true}, {true, false}})
            for (int r = 0; r < 4; ++r) {
                // A new source, rate or font may lay the tab out for a few sequences (the
                // lines under the read-out, the plot's axes at the first measurement);
                // then the time code runs.
                source(from_reader, pull_down);
                for (int settling = 0; settling < 24; ++settling) {
                    show_sequence(r);
                    if (requests.anywhere == 0) break;
                }
                int layouts = 0;
                for (int i = 0; i < 12; ++i) {
                    show_sequence(r);
                    layouts += requests.of_window;
                }
                if (point_size == 0) {
                    EXPECT_EQ(layouts, 0) << reader().toStdString();
                }
            }
    }
    qApp->removeEventFilter(&requests);
}

TEST_F(Timecode, WhileNotConnectedSequencesAreAssembledButNotShown) {
    const QString before = reader();
    mtc(quarter_frames(1, 2, 3, 4, 3));
    EXPECT_EQ(reader(), before);
    EXPECT_STREQ(tc().rate_label(), "30 fps");
    EXPECT_EQ(tc().mtc_time_out_ticks(), 0);
    EXPECT_TRUE(fake->sent.empty());
}

TEST_F(Timecode, MtcAbsentOnTheFifthTickAndTheSourceAskedForWhenItReturns) {
    connect_current_unit();
    receive(hex("F0 7F 00 07 46 01 1A F7"));
    ASSERT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_1")->text(), "MMC controlled");
    mtc(quarter_frames(1, 2, 3, 4, 1));
    timers->advance(0.05 * 4);
    EXPECT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_1")->text(), "MMC controlled");
    EXPECT_TRUE(tc().generator_pull_down());
    timers->advance(0.05);
    EXPECT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_1")->text(), "");
    EXPECT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_2")->text(), "");
    EXPECT_EQ(status(), "MTC not present");
    EXPECT_FALSE(zelvar_test::timecode_of(*z).label("mtc_reader_label")->isEnabled());  // the last time, greyed
    EXPECT_FALSE(tc().generator_pull_down());
    EXPECT_TRUE(tc().mtc_absent());
    // Further ticks change nothing; the last time stays.
    zelvar_test::timecode_of(*z).label("system_time_status")->setText("x");
    timers->advance(0.5);
    EXPECT_EQ(status(), "x");
    EXPECT_EQ(reader(), "01:02:03:04   25 fps");
    EXPECT_TRUE(fake->sent.empty());
    // The next sequence asks for the source once and starts the count again.
    mtc(quarter_frames(1, 2, 3, 6, 1));
    mtc(quarter_frames(1, 2, 3, 8, 1));
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 7F 7F 06 42 02 46 01 F7")});
    EXPECT_TRUE(zelvar_test::timecode_of(*z).label("mtc_reader_label")->isEnabled());
    EXPECT_EQ(tc().mtc_time_out_ticks(), 0);
    timers->advance(0.05);
    EXPECT_EQ(tc().mtc_time_out_ticks(), 1);
}

TEST_F(Timecode, TransportCommands) {
    connect_unit();
    type(zelvar_test::timecode_of(*z).stepper("stepper_hours"), 10);
    type(zelvar_test::timecode_of(*z).stepper("stepper_minutes"), 20);
    zelvar_test::timecode_of(*z).stepper("stepper_seconds")->stepBy(30);
    const struct {
        QAbstractButton* format;
        const char* locate;
        uint8_t pd_after;
        const char* pull_flags;
    } rows[] = {
        {zelvar_test::timecode_of(*z).radio("mmc_fo_23"), "F0 7F 7F 06 44 06 01 0A 14 1E 00 00 F7", 1, "F0 2C 5A 56 3E 03 F7"},
        {zelvar_test::timecode_of(*z).radio("mmc_fo_29"), "F0 7F 7F 06 44 06 01 6A 14 1E 00 00 F7", 1, "F0 2C 5A 56 3E 03 F7"},
        {zelvar_test::timecode_of(*z).radio("mmc_fo_DF"), "F0 7F 7F 06 44 06 01 4A 14 1E 00 00 F7", 0, "F0 2C 5A 56 3E 02 F7"},
        {zelvar_test::timecode_of(*z).radio("mmc_fo_24"), "F0 7F 7F 06 44 06 01 0A 14 1E 00 00 F7", 0, "F0 2C 5A 56 3E 02 F7"},
        {zelvar_test::timecode_of(*z).radio("mmc_fo_30"), "F0 7F 7F 06 44 06 01 6A 14 1E 00 00 F7", 0, "F0 2C 5A 56 3E 02 F7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locate);
        row.format->click();
        source(false, false);
        zelvar_test::timecode_of(*z).button("mmc_locate_button")->click();
        zelvar_test::timecode_of(*z).button("mmc_play_button")->click();
        EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex(row.locate), hex(row.pull_flags), hex("F0 7F 7F 06 02 F7")}));
        EXPECT_EQ(tc().generator_pull_down(), row.pd_after == 1);
        EXPECT_TRUE(tc().full_frame_from_generator());
        fake->sent.clear();
    }
    // Stop, and jam to the LTC reader.
    zelvar_test::timecode_of(*z).button("mmc_stop_button")->click();
    zelvar_test::timecode_of(*z).button("mmc_jam_ltc_button")->click();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 7F 7F 06 01 F7"), hex("F0 7F 7F 06 4A 01 02 F7")}));
    EXPECT_TRUE(tc().ltc_jam_pending());
}

TEST_F(Timecode, FullFramesAreLabelledByWhoSentThem) {
    connect_current_unit();
    receive(hex("F0 7F 7F 01 01 21 02 03 04 F7"));
    EXPECT_EQ(reader(), "01:02:03:04   fo 25");
    // After a locate in 23.98 the generator answers.
    zelvar_test::timecode_of(*z).radio("mmc_fo_23")->click();
    zelvar_test::timecode_of(*z).button("mmc_locate_button")->click();
    receive(hex("F0 7F 7F 01 01 0A 14 1E 00 F7"));
    EXPECT_EQ(reader(), "10:20:30:00   23.98 fps");
    EXPECT_FALSE(tc().generator_pull_down());
    EXPECT_FALSE(tc().full_frame_from_generator());
    // Stop while MTC is present labels the next full frame with the generator's rate;
    // while it is absent it does not.
    zelvar_test::timecode_of(*z).button("mmc_stop_button")->click();
    receive(hex("F0 7F 7F 01 01 6A 14 1E 00 F7"));
    EXPECT_EQ(reader(), "10:20:30:00   30 fps");
    let_mtc_stop();
    source(false, false);
    zelvar_test::timecode_of(*z).button("mmc_stop_button")->click();
    EXPECT_FALSE(tc().full_frame_from_generator());
    receive(hex("F0 7F 7F 01 01 6A 14 1E 00 F7"));
    EXPECT_EQ(reader(), "10:20:30:00   fo 30");
    // A locate while the reader is the source is not the generator's.
    source(true);
    zelvar_test::timecode_of(*z).button("mmc_locate_button")->click();
    EXPECT_FALSE(tc().full_frame_from_generator());
}

TEST_F(Timecode, SourceResponses) {
    connect_unit();
    const struct {
        const char* message;
        const char *text_1, *text_2;
        uint8_t from_reader, pd;
    } rows[] = {
        {"F0 7F 00 07 46 01 1A F7", "MMC controlled", "MTC and LTC Generator", 0, 1},
        {"F0 7F 00 07 46 01 00 F7", "LTC Reader to", "MTC conversion", 1, 0},
        {"F0 7F 00 07 46 01 15 F7", "LTC Reader to", "MTC conversion", 1, 1},  // only the pull-down
        {"F0 7F 00 07 46 01 05 F7", "LTC Reader to", "MTC conversion", 1, 0},
        {"F0 7F 01 07 46 01 0A F7", "LTC Reader to", "MTC conversion", 1, 0},  // another device
        {"F0 7F 00 07 46 02 0A F7", "LTC Reader to", "MTC conversion", 1, 0},  // not one data byte
    };
    for (const auto& row : rows) {
        receive(hex(row.message));
        EXPECT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_1")->text(), row.text_1) << row.message;
        EXPECT_EQ(zelvar_test::timecode_of(*z).label("mtc_status_text_2")->text(), row.text_2) << row.message;
        EXPECT_EQ(tc().from_reader(), row.from_reader == 1) << row.message;
        EXPECT_EQ(tc().generator_pull_down(), row.pd == 1) << row.message;
    }
    // A jam to the LTC reader is confirmed once by the generator's response; one
    // naming the reader clears it silently.
    zelvar_test::timecode_of(*z).button("mmc_jam_ltc_button")->click();
    receive(hex("F0 7F 00 07 46 01 0A F7"));
    receive(hex("F0 7F 00 07 46 01 0A F7"));
    EXPECT_EQ(log_count("Jam Sync to LTC Reader"), 1);
    zelvar_test::timecode_of(*z).button("mmc_jam_ltc_button")->click();
    receive(hex("F0 7F 00 07 46 01 00 F7"));
    receive(hex("F0 7F 00 07 46 01 0A F7"));
    EXPECT_EQ(log_count("Jam Sync to LTC Reader"), 1);
}

TEST_F(Timecode, LocateStepperAndFieldAlwaysAgreeAndTheFormatStartsAt25) {
    EXPECT_EQ(on(zelvar_test::timecode_of(*z).mmc_format()), QStringList{"mmc_fo_25"});
    EXPECT_EQ(tc().format(), timecode::kFo25);
    zelvar_test::timecode_of(*z).radio("mmc_fo_DF")->click();
    EXPECT_EQ(on(zelvar_test::timecode_of(*z).mmc_format()), QStringList{"mmc_fo_DF"});
    EXPECT_EQ(tc().format(), timecode::kFoDF);

    // The field is the stepper's own; the arrows and typing both give the locate time.
    EXPECT_EQ(z->findChild<QLineEdit*>("text_minutes"), zelvar_test::timecode_of(*z).stepper("stepper_minutes")->field());
    zelvar_test::timecode_of(*z).stepper("stepper_minutes")->stepBy(42);
    EXPECT_EQ(zelvar_test::timecode_of(*z).stepper("stepper_minutes")->field()->text(), "42");
    EXPECT_EQ(tc().locate_time()[1], 42);
    type(zelvar_test::timecode_of(*z).stepper("stepper_minutes"), 7);
    EXPECT_EQ(tc().locate_time()[1], 7);
    // An hour out of range is not taken: field and value stay as they were.
    type(zelvar_test::timecode_of(*z).stepper("stepper_hours"), 5);
    type(zelvar_test::timecode_of(*z).stepper("stepper_hours"), 30);
    EXPECT_EQ(zelvar_test::timecode_of(*z).stepper("stepper_hours")->field()->text(), "5");
    EXPECT_EQ(tc().locate_time()[0], 5);
}

// --- the system-time timer and the jam

class SystemTime : public Timecode {
protected:
    // The unit's status report gives the HD standard code a jam goes by (5 * group +
    // position - 6), and nothing else of note.
    void report_hd_code(int code) {
        receive(status_report({{8, uint8_t((code + 6) / 5)}, {9, uint8_t((code + 6) % 5)}}));
        fake->sent.clear();
    }
    std::string hms() const { return zelvar_test::timecode_of(*z).label("system_time_label")->text().toStdString(); }
};

// The clock shown and the jam's controls; what the jams send and when, the automatic and
// the daily jam: tests/core/jam_test.cpp.
TEST_F(SystemTime, NotConnectedTheClockIsShownAndTheButtonRequestsAJam) {
    next_firing_at(7, 59, 59, 900);
    EXPECT_EQ(hms(), "08:00:00");
    zelvar_test::timecode_of(*z).button("jam_systime_button")->click();
    timers->advance(3.0);
    EXPECT_EQ(hms(), "08:00:02");
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
}

// The automatic jam follows the box's clicks; the daily jam follows its box, and with it
// on the jam is asked for at three in the morning, the time shown.
TEST_F(SystemTime, TheBoxesTurnTheAutomaticAndTheDailyJamOnAndOff) {
    connect_current_unit();
    report_hd_code(2);
    QCheckBox* automatic = zelvar_test::timecode_of(*z).check_box("system_time_auto_jam");
    automatic->click();
    EXPECT_TRUE(tc().auto_jam());
    automatic->click();
    EXPECT_FALSE(tc().auto_jam());

    QCheckBox* daily = zelvar_test::timecode_of(*z).check_box("system_time_daily_jam");
    daily->setChecked(true);
    next_firing_at(2, 59, 58, 80);
    source(false);
    timers->advance(2.0);
    EXPECT_EQ(hms(), "03:00:00");
    EXPECT_EQ(tc().jam_state(), JamState::kRequested);
    timers->advance(4.0);
    ASSERT_EQ(jam_logs(), 1);
    daily->setChecked(false);
    next_firing_at(2, 59, 59, 80);
    timers->advance(3.0);
    EXPECT_NE(tc().jam_state(), JamState::kRequested);
}

// --- the measurement, fed through the quarter frames

class Measuring : public SystemTime {
protected:
    // One sequence of h:m:s:f at 25 fps, its piece 0 handled at the sample time.
    void sequence_at(Hms t, int f, TimeOfDay sample) {
        const Bytes all = quarter_frames(t.hours, t.minutes, t.seconds, f, 1);
        set_clock(sample.hours, sample.minutes, sample.seconds, sample.milli);
        mtc(all);
    }
};

// The line under the system time shows each result as it was measured (which results
// are shown, and how they count towards the automatic jam: tests/core/jam_test.cpp).
TEST_F(Measuring, EachResultIsShownUnderTheSystemTime) {
    connect_current_unit();
    sequence_at({12, 0, 10}, 22, {12, 0, 10, 880});
    // The sequence that begins second 11 on frame 0, the system clock 250 ms ahead.
    sequence_at({12, 0, 11}, 0, {12, 0, 11, 250});
    EXPECT_EQ(status(), "MTC frame 00 error - 250 ms");
    sequence_at({12, 0, 12}, 0, {12, 0, 11, 900});
    EXPECT_EQ(status(), "MTC frame 00 error + 100 ms");
    sequence_at({12, 0, 13}, 0, {12, 0, 20, 0});
    EXPECT_EQ(status(), "MTC frame 00 error > 1 second");
    // At 25 fps a run of frame-1 sequences is shown from its second one on.
    sequence_at({12, 0, 19}, 23, {12, 0, 19, 900});
    sequence_at({12, 0, 20}, 0, {12, 0, 20, 6});
    EXPECT_EQ(status(), "MTC frame 00 error - 006 ms");
    sequence_at({12, 0, 21}, 1, {12, 0, 21, 41});
    EXPECT_EQ(status(), "MTC frame 00 error - 006 ms");
    sequence_at({12, 0, 22}, 1, {12, 0, 22, 42});
    EXPECT_EQ(status(), "MTC frame 01 error - 042 ms");
}

// Each result shown goes into the drift plot's history with its time, MTC time, rate and
// error; a stop of MTC and a jam to the system time are marked (the times and values the
// core tells: tests/core/jam_test.cpp).
TEST_F(Measuring, ResultsShownStopsAndJamsGoIntoTheDriftHistory) {
    using timecode::DriftEntry;
    const timecode::DriftHistory& history = zelvar_test::timecode_of(*z).plot("drift_plot")->history();
    const auto time_of = [](const DriftEntry& e) { return QDateTime::fromMSecsSinceEpoch(e.time_ms).time(); };
    connect_current_unit();
    report_hd_code(2);  // 1080i 50
    sequence_at({12, 0, 10}, 22, {12, 0, 10, 880});
    sequence_at({12, 0, 11}, 0, {12, 0, 11, 250});
    sequence_at({12, 0, 12}, 0, {12, 0, 20, 0});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].kind, DriftEntry::kMeasurement);
    EXPECT_EQ(time_of(history[0]), QTime(12, 0, 11, 250));
    EXPECT_EQ(std::vector<int>(history[0].mtc, history[0].mtc + 4), (std::vector<int>{12, 0, 11, 0}));
    EXPECT_STREQ(history[0].rate_label, "25 fps");
    EXPECT_EQ(history[0].error_ms, -250);
    EXPECT_EQ(history[1].kind, DriftEntry::kMeasurement);

    let_mtc_stop();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[2].kind, DriftEntry::kMtcStopped);

    next_firing_at(12, 1, 0, 500);
    zelvar_test::timecode_of(*z).button("jam_systime_button")->click();
    timers->advance(0.58 + 0.9);
    ASSERT_EQ(jam_logs(), 1);
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[3].kind, DriftEntry::kJam);
    EXPECT_EQ(time_of(history[3]), QTime(12, 1, 1, 980));
}

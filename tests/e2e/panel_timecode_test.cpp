// The time code tab against the simulated unit over JACK: its MTC in the window, its
// absence, the transport's exact bytes, and a jam to the system time.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <sstream>

#include "panel/stepper.h"
#include "tests/e2e/panel_fixture.h"

namespace {

// "10:20:30:04   25 fps"
const QRegularExpression kRunning25(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d   25 fps$"));

}  // namespace

class TimecodeOverJack : public PanelOverJack {
protected:
    void connect_panel() {
        start_panel();
        open_list();
        pick(0);
        ASSERT_TRUE(pump_until([&] { return panel->ui.status_text_1->text() == "zelvar HD connected"; }));
    }
    QString reader() const { return panel->ui.mtc_reader_label->text(); }
    // The simulator's "tc get" answer, without its "ok".
    std::string sim_timecode() {
        EXPECT_TRUE(sim->write_line("tc get"));
        EXPECT_TRUE(sim->wait_for_line("ok ", 5000));
        return sim->lines().back().substr(3);
    }
    // The trace lines (with their stamps) of the messages that begin with these bytes.
    std::vector<std::string> trace_lines(const std::string& start) const {
        std::vector<std::string> out;
        std::ifstream in(trace_path);
        std::string line;
        while (std::getline(in, line))
            if (line.find(" " + start) != std::string::npos) out.push_back(line);
        return out;
    }
};

TEST_F(TimecodeOverJack, TheGeneratorsTimeShowsAndItsStopShowsMtcNotPresent) {
    start_sim({"--tc-run"});
    connect_panel();
    // The time code runs in the window, with the source the unit reports.
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(reader()).hasMatch(); })) << reader().toStdString();
    ASSERT_TRUE(pump_until([&] { return panel->ui.mtc_status_text_1->text() == "MMC controlled"; }));
    EXPECT_EQ(panel->ui.mtc_status_text_2->text(), "MTC and LTC Generator");
    const QString first = reader();
    ASSERT_TRUE(pump_until([&] { return reader() != first; }));
    // The measurement against the system clock shows up too.
    ASSERT_TRUE(pump_until([&] { return panel->ui.system_time_status->text().startsWith("MTC frame 00 error"); }))
        << panel->ui.system_time_status->text().toStdString();

    front_panel("tc stop");
    ASSERT_TRUE(pump_until([&] { return panel->ui.system_time_status->text() == "MTC not present"; }));
    EXPECT_EQ(panel->ui.mtc_status_text_1->text(), "");
    const QString last = reader();
    pump_for(200);
    EXPECT_EQ(reader(), last);  // the last time stays

    // Back again: the panel asks for the source once more.
    const size_t asked = trace_lines("F0 7F 7F 06 42 02 46 01 F7").size();
    front_panel("tc start");
    ASSERT_TRUE(pump_until([&] { return panel->ui.mtc_status_text_1->text() == "MMC controlled"; }));
    EXPECT_EQ(trace_lines("F0 7F 7F 06 42 02 46 01 F7").size(), asked + 1);
}

TEST_F(TimecodeOverJack, LocatePlayAndStopReachTheUnitAsExactBytes) {
    start_sim();
    connect_panel();
    pump_for(200);  // the read-out is done
    const size_t before = trace().size();
    zelv& z = *panel;
    z.edit_hours(10);
    z.edit_minutes(20);
    z.edit_seconds(30);
    z.ui.mmc_locate_button->click();
    // The unit answers the locate with a full frame, labelled with the generator's rate.
    ASSERT_TRUE(pump_until([&] { return reader() == "10:20:30:00   25 fps"; })) << reader().toStdString();
    z.ui.mmc_play_button->click();
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(reader()).hasMatch() && reader() != "10:20:30:00   25 fps"; }));
    z.ui.mmc_stop_button->click();
    // MTC came back with the play, so the panel asked for the source before the stop.
    ASSERT_TRUE(trace_has(before + 5));
    const std::vector<Bytes> all = trace();
    const std::vector<Bytes> sent(all.begin() + long(before), all.end());
    EXPECT_EQ(sent, (std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 14 1E 00 00 F7"), hex("F0 2C 5A 56 3E 02 F7"),
                                        hex("F0 7F 7F 06 02 F7"), hex("F0 7F 7F 06 42 02 46 01 F7"),
                                        hex("F0 7F 7F 06 01 F7")}));
    EXPECT_EQ(sim_timecode().substr(0, 28), "generator stopped 25 10:20:3");
}

TEST_F(TimecodeOverJack, AJamToTheSystemTimeRunsTheGeneratorOnTheSecond) {
    start_sim();  // 1080i 50: the jam runs at 25 fps
    connect_panel();
    ASSERT_TRUE(pump_until([&] { return panel->ui.mtc_status_text_1->text() == "MMC controlled"; }));
    panel->ui.jam_systime_button->click();
    ASSERT_TRUE(pump_until([&] { return log_count("Jam Sync to Systemtime") == 1; }, 5000));
    ASSERT_TRUE(pump_until([&] { return trace_lines("F0 7F 7F 06 02 F7").size() == 1; }));

    // The play arrived just before the second the locate named.
    const std::string locate = trace_lines("F0 7F 7F 06 44")[0];
    const std::string play = trace_lines("F0 7F 7F 06 02 F7")[0];
    const auto at = play.find("realtime ");
    ASSERT_NE(at, std::string::npos) << play;
    const double arrived = std::stod(play.substr(at + 9));
    const double into_second = arrived - std::floor(arrived);
    EXPECT_GT(into_second, 0.9) << play;

    // The generator runs on the system time, within one frame (40 ms at 25 fps).
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(reader()).hasMatch(); }));
    std::istringstream state(sim_timecode());
    std::string source, running, rate, time;
    double offset_ms = 1e9;
    state >> source >> running >> rate >> time >> offset_ms;
    EXPECT_EQ(running + " " + rate, "running 25") << locate;
    EXPECT_LT(std::abs(offset_ms), 40.0) << locate << " / " << play;
    // And the panel measures it so.
    ASSERT_TRUE(pump_until([&] { return panel->ui.system_time_status->text().startsWith("MTC frame 00 error"); }));
}

TEST_F(TimecodeOverJack, TheLtcReadersTimeCodeAndAJamToIt) {
    start_sim({"--tc-source", "reader", "--tc-run", "--tc-offset", "-250"});
    connect_panel();
    const QRegularExpression reader_25(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d   fo 25$"));
    ASSERT_TRUE(pump_until([&] { return panel->ui.mtc_status_text_1->text() == "LTC Reader to"; }));
    EXPECT_EQ(panel->ui.mtc_status_text_2->text(), "MTC conversion");
    ASSERT_TRUE(pump_until([&] { return reader_25.match(reader()).hasMatch(); })) << reader().toStdString();
    // The reader runs a quarter of a second behind the system clock, and the panel says so.
    ASSERT_TRUE(pump_until([&] { return panel->ui.system_time_status->text().startsWith("MTC frame 00 error - 2"); },
                           5000))
        << panel->ui.system_time_status->text().toStdString();
    // A jam to the system time is not offered while the reader is the source.
    panel->ui.jam_systime_button->click();
    EXPECT_EQ(panel->tc.st_jam_state, 0);

    // Jam the generator to the reader: the unit reports the generator, the log confirms.
    panel->ui.mmc_jam_ltc_button->click();
    ASSERT_TRUE(pump_until([&] { return log_count("Jam Sync to LTC Reader") == 1; }));
    EXPECT_EQ(panel->ui.mtc_status_text_1->text(), "MMC controlled");
    std::istringstream state(sim_timecode());
    std::string source, running, rate;
    state >> source >> running >> rate;
    EXPECT_EQ(source + " " + running + " " + rate, "generator running 25");
}

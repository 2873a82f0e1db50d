// The time code tab against the simulated unit over JACK: its MTC in the window, its
// absence, the transport's exact bytes, and a jam to the system time; the jam also over
// the ALSA sequencer, whose queue plays it at its instant.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "panel/stepper.h"
#include "tests/e2e/panel_fixture.h"

namespace {

// "10:20:30:04   25 fps"
const QRegularExpression kRunning25(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d   25 fps$"));

}  // namespace

template <class OverMidi>
class TimecodeOver : public OverMidi {
public:
    void connect_panel() {
        this->start_panel();
        this->open_list();
        this->pick(this->unit_entry());
        ASSERT_TRUE(pump_until([&] { return zelvar_test::main_of(*this->panel).label("status_text_1")->text() == "zelvar HD connected"; }));
        // Until the status report is in, the panel knows no standard to jam at.
        ASSERT_TRUE(this->read_out_done());
    }
    QString reader() const { return zelvar_test::timecode_of(*this->panel).label("mtc_reader_label")->text(); }
    // The trace lines (with their stamps) of the messages that begin with these bytes.
    std::vector<std::string> trace_lines(const std::string& start) const {
        std::vector<std::string> out;
        std::ifstream in(this->trace_path);
        std::string line;
        while (std::getline(in, line))
            if (line.find(" " + start) != std::string::npos) out.push_back(line);
        return out;
    }
};
using TimecodeOverJack = TimecodeOver<PanelOverJack>;
using TimecodeOverAlsa = TimecodeOver<PanelOverAlsa>;

namespace {

template <class Fixture>
void jam_to_the_system_time(Fixture& t) {
    t.start_sim();  // 1080i 50: the jam runs at 25 fps
    ASSERT_NO_FATAL_FAILURE(t.connect_panel());
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*t.panel).label("mtc_status_text_1")->text() == "MMC controlled"; }));
    zelvar_test::timecode_of(*t.panel).button("jam_systime_button")->click();
    ASSERT_TRUE(pump_until([&] { return t.log_count("Jam Sync to Systemtime") == 1; }));
    ASSERT_TRUE(pump_until([&] { return !t.trace_lines("F0 7F 7F 06 02 F7").empty(); }));

    // The locate names a second at the rate of the unit's standard (25 fps), and the play
    // follows it. How close to that second the play lands is timing, measured by the
    // benchmark; the manual-clock unit test pins down when the panel sends it.
    const std::vector<std::string> locates = t.trace_lines("F0 7F 7F 06 44");
    ASSERT_FALSE(locates.empty());
    const std::string locate = locates[0];
    const std::string play = t.trace_lines("F0 7F 7F 06 02 F7")[0];
    EXPECT_LT(std::stod(locate.substr(0, locate.find(' '))), std::stod(play.substr(0, play.find(' '))))
        << locate << " / " << play;
    const Bytes located = hex(locate.substr(locate.find(' ') + 1, locate.find(" |") - locate.find(' ') - 1));
    ASSERT_EQ(located.size(), 13u) << locate;
    EXPECT_EQ(located[7] & 0x60, 0x20) << locate;  // 25 fps
    EXPECT_EQ(located[10], 0) << locate;           // on the second

    // The generator runs from the located second, at 25 fps.
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(t.reader()).hasMatch(); }));
    std::istringstream state(t.sim_timecode());
    std::string source, running, rate, time;
    state >> source >> running >> rate >> time;
    EXPECT_EQ(running + " " + rate, "running 25") << locate;
    int h = 0, m = 0, sec = 0;
    ASSERT_EQ(std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &sec), 3) << time;
    const int located_s = (located[7] & 0x1F) * 3600 + located[8] * 60 + located[9];
    const int since_located = ((h * 3600 + m * 60 + sec) - located_s + 86400) % 86400;
    EXPECT_LT(since_located, 60) << time << " against " << locate;
    // And the panel measures it so.
    ASSERT_TRUE(
        pump_until([&] { return zelvar_test::timecode_of(*t.panel).label("system_time_status")->text().startsWith("MTC frame 00 error"); }));
}

}  // namespace

TEST_F(TimecodeOverJack, TheGeneratorsTimeShowsAndItsStopShowsMtcNotPresent) {
    start_sim({"--tc-run"});
    connect_panel();
    // The time code runs in the window, with the source the unit reports.
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(reader()).hasMatch(); })) << reader().toStdString();
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("mtc_status_text_1")->text() == "MMC controlled"; }));
    EXPECT_EQ(zelvar_test::timecode_of(*panel).label("mtc_status_text_2")->text(), "MTC and LTC Generator");
    const QString first = reader();
    ASSERT_TRUE(pump_until([&] { return reader() != first; }));
    // The measurement against the system clock shows up too.
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("system_time_status")->text().startsWith("MTC frame 00 error"); }))
        << zelvar_test::timecode_of(*panel).label("system_time_status")->text().toStdString();

    front_panel("tc stop");
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("system_time_status")->text() == "MTC not present"; }));
    EXPECT_EQ(zelvar_test::timecode_of(*panel).label("mtc_status_text_1")->text(), "");
    const QString last = reader();
    pump_for(200);
    EXPECT_EQ(reader(), last);  // the last time stays

    // Back again: the panel asks for the source once more.
    const size_t asked = trace_lines("F0 7F 7F 06 42 02 46 01 F7").size();
    front_panel("tc start");
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("mtc_status_text_1")->text() == "MMC controlled"; }));
    EXPECT_EQ(trace_lines("F0 7F 7F 06 42 02 46 01 F7").size(), asked + 1);
}

TEST_F(TimecodeOverJack, LocatePlayAndStopReachTheUnitAsExactBytes) {
    start_sim();
    connect_panel();
    // The generator stands still: the panel has noticed MTC's absence, so the play brings
    // it back.
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("system_time_status")->text() == "MTC not present"; }));
    const size_t before = trace().size();
    zelv& z = *panel;
    z.unit().time_code().set_locate(0, 10);
    z.unit().time_code().set_locate(1, 20);
    z.unit().time_code().set_locate(2, 30);
    zelvar_test::timecode_of(z).button("mmc_locate_button")->click();
    // The unit answers the locate with a full frame, labelled with the generator's rate.
    ASSERT_TRUE(pump_until([&] { return reader() == "10:20:30:00   25 fps"; })) << reader().toStdString();
    zelvar_test::timecode_of(z).button("mmc_play_button")->click();
    ASSERT_TRUE(pump_until([&] { return kRunning25.match(reader()).hasMatch() && reader() != "10:20:30:00   25 fps"; }));
    zelvar_test::timecode_of(z).button("mmc_stop_button")->click();
    // MTC came back with the play, so the panel asked for the source before the stop.
    ASSERT_TRUE(trace_has(before + 5));
    const std::vector<Bytes> all = trace();
    const std::vector<Bytes> sent(all.begin() + long(before), all.end());
    EXPECT_EQ(sent, (std::vector<Bytes>{hex("F0 7F 7F 06 44 06 01 2A 14 1E 00 00 F7"), hex("F0 2C 5A 56 3E 02 F7"),
                                        hex("F0 7F 7F 06 02 F7"), hex("F0 7F 7F 06 42 02 46 01 F7"),
                                        hex("F0 7F 7F 06 01 F7")}));
    EXPECT_EQ(sim_timecode().substr(0, 28), "generator stopped 25 10:20:3");
}

TEST_F(TimecodeOverJack, AJamToTheSystemTimeRunsTheGeneratorOnTheSecond) { jam_to_the_system_time(*this); }

TEST_F(TimecodeOverAlsa, AJamToTheSystemTimeRunsTheGeneratorOnTheSecond) { jam_to_the_system_time(*this); }

TEST_F(TimecodeOverJack, TheLtcReadersTimeCodeAndAJamToIt) {
    start_sim({"--tc-source", "reader", "--tc-run", "--tc-offset", "-250"});
    connect_panel();
    const QRegularExpression reader_25(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d   fo 25$"));
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("mtc_status_text_1")->text() == "LTC Reader to"; }));
    EXPECT_EQ(zelvar_test::timecode_of(*panel).label("mtc_status_text_2")->text(), "MTC conversion");
    ASSERT_TRUE(pump_until([&] { return reader_25.match(reader()).hasMatch(); })) << reader().toStdString();
    // The reader runs a quarter of a second behind the system clock, and the panel says so.
    ASSERT_TRUE(pump_until([&] { return zelvar_test::timecode_of(*panel).label("system_time_status")->text().startsWith("MTC frame 00 error - 2"); }))
        << zelvar_test::timecode_of(*panel).label("system_time_status")->text().toStdString();
    // A jam to the system time is not offered while the reader is the source.
    zelvar_test::timecode_of(*panel).button("jam_systime_button")->click();
    EXPECT_EQ(panel->unit().time_code().jam_state(), timecode::JamState::kIdle);

    // Jam the generator to the reader: the unit reports the generator, the log confirms.
    zelvar_test::timecode_of(*panel).button("mmc_jam_ltc_button")->click();
    ASSERT_TRUE(pump_until([&] { return log_count("Jam Sync to LTC Reader") == 1; }));
    EXPECT_EQ(zelvar_test::timecode_of(*panel).label("mtc_status_text_1")->text(), "MMC controlled");
    std::istringstream state(sim_timecode());
    std::string source, running, rate;
    state >> source >> running >> rate;
    EXPECT_EQ(source + " " + running + " " + rate, "generator running 25");
}

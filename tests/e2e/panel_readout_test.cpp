// The whole set-up of the simulated unit read into the window, and changes made on its
// own front panel followed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "tests/e2e/panel_fixture.h"

using unit::Group;

namespace {

// Differs from the simulator's defaults in every group.
const char* kState = R"(# a studio set-up
current 3
profile 1 name Live Room
profile 2 name Edit Suite
profile 3 name Dub Stage 7
profile 4 name Truck & Van
item 1 3
item 2 4
item 3 5
item 4 4
item 5 1
item 6 1
item 7 2
item 8 2
item 24 1
item 9 4
item 13 4
item 14 2
item 15 3
item 16 3
item 17 6
item 18 2
item 19 2
item 25 0
item 26 1
protect 1
modified 1
trim subcarrier -12
trim user_cal -3
trim hphase 40
vcxo 0x8123
tcxo 0x00ABCDEF
)";

}  // namespace

// Loads kState into the simulator before the panel connects, so the window has to read these
// values from the unit. It checks the exact request sequence first, then the window against the
// state file, and last two changes made at the simulator while connected.
TEST_F(PanelOverJack, ReadsTheWholeSetUpAndFollowsTheFrontPanel) {
    // A serial number above both thresholds: both tuning words, the finer step.
    auto options = state_file(kState);
    options.insert(options.end(), {"--serial", "1600"});
    start_sim(options);
    start_panel();
    open_list();
    // The private JACK server carries just this test's own programs, so the unit is entry 0; over
    // ALSA unit_entry() has to find it.
    pick(0);
    // The last read-out answer is the tuning block.
    ASSERT_TRUE(pump_until([&] { return !zelvar_test::calibration_of(*panel).label("label_user_cal_2")->text().isEmpty(); }))
        << zelvar_test::log_of(*panel).text_view()->toPlainText().toStdString() << " trace " << trace().size() << " " << sim->lines().size() << (sim->lines().empty() ? "" : sim->lines().back());
    // Leaves time for messages after the tuning block, so that a surplus request would be in the
    // trace before it is compared.
    pump_for(100);

    // Identity, source, then the 11 messages of the read-out, 13 in all, in the order the unit
    // must get them. trace() folds a message equal to the one before it into one, so never list
    // two equal neighbours here.
    const std::vector<Bytes> expected_trace = {
        hex("F0 2C 5A 56 01 F7"),          hex("F0 7F 7F 06 42 02 46 01 F7"),
        hex("F0 2C 5A 56 50 0A F7"),       hex("F0 2C 5A 56 50 1E F7"),
        hex("F0 2C 5A 56 50 32 F7"),       hex("F0 2C 5A 56 50 68 F7"),
        hex("F0 2C 5A 56 5E F7"),          hex("F0 2C 5A 56 40 F7"),
        hex("F0 2C 5A 56 56 48 F7"),       hex("F0 2C 5A 56 56 79 F7"),
        hex("F0 2C 5A 56 56 51 F7"),       hex("F0 2C 5A 56 50 40 F7"),
        hex("F0 2C 5A 56 60 01 F7"),
    };
    // The simulator writes its trace from another process, so wait for the full count before
    // comparing the contents.
    ASSERT_TRUE(trace_has(expected_trace.size()));
    EXPECT_EQ(trace(), expected_trace);

    zelv& z = *panel;
    EXPECT_EQ(zelvar_test::main_of(z).label("status_text_1")->text(), "zelvar HD connected");
    EXPECT_EQ(zelvar_test::main_of(z).label("status_text_2")->text(), "Serial: 1600 Firmware: 0301\n");
    // Profiles.
    QStringList titles;
    // A lone & in a Qt button's text marks a shortcut key, so "Truck & Van" also checks that the
    // ampersand survives.
    for (QAbstractButton* b : zelvar_test::video_of(z).user_profiles()) titles << title_of(b);
    EXPECT_EQ(titles, (QStringList{"1: Live Room", "2: Edit Suite", "3: Dub Stage 7", "4: Truck & Van"}));
    // The state file's "current 3" selects this name; the field holds it without the "3: " of the
    // button's title.
    EXPECT_EQ(zelvar_test::video_of(z).field("edit_profile_name")->text(), "Dub Stage 7");
    EXPECT_TRUE(zelvar_test::video_of(z).button("save_profile_button")->isEnabled());
    // The one button on in each group.
    const struct {
        const ButtonGroup& group;
        const char* button;
    } chosen[] = {
        {zelvar_test::video_of(z).user_profiles(), "user_profile_3"}, {zelvar_test::group_of(z, Group::video_reference), "video_ext_ntsc"},
        {zelvar_test::group_of(z, Group::lock_mode), "lock_subcarrier"},    {zelvar_test::group_of(z, Group::black_burst), "black_japan"},
        {zelvar_test::group_of(z, Group::sd_standard), "sd_std_pal_23"},         {zelvar_test::group_of(z, Group::hd_standard), "hd_720p_59"},
        {zelvar_test::group_of(z, Group::outputs_1_3), "vo_13_sd"},               {zelvar_test::group_of(z, Group::output_4), "vo_4_sd"},
        {zelvar_test::group_of(z, Group::output_5), "vo_5_hd"},                 {zelvar_test::group_of(z, Group::output_6), "vo_6_black"},
        {zelvar_test::group_of(z, Group::audio_reference), "ar_ltc_29_fps"}, {zelvar_test::group_of(z, Group::sample_rate), "sr_44_pu_01"},
        {zelvar_test::group_of(z, Group::word_clock_1_6), "wc_16_x4"},               {zelvar_test::group_of(z, Group::word_clock_7_8), "wc_78_aes_x2"},
        {zelvar_test::group_of(z, Group::aes), "aes_x2"},                   {zelvar_test::group_of(z, Group::spdif), "spdif_x2"},
    };
    // on() returns all the checked buttons of the group, so a second one left on fails here just
    // as a wrong one does.
    for (const auto& c : chosen) EXPECT_EQ(on(c.group), QStringList{c.button}) << c.button;
    // Titles that name the standards and rates.
    EXPECT_EQ(title_of(zelvar_test::video_of(z).radio("vo_4_sd")), "PAL 23.98");
    // Output 6 is set to black, yet its HD button still has to name the standard that items 3 and
    // 4 select (5 and 4: 720p 59.94).
    EXPECT_EQ(title_of(zelvar_test::video_of(z).radio("vo_6_hd")), "720p 59.94");
    // The title multiplies the nominal rate and keeps the pull-up apart: 44.1 x 4 = 176.4 kHz,
    // then "+ 0.1%".
    EXPECT_EQ(title_of(zelvar_test::audio_of(z).radio("wc_16_x4")), "x4: 176.4 kHz + 0.1%");
    EXPECT_EQ(title_of(zelvar_test::audio_of(z).radio("spdif_x2")), "x2: 88.2 kHz + 0.1%");
    // Protection, trims, tuning.
    EXPECT_TRUE(zelvar_test::calibration_of(z).check_box("config_protect_cb")->isChecked());
    EXPECT_TRUE(zelvar_test::calibration_of(z).check_box("config_protect_cb")->isEnabled());
    EXPECT_EQ(zelvar_test::calibration_of(z).stepper("stepper_subcarrier")->text(), "-12");
    EXPECT_EQ(zelvar_test::calibration_of(z).stepper("stepper_hphase")->text(), "40");
    EXPECT_EQ(zelvar_test::calibration_of(z).stepper("stepper_user_cal")->text(), "-3");
    // The trim of -3 at the finer step, about 0.029 ppm, gives -0.087 ppm.
    EXPECT_EQ(zelvar_test::calibration_of(z).label("label_user_cal_3")->text(), "user offset:  -0.087 ppm");
    // Padded to eight hex digits, so the leading zeros must show.
    EXPECT_EQ(zelvar_test::calibration_of(z).label("label_user_cal_1")->text(), "TCXO calibration: 0x00ABCDEF");
    EXPECT_EQ(zelvar_test::calibration_of(z).label("label_user_cal_2")->text(), "VCXO calibration: 0x8123");

    // A change on the unit's own front panel shows at once, and the log says so.
    front_panel("set 2 1");
    // front_panel() returns on the simulator's "ok", which says nothing about the panel, hence the
    // wait. Item 2 goes from 4 (PAL 23.98) to 1 (NTSC).
    ASSERT_TRUE(pump_until([&] { return on(zelvar_test::group_of(z, Group::sd_standard)) == QStringList{"sd_std_ntsc"}; }));
    EXPECT_EQ(title_of(zelvar_test::video_of(z).radio("vo_13_sd")), "NTSC");
    // Checked without another wait: the log line must be there by the time the button has changed.
    EXPECT_EQ(log_count("settings changed with hardware interface"), 1);
    front_panel("lock 3");
    EXPECT_TRUE(pump_until([&] { return log_count("locked to external video reference") == 1; }));
}

// With firmware 0300 instead of 0301 the panel still reports a connection, but it opens one tab
// alone and starts no read-out.
TEST_F(PanelOverJack, OtherFirmwareIsConfinedToTheFirmwareTab) {
    start_sim({"--firmware", "0300"});
    start_panel();
    open_list();
    pick(0);
    ASSERT_TRUE(pump_until([&] { return zelvar_test::main_of(*panel).label("status_text_1")->text() == "zelvar HD connected"; }));
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_2")->text(), "Serial: 0712 Firmware: 0300\n");
    EXPECT_EQ(zelvar_test::main_of(*panel).tab_view()->currentIndex(), 3);
    // Checks both directions: tab 3 is enabled and every other tab is disabled.
    for (int i = 0; i < zelvar_test::main_of(*panel).tab_view()->count(); ++i) EXPECT_EQ(zelvar_test::main_of(*panel).tab_view()->isTabEnabled(i), i == 3);
    // A request that must not come can only be ruled out by giving it time to arrive.
    pump_for(200);
    // Just the identity request: neither the source request nor any of the read-out follows it.
    EXPECT_EQ(trace(), std::vector<Bytes>{hex("F0 2C 5A 56 01 F7")});
}

// The status report: every group of the window shows the unit's reported choice (the
// set-up's profile, HD code and varispeed flag: tests/core/status_report_test.cpp).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

#include "protocol/tables.h"
#include "tests/window/panel_fixture.h"

using unit::Group;

namespace {

// The titles come back in the order the buttons are passed, so a caller can compare the whole list
// at once and a mismatch shows every title. Reading goes through title_of rather than text(),
// since a title such as "B&W 30" holds an ampersand, which Qt treats as a shortcut mark in a
// button's text.
QStringList titles(std::initializer_list<QAbstractButton*> buttons) {
    QStringList t;
    for (QAbstractButton* b : buttons) t << title_of(b);
    return t;
}

}  // namespace

// Each test feeds in reports given as position and value pairs, then compares the buttons that are
// on with a whole list, so a missing choice and an extra one both fail. A report does not inherit
// values from the one before it: a flag given once in position 5 is gone from the next report
// unless given again.
class StatusReport : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        // Only two names are given, so profiles 3 and 4 have empty ones. They arrive before any
        // test sends its own report, so that the first of those already has names to show.
        receive_names({"Studio A", "Studio B"});
    }
    QStringList vo_sd_titles() { return titles({zelvar_test::video_of(*z).radio("vo_13_sd"), zelvar_test::video_of(*z).radio("vo_4_sd"), zelvar_test::video_of(*z).radio("vo_5_sd"), zelvar_test::video_of(*z).radio("vo_6_sd")}); }
    QStringList vo_hd_titles() { return titles({zelvar_test::video_of(*z).radio("vo_13_hd"), zelvar_test::video_of(*z).radio("vo_4_hd"), zelvar_test::video_of(*z).radio("vo_5_hd"), zelvar_test::video_of(*z).radio("vo_6_hd")}); }
    // Ten titles in a fixed order: x1, x2, x4 for word clocks 1 to 6, the same for 7 and 8, then
    // x1 and x2 for AES and for S/PDIF. The expected lists below depend on this order.
    QStringList output_titles() {
        return titles({zelvar_test::audio_of(*z).radio("wc_16_x1"), zelvar_test::audio_of(*z).radio("wc_16_x2"), zelvar_test::audio_of(*z).radio("wc_16_x4"), zelvar_test::audio_of(*z).radio("wc_78_x1"), zelvar_test::audio_of(*z).radio("wc_78_x2"), zelvar_test::audio_of(*z).radio("wc_78_x4"),
                       zelvar_test::audio_of(*z).radio("aes_x1"), zelvar_test::audio_of(*z).radio("aes_x2"), zelvar_test::audio_of(*z).radio("spdif_x1"), zelvar_test::audio_of(*z).radio("spdif_x2")});
    }
    // True when every button has the given state, and also for an empty group. all_enabled(g,
    // false) is stricter than !all_enabled(g, true), which a single disabled button would satisfy.
    bool all_enabled(const ButtonGroup& g, bool enabled) {
        for (QAbstractButton* b : g)
            if (b->isEnabled() != enabled) return false;
        return true;
    }
};

TEST_F(StatusReport, FirstReportAfterConnectingFillsProfilesAndFlags) {
    // The varispeed label and field are filled first so that the checks at the end prove the
    // report reset them. Without this they could pass on text that was there from the start.
    zelvar_test::audio_of(*z).label("label_vari_1")->setText("word clock is running");
    zelvar_test::audio_of(*z).field("edit_vari_text")->setText("48000533");
    // Value 0x01 in position 5 is profile index 1, the second button, with the other flags clear.
    // That is why the lock mode, black burst and protect checks expect their flag-off choices, and
    // why the varispeed texts go back to the prompt.
    receive(status_report({{5, 0x01}}));
    EXPECT_EQ(titles({zelvar_test::video_of(*z).radio("user_profile_1"), zelvar_test::video_of(*z).radio("user_profile_2"), zelvar_test::video_of(*z).radio("user_profile_3"), zelvar_test::video_of(*z).radio("user_profile_4")}),
              (QStringList{"1: Studio A", "2: Studio B", "3: ", "4: "}));
    EXPECT_EQ(on(zelvar_test::video_of(*z).user_profiles()), QStringList{"user_profile_2"});
    EXPECT_EQ(zelvar_test::video_of(*z).field("edit_profile_name")->text(), "Studio B");
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::lock_mode)), QStringList{"lock_syncs_only"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::black_burst)), QStringList{"black_japan"});
    EXPECT_FALSE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isChecked());
    EXPECT_TRUE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isEnabled());
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), "Enter word clock frequency");
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_2")->text(), "in milli Hertz i.e. 48000533");
    EXPECT_EQ(zelvar_test::audio_of(*z).field("edit_vari_text")->text(), "");
}

TEST_F(StatusReport, TheSameProfileAgainLeavesAnEditInProgressAlone) {
    receive(status_report({{5, 0x01}}));
    // Both texts differ from anything a report would write, so they survive only if the profile
    // step is skipped altogether.
    zelvar_test::video_of(*z).field("edit_profile_name")->setText("Studio B 2");
    zelvar_test::video_of(*z).radio("user_profile_2")->setText("2: typed");
    // The value is 0x2D: the profile index is still 1 while three flags change. Comparing the
    // whole byte with the last one, instead of the profile alone, would overwrite the user's
    // typing here.
    receive(status_report({{5, 0x01 | 0x08 | 0x04 | 0x20}}));
    EXPECT_EQ(zelvar_test::video_of(*z).field("edit_profile_name")->text(), "Studio B 2");
    EXPECT_EQ(zelvar_test::video_of(*z).radio("user_profile_2")->text(), "2: typed");
    // The flags of the same report still apply.
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::lock_mode)), QStringList{"lock_subcarrier"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::black_burst)), QStringList{"black_usa"});
    EXPECT_TRUE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isChecked());
}

TEST_F(StatusReport, SaveButtonFollowsTheModifiedFlagOrAWaitingName) {
    // Only the lowest bit of position 25 counts: 0x7E has every other data bit set and leaves the
    // button disabled, while 0x7F enables it. A waiting name enables it too, even with that bit
    // clear.
    const struct {
        uint8_t pos25;
        uint8_t waiting_name;
        bool enabled;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0x7E, 0, false}, {0, 1, true}, {1, 1, true}, {0x7F, 0, true}};
    for (const auto& c : cases) {
        // A name waits, or the stored one is typed back (no name waits then).
        receive(status_report());
        z->unit().settings().rename(c.waiting_name ? QStringLiteral("Waiting") : setup().name(0));
        // The unit's settings carry over from row to row, so this confirms that the row starts in
        // the state it names before the button is judged.
        ASSERT_EQ(z->unit().settings().name_waiting(), c.waiting_name == 1);
        receive(status_report({{25, c.pos25}}));
        EXPECT_EQ(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled(), c.enabled) << int(c.pos25) << " " << int(c.waiting_name);
    }
}

TEST_F(StatusReport, HdStandardSelectsOneButtonAndTitlesTheOutputs) {
    // Positions 8 and 9 choose the standard together: 5 with 3 gives 720p 50, and 3 with 1 gives
    // 1080p 29.97.
    receive(status_report({{8, 5}, {9, 3}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::hd_standard)), QStringList{"hd_720p_50"});
    // Four copies of one title, because outputs 1 to 3 share a button and outputs 4, 5 and 6 have
    // one each.
    EXPECT_EQ(vo_hd_titles(), QStringList(4, "720p 50"));
    receive(status_report({{8, 3}, {9, 1}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::hd_standard)), QStringList{"hd_1080p_29"});
    EXPECT_EQ(vo_hd_titles(), QStringList(4, "1080p 29.97"));
    // With both at 0 no button is on, and the titles must go blank too, or the outputs would still
    // claim 1080p 29.97.
    receive(status_report({{8, 0}, {9, 0}}));
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::hd_standard)).isEmpty());
    EXPECT_EQ(vo_hd_titles(), QStringList(4, ""));
}

TEST_F(StatusReport, SdStandardTitlesTheOutputsAndAnUnknownValueSelectsNothing) {
    receive(status_report({{7, 5}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::sd_standard)), QStringList{"sd_std_bw_30"});
    EXPECT_EQ(vo_sd_titles(), QStringList(4, "B&W 30"));
    // Value 6 matches no button. The earlier choice has to be cleared along with its title, not
    // left standing as if the unit still reported it.
    receive(status_report({{7, 6}}));
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::sd_standard)).isEmpty());
    EXPECT_EQ(vo_sd_titles(), QStringList(4, ""));
}

TEST_F(StatusReport, VideoOutputs) {
    // Position 13 holds 2, which alone means HD for output 6, but flag 0x10 in position 5 takes
    // precedence and shows black.
    receive(status_report({{10, 2}, {11, 1}, {12, 2}, {13, 2}, {5, 0x10}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::outputs_1_3)), QStringList{"vo_13_hd"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::output_4)), QStringList{"vo_4_sd"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::output_5)), QStringList{"vo_5_hd"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::output_6)), QStringList{"vo_6_black"});
    EXPECT_EQ(zelvar_test::video_of(*z).radio("vo_6_black")->text(), "Black");  // its title is never touched
    // The same value 2 without the flag now selects HD, which shows that the flag alone made the
    // difference above.
    receive(status_report({{13, 2}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::output_6)), QStringList{"vo_6_hd"});
    receive(status_report({{13, 3}}));
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::output_6)).isEmpty());
}

TEST_F(StatusReport, ExternalWordClockMakesTheVideoReferenceFollowAudio) {
    // With position 14 at 2, positions 15, 16 and 17 pick the word clock: 2 in each gives the 48
    // kHz family, doubled to 96, in its pd form. The video reference then shows follow audio, and
    // its other choices are locked.
    receive(status_report({{6, 2}, {14, 2}, {15, 2}, {16, 2}, {17, 2}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::audio_reference)), QStringList{"ar_ext_word_96_pd"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::video_reference)), QStringList{"video_follow_audio"});
    EXPECT_TRUE(zelvar_test::video_of(*z).radio("video_follow_audio")->isEnabled());
    for (QAbstractButton* b : {zelvar_test::video_of(*z).radio("video_internal"), zelvar_test::video_of(*z).radio("video_ext_pal"), zelvar_test::video_of(*z).radio("video_ext_ntsc"), zelvar_test::video_of(*z).radio("video_ext_tri")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Position 14 at 1 turns this round: audio follows video, so follow audio is disabled, the
    // other four choices open up, and position 6 at 3 selects the NTSC one.
    receive(status_report({{6, 3}, {14, 1}}));
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("video_follow_audio")->isEnabled());
    for (QAbstractButton* b : {zelvar_test::video_of(*z).radio("video_internal"), zelvar_test::video_of(*z).radio("video_ext_pal"), zelvar_test::video_of(*z).radio("video_ext_ntsc"), zelvar_test::video_of(*z).radio("video_ext_tri")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::video_reference)), QStringList{"video_ext_ntsc"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::audio_reference)), QStringList{"ar_follow_video"});
}

TEST_F(StatusReport, AudioReferenceIndices) {
    // Position 14 selects the kind of reference, and the later positions matter only for some
    // kinds. At 2, position 15 gives 44 or 48, 16 doubles it and 17 selects pd, so 1, 2, 1 is 88.
    // At 4, position 18 gives the LTC frame rate. A null button means that nothing may be
    // selected, as for rate 6.
    const struct {
        std::map<int, uint8_t> positions;
        const char* button;
    } cases[] = {
        {{{14, 1}}, "ar_follow_video"},
        {{{14, 7}}, "ar_follow_video"},
        {{{14, 2}, {15, 1}, {16, 1}, {17, 1}}, "ar_ext_word_44"},
        {{{14, 2}, {15, 2}, {16, 1}, {17, 2}}, "ar_ext_word_48_pd"},
        {{{14, 2}, {15, 1}, {16, 2}, {17, 1}}, "ar_ext_word_88"},
        {{{14, 3}}, "ar_ext_word_1_1"},
        {{{14, 4}, {18, 1}}, "ar_ltc_23_fps"},
        {{{14, 4}, {18, 4}}, "ar_ltc_29_fps"},
        {{{14, 4}, {18, 6}}, nullptr},
    };
    for (const auto& c : cases) {
        receive(status_report(c.positions));
        // The rows run on one window, so comparing the full list also catches a button left on by
        // the row before.
        EXPECT_EQ(on(zelvar_test::group_of(*z, Group::audio_reference)), c.button ? QStringList{c.button} : QStringList{})
            << (c.button ? c.button : "none");
    }
}

TEST_F(StatusReport, WordClockOneToOneDisablesTheSampleRate) {
    // This first report selects a rate, so there is something to clear. The next one repeats
    // positions 19 and 20 unchanged, which leaves position 14 at 3 as the only cause of the
    // cleared and disabled group.
    receive(status_report({{19, 2}, {20, 3}}));
    receive(status_report({{14, 3}, {19, 2}, {20, 3}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::audio_reference)), QStringList{"ar_ext_word_1_1"});
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::sample_rate)).isEmpty());
    EXPECT_TRUE(all_enabled(zelvar_test::group_of(*z, Group::sample_rate), false));
    EXPECT_EQ(output_titles(), (QStringList{"x1: Ext. Word", "x2: Ext. Word", "x4: Ext. Word", "x1: Ext. Word",
                                            "x2: Ext. Word", "x4: Ext. Word", "x1: Ext. Word", "x2: Ext. Word",
                                            "x1: Ext. Word", "x2: Ext. Word"}));
}

TEST_F(StatusReport, VarispeedTitlesTheOutputsAndKeepsItsLabels) {
    zelvar_test::audio_of(*z).label("label_vari_1")->setText("word clock is running");
    zelvar_test::audio_of(*z).label("label_vari_2")->setText("at 48000533 mHz");
    // Flag 0x40 is varispeed. Position 14 is at 1, not 3, so the disabled sample rates come from
    // the flag and not from the 1:1 word clock.
    receive(status_report({{5, 0x40}, {14, 1}}));
    EXPECT_EQ(output_titles().mid(0, 3), (QStringList{"x1: varispeed", "x2: varispeed x2", "x4: varispeed x4"}));
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::sample_rate)).isEmpty());
    EXPECT_TRUE(all_enabled(zelvar_test::group_of(*z, Group::sample_rate), false));
    // The opposite of a report without the flag, which resets these labels: while varispeed runs
    // they tell the user the current frequency, here 48000533 mHz or 48000.533 Hz.
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), "word clock is running");
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_2")->text(), "at 48000533 mHz");
}

TEST_F(StatusReport, SampleRateTitlesTheOutputs) {
    // Value 2 in position 19 with 3 in position 20 is 44.1 kHz + 0.1%. The x2 and x4 titles
    // multiply the base rate, 88.2 and 176.4, and keep the suffix as it is.
    receive(status_report({{19, 2}, {20, 3}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::sample_rate)), QStringList{"sr_44_pu_01"});
    EXPECT_EQ(output_titles(), (QStringList{"x1: 44.1 kHz + 0.1%", "x2: 88.2 kHz + 0.1%", "x4: 176.4 kHz + 0.1%",
                                            "x1: 44.1 kHz + 0.1%", "x2: 88.2 kHz + 0.1%", "x4: 176.4 kHz + 0.1%",
                                            "x1: 44.1 kHz + 0.1%", "x2: 88.2 kHz + 0.1%", "x1: 44.1 kHz + 0.1%",
                                            "x2: 88.2 kHz + 0.1%"}));
    receive(status_report({{14, 3}}));  // disabled ...
    receive(status_report({{19, 0}, {20, 0}}));  // ... and enabled again with no rate
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::sample_rate)).isEmpty());
    EXPECT_EQ(output_titles(), QStringList(10, ""));
    // Being enabled does not depend on having a choice: the user can pick a rate even though the
    // unit reports none.
    EXPECT_TRUE(all_enabled(zelvar_test::group_of(*z, Group::sample_rate), true));
}

TEST_F(StatusReport, WordClockAesAndSpdifOutputs) {
    // Each of these positions drives a group of its own: 21 and 22 the two word clock groups, 23
    // AES and 24 S/PDIF.
    receive(status_report({{21, 3}, {22, 7}, {23, 2}, {24, 2}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::word_clock_1_6)), QStringList{"wc_16_x4"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::word_clock_7_8)), QStringList{"wc_78_pilot"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::aes)), QStringList{"aes_x2"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::spdif)), QStringList{"spdif_x2"});
    // Value 8 is one past the pilot choice and matches no button, so the group ends up empty.
    receive(status_report({{22, 8}}));
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::word_clock_7_8)).isEmpty());
}

TEST_F(StatusReport, AChangeOnTheUnitNeverShowsTwoChoicesInAGroup) {
    receive(status_report({{6, 1}, {7, 1}, {8, 1}, {9, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1}}));
    // Every group checked below gets a new value in a single report. A group that switched the new
    // button on without switching the old one off would list two names here.
    receive(status_report({{6, 4}, {7, 4}, {8, 4}, {9, 5}, {19, 2}, {20, 5}, {21, 2}, {22, 6}, {5, 0x0C}}));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::video_reference)), QStringList{"video_ext_tri"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::sd_standard)), QStringList{"sd_std_pal_23"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::hd_standard)), QStringList{"hd_720p_30"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::sample_rate)), QStringList{"sr_44_pd_4"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::word_clock_1_6)), QStringList{"wc_16_x2"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::word_clock_7_8)), QStringList{"wc_78_aes_x2"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::lock_mode)), QStringList{"lock_subcarrier"});
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::black_burst)), QStringList{"black_usa"});
}

TEST_F(StatusReport, AProfileNameWithAnAmpersandShowsAsWritten) {
    // The block at 50 fills the third name, and profile index 2 in the next report selects it. The
    // name has to be there first, since the report copies it into the edit field.
    receive(name_block(50, "R&B Suite"));
    receive(status_report({{5, 0x02}}));
    EXPECT_EQ(title_of(zelvar_test::video_of(*z).radio("user_profile_3")), "3: R&B Suite");
    // A line edit gives an ampersand no special meaning, so its plain text is compared, while the
    // button above is read through title_of.
    EXPECT_EQ(zelvar_test::video_of(*z).field("edit_profile_name")->text(), "R&B Suite");
}

TEST_F(StatusReport, EditingEndsInTheProfileNameFieldAlone) {
    // The user types in a trim, then in the varispeed field, while the unit reports.
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->setEnabled(true);  // as after the read-out
    // Qt gives no keyboard focus to a disabled widget, so the stepper had to be enabled first.
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->setFocus();
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->field()->setText("4");
    receive(status_report({{5, 0x01}}));  // a new profile: the profile step ends editing
    // focusWidget() on the window names the child that would have the keyboard even while the
    // window is not active, so the check does not depend on the desktop activating it.
    EXPECT_EQ(z->focusWidget(), zelvar_test::calibration_of(*z).stepper("stepper_hphase"));
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->field()->text(), "4");
    zelvar_test::audio_of(*z).field("edit_vari_text")->setFocus();
    zelvar_test::audio_of(*z).field("edit_vari_text")->setText("4800");
    // The index goes from 1 to 2 so that the profile step runs again. Repeating 0x01 would skip it
    // and prove nothing about the varispeed field.
    receive(status_report({{5, 0x02}}));
    EXPECT_EQ(z->focusWidget(), zelvar_test::audio_of(*z).field("edit_vari_text"));
    EXPECT_EQ(zelvar_test::audio_of(*z).field("edit_vari_text")->text(), "4800");
    // The name field gives the keyboard up; the name the report put there is not taken
    // as the user's edit.
    zelvar_test::video_of(*z).field("edit_profile_name")->setFocus();
    // Again a different profile, from 2 to 0, so the report rewrites the name field while it has
    // the keyboard.
    receive(status_report({{5, 0x00}}));
    EXPECT_NE(z->focusWidget(), zelvar_test::video_of(*z).field("edit_profile_name"));
    EXPECT_EQ(zelvar_test::video_of(*z).field("edit_profile_name")->text(), "Studio A");
    EXPECT_FALSE(z->unit().settings().name_waiting());
    // Covers the whole test: neither the half-typed trim, the half-typed frequency nor the name
    // put in by the report may reach the unit as a change.
    EXPECT_TRUE(fake->sent.empty());
}

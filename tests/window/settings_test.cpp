// The video and audio settings groups and the word clock varispeed in the window: what a
// click sends, in order, what the group shows right after it, and that the unit's next
// report shows the clicked choice again (what a choice and a varispeed start send on the
// unit alone: tests/core/settings_test.cpp).
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

#include "tests/window/panel_fixture.h"

using unit::Group;

namespace {

const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");

// The report of a unit that took the setting messages: item n in byte 5 + n, items
// 24, 25, 26 as bits 4, 2, 3 of byte 5.
Bytes report_after(const std::vector<Bytes>& sent) {
    // Starts from the default report, so an item that no message sets keeps its default value.
    Bytes m = status_report();
    for (const Bytes& s : sent) {
        // A setting message is F0 2C 5A 56, opcode, item, value, F7: eight bytes. The size is
        // tested first, so the six-byte status request at the end of a click's sends is skipped
        // before its bytes are looked at.
        if (s.size() != 8 || (s[4] != 0x42 && s[4] != 0x44)) continue;
        const int item = s[5], value = s[6];
        const std::map<int, int> flag_bit = {{24, 4}, {25, 2}, {26, 3}};
        // 44 03 01 puts 1 in byte 8. 42 18 01 is item 24 and sets bit 4 of byte 5 (0x10), and
        // value 0 clears that bit without touching the others. Messages are applied in order, so a
        // later one for the same item wins.
        if (item >= 1 && item <= 19)
            m[size_t(5 + item)] = uint8_t(value);
        else if (auto f = flag_bit.find(item); f != flag_bit.end())
            m[5] = uint8_t(value ? m[5] | (1 << f->second) : m[5] & ~(1 << f->second));
    }
    return m;
}

}  // namespace

// Each test starts with a connected unit whose default status report is already shown, and with an
// empty list of sends, so what a test finds in fake->sent comes from its own steps.
class Settings : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        receive(status_report());
        fake->sent.clear();
    }
    // Every settings group with a click action, and its buttons.
    std::vector<const ButtonGroup*> setting_groups() {
        // Built from protocol::kGroups, so a row added there is covered by the tests that loop
        // over these groups.
        std::vector<const ButtonGroup*> groups;
        for (const protocol::GroupRow& row : protocol::kGroups) groups.push_back(&zelvar_test::group_of(*z, row.group));
        return groups;
    }
    // Finds the group by membership. A reference cannot stand for "none", so a button outside the
    // groups throws, which gtest reports as a failure of the test.
    const ButtonGroup& group_of(QAbstractButton* b) {
        for (const ButtonGroup* g : setting_groups())
            if (std::find(g->begin(), g->end(), b) != g->end()) return *g;
        throw std::runtime_error("no group");
    }
};

TEST_F(Settings, AClickSendsItsCommandsInOrderThenOneStatusRequest) {
    const struct {
        const char* button;
        // Each string is opcode, item and value in hex. Where a choice needs several messages, the
        // 42 parameters go before the 44 that selects the source or standard. For the external
        // word clock, item 0A tells 44/88 (1) from 48/96 (2), 0B is 2 for the double rates, and 0C
        // is 2 for the pd buttons: ar_ext_word_88_pd sends 1, 2, 2 and then 44 09 02.
        std::vector<const char*> sent;  // before the status request
        // True for the lock and black burst buttons, which stay on after the click and enable
        // Save. The other groups go blank until a report arrives, and Save is left as it was.
        bool keeps_click;
    } cases[] = {
        {"video_internal", {"44 01 01"}, false},
        {"video_ext_tri", {"44 01 04"}, false},
        {"lock_subcarrier", {"42 1A 01"}, true},
        {"lock_syncs_only", {"42 1A 00"}, true},
        {"sd_std_pal_23", {"44 02 04"}, false},
        {"sd_std_bw_30", {"44 02 05"}, false},
        {"black_japan", {"42 19 00"}, true},
        {"black_usa", {"42 19 01"}, true},
        {"hd_1080i_47", {"42 04 01", "44 03 01"}, false},
        {"hd_1080p_50", {"42 04 03", "44 03 03"}, false},
        {"hd_720p_23", {"42 04 01", "44 03 04"}, false},
        {"hd_720p_50", {"42 04 03", "44 03 05"}, false},
        {"hd_720p_60", {"42 04 05", "44 03 05"}, false},
        {"vo_13_hd", {"44 05 02"}, false},
        {"vo_4_sd", {"44 06 01"}, false},
        {"vo_5_hd", {"44 07 02"}, false},
        {"vo_6_sd", {"44 08 01"}, false},
        {"vo_6_hd", {"42 18 00", "44 08 02"}, false},
        {"vo_6_black", {"42 18 01", "44 08 02"}, false},
        {"ar_follow_video", {"44 09 01"}, false},
        {"ar_ext_word_44", {"42 0A 01", "42 0B 01", "42 0C 01", "44 09 02"}, false},
        {"ar_ext_word_48_pd", {"42 0A 02", "42 0B 01", "42 0C 02", "44 09 02"}, false},
        {"ar_ext_word_88_pd", {"42 0A 01", "42 0B 02", "42 0C 02", "44 09 02"}, false},
        {"ar_ext_word_96", {"42 0A 02", "42 0B 02", "42 0C 01", "44 09 02"}, false},
        {"ar_ext_word_1_1", {"44 09 03"}, false},
        {"ar_ltc_23_fps", {"42 0D 01", "44 09 04"}, false},
        {"ar_ltc_29_fps", {"42 0D 04", "44 09 04"}, false},
        {"sr_48", {"42 0F 01", "44 0E 01"}, false},
        {"sr_48_pd_4", {"42 0F 05", "44 0E 01"}, false},
        {"sr_44_pd_01", {"42 0F 04", "44 0E 02"}, false},
        {"wc_16_x4", {"44 10 03"}, false},
        {"wc_78_x256", {"44 11 04"}, false},
        {"wc_78_pilot", {"44 11 07"}, false},
        {"aes_x2", {"44 12 02"}, false},
        {"spdif_x2", {"44 13 02"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* b = z->findChild<QAbstractButton*>(c.button);
        ASSERT_TRUE(b);
        // Each row starts again from the default report, so the previous row's choice does not
        // carry over. Save is switched off by hand because a lock or black click enables it; its
        // state after the click then comes from this row alone.
        receive(status_report());
        zelvar_test::video_of(*z).button("save_profile_button")->setEnabled(false);
        fake->sent.clear();
        b->click();
        std::vector<Bytes> expected;
        for (const char* s : c.sent) expected.push_back(hex(std::string("F0 2C 5A 56 ") + s + " F7"));
        expected.push_back(kStatusRequest);
        EXPECT_EQ(fake->sent, expected);
        const ButtonGroup& g = group_of(b);
        // No report has been delivered since the click, so this is what the window shows on its
        // own.
        EXPECT_EQ(on(g), c.keeps_click ? QStringList{c.button} : QStringList{});
        EXPECT_EQ(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled(), c.keeps_click);
    }
}

// Closes the loop between sending and decoding: the messages of a click are turned into the report
// of a unit that obeyed them, and that report must light the same button and no other in its
// group.
TEST_F(Settings, TheReportAfterAClickShowsTheClickedButtonInEveryGroup) {
    for (const ButtonGroup* g : setting_groups()) {
        for (QAbstractButton* b : *g) {
            if (b == zelvar_test::video_of(*z).radio("video_follow_audio")) continue;  // chosen by the unit, not by a click
            SCOPED_TRACE(b->objectName().toStdString());
            receive(status_report());
            fake->sent.clear();
            b->click();
            // An assertion that stops the test, since back() on an empty vector is undefined.
            ASSERT_FALSE(fake->sent.empty());
            EXPECT_EQ(fake->sent.back(), kStatusRequest);
            // For hd_1080i_47 the sends 42 04 01 and 44 03 01 put 1 in bytes 9 and 8, and the
            // window has to combine both bytes to find the button.
            receive(report_after(fake->sent));
            EXPECT_EQ(on(*g), QStringList{b->objectName()});
        }
    }
}

TEST_F(Settings, WhileTheVideoReferenceFollowsAudioItsButtonsSendNothing) {
    // Byte 14 is item 9, the audio reference, and 2 is the value that the external word clock
    // buttons send.
    receive(status_report({{14, 2}}));
    // click() does nothing on a disabled button, so without this check the empty list of sends
    // would prove nothing.
    ASSERT_TRUE(zelvar_test::video_of(*z).radio("video_follow_audio")->isEnabled());
    fake->sent.clear();
    zelvar_test::video_of(*z).radio("video_follow_audio")->click();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::video_reference)), QStringList{"video_follow_audio"});
}

TEST_F(Settings, WithoutAUnitAClickSendsNothingAndOnlyLockAndBlackKeepIt) {
    // Opening the list releases the unit. What the release itself sends is dropped by the clear
    // that follows.
    open_list();
    fake->sent.clear();
    zelvar_test::video_of(*z).radio("hd_720p_50")->click();
    zelvar_test::audio_of(*z).radio("ar_ltc_25_fps")->click();
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::hd_standard)).isEmpty());
    EXPECT_TRUE(on(zelvar_test::group_of(*z, Group::audio_reference)).isEmpty());
    // Has to come before the black burst click, which enables Save even with no unit connected.
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    zelvar_test::video_of(*z).radio("black_japan")->click();
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::black_burst)), QStringList{"black_japan"});
    EXPECT_TRUE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_TRUE(fake->sent.empty());
}

// --- The word clock varispeed

class Varispeed : public Settings {};

// The period words of accepted frequencies: tests/core/settings_test.cpp.
TEST_F(Varispeed, SetSendsTheTypedFrequencyAndShowsItRunning) {
    // The spaces around the number are dropped, as the label below shows. The value is in
    // millihertz: 48000533 is 48000.533 Hz. Set is accepted only while the audio reference is
    // Follow Video, so this test relies on the default report saying so.
    zelvar_test::audio_of(*z).field("edit_vari_text")->setText(" 48000533 ");
    zelvar_test::audio_of(*z).button("set_vari_button")->click();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 5C 02 0B 0F 01 0E 00 00 05 F7"), kStatusRequest}));
    // The labels change at the click itself, without waiting for a report.
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), "word clock is running");
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_2")->text(), "at 48000533 mHz");
}

// Each refusal's lines; which texts are refused: tests/core/settings_test.cpp.
TEST_F(Varispeed, RefusedRequestsSayWhyAndSendNothing) {
    const struct {
        const char* text;
        bool follow_video;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"48000abc", true, "error: value must be", "> 40000000 and < 52025000"},
        // The reference is tested first, whatever the field holds.
        {"1", false, "error: audio reference", "must be set to Follow Video"},
    };
    // The sends are not cleared between rows, so neither the refusals nor the reports delivered
    // here may send a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        receive(status_report({{14, uint8_t(c.follow_video ? 1 : 3)}}));  // follow video, or word clock 1:1
        zelvar_test::audio_of(*z).field("edit_vari_text")->setText(c.text);
        zelvar_test::audio_of(*z).button("set_vari_button")->click();
        EXPECT_TRUE(fake->sent.empty());
        EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), c.line1);
        EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_2")->text(), c.line2);
    }
}

TEST_F(Varispeed, ReleaseRestoresThePromptAndKeepsTheField) {
    zelvar_test::audio_of(*z).field("edit_vari_text")->setText("48000533");
    // Written by hand, so that the prompt seen after the release must come from the release. No
    // Set comes first: the button sends its message without one.
    zelvar_test::audio_of(*z).label("label_vari_1")->setText("word clock is running");
    zelvar_test::audio_of(*z).button("release_vari_button")->click();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 5E F7"), kStatusRequest}));
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), "Enter word clock frequency");
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_2")->text(), "in milli Hertz i.e. 48000533");
    EXPECT_EQ(zelvar_test::audio_of(*z).field("edit_vari_text")->text(), "48000533");
}

TEST_F(Varispeed, WithoutAUnitNothingChanges) {
    open_list();
    fake->sent.clear();
    // A marker text that neither button would write. The frequency typed next is one that Set
    // accepts with a unit connected, so it is the missing unit that stops it, and no error line
    // appears either.
    zelvar_test::audio_of(*z).label("label_vari_1")->setText("unchanged");
    zelvar_test::audio_of(*z).field("edit_vari_text")->setText("48000533");
    zelvar_test::audio_of(*z).button("set_vari_button")->click();
    zelvar_test::audio_of(*z).button("release_vari_button")->click();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(zelvar_test::audio_of(*z).label("label_vari_1")->text(), "unchanged");
}

// Byte 5 carries the flags, where 0x40 is the varispeed, and byte 14 the audio reference, where 3
// is word clock 1:1 and 1 is Follow Video. The last row has neither condition and comes after the
// other two, so it also shows that the reason is taken out of the title again.
TEST_F(Settings, TheSampleRateGroupSaysWhyItCannotBeChosen) {
    const struct {
        uint8_t flags, audio_reference;
        const char* title;
    } cases[] = {
        {0x00, 3, "Sample rate: follows word clock 1:1"},
        {0x40, 1, "Sample rate: set by the varispeed"},
        {0x00, 1, "Sample rate"},
    };
    for (const auto& c : cases) {
        receive(status_report({{5, c.flags}, {14, c.audio_reference}}));
        EXPECT_EQ(zelvar_test::audio_of(*z).box("group_sample_rate")->title(), c.title);
    }
}

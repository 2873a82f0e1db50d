// Changing the simulated unit's settings from the window: a click in every group, the
// protection, the varispeed, a recall, and a profile renamed and stored.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "tests/e2e/panel_fixture.h"

using unit::Group;

class PanelSettingsOverJack : public PanelOverJack {
protected:
    // Starts the simulator and the panel, connects, and waits for the read-out's end.
    void connect_unit() {
        start_sim();
        start_panel();
        open_list();
        pick(0);
        ASSERT_TRUE(read_out_done());
        pump_for(50);
    }
    // The report that follows the click shows the button on again, alone in its group.
    bool shows(const ButtonGroup& group, QAbstractButton* button) {
        return pump_until([&] { return on(group) == QStringList{button->objectName()}; });
    }
};

TEST_F(PanelSettingsOverJack, AClickInEveryGroupChangesTheUnitAndShowsAgain) {
    ASSERT_NO_FATAL_FAILURE(connect_unit());
    zelv& z = *panel;
    // Each differs from the simulator's defaults.
    const struct {
        const ButtonGroup& group;
        QAbstractButton* button;
        std::vector<std::pair<const char*, const char*>> unit;  // item, value
    } clicks[] = {
        {zelvar_test::group_of(z, Group::video_reference), zelvar_test::video_of(z).radio("video_ext_pal"), {{"1", "2"}}},
        {zelvar_test::group_of(z, Group::lock_mode), zelvar_test::video_of(z).radio("lock_subcarrier"), {{"26", "1"}}},
        {zelvar_test::group_of(z, Group::sd_standard), zelvar_test::video_of(z).radio("sd_std_bw_30"), {{"2", "5"}}},
        {zelvar_test::group_of(z, Group::black_burst), zelvar_test::video_of(z).radio("black_japan"), {{"25", "0"}}},
        {zelvar_test::group_of(z, Group::hd_standard), zelvar_test::video_of(z).radio("hd_720p_59"), {{"3", "5"}, {"4", "4"}}},
        {zelvar_test::group_of(z, Group::outputs_1_3), zelvar_test::video_of(z).radio("vo_13_sd"), {{"5", "1"}}},
        {zelvar_test::group_of(z, Group::output_4), zelvar_test::video_of(z).radio("vo_4_sd"), {{"6", "1"}}},
        {zelvar_test::group_of(z, Group::output_5), zelvar_test::video_of(z).radio("vo_5_hd"), {{"7", "2"}}},
        {zelvar_test::group_of(z, Group::output_6), zelvar_test::video_of(z).radio("vo_6_black"), {{"8", "2"}, {"24", "1"}}},
        {zelvar_test::group_of(z, Group::sample_rate), zelvar_test::audio_of(z).radio("sr_44_pd_4"), {{"14", "2"}, {"15", "5"}}},
        {zelvar_test::group_of(z, Group::word_clock_1_6), zelvar_test::audio_of(z).radio("wc_16_x2"), {{"16", "2"}}},
        {zelvar_test::group_of(z, Group::word_clock_7_8), zelvar_test::audio_of(z).radio("wc_78_aes_x1"), {{"17", "5"}}},
        {zelvar_test::group_of(z, Group::aes), zelvar_test::audio_of(z).radio("aes_x2"), {{"18", "2"}}},
        {zelvar_test::group_of(z, Group::spdif), zelvar_test::audio_of(z).radio("spdif_x2"), {{"19", "2"}}},
        {zelvar_test::group_of(z, Group::audio_reference), zelvar_test::audio_of(z).radio("ar_ext_word_88_pd"),
         {{"9", "2"}, {"10", "1"}, {"11", "2"}, {"12", "2"}}},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        EXPECT_TRUE(shows(c.group, c.button)) << on(c.group).join(' ').toStdString();
        for (const auto& item_value : c.unit) {
            const auto& [item, value] = item_value;
            EXPECT_TRUE(pump_until([&] { return unit(item_value.first) == item_value.second; }))
                << "item " << item << " is " << unit(item);
        }
    }
    // The external word clock takes the video reference with it.
    EXPECT_EQ(on(zelvar_test::group_of(z, Group::video_reference)), QStringList{"video_follow_audio"});
    EXPECT_FALSE(zelvar_test::video_of(z).radio("video_ext_pal")->isEnabled());
    EXPECT_EQ(unit("modified"), "1");
    EXPECT_TRUE(zelvar_test::video_of(z).button("save_profile_button")->isEnabled());
    // None of this was a change on the unit's own controls.
    EXPECT_EQ(log_count("settings changed with hardware interface"), 0);
}

TEST_F(PanelSettingsOverJack, ProtectionAndVarispeedShowWhatTheUnitHolds) {
    ASSERT_NO_FATAL_FAILURE(connect_unit());
    zelv& z = *panel;
    zelvar_test::calibration_of(z).check_box("config_protect_cb")->click();
    EXPECT_TRUE(pump_until([&] { return unit("protect") == "1"; }));
    zelvar_test::audio_of(z).field("edit_vari_text")->setText("48000533");
    zelvar_test::audio_of(z).button("set_vari_button")->click();
    ASSERT_TRUE(pump_until([&] { return title_of(zelvar_test::audio_of(z).radio("wc_16_x1")) == "x1: varispeed"; }));
    EXPECT_EQ(unit("varispeed"), "1");
    EXPECT_FALSE(zelvar_test::audio_of(z).radio("sr_48")->isEnabled());
    EXPECT_EQ(zelvar_test::audio_of(z).label("label_vari_2")->text(), "at 48000533 mHz");
    EXPECT_TRUE(zelvar_test::calibration_of(z).check_box("config_protect_cb")->isChecked());

    zelvar_test::audio_of(z).button("release_vari_button")->click();
    ASSERT_TRUE(pump_until([&] { return title_of(zelvar_test::audio_of(z).radio("wc_16_x1")) == "x1: 48 kHz"; }));
    EXPECT_EQ(unit("varispeed"), "0");
    EXPECT_TRUE(zelvar_test::audio_of(z).radio("sr_48")->isEnabled());
    EXPECT_EQ(zelvar_test::audio_of(z).field("edit_vari_text")->text(), "");
}

TEST_F(PanelSettingsOverJack, ARenamedProfileIsTheNameTheUnitReportsNextTime) {
    ASSERT_NO_FATAL_FAILURE(connect_unit());
    zelv& z = *panel;
    // A recall first: the window shows the recalled profile after the report.
    zelvar_test::video_of(z).radio("user_profile_3")->click();
    ASSERT_TRUE(shows(zelvar_test::video_of(z).user_profiles(), zelvar_test::video_of(z).radio("user_profile_3")));
    EXPECT_EQ(unit("profile"), "3");
    EXPECT_EQ(zelvar_test::video_of(z).field("edit_profile_name")->text(), "Studio C");

    // Renamed in the field (twelve characters, the most a name holds) and stored.
    QLineEdit* field = zelvar_test::video_of(z).field("edit_profile_name");
    field->setFocus();
    field->selectAll();
    for (QChar c : QStringLiteral("Edit Bay 12!")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    ASSERT_TRUE(zelvar_test::video_of(z).button("save_profile_button")->isEnabled());
    zelvar_test::video_of(z).button("save_profile_button")->click();
    // Saved once the name and the save command have gone.
    ASSERT_TRUE(pump_until([&] { return log_count("Saved Profile 3: Edit Bay 12!") == 1; }));
    EXPECT_EQ(log_count("Saved Profile 3: Edit Bay 12!"), 1);
    ASSERT_TRUE(pump_until([&] { return z.unit().setup().profile == 2; }));  // the report after Save
    EXPECT_EQ(unit("name 3"), "'Edit Bay 12!'");

    // A new connection reads the name back from the unit.
    open_list();
    pick(0);
    ASSERT_TRUE(pump_until([&] { return title_of(zelvar_test::video_of(z).radio("user_profile_3")) == "3: Edit Bay 12!"; }));
    EXPECT_EQ(zelvar_test::video_of(z).field("edit_profile_name")->text(), "Edit Bay 12!");
    EXPECT_EQ(on(zelvar_test::video_of(z).user_profiles()), QStringList{"user_profile_3"});
}

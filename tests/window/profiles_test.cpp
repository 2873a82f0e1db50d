// The user profiles in the window: recall, a new name typed for the current profile, and
// Save (which waiting name is saved under which profile: tests/core/profiles_test.cpp).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "tests/window/panel_fixture.h"

namespace {

const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");
const Bytes kSaveSetup = hex("F0 2C 5A 56 54 F7");

using zelvar_test::name_command;
using zelvar_test::profile_report;

// Replaces the field's text by typing, and takes it with Enter, as the user does.
void type_name(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
}

}  // namespace

class Profiles : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        receive_names({"Live Room", "Studio", "Dub Stage", "Truck"});
        receive(profile_report(1));  // profile 2 is current
        fake->sent.clear();
    }
    QLineEdit* field() { return zelvar_test::video_of(*z).field("edit_profile_name"); }
};

TEST_F(Profiles, ARenamedProfileIsStoredWithItsNameAndLogged) {
    type_name(field(), "Studio");  // the stored name again: nothing happens
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_FALSE(z->unit().settings().name_waiting());

    type_name(field(), "Studio B");
    EXPECT_EQ(title_of(zelvar_test::video_of(*z).radio("user_profile_2")), "2: Studio B");
    EXPECT_TRUE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_EQ(setup().name(1), "Studio");  // the unit learns the name at Save
    EXPECT_TRUE(fake->sent.empty());

    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{name_command("Studio B"), kSaveSetup, kStatusRequest}));
    EXPECT_EQ(log_count("Saved Profile 2: Studio B"), 1);
    EXPECT_EQ(setup().name(1), "Studio B");
    EXPECT_EQ(setup().profile, std::nullopt);
    EXPECT_FALSE(z->unit().settings().name_waiting());
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_NE(z->focusWidget(), field());
}

TEST_F(Profiles, NamesAreCutToTwelveCharactersAndTravelInLatin1) {
    type_name(field(), "Control Room 7");
    EXPECT_EQ(field()->text(), "Control Room");
    EXPECT_EQ(title_of(zelvar_test::video_of(*z).radio("user_profile_2")), "2: Control Room");

    type_name(field(), QString::fromUtf8("Régie"));
    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    EXPECT_EQ(fake->sent.front(), name_command("R\xE9gie"));
    EXPECT_EQ(log_count(QString::fromUtf8("Saved Profile 2: Régie")), 1);
}

TEST_F(Profiles, ANameLatin1CannotHoldIsRefusedAndTheStoredNameRestored) {
    type_name(field(), QString::fromUtf8("Studio €"));
    EXPECT_EQ(field()->text(), "Studio");
    EXPECT_EQ(title_of(zelvar_test::video_of(*z).radio("user_profile_2")), "2: Studio");
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_FALSE(z->unit().settings().name_waiting());
    EXPECT_EQ(log_count(QString::fromUtf8(
                  "Profile 2 name not changed: \"Studio €\" has a character the unit cannot store")),
              1);    // A refused name leaves a waiting one shown, and Save still offered.
    type_name(field(), "Studio B");
    type_name(field(), QString::fromUtf8("Studio €"));
    EXPECT_EQ(field()->text(), "Studio B");
    EXPECT_TRUE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
}

TEST_F(Profiles, SaveWithoutAWaitingNameSendsTheSaveAlone) {
    receive(profile_report(1, true));  // the unit's settings are modified
    ASSERT_TRUE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    fake->sent.clear();
    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{kSaveSetup, kStatusRequest}));
    EXPECT_EQ(log_count("Saved Profile 2: Studio"), 1);
}

TEST_F(Profiles, RecallSendsTheProfileAndLeavesAllFourOff) {
    type_name(field(), "Waiting");
    fake->sent.clear();
    zelvar_test::video_of(*z).radio("user_profile_3")->click();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 46 03 F7"), kStatusRequest}));
    EXPECT_TRUE(on(zelvar_test::video_of(*z).user_profiles()).isEmpty());
    EXPECT_EQ(setup().profile, std::nullopt);
    EXPECT_FALSE(z->unit().settings().name_waiting());  // the waiting name is dropped
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());

    // The report that answers shows the recalled profile.
    receive(profile_report(2));
    EXPECT_EQ(on(zelvar_test::video_of(*z).user_profiles()), QStringList{"user_profile_3"});
    EXPECT_EQ(field()->text(), "Dub Stage");
}

TEST_F(Profiles, WhileNoProfileIsKnownNothingLandsAnywhere) {
    const auto names = setup().names;
    zelvar_test::video_of(*z).radio("user_profile_1")->click();  // no current profile until the next report
    fake->sent.clear();

    type_name(field(), "Nowhere");
    EXPECT_FALSE(z->unit().settings().name_waiting());
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());

    // Genlock mode enables Save before the report has named the profile.
    zelvar_test::video_of(*z).radio("lock_subcarrier")->click();
    fake->sent.clear();
    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kStatusRequest});  // no name, no save
    EXPECT_EQ(log_count("Profile not saved: the unit's current profile is not known yet"), 1);
    EXPECT_EQ(setup().names, names);
}

TEST_F(Profiles, WithoutAUnitSaveSavesNothingAndSaysSo) {
    type_name(field(), "Later");
    z->unit().end_connection();  // the unit is lost, and with it the waiting name
    fake->sent.clear();
    zelvar_test::video_of(*z).radio("lock_subcarrier")->click();
    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(log_count("Profile not saved: no unit connected"), 1);
    EXPECT_EQ(log_count("Saved Profile 2: Later"), 0);
    EXPECT_EQ(setup().name(1), "");  // the lost unit's names went with it; "Later" was not filed
    EXPECT_FALSE(z->unit().settings().name_waiting());
}

// The user profiles: recall, a new name for the current profile, and Save.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "tests/window/panel_fixture.h"

namespace {

const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");
const Bytes kSaveSetup = hex("F0 2C 5A 56 54 F7");

// A status report naming the current profile (0-3), with the modified flag.
Bytes report(int profile, bool modified = false) {
    return status_report({{5, uint8_t(profile)}, {25, uint8_t(modified ? 1 : 0)}});
}

// The name command for up to 12 Latin-1 bytes.
Bytes name_command(const std::string& name) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x52};
    const Bytes field = nibble_pairs(name);
    m.insert(m.end(), field.begin(), field.end());
    m.push_back(0xF7);
    return m;
}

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
        receive(report(1));  // profile 2 is current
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
              1);
}

TEST_F(Profiles, SaveWithoutAWaitingNameSendsTheSaveAlone) {
    receive(report(1, true));  // the unit's settings are modified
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
    receive(report(2));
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

// --- A waiting name is saved only under the profile it was typed for, and only while
// the field still shows it

namespace {

// One thing that happens before Save.
struct NameStep {
    enum Kind { kReport, kType, kRepick, kLose } kind;
    int profile = 0;  // kReport: the current profile (0-3)
    bool modified = false;  // kReport: the unit's settings differ from the profile's
    const char* text = "";  // kType: what the user types, then Enter
};
NameStep unit_reports(int profile, bool modified = false) { return {NameStep::kReport, profile, modified}; }
NameStep user_types(const char* text) { return {NameStep::kType, 0, false, text}; }
const NameStep kRepick{NameStep::kRepick};  // the device list opened, the unit picked again
const NameStep kLose{NameStep::kLose};      // the unit leaves the MIDI set-up

struct NameRow {
    const char* id;
    std::vector<NameStep> steps;
    std::vector<Bytes> save_sends;  // before the status request; empty: Save is disabled
    QStringList logged;             // further lines the log must hold once
};

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.id; }

const NameRow kNameRows[] = {
    {"NameForProfile1ThenTheUnitRecallsProfile2",
     {unit_reports(0), user_types("Typed For P1"), unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 1 name \"Typed For P1\" not saved: the unit changed to Profile 2"}},
    {"NameForProfile1ThenProfile2Unmodified",
     {unit_reports(0), user_types("Typed For P1"), unit_reports(1)},
     {},
     {"Profile 1 name \"Typed For P1\" not saved: the unit changed to Profile 2"}},
    {"StoredNameTypedBack",
     {user_types("Studio B"), user_types("Studio"), unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the field shows the stored name again"}},
    {"UnitPickedAgain",
     {user_types("Studio B"), kRepick, unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the connection to the unit ended"}},
    {"UnitLostAndPickedAgain",
     {user_types("Studio B"), kLose, kRepick, unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the connection to the unit ended"}},
    {"ReportOfTheSameProfileKeepsTheName", {user_types("Studio B"), unit_reports(1)}, {name_command("Studio B"), kSaveSetup}, {}},
    {"RefusedNameLeavesTheWaitingOneShown",
     {user_types("Studio B"), user_types("Studio \xE2\x82\xAC")},
     {name_command("Studio B"), kSaveSetup},
     {}},
};

}  // namespace

class ProfileNameSteps : public Profiles, public ::testing::WithParamInterface<NameRow> {};

TEST_P(ProfileNameSteps, SaveFilesOnlyTheShownNameUnderTheShownProfile) {
    const NameRow& row = GetParam();
    for (const NameStep& step : row.steps) {
        switch (step.kind) {
            case NameStep::kReport: receive(report(step.profile, step.modified)); break;
            case NameStep::kType: type_name(field(), QString::fromUtf8(step.text)); break;
            case NameStep::kRepick: pick(0); break;
            case NameStep::kLose: z->unit().end_connection(); break;
        }
    }
    for (const QString& line : row.logged) EXPECT_EQ(log_count(line), 1) << line.toStdString();
    // What the window shows when the user clicks Save.
    const QString shown_name = field()->text();
    const QStringList shown_profile = on(zelvar_test::video_of(*z).user_profiles());
    ASSERT_EQ(shown_profile.size(), 1);
    EXPECT_EQ(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled(), !row.save_sends.empty());
    fake->sent.clear();
    zelvar_test::video_of(*z).button("save_profile_button")->click();
    run_completions();
    std::vector<Bytes> expected = row.save_sends;
    if (!expected.empty()) expected.push_back(kStatusRequest);
    EXPECT_EQ(fake->sent, expected);
    if (!expected.empty()) {
        EXPECT_EQ(log_count(QStringLiteral("Saved Profile %1: %2").arg(shown_profile[0].right(1), shown_name)), 1)
            << log_messages().join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileNameSteps, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.id); });

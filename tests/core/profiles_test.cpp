// The user profiles on the unit alone: a waiting name is saved only under the profile it
// was given for, and only while it is still the name shown (typing, the field and the
// Save button: tests/window/profiles_test.cpp).
#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

const Bytes kSaveSetup = hex("F0 2C 5A 56 54 F7");

using zelvar_test::name_command;
using zelvar_test::profile_report;

// One thing that happens before Save.
struct NameStep {
    enum Kind { kReport, kRename, kRepick, kLose } kind;
    int profile = 0;        // kReport: the current profile (0-3)
    bool modified = false;  // kReport: the unit's settings differ from the profile's
    const char* text = "";  // kRename: the name given (UTF-8)
};
NameStep unit_reports(int profile, bool modified = false) { return {NameStep::kReport, profile, modified}; }
NameStep renamed_to(const char* text) { return {NameStep::kRename, 0, false, text}; }
const NameStep kRepick{NameStep::kRepick};  // the device list opened, the unit picked again
const NameStep kLose{NameStep::kLose};      // the unit leaves the MIDI set-up

struct NameRow {
    const char* id;
    std::vector<NameStep> steps;
    std::vector<Bytes> save_sends;  // before the status request; empty: Save offers nothing
    QStringList logged;             // further lines the log must hold once
};

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.id; }

const NameRow kNameRows[] = {
    {"NameForProfile1ThenTheUnitRecallsProfile2",
     {unit_reports(0), renamed_to("Typed For P1"), unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 1 name \"Typed For P1\" not saved: the unit changed to Profile 2"}},
    {"NameForProfile1ThenProfile2Unmodified",
     {unit_reports(0), renamed_to("Typed For P1"), unit_reports(1)},
     {},
     {"Profile 1 name \"Typed For P1\" not saved: the unit changed to Profile 2"}},
    {"StoredNameTypedBack",
     {renamed_to("Studio B"), renamed_to("Studio"), unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the field shows the stored name again"}},
    {"UnitPickedAgain",
     {renamed_to("Studio B"), kRepick, unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the connection to the unit ended"}},
    {"UnitLostAndPickedAgain",
     {renamed_to("Studio B"), kLose, kRepick, unit_reports(1, true)},
     {kSaveSetup},
     {"Profile 2 name \"Studio B\" not saved: the connection to the unit ended"}},
    {"ReportOfTheSameProfileKeepsTheName",
     {renamed_to("Studio B"), unit_reports(1)},
     {name_command("Studio B"), kSaveSetup},
     {}},
    {"RefusedNameLeavesTheWaitingOneShown",
     {renamed_to("Studio B"), renamed_to("Studio \xE2\x82\xAC")},
     {name_command("Studio B"), kSaveSetup},
     {}},
};

class UnitProfileNames : public UnitCore, public ::testing::WithParamInterface<NameRow> {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        connect_current_unit();
        receive_names();
        receive(profile_report(1));  // profile 2 is current
        fake->sent.clear();
    }
    void receive_names() {
        const uint8_t addresses[4] = {10, 30, 50, 104};
        const char* names[4] = {"Live Room", "Studio", "Dub Stage", "Truck"};
        for (int i = 0; i < 4; ++i) receive(name_block(addresses[i], names[i]));
    }
};

TEST_P(UnitProfileNames, SaveFilesOnlyTheShownNameUnderTheShownProfile) {
    const NameRow& row = GetParam();
    for (const NameStep& step : row.steps) {
        switch (step.kind) {
            case NameStep::kReport: receive(profile_report(step.profile, step.modified)); break;
            case NameStep::kRename: (void)u->settings().rename(QString::fromUtf8(step.text)); break;
            case NameStep::kRepick: pick(); break;
            case NameStep::kLose: u->end_connection(); break;
        }
    }
    for (const QString& line : row.logged) EXPECT_EQ(log.count(line), 1) << line.toStdString();
    // What shows when Save is asked for.
    const QString shown_name = u->settings().shown_name();
    ASSERT_TRUE(setup().profile);
    const int shown_profile = *setup().profile;
    EXPECT_EQ(u->settings().save_offered(), !row.save_sends.empty());
    if (row.save_sends.empty()) return;
    fake->sent.clear();
    ASSERT_TRUE(u->settings().save());
    run_completions();
    std::vector<Bytes> expected = row.save_sends;
    expected.push_back(kStatusRequest);
    EXPECT_EQ(fake->sent, expected);
    EXPECT_EQ(log.count(QStringLiteral("Saved Profile %1: %2").arg(shown_profile + 1).arg(shown_name)), 1)
        << log.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitProfileNames, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.id); });

}  // namespace

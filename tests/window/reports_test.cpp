// Block replies (names, tuning block), byte replies (trims) and sync-state reports.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "tests/window/panel_fixture.h"

namespace {

// A block reply for address with the twelve bytes as nibble pairs.
Bytes block(uint8_t address, const Bytes& data) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x51, address};
    const Bytes field = nibble_pairs(data);
    m.insert(m.end(), field.begin(), field.end());
    m.push_back(0xF7);
    return m;
}

Bytes text_bytes(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

class Reports : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
    }
};

TEST_F(Reports, NameBlocksFillTheirEntryAndNoMoreThanTwelveCharacters) {
    receive(block(10, {'A', 'b', 0, 'x', 'y'}));
    EXPECT_EQ(setup().name(0), "Ab");
    receive(block(104, text_bytes("Twelve chars")));
    EXPECT_EQ(setup().name(3), "Twelve chars");
    receive(block(30, text_bytes("Studio B")));
    EXPECT_EQ(setup().name(1), "Studio B");
    EXPECT_EQ(setup().name(2), "");
    // Address 20 is no name: nothing changes.
    receive(block(20, text_bytes("nothing")));
    EXPECT_EQ(setup().name(0), "Ab");
    EXPECT_EQ(setup().name(1), "Studio B");
    EXPECT_EQ(setup().name(2), "");
    EXPECT_EQ(setup().name(3), "Twelve chars");
}

TEST_F(Reports, TuningBlockShowsTheOscillatorsBySerialNumber) {
    const Bytes tuning = {0x81, 0x23, 0xAA, 0xBB, 0x00, 0x01, 0xE2, 0x40};
    identify(1540);
    receive(block(64, tuning));
    EXPECT_EQ(setup().tuning->vcxo, 0x8123);
    EXPECT_EQ(setup().tuning->tcxo, 0x0001E240u);
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_1")->text(), "VCXO calibration: 0x8123");
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_2")->text(), "");
    identify(1541);
    receive(block(64, {0x00, 0x0A, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_1")->text(), "TCXO calibration: 0xDEADBEEF");
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_2")->text(), "VCXO calibration: 0x000A");
}

TEST_F(Reports, ByteRepliesSetTheTrimItsStepperAndField) {
    const struct {
        int serial;
        uint8_t hi, lo;
        int value;
        const char* ppm;
    } cal[] = {
        {1450, 0x0F, 0x0D, -3, "user offset:  -0.094 ppm"},  {1451, 0x0F, 0x0D, -3, "user offset:  -0.087 ppm"},
        {1450, 0x08, 0x00, -128, "user offset:  -4.000 ppm"}, {1451, 0x08, 0x00, -128, "user offset:  -3.699 ppm"},
        {1450, 0x07, 0x0F, 127, "user offset:  3.969 ppm"},   {1451, 0x07, 0x0F, 127, "user offset:  3.670 ppm"},
    };
    for (const auto& c : cal) {
        identify(c.serial);
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x57, 81, c.hi, c.lo, 0xF7});
        EXPECT_EQ(setup().trim(unit::Trim::user_calibration), c.value);
        EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->value(), c.value);
        EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->text(), QString::number(c.value));
        EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_3")->text(), c.ppm);
    }
    receive(hex("F0 2C 5A 56 57 79 00 05 F7"));
    EXPECT_EQ(setup().trim(unit::Trim::hphase), 5);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 5);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->text(), "5");
    receive(hex("F0 2C 5A 56 57 48 00 0C F7"));
    EXPECT_EQ(setup().trim(unit::Trim::subcarrier), 12);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_subcarrier")->value(), 12);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_subcarrier")->text(), "12");
}

TEST_F(Reports, ByteRepliesForOtherAddressesChangeNothing) {
    for (uint8_t address : {uint8_t(80), uint8_t(0), uint8_t(73), uint8_t(127)})
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x57, address, 0x0F, 0x0D, 0xF7});
    for (const auto& trim : setup().trims) EXPECT_EQ(trim, std::nullopt);
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_3")->text(), "");
}

TEST_F(Reports, SyncStateCodesAreLoggedAndPanelChangesAskForTheStatus) {
    const struct {
        uint8_t code;
        const char* line;
        bool asks;
    } cases[] = {
        {0, "unknown value from sync report status", false},
        {1, "unknown value from sync report status", false},
        {2, "locked to internal reference", false},
        {3, "locked to external video reference", false},
        {4, "lost lock to external video reference", false},
        {5, "locked to external audio reference", false},
        {6, "lost lock to external audio reference", false},
        {7, "settings changed with hardware interface", true},
        {8, "user profile saved with hardware interface", true},
        {9, "unknown value from sync report status", false},
    };
    for (const auto& c : cases) {
        fake->sent.clear();
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x61, c.code, 0xF7});
        EXPECT_EQ(log_messages().last(), c.line) << int(c.code);
        EXPECT_EQ(fake->sent, c.asks ? std::vector<Bytes>{hex("F0 2C 5A 56 40 F7")} : std::vector<Bytes>{})
            << int(c.code);
    }
}

// After a change on the unit's own controls, the status report it brings names each group
// it changed, by the window's caption and titles; a report at any other time names none.
TEST_F(Reports, AChangeOnTheUnitIsLoggedByWhatItChanged) {
    connect_unit();
    identify();
    receive(status_report({{5, 0x00}, {8, 1}, {9, 3}, {6, 2}}));  // profile 1, 1080i 50, PAL
    receive(status_report({{5, 0x00}, {8, 4}, {9, 3}, {6, 2}}));
    EXPECT_FALSE(log_messages().join('\n').contains(QString::fromUtf8("\u2192")));
    receive(status_report({{5, 0x00}, {8, 1}, {9, 3}, {6, 2}}));

    receive({0xF0, 0x2C, 0x5A, 0x56, 0x61, 7, 0xF7});
    const qsizetype before = log_messages().size();
    receive(status_report({{5, 0x01}, {8, 4}, {9, 3}, {6, 3}}));
    EXPECT_EQ(log_messages().mid(before), (QStringList{QString::fromUtf8("User profile: 1 \u2192 2"),
                                                       QString::fromUtf8("Video reference: External PAL \u2192 External NTSC"),
                                                       QString::fromUtf8("HD standard: 1080i 50 \u2192 720p 25")}));
    // Only that report: the next one names nothing.
    receive(status_report({{5, 0x01}, {8, 1}, {9, 3}, {6, 3}}));
    EXPECT_EQ(log_messages().size(), before + 3);
}

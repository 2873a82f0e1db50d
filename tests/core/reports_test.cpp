// The unit's replies and reports on the unit alone: block replies (names, tuning block),
// byte replies (trims) and sync-state reports decoded into the set-up, the log and what
// they ask for (the labels, steppers and fields that show them: tests/window/reports_test.cpp).
#include <cstring>

#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

using zelvar_test::block_reply;

Bytes text_bytes(const char* s) { return Bytes(s, s + std::strlen(s)); }

class UnitReports : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        pick();
        fake->sent.clear();
    }
    void identify(int serial = 712) { receive(identity_reply(serial)); }
};

TEST_F(UnitReports, NameBlocksFillTheirEntryAndNoMoreThanTwelveCharacters) {
    receive(block_reply(10, {'A', 'b', 0, 'x', 'y'}));
    EXPECT_EQ(setup().name(0), "Ab");
    receive(block_reply(104, text_bytes("Twelve chars")));
    EXPECT_EQ(setup().name(3), "Twelve chars");
    receive(block_reply(30, text_bytes("Studio B")));
    EXPECT_EQ(setup().name(1), "Studio B");
    EXPECT_EQ(setup().name(2), "");
    // Address 20 is no name: nothing changes.
    receive(block_reply(20, text_bytes("nothing")));
    EXPECT_EQ(setup().name(0), "Ab");
    EXPECT_EQ(setup().name(1), "Studio B");
    EXPECT_EQ(setup().name(2), "");
    EXPECT_EQ(setup().name(3), "Twelve chars");
}

TEST_F(UnitReports, TuningBlockHoldsBothOscillators) {
    identify(1540);
    receive(block_reply(64, {0x81, 0x23, 0xAA, 0xBB, 0x00, 0x01, 0xE2, 0x40}));
    EXPECT_EQ(setup().tuning->vcxo, 0x8123);
    EXPECT_EQ(setup().tuning->tcxo, 0x0001E240u);
}

TEST_F(UnitReports, ByteRepliesSetTheTrim) {
    const struct {
        int serial;
        uint8_t address, hi, lo;
        Trim trim;
        int value;
    } cases[] = {
        {1450, 81, 0x0F, 0x0D, Trim::user_calibration, -3},  {1451, 81, 0x0F, 0x0D, Trim::user_calibration, -3},
        {1450, 81, 0x08, 0x00, Trim::user_calibration, -128}, {1451, 81, 0x08, 0x00, Trim::user_calibration, -128},
        {1450, 81, 0x07, 0x0F, Trim::user_calibration, 127},  {1451, 81, 0x07, 0x0F, Trim::user_calibration, 127},
        {1451, 0x79, 0x00, 0x05, Trim::hphase, 5},            {1451, 0x48, 0x00, 0x0C, Trim::subcarrier, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        identify(c.serial);
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x57, c.address, c.hi, c.lo, 0xF7});
        EXPECT_EQ(setup().trim(c.trim), c.value);
    }
}

TEST_F(UnitReports, ByteRepliesForOtherAddressesChangeNothing) {
    for (uint8_t address : {uint8_t(80), uint8_t(0), uint8_t(73), uint8_t(127)})
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x57, address, 0x0F, 0x0D, 0xF7});
    for (const auto& trim : setup().trims) EXPECT_EQ(trim, std::nullopt);
}

TEST_F(UnitReports, SyncStateCodesAreLoggedAndPanelChangesAskForTheStatus) {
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
        EXPECT_EQ(log.last(), c.line) << int(c.code);
        EXPECT_EQ(fake->sent, c.asks ? std::vector<Bytes>{kStatusRequest} : std::vector<Bytes>{}) << int(c.code);
    }
}

// After a change on the unit's own controls, the status report it brings names each group
// it changed, by the window's caption and titles; a report at any other time names none.
TEST_F(UnitReports, AChangeOnTheUnitIsLoggedByWhatItChanged) {
    identify();
    receive(status_report({{5, 0x00}, {8, 1}, {9, 3}, {6, 2}}));  // profile 1, 1080i 50, PAL
    receive(status_report({{5, 0x00}, {8, 4}, {9, 3}, {6, 2}}));
    EXPECT_FALSE(log.join('\n').contains(QString::fromUtf8("\u2192")));
    receive(status_report({{5, 0x00}, {8, 1}, {9, 3}, {6, 2}}));

    receive({0xF0, 0x2C, 0x5A, 0x56, 0x61, 7, 0xF7});
    const qsizetype before = log.size();
    receive(status_report({{5, 0x01}, {8, 4}, {9, 3}, {6, 3}}));
    EXPECT_EQ(log.mid(before), (QStringList{QString::fromUtf8("User profile: 1 \u2192 2"),
                                            QString::fromUtf8("Video reference: External PAL \u2192 External NTSC"),
                                            QString::fromUtf8("HD standard: 1080i 50 \u2192 720p 25")}));
    // Only that report: the next one names nothing.
    receive(status_report({{5, 0x01}, {8, 1}, {9, 3}, {6, 3}}));
    EXPECT_EQ(log.size(), before + 3);
}

}  // namespace

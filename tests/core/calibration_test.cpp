// The trims on the unit alone: the live value of an edit, the stored value of a save,
// a value the unit reports (taken, not sent back), and nothing without a unit (the
// steppers, their fields and the buttons: tests/window/calibration_test.cpp).
#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

class UnitTrims : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        connect_current_unit();
        // The read-out's values make the trims usable.
        for (uint8_t address : {72, 121, 81}) receive(byte_reply(address, 0));
        fake->sent.clear();
    }
};

TEST_F(UnitTrims, AnEditGoesLiveAtOnceAsItsTwosComplementByte) {
    const struct {
        Trim trim;
        int value;
        Bytes live;
    } cases[] = {
        {Trim::user_calibration, -3, hex("F0 2C 5A 56 58 51 0F 0D F7")},
        {Trim::hphase, 5, hex("F0 2C 5A 56 58 79 00 05 F7")},
        {Trim::subcarrier, -128, hex("F0 2C 5A 56 58 48 08 00 F7")},
        {Trim::subcarrier, 127, hex("F0 2C 5A 56 58 48 07 0F F7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fake->sent.clear();
        EXPECT_TRUE(u->calibration().edit_trim(c.trim, c.value));
        EXPECT_EQ(fake->sent, std::vector<Bytes>{c.live});  // the live value alone, once
        EXPECT_EQ(setup().trim(c.trim), c.value);
    }
    EXPECT_EQ(setup().trim(Trim::user_calibration), -3);
    EXPECT_EQ(setup().trim(Trim::hphase), 5);
    EXPECT_EQ(setup().trim(Trim::subcarrier), 127);
}

TEST_F(UnitTrims, SaveStoresTheValueHeldAndLogs) {
    ASSERT_TRUE(u->calibration().edit_trim(Trim::hphase, 5));
    u->calibration().save_trim(Trim::hphase);
    run_completions();
    u->calibration().save_trim(Trim::user_calibration);
    run_completions();
    u->calibration().save_trim(Trim::subcarrier);
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 79 00 05 F7"), hex("F0 2C 5A 56 5A 79 00 05 F7"),
                                              hex("F0 2C 5A 56 5A 51 00 00 F7"), hex("F0 2C 5A 56 5A 48 00 00 F7")}));
    EXPECT_EQ(log.count("Saved H-Phase Offset"), 1);
    EXPECT_EQ(log.count("Saved User Calibration"), 1);
    EXPECT_EQ(log.count("Saved Subcarrier Phase"), 1);
}

TEST_F(UnitTrims, AReportedTrimIsTakenNotSentAndSaveStoresItBack) {
    changes.clear();
    receive(byte_reply(72, 12));
    receive(byte_reply(81, -3));
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(setup().trim(Trim::subcarrier), 12);
    EXPECT_EQ(setup().trim(Trim::user_calibration), -3);
    EXPECT_TRUE(changed(Parts::of(Trim::subcarrier)));
    u->calibration().save_trim(Trim::subcarrier);
    run_completions();
    u->calibration().save_trim(Trim::user_calibration);
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 5A 48 00 0C F7"), hex("F0 2C 5A 56 5A 51 0F 0D F7")}));
}

TEST_F(UnitTrims, WithoutAUnitNothingMovesAndNothingIsLogged) {
    (void)u->open_device_list();  // releases the unit
    fake->sent.clear();
    const int lines = int(log.size());
    changes.clear();
    EXPECT_FALSE(u->calibration().edit_trim(Trim::user_calibration, 7));
    EXPECT_FALSE(u->calibration().edit_trim(Trim::hphase, 1));
    u->calibration().save_trim(Trim::user_calibration);
    run_completions();
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(setup().trim(Trim::user_calibration), std::nullopt);
    EXPECT_EQ(setup().trim(Trim::hphase), std::nullopt);
    // The set-up says the trims changed, so that what shows them shows the value held again.
    EXPECT_TRUE(changed(Parts::of(Trim::user_calibration)));
    EXPECT_TRUE(changed(Parts::of(Trim::hphase)));
    EXPECT_EQ(int(log.size()), lines);
}

TEST_F(UnitTrims, ProtectionGoesLiveThenStoredThenAsksForTheStatus) {
    u->calibration().set_protection(true);
    u->calibration().set_protection(false);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 50 00 01 F7"), hex("F0 2C 5A 56 5A 50 00 01 F7"),
                                              kStatusRequest, hex("F0 2C 5A 56 58 50 00 00 F7"),
                                              hex("F0 2C 5A 56 5A 50 00 00 F7"), kStatusRequest}));
    // The report that says it is on is taken, and nothing goes back.
    fake->sent.clear();
    receive(status_report({{5, 0x20}}));
    EXPECT_TRUE(setup().protection);
    EXPECT_TRUE(fake->sent.empty());
}

}  // namespace

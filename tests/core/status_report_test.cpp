// The status report decoded into the set-up on the unit alone: the current profile, the HD
// code a jam goes by and the varispeed flag (every group's buttons, titles and the labels
// that show them: tests/window/status_report_test.cpp).
#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

class UnitStatusReport : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        pick();
        fake->sent.clear();
    }
};

TEST_F(UnitStatusReport, TheProfileAndTheVarispeedFlag) {
    receive(status_report({{5, 0x01}}));
    EXPECT_EQ(setup().profile, 1);
    EXPECT_FALSE(setup().varispeed_running);
    receive(status_report({{5, 0x40}, {14, 1}}));
    EXPECT_TRUE(setup().varispeed_running);
}

TEST_F(UnitStatusReport, TheHdCodeOfEachReport) {
    receive(status_report({{8, 5}, {9, 3}}));
    EXPECT_EQ(setup().hd_code, 22);
    receive(status_report({{8, 0}, {9, 0}}));
    EXPECT_EQ(setup().hd_code, 250);
}

}  // namespace

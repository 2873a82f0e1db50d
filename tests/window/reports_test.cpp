// Block replies and byte replies in the window: the tuning labels by serial number, the trims'
// steppers, fields and labels (their decoding into the set-up, the names and the sync-state
// reports: tests/core/reports_test.cpp).
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "tests/window/panel_fixture.h"

namespace {

using zelvar_test::block_reply;

}  // namespace

// The unit is connected here but not identified. Tests whose labels depend on the serial number
// call identify() themselves before they deliver a reply.
class Reports : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
    }
};

// The serial number decides which bytes of the block are shown and where. For 1540 the first two
// bytes, high byte first, fill label 1 (81 23 gives 0x8123) and label 2 stays empty. For 1541 the
// last four bytes take label 1 as the TCXO value and the first two move to label 2, with leading
// zeros kept (00 0A gives 0x000A).
TEST_F(Reports, TuningBlockShowsTheOscillatorsBySerialNumber) {
    const Bytes tuning = {0x81, 0x23, 0xAA, 0xBB, 0x00, 0x01, 0xE2, 0x40};
    identify(1540);
    receive(block_reply(64, tuning));
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_1")->text(), "VCXO calibration: 0x8123");
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_2")->text(), "");
    identify(1541);
    receive(block_reply(64, {0x00, 0x0A, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_1")->text(), "TCXO calibration: 0xDEADBEEF");
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_2")->text(), "VCXO calibration: 0x000A");
}

TEST_F(Reports, ByteRepliesSetTheTrimsStepperAndField) {
    // The value travels as two nibbles of a signed byte: 0F 0D is 0xFD, which is -3, and 08 00 is
    // -128. The serial changes only the ppm scale. At 1450 a step is 1/32 ppm, so -3 gives -0.094
    // and 127 gives 3.969; at 1451 a step is about 0.0289 ppm, so -128 gives -3.699.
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
        EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->value(), c.value);
        EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_user_cal")->text(), QString::number(c.value));
        EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_3")->text(), c.ppm);
    }
    // Address 0x79 is 121, the hphase trim, and 0x48 below is 72, the subcarrier trim.
    receive(hex("F0 2C 5A 56 57 79 00 05 F7"));
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 5);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->text(), "5");
    receive(hex("F0 2C 5A 56 57 48 00 0C F7"));
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_subcarrier")->value(), 12);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_subcarrier")->text(), "12");
}

TEST_F(Reports, ByteRepliesForOtherAddressesShowNothing) {
    // 80 and 73 lie next to the trim addresses 81 and 72, while 0 and 127 are the ends of the
    // 7-bit range. The data is the -3 of the test above, so a reply taken for the user trim would
    // put text in the label.
    for (uint8_t address : {uint8_t(80), uint8_t(0), uint8_t(73), uint8_t(127)})
        receive({0xF0, 0x2C, 0x5A, 0x56, 0x57, address, 0x0F, 0x0D, 0xF7});
    EXPECT_EQ(zelvar_test::calibration_of(*z).label("label_user_cal_3")->text(), "");
}

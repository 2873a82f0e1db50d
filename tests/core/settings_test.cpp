// The settings groups and the word clock varispeed on the unit alone: what a choice and a
// start send, what a refused start sends (nothing) and how the unit's reports set the
// varispeed's state (what a click sends and what the window shows:
// tests/window/settings_test.cpp).
#include "tests/core/unit_fixture.h"

using namespace core_test;

namespace {

class UnitSettings : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        connect_current_unit();
        receive(status_report());
        fake->sent.clear();
        changes.clear();
    }
};

TEST_F(UnitSettings, TheChosenButtonGoesAndTheDefaultStandsInForNone) {
    unit::Settings& settings = u->settings();
    settings.choose(Group::sd_standard, 2);   // sd_std_pal_24
    settings.choose(Group::hd_standard, -1);  // none: hd_1080i_48
    settings.choose(Group::sample_rate, -1);  // none: sr_48
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 44 02 03 F7"), kStatusRequest,
                                              hex("F0 2C 5A 56 42 04 02 F7"), hex("F0 2C 5A 56 44 03 01 F7"),
                                              kStatusRequest, hex("F0 2C 5A 56 42 0F 01 F7"),
                                              hex("F0 2C 5A 56 44 0E 01 F7"), kStatusRequest}));
    // Until the unit reports it, the group holds no choice.
    EXPECT_EQ(setup().choice(Group::sd_standard), std::nullopt);
}

TEST_F(UnitSettings, AnAudioReferenceWithNoButtonOnSendsNothing) {
    u->settings().choose(Group::audio_reference, -1);
    EXPECT_TRUE(fake->sent.empty());
}

// --- The word clock varispeed

using Varispeed = unit::Calibration::Varispeed;

class UnitVarispeed : public UnitSettings {
protected:
    void SetUp() override {
        UnitSettings::SetUp();
        QObject::connect(&u->calibration(), &unit::Calibration::varispeed_changed,
                         [this](Varispeed s) { states.push_back(s); });
    }
    std::vector<Varispeed> states;
};

TEST_F(UnitVarispeed, AcceptedFrequenciesGoAsTheirPeriodWord) {
    const struct {
        const char* text;
        const char* nibbles;
        int64_t milli_hz;
    } cases[] = {
        {"48000533", "02 0B 0F 01 0E 00 00 05", 48000533},
        {"40000000", "03 04 0B 0C 00 00 00 00", 40000000},
        {"52025000", "02 08 08 0B 0A 00 00 0B", 52025000},
        {" 48000000 ", "02 0B 0F 02 00 00 00 00", 48000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fake->sent.clear();
        EXPECT_TRUE(u->calibration().start_varispeed(c.text));
        EXPECT_EQ(fake->sent,
                  (std::vector<Bytes>{hex(std::string("F0 2C 5A 56 5C ") + c.nibbles + " F7"), kStatusRequest}));
        EXPECT_EQ(u->calibration().varispeed(), Varispeed::running);
        EXPECT_EQ(u->calibration().varispeed_milli_hz(), c.milli_hz);
    }
}

TEST_F(UnitVarispeed, RefusedRequestsSayWhyAndSendNothing) {
    const struct {
        const char* text;
        bool follow_video;
        Varispeed state;
    } cases[] = {
        {"39999999", true, Varispeed::wrong_value},
        {"52025001", true, Varispeed::wrong_value},
        {"48000abc", true, Varispeed::wrong_value},
        {"48 000 000", true, Varispeed::wrong_value},
        {"", true, Varispeed::wrong_value},
        {"99999999999999999999999", true, Varispeed::wrong_value},
        // The reference is tested first, whatever the field holds.
        {"48000533", false, Varispeed::wrong_reference},
        {"1", false, Varispeed::wrong_reference},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        receive(status_report({{14, uint8_t(c.follow_video ? 1 : 3)}}));  // follow video, or word clock 1:1
        fake->sent.clear();
        EXPECT_FALSE(u->calibration().start_varispeed(c.text));
        EXPECT_TRUE(fake->sent.empty());
        EXPECT_EQ(u->calibration().varispeed(), c.state);
    }
}

TEST_F(UnitVarispeed, AReportThatAnsweredAnEarlierRequestDoesNoLastingHarm) {
    ASSERT_TRUE(u->calibration().start_varispeed("48000533"));
    receive(status_report());  // sent before the varispeed started
    EXPECT_EQ(u->calibration().varispeed(), Varispeed::prompt);
    receive(status_report({{5, 0x40}}));  // the answer to the request after the start
    EXPECT_EQ(u->calibration().varispeed(), Varispeed::running);
    EXPECT_EQ(u->calibration().varispeed_milli_hz(), 48000533);
    EXPECT_EQ(states, (std::vector<Varispeed>{Varispeed::running, Varispeed::prompt, Varispeed::running}));
}

}  // namespace

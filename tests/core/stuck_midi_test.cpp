// A MIDI library call that does not return, on the unit alone: the list stays empty and
// the link says why, no second call queues up behind it, a late client is taken up or a
// late failure tried again, and the system log says it once (the window that comes up,
// its labels and the quit: tests/window/stuck_midi_test.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/fake_midi.h"
#include "tests/manual_timers.h"
#include "unit/unit.h"

namespace {

const Bytes kSnSense = hex("F0 2C 5A 56 01 F7");

class UnitStuckMidi : public ::testing::Test {
protected:
    void SetUp() override {
        owned_fake = fake_with_short_deadlines();
        fake = owned_fake.get();
        open_call = fake->open_call;
        close_call = fake->close_call;
    }
    void TearDown() override {
        open_call->release();
        close_call->release();
        u.reset();
        if (capturing_) testing::internal::GetCapturedStderr();
    }
    void make_unit() {
        unit::Platform platform;
        platform.midi = std::move(owned_fake);
        platform.timers = std::make_unique<ManualTimers>();
        platform.sleep_us = [](unsigned) {};
        platform.monotonic_us = [] { return int64_t(0); };
        u = std::make_unique<unit::Unit>(std::move(platform));
        u->start();
    }
    std::string midi_status() { return u->midi_status().english(); }
    // The system log's copy on standard error, from here on until system_log().
    void capture_system_log() {
        testing::internal::CaptureStderr();
        capturing_ = true;
    }
    std::string system_log() {
        capturing_ = false;
        return testing::internal::GetCapturedStderr();
    }
    static int count_of(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    std::unique_ptr<FakeMidi> owned_fake;
    FakeMidi* fake = nullptr;
    std::shared_ptr<HeldCall> open_call, close_call;
    std::unique_ptr<unit::Unit> u;

private:
    bool capturing_ = false;
};

TEST_F(UnitStuckMidi, AnOpenThatDoesNotReturnLeavesTheListEmptySayingWhyAndItsLateClientIsTakenUp) {
    capture_system_log();
    open_call->hold();
    make_unit();
    EXPECT_EQ(midi_status(), fake->no_answer_text);

    // The list stays empty and says so each time it opens; no second open queues up
    // behind the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(u->open_device_list(), std::vector<std::string>{});
        EXPECT_EQ(midi_status(), fake->no_answer_text);
    }
    EXPECT_EQ(open_call->entered(), 1);

    // The open returns late with its client: the next opening of the list lists the unit.
    open_call->release();
    ASSERT_TRUE(fake->wait_for_late_call());
    EXPECT_EQ(u->open_device_list(), std::vector<std::string>{"zelvar HD"});
    EXPECT_EQ(midi_status(), "");
    EXPECT_EQ(open_call->entered(), 1);
    EXPECT_TRUE(u->pick(0));
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kSnSense});

    // Said once in the system log, with the call that keeps the list empty.
    const std::string log = system_log();
    EXPECT_EQ(count_of(log, "no MIDI devices: fake: fake_client_open has not returned after 300 ms"), 1) << log;
    EXPECT_EQ(count_of(log, "no MIDI devices"), 1) << log;
}

TEST_F(UnitStuckMidi, AnOpenThatFailsLateIsTriedAgainWhenTheListOpens) {
    open_call->hold();
    make_unit();
    open_call->release(/*fail=*/true);
    ASSERT_TRUE(fake->wait_for_late_call());
    EXPECT_EQ(u->open_device_list(), std::vector<std::string>{"zelvar HD"});
    EXPECT_EQ(open_call->entered(), 2);
    EXPECT_EQ(midi_status(), "");
}

}  // namespace

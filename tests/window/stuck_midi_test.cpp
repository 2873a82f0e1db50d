// A MIDI library call that does not return: the window still comes up, says why the
// device list is empty, takes up a late answer, and quits without waiting for the call
// (the link's calls, the list and the system log: tests/core/stuck_midi_test.cpp).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/midi_bounded_calls.h"
#include "tests/window/panel_fixture.h"

namespace {

const Bytes kSnSense = hex("F0 2C 5A 56 01 F7");

// Waits up to ten seconds for `done`; its last answer.
template <class Pred>
bool within_ten_seconds(Pred done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class StuckMidi : public ::testing::Test {
protected:
    void SetUp() override { new_fake(); }
    void TearDown() override {
        open_call->release();
        close_call->release();
        z.reset();
    }

    void new_fake() {
        owned_fake = fake_with_short_deadlines();
        fake = owned_fake.get();
        open_call = fake->open_call;
        close_call = fake->close_call;
    }
    void make_window() {
        zelv::Platform platform;
        platform.midi = std::move(owned_fake);
        platform.timers = std::make_unique<ManualTimers>();
        platform.sleep_us = [](unsigned) {};
        z = std::make_unique<zelv>(std::move(platform));
        z->show();
    }
    // As the user opens the device list.
    void open_list() {
        zelvar_test::main_of(*z).device_select()->showPopup();
        zelvar_test::main_of(*z).device_select()->hidePopup();
    }
    std::unique_ptr<FakeMidi> owned_fake;
    FakeMidi* fake = nullptr;
    std::shared_ptr<HeldCall> open_call, close_call;
    std::unique_ptr<zelv> z;
};

TEST_F(StuckMidi, AnOpenThatDoesNotReturnLeavesTheWindowUpSayingWhyAndItsLateClientIsTakenUp) {
    open_call->hold();
    make_window();
    EXPECT_TRUE(z->isVisible());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text().toStdString(), fake->no_answer_text);

    // The list stays empty and says so each time it opens.
    for (int i = 0; i < 2; ++i) {
        open_list();
        EXPECT_EQ(zelvar_test::main_of(*z).device_select()->count(), 0);
        EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text().toStdString(), fake->no_answer_text);
    }

    // The open returns late with its client: the next opening of the list lists the unit.
    open_call->release();
    ASSERT_TRUE(fake->wait_for_late_call());
    open_list();
    ASSERT_EQ(zelvar_test::main_of(*z).device_select()->count(), 1);
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->itemText(0), "0:  zelvar HD");
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
    zelvar_test::main_of(*z).device_select()->setCurrentIndex(0);
    emit zelvar_test::main_of(*z).device_select()->activated(0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kSnSense});
}

TEST_F(StuckMidi, AnOpenThatFailsLateIsTriedAgainWhenTheListOpens) {
    open_call->hold();
    make_window();
    open_call->release(/*fail=*/true);
    ASSERT_TRUE(fake->wait_for_late_call());
    open_list();
    ASSERT_EQ(zelvar_test::main_of(*z).device_select()->count(), 1);
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_2")->text(), "");
}

// Closing the window does not wait for an open or a close that does not return: the call
// is left on its own thread, never joined (the panel's main then ends the process without
// it), and a client that the open brings after all is closed again on that thread.
TEST_F(StuckMidi, TheQuitDoesNotWaitForACallThatDoesNotReturn) {
    const struct {
        const char* held;
        bool open, close;
    } cases[] = {{"open", true, false}, {"close", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        new_fake();
        const int before = midi::calls_on_their_way();
        if (c.open) open_call->hold();
        make_window();
        if (c.close) close_call->hold();

        // Should the quit wait for the call after all, the call is let go after a while,
        // so that the test ends and says so.
        std::mutex m;
        std::condition_variable cv;
        bool quit_done = false, let_go = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> lk(m);
            if (!cv.wait_for(lk, std::chrono::seconds(10), [&] { return quit_done; })) {
                let_go = true;
                open_call->release();
                close_call->release();
            }
        });
        z.reset();
        {
            std::lock_guard<std::mutex> lk(m);
            quit_done = true;
        }
        cv.notify_all();
        guard.join();
        EXPECT_FALSE(let_go) << "the quit waited for the held call";
        EXPECT_EQ(midi::calls_on_their_way(), before + 1);

        open_call->release();
        close_call->release();
        EXPECT_TRUE(within_ten_seconds([&] { return midi::calls_on_their_way() == before; }));
        EXPECT_EQ(close_call->entered(), 1);  // the late client of a held open is closed too
    }
}

}  // namespace

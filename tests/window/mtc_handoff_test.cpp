// MTC at 30 frames a second handed from the MIDI input thread to the main thread, with
// the real timers and the real clock: the time-out ticks, the system-time timer and a
// jam's sends run on the main thread while the input thread assembles, measures, hands
// over and sends. `make tsan` runs this under ThreadSanitizer (the send request's aim and
// the newest sequence waiting, with no window: tests/core/mtc_handoff_test.cpp).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/window_probes.h"
#include "tests/fake_midi.h"
#include "tests/pump_until.h"

namespace {

// The eight quarter frames of 10:00:s:f at 30 fps, one packet list each.
std::vector<std::vector<Bytes>> sequence(int s, int f) {
    const int nibbles[8] = {f & 0x0F, f >> 4, s & 0x0F, s >> 4, 0, 0, 10, 3 << 1};
    std::vector<std::vector<Bytes>> calls;
    for (int piece = 0; piece < 8; ++piece) calls.push_back({Bytes{0xF1, uint8_t(piece << 4 | nibbles[piece])}});
    return calls;
}

void pump_for(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(MtcHandOff, ThirtyFramesASecondReachTheWindowWholeWhileTheMainThreadWorks) {
    auto owned = std::make_unique<FakeMidi>();
    FakeMidi* fake = owned.get();
    fake->add_devices({"zelvar HD"});
    zelv::Platform platform;
    platform.midi = std::move(owned);
    zelv z(std::move(platform));

    // Connected, with the current firmware (the identity taken on the main thread).
    zelvar_test::main_of(z).device_select()->showPopup();
    zelvar_test::main_of(z).device_select()->hidePopup();
    zelvar_test::main_of(z).device_select()->setCurrentIndex(0);
    emit zelvar_test::main_of(z).device_select()->activated(0);
    const Bytes identity = hex("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7");
    fake->deliver(identity);
    // 1080p 60 (group 4, position 0): a jam locates at 30 fps.
    fake->deliver(hex("F0 2C 5A 56 41 00 01 01 04 00 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 00 F7"));
    ASSERT_TRUE(zelvar_test::pump_until([&] { return z.unit().setup().hd_code == 14; }, 2000));

    // A quarter frame every 1/120 s.
    fake->pause_between_calls_us = 8333;
    auto run = [&](int first_frame, int sequences) {
        for (int n = 0; n < sequences; ++n) {
            const int frame = first_frame + 2 * n;
            fake->deliver(sequence(frame / 30 % 60, frame % 30));
            if (n == sequences / 2) zelvar_test::timecode_of(z).button("jam_systime_button")->click();
        }
    };
    run(0, 30);
    EXPECT_EQ(zelvar_test::timecode_of(z).label("mtc_reader_label")->text(), "10:00:01:28   30 fps");
    // A pause: MTC absent, then back, and the input thread asks for the source.
    pump_for(400);
    EXPECT_EQ(zelvar_test::timecode_of(z).label("system_time_status")->text(), "MTC not present");
    run(120, 30);
    pump_for(50);
    EXPECT_EQ(zelvar_test::timecode_of(z).label("mtc_reader_label")->text(), "10:00:05:28   30 fps");

    std::lock_guard<std::mutex> lock(fake->sent_mutex_);
    const Bytes source_request = hex("F0 7F 7F 06 42 02 46 01 F7");
    // Once at the handshake, once when MTC came back (and once more for any gap of a
    // quarter second that a loaded machine put into the stream).
    EXPECT_GE(std::count(fake->sent.begin(), fake->sent.end(), source_request), 2);
}

// Fuzz target: bytes from the MIDI input into the real controller and its widgets.
//
// Input: one flag byte, then packet lists. Flag bit 0: the unit is picked (connected),
// bit 1: it has identified itself with the current firmware first (full operation,
// read-out included). Each packet list starts with a control byte c: 1 + (c >> 6)
// packets follow, each a length byte (modulo 48) and that many bytes; bit 5 of c lets
// the main thread take up what was handed over, and bits 0-4 then move the timers on
// by that many 10 ms steps. The packets go to the read procedure as a back end hands
// them over.
//
// One controller serves every input (so a core runs thousands a second); each input
// starts from a released unit and an idle receive loop.
#include <QApplication>
#include <QPlainTextEdit>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fake_midi.h"
#include "tests/window/panel_fixture.h"

namespace {

struct Rig {
    std::unique_ptr<QApplication> app;
    FakeMidi* fake = nullptr;
    ManualTimers* timers = nullptr;
    std::unique_ptr<zelv> z;
    int64_t clock_us = 0;

    Rig() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "zelvar-fuzz-receive";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        auto f = std::make_unique<FakeMidi>();
        fake = f.get();
        fake->add_devices({"zelvar HD"});
        auto t = std::make_unique<ManualTimers>();
        timers = t.get();
        zelv::Platform platform;
        platform.midi = std::move(f);
        platform.timers = std::move(t);
        platform.sleep_us = [this](unsigned us) { clock_us += us; };
        platform.monotonic_us = [this] { return clock_us; };
        z = std::make_unique<zelv>(std::move(platform));
    }

    void settle(double seconds) {
        do QCoreApplication::processEvents();
        while (z->unit().link().messages_waiting());
        timers->advance(seconds);
        clock_us += int64_t(seconds * 1e6);
    }

    void read(const std::vector<midi::Packet>& packets) {
        z->unit().link().read(packets);
    }
};

Rig& rig() {
    static Rig* r = new Rig;  // lives until the process ends
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Rig& r = rig();
    zelv& z = *r.z;

    // A known start: released, the receive loop between messages, an empty log.
    z.unit().open_device_list();
    z.unit().link().reset_assembly();
    zelvar_test::log_of(z).text_view()->clear();
    r.settle(0);

    const uint8_t flags = data[0];
    if (flags & 1) {
        (void)z.unit().pick(0);
        if (flags & 2) {
            static const uint8_t kIdentity[] = {0xF0, 0x2C, 0x5A, 0x56, 0x0A, 0x30, 0x37,
                                                0x31, 0x32, 0x30, 0x33, 0x30, 0x31, 0xF7};
            r.read({{0, sizeof kIdentity, kIdentity}});
            r.settle(0.2);
        }
    }

    size_t i = 1;
    std::vector<midi::Packet> packets;
    while (i < size) {
        const uint8_t c = data[i++];
        packets.clear();
        for (int p = 0; p < 1 + (c >> 6) && i < size; ++p) {
            size_t n = data[i++] % 48;
            if (n > size - i) n = size - i;
            packets.push_back({0, uint32_t(n), data + i});
            i += n;
        }
        r.read(packets);
        if (c & 0x20) r.settle(0.01 * (c & 0x1F));
    }
    r.settle(1.0);
    r.fake->sent.clear();
    r.fake->sent_to.clear();
    r.fake->connected.clear();
    r.fake->disconnected.clear();
    return 0;
}

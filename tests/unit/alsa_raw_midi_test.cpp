// Sending to a hardware port through its raw MIDI device, against a fake device: a
// message is complete only once it is written whole and drained.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/alsa_raw_midi.h"
#include "tests/bytes.h"

using alsa_raw::PortFacts;
using alsa_raw::raw_device_for;

namespace {

// A raw MIDI output that takes at most `chunk` bytes a write and drains when the test
// lets it.
struct FakeDevice {
    std::mutex mutex;
    std::condition_variable changed;
    Bytes written;
    size_t chunk = 100;
    int drains = 0;
    bool hold_drain = false;
    bool fail_writes = false;
    size_t fail_after = SIZE_MAX;  // writes beyond this many bytes in all fail
    bool fail_drain = false;
    int opens = 0;
    bool refuse_open = false;

    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        hold_drain = false;
        changed.notify_all();
    }
};

class FakeOutput : public alsa_raw::RawOutput {
public:
    explicit FakeOutput(FakeDevice& d) : d_(d) {}
    long write(const uint8_t* bytes, size_t n) override {
        std::lock_guard<std::mutex> lock(d_.mutex);
        if (d_.fail_writes || d_.written.size() >= d_.fail_after) return -19;  // -ENODEV: the device went away
        const size_t take = std::min({n, d_.chunk, d_.fail_after - d_.written.size()});
        d_.written.insert(d_.written.end(), bytes, bytes + take);
        return long(take);
    }
    int drain() override {
        std::unique_lock<std::mutex> lock(d_.mutex);
        d_.changed.wait(lock, [&] { return !d_.hold_drain; });
        ++d_.drains;
        return d_.fail_drain ? -5 : 0;  // -EIO
    }

private:
    FakeDevice& d_;
};

alsa_raw::OpenOutput opener(FakeDevice& d) {
    return [&d](const std::string& device, std::string& error) -> std::unique_ptr<alsa_raw::RawOutput> {
        std::lock_guard<std::mutex> lock(d.mutex);
        ++d.opens;
        if (d.refuse_open || device != "hw:1,0,0") {
            error = "cannot open " + device;
            return nullptr;
        }
        return std::make_unique<FakeOutput>(d);
    };
}

bool becomes(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

}  // namespace

TEST(AlsaRawMidi, TheRawDeviceOfAHardwarePort) {
    struct Case {
        PortFacts port;
        std::string device;
    } cases[] = {
        {{true, 1, 0, true}, "hw:1,0,0"},
        {{true, 2, 1, true}, "hw:2,0,1"},
        {{true, 1, 33, true}, "hw:1,1,1"},  // device 1, subdevice 1
        {{true, 0, 255, true}, "hw:0,7,31"},
        {{false, 1, 0, true}, ""},  // a program's port
        {{true, -1, 0, true}, ""},  // no card
        {{true, 1, 0, false}, ""},  // not a hardware port
    };
    for (const Case& c : cases) EXPECT_EQ(raw_device_for(c.port), c.device) << c.device;
}

TEST(AlsaRawMidi, AFrameIsCompleteOnlyOnceWrittenWholeAndDrained) {
    FakeDevice d;
    d.hold_drain = true;
    alsa_raw::RawSender sender(opener(d));
    midi::SysexSendRequest request;
    Bytes frame(1004, 0x41);
    frame.front() = 0xF0;
    frame.back() = 0xF7;
    request.set_complete(false);
    std::string error;
    ASSERT_TRUE(sender.send("hw:1,0,0", &request, request.ticket(), nullptr, frame.data(), frame.size(), error));
    frame.assign(frame.size(), 0);  // the sender took a copy
    ASSERT_TRUE(becomes([&] {
        std::lock_guard<std::mutex> lock(d.mutex);
        return d.written.size() == 1004;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(request.complete());  // written, but still in the driver
    d.release();
    EXPECT_TRUE(becomes([&] { return request.complete(); }));
    EXPECT_EQ(d.written.front(), 0xF0);
    EXPECT_EQ(d.written.back(), 0xF7);
    EXPECT_EQ(d.drains, 1);
    EXPECT_EQ(sender.faults(), 0u);  // taken in several writes, but whole
}

TEST(AlsaRawMidi, AFailedWriteCompletesNothingAndTheDeviceIsOpenedAgain) {
    FakeDevice d;
    alsa_raw::RawSender sender(opener(d));
    midi::SysexSendRequest request;
    const Bytes m = hex("F0 2C 5A 56 01 F7");
    std::string error;
    d.fail_writes = true;
    request.set_complete(false);
    ASSERT_TRUE(sender.send("hw:1,0,0", &request, request.ticket(), nullptr, m.data(), m.size(), error));
    ASSERT_TRUE(becomes([&] { return !sender.last_failure().empty(); }));
    EXPECT_FALSE(request.complete());
    EXPECT_EQ(sender.last_failure().rfind("writing to hw:1,0,0 failed", 0), 0u) << sender.last_failure();
    EXPECT_EQ(sender.faults(), 1u);
    // The unit came back: the next send opens the device afresh and goes.
    d.fail_writes = false;
    request.set_complete(false);
    ASSERT_TRUE(sender.send("hw:1,0,0", &request, request.ticket(), nullptr, m.data(), m.size(), error));
    EXPECT_TRUE(becomes([&] { return request.complete(); }));
    EXPECT_EQ(d.opens, 2);
    EXPECT_EQ(sender.faults(), 1u);
    // A device that cannot be opened is an error of the send itself.
    EXPECT_FALSE(sender.send("hw:3,0,0", &request, request.ticket(), nullptr, m.data(), m.size(), error));
    EXPECT_EQ(error, "cannot open hw:3,0,0");
}

// A message the device did not take whole counts as a delivery fault, once: part of it may
// have reached the unit.
TEST(AlsaRawMidi, AMessageNotTakenWholeCountsAsAFault) {
    struct Case {
        const char* name;
        size_t fail_after;
        bool fail_drain;
        const char* failure;
    } cases[] = {
        {"a write stops short of the end", 250, false, "writing to hw:1,0,0 failed"},
        {"the drain fails", SIZE_MAX, true, "draining hw:1,0,0 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice d;
        d.fail_after = c.fail_after;
        d.fail_drain = c.fail_drain;
        alsa_raw::RawSender sender(opener(d));
        midi::SysexSendRequest request;
        Bytes frame(1004, 0x41);
        frame.front() = 0xF0;
        frame.back() = 0xF7;
        std::string error;
        request.set_complete(false);
        ASSERT_TRUE(sender.send("hw:1,0,0", &request, request.ticket(), nullptr, frame.data(), frame.size(), error));
        ASSERT_TRUE(becomes([&] { return sender.faults() == 1; }));
        EXPECT_EQ(sender.last_failure().rfind(c.failure, 0), 0u) << sender.last_failure();
        EXPECT_FALSE(request.complete());
    }
}

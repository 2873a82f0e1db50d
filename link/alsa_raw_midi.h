// Sending to a hardware MIDI port through its raw MIDI device, so that a send is complete
// only when its bytes have reached the device's driver.
//
// The sequencer hands an event for a hardware port to the kernel's sequencer-to-MIDI
// bridge, which writes it into the device's small output buffer and drops, without an
// error to the sender, an event that does not fit: a firmware frame of 1004 bytes on 1 ms
// ticks would be lost unseen. The raw MIDI device of the same port takes a blocking write,
// and its drain returns once the driver has sent every byte. The sender does both on a
// thread of its own and marks the request's ticket complete after the drain, so the
// panel's bounded completion wait keeps its bound whatever the device does.
//
// A card's sequencer client numbers its ports device * 32 + subdevice (32 = 256 ports
// over the 8 raw MIDI devices a card may have).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/midi_service.h"

namespace alsa_raw {

// What the sequencer says of a destination port.
struct PortFacts {
    bool kernel_client = false;  // a client of the kernel (a card's driver), not a program
    int card = -1;               // the client's card, -1 for none
    int port = 0;
    bool hardware = false;       // the port's type has SND_SEQ_PORT_TYPE_HARDWARE
};

// The raw MIDI device behind a hardware port ("hw:1,0,0"), or empty when the port has
// none (a program's port, a port of no card).
std::string raw_device_for(const PortFacts& port);

// A raw MIDI output, opened in blocking mode.
class RawOutput {
public:
    virtual ~RawOutput() = default;
    // Writes up to n bytes; the number written, or a negative error code.
    virtual long write(const uint8_t* bytes, size_t n) = 0;
    // Returns once every byte written has left the driver; 0 or a negative error code.
    virtual int drain() = 0;
};
// Opens the output of a raw MIDI device; null (and error set) when it cannot.
using OpenOutput = std::function<std::unique_ptr<RawOutput>(const std::string& device, std::string& error)>;
// The real thing (libasound).
OpenOutput open_alsa_output();

class RawSender {
public:
    explicit RawSender(OpenOutput open);
    ~RawSender();
    RawSender(const RawSender&) = delete;
    RawSender& operator=(const RawSender&) = delete;

    // Queues a copy of the message for the device; the request's ticket completes once
    // the message is written and drained. False (and error set) when the device cannot
    // be opened. A device that fails a write is closed, and the message is not
    // completed; the next send opens it again (a unit that restarted is a new device).
    // `completion` is the request's completion procedure as it was at the send.
    bool send(const std::string& device, midi::SysexSendRequest* request, uint64_t ticket,
              void (*completion)(midi::SysexSendRequest*), const uint8_t* bytes, size_t n, std::string& error);

    // Why the last message that did not go failed (empty: none failed).
    std::string last_failure() const;
    // Messages since the start that the device did not take whole: a write that failed or
    // stopped short of the message's end, a drain that failed. Any thread.
    uint64_t faults() const { return faults_.load(std::memory_order_relaxed); }

private:
    struct Job {
        std::string device;
        midi::SysexSendRequest* request;
        uint64_t ticket;
        void (*completion)(midi::SysexSendRequest*);
        std::vector<uint8_t> bytes;
    };
    void run();
    bool write_all(RawOutput& out, const Job& job, std::string& why);

    const OpenOutput open_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;                                   // guarded by mutex_
    std::map<std::string, std::shared_ptr<RawOutput>> open_outputs_;  // guarded by mutex_
    std::string last_failure_;                               // guarded by mutex_
    bool stopping_ = false;                                  // guarded by mutex_
    std::atomic<uint64_t> faults_{0};
    std::thread thread_;
};

}  // namespace alsa_raw

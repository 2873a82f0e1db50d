// Sending for the ALSA back end: one thread of its own takes every message, picks the
// route to its port once per connection, and marks a message complete only once it has
// gone. The caller (the panel, under its send lock) only hands the message over: no open,
// write or wait of the sender ever runs on its thread.
//
// The routes:
// - A program's port (a user client): the sequencer, addressed directly. A receiver whose
//   input pool is full refuses the whole event (-EAGAIN; -ENOMEM for one larger than its
//   pool); nothing of it was taken, so it goes again after a short pause, until its
//   deadline. The refusal still counts as a delivery fault: the receiver has lost its
//   place and drops the whole of its input queue, earlier messages included, when it
//   next reads.
// - A card's port whose raw MIDI device can be opened: the raw device. It is opened
//   non-blocking, as a blocking open of a busy device sleeps until the device is free,
//   and then switched to blocking writes; the message is complete once it has been
//   drained, i.e. has left the driver. The device stays open until the connection ends
//   (release, the port's or client's exit): while it is open, no other program can
//   subscribe to the port.
// - A card's port whose raw device is busy (-EBUSY: the kernel's sequencer driver holds
//   it for another program's write subscription, from a bridge, a DAW, a route) or that
//   has none: the sequencer. A card's port takes events only while a write subscription
//   to it stands (else -ENODEV), so this client subscribes its output port to the port
//   first (its subscription makes the raw device busy, so the route, once chosen, stays
//   for the connection). The driver copies a SysEx event into the device's output buffer
//   in small pieces and drops, without an error to the sender, what does not fit; so a
//   message over this route completes only after the time its bytes take on the wire at
//   the MIDI rate, and the next one finds the buffer empty.
//
// On -ENODEV (the device or the subscription went away, as when a unit restarts or is
// plugged in again under the same card number) the raw device is opened, or the
// subscription made, once more and the whole message sent again.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/alsa/alsa_lib.h"
#include "link/midi_service.h"

namespace alsa_raw {

// A byte on a MIDI cable: ten bits at 31250 bits per second.
constexpr int64_t kWireUsPerByte = 320;
// The part of a send's wait that is not wire time.
constexpr int64_t kSendMarginUs = 100000;
// How long a send of `bytes` bytes may take before its completion: the wire time of
// the message plus the margin.
constexpr int64_t send_deadline_us(uint32_t bytes) { return kSendMarginUs + int64_t(bytes) * kWireUsPerByte; }
// The pause before a message a receiver refused goes again.
constexpr int64_t kRefusedPauseUs = 2000;
// The kernel driver's output buffer for a card's port (its default size): a longer
// message can never reach the device whole through the sequencer.
constexpr size_t kDriverBufferBytes = 4096;

// What the sequencer says of a destination port.
struct PortFacts {
    bool kernel_client = false;  // a client of the kernel (a driver), not a program
    int card = -1;               // the client's card, -1 for none
    int port = 0;
    bool hardware = false;       // the port's type has SND_SEQ_PORT_TYPE_HARDWARE
    bool midi2 = false;          // the client is a MIDI 2.0 (UMP) client
    std::string name;            // the port's name
};

// hw:card,device,subdevice
struct RawAddress {
    int card = -1;
    int device = 0;
    int subdevice = 0;
    std::string text() const;
};

// Where the card's MIDI client keeps the raw device of a port: the kernel numbers a
// card's ports device * 32 + subdevice (256 ports over the 8 raw MIDI devices a card may
// have). None for a program's port, a port of no card, a port not of hardware type, or
// a MIDI 2.0 client's port (numbered by group, not by subdevice).
std::optional<RawAddress> raw_address_of(const PortFacts& port);
// Whether the port is the card's MIDI client's port for that subdevice: the kernel names
// the port after the subdevice (after the device, numbered, when the subdevice has no
// name; "MIDI card-device" when neither has), and another client of the same card (a
// synthesizer's, say) has ports of other names. A MIDI 2.0 device's subdevice is never
// taken.
bool is_port_of(const PortFacts& port, const RawAddress& raw, const alsa_lib::RawMidiInfo& info);

// The time on a sequencer queue's clock (which started at 0 at the CLOCK_REALTIME
// instant queue_start_realtime_us) of the CLOCK_REALTIME instant target_realtime_us; an
// instant before the queue's start is its start.
inline snd_seq_real_time_t queue_time_of(int64_t target_realtime_us, int64_t queue_start_realtime_us) {
    const int64_t on = std::max<int64_t>(target_realtime_us - queue_start_realtime_us, 0);
    return snd_seq_real_time_t{unsigned(on / 1000000), unsigned(on % 1000000) * 1000};
}

class Sender {
public:
    // `out_port` is this client's port that sequencer events leave from. `faults` counts
    // what makes delivery uncertain; `failed` hears, on the sender's thread, why a message
    // did not go; `completed`, there too, that a request's ticket has just been completed
    // (the message has gone), holding none of the sender's locks.
    Sender(alsa_lib::Lib& lib, alsa_lib::Seq& seq, int out_port, std::atomic<uint64_t>& faults,
           std::function<void(const std::string&)> failed, std::function<void()> completed);
    ~Sender();
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Queues a copy of the message for port client:port. The request's ticket completes
    // once the message has gone; a message that could not be through at the wire's rate
    // by `deadline_us` (the lib's clock) when its turn comes is not sent.
    void send(int client, int port, midi::SysexSendRequest* request, uint64_t ticket, const uint8_t* bytes, size_t n,
              int64_t deadline_us);
    // Queues a copy of the message for port client:port, to reach it at the CLOCK_REALTIME
    // instant target_realtime_us: through the sequencer, on a queue of this client's whose
    // clock is tied to CLOCK_REALTIME when it starts (the first such message); over a raw
    // device route, written at that instant. Nothing completes.
    void send_at(int client, int port, const uint8_t* bytes, size_t n, int64_t target_realtime_us);
    // A scheduled message whose instant has passed by more than this when its turn comes is
    // missed, not sent.
    static constexpr int64_t kScheduledLateUs = 25;
    // The scheduled messages sent and missed so far. Any thread.
    midi::ScheduledOutcomes scheduled_outcomes() const {
        return {scheduled_sent_.load(std::memory_order_acquire), scheduled_missed_.load(std::memory_order_acquire)};
    }
    // The connection to a port ends (released, or the port went away): after the messages
    // queued before, its raw device is closed and this client's subscription to it undone,
    // so that other programs may use it. port -1: every port of the client.
    void release(int client, int port);

private:
    struct Job {
        bool release = false;
        int client = -1;
        int port = -1;
        midi::SysexSendRequest* request = nullptr;
        uint64_t ticket = 0;
        std::vector<uint8_t> bytes;
        int64_t deadline_us = 0;
        bool scheduled = false;
        int64_t target_realtime_us = 0;  // a scheduled message's instant
    };
    struct Route {
        bool raw_way = false;                   // through the raw device, else the sequencer
        bool kernel = false;                    // a driver's port
        std::string raw_device;                 // the port's raw device; empty: none
        std::unique_ptr<alsa_lib::RawMidi> raw; // open while the route is the raw device
        bool subscribed = false;                // this client's write subscription to the port
        int subscribe_error = 0;                // why the last subscription was refused
        std::string port_name;
    };

    void run();
    // Each sends the job's message, or says why it did not go (the code: the library's
    // error, where it gave one); `faulted` is raised by what makes its delivery uncertain.
    midi::Status send_now(const Job& job, bool& faulted);
    Route& route_to(int client, int port);
    int open_raw(Route& route);
    midi::Status send_raw(Route& route, const Job& job, bool& faulted);
    midi::Status write_whole(alsa_lib::RawMidi& raw, const Job& job, const std::string& device, bool& faulted);
    midi::Status send_sequencer(Route& route, const Job& job, bool& faulted);
    void subscribe(Route& route, int client, int port);
    void close_route(int key);
    // The scheduling queue, started (and its start on CLOCK_REALTIME taken) on first use.
    zelvar::Result<int> schedule_queue();

    alsa_lib::Lib& lib_;
    alsa_lib::Seq& seq_;
    const int out_port_;
    std::atomic<uint64_t>& faults_;
    const std::function<void(const std::string&)> failed_;
    const std::function<void()> completed_;

    std::map<int, Route> routes_;  // by client << 8 | port; the sender's thread only
    int queue_ = -1;                 // the sender's thread only, as the next one
    int64_t queue_start_realtime_us_ = 0;

    std::atomic<uint64_t> scheduled_sent_{0};
    std::atomic<uint64_t> scheduled_missed_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;  // guarded by mutex_
    bool stopping_ = false; // guarded by mutex_
    std::thread thread_;
};

}  // namespace alsa_raw

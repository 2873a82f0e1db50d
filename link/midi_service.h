// The MIDI platform layer: what the panel needs from the computer's MIDI service.
//
// One client with a removal notification, one input port with a read procedure,
// destinations and sources by index (source i and destination i belong to the same
// device), an endpoint's name, connect/disconnect of a source, and an asynchronous
// SysEx send whose request carries the completion flag.
//
// Back ends: JACK (jack_midi.h), ALSA sequencer (alsa_midi.h), and a fake for tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "protocol/result.h"

namespace midi {

using EndpointRef = uint32_t;  // 0 = no endpoint
// What a call to the MIDI system comes to: done, or why not, in words for the system log
// (its code the back end's own: a negative errno, JACK's status).
using Status = zelvar::Result<>;

// One packet as the read procedure sees it: when it arrived, in nanoseconds of
// CLOCK_REALTIME (JACK: the time of its frame; ALSA: when it was read; 0: not known), a
// byte count and that many bytes.
struct Packet {
    uint64_t arrival_ns = 0;
    uint32_t length = 0;
    const uint8_t* data = nullptr;
};

// The SysEx send request. The caller owns it and reuses it for every message.
//
// The complete flag carries a send ticket: clearing it opens a new ticket, and the
// back end marks only its own ticket complete. A send that timed out and completes
// later therefore never marks the next message on the same request as gone.
struct SysexSendRequest {
    EndpointRef destination = 0;
    const uint8_t* data = nullptr;
    uint32_t bytes_to_send = 0;

    bool complete() const { return (state_.load(std::memory_order_acquire) & 1u) != 0; }
    // true: mark the current ticket complete; false: open a new ticket, not complete.
    void set_complete(bool done) {
        uint64_t s = state_.load(std::memory_order_relaxed);
        if (done)
            state_.store(s | 1u, std::memory_order_release);
        else
            state_.store(((s >> 1) + 1) << 1, std::memory_order_release);
    }
    // For back ends: the ticket of the send being handed over now.
    uint64_t ticket() const { return state_.load(std::memory_order_acquire) >> 1; }
    // For back ends: mark ticket t complete, if it is still the current one. From any
    // thread (a real-time one too): lock-free.
    void complete_ticket(uint64_t t) {
        uint64_t expected = t << 1;
        state_.compare_exchange_strong(expected, (t << 1) | 1u, std::memory_order_acq_rel);
    }

private:
    std::atomic<uint64_t> state_{0};
};

// Called on the back end's own thread (the MIDI input thread) with the packets that
// arrived from a connected source, in their order.
using ReadProc = std::function<void(std::span<const Packet>)>;
// Called on the main thread when an endpoint the MIDI system listed has gone.
using RemovalProc = std::function<void(EndpointRef removed)>;
// How a back end runs a piece of work on the main thread (queued, never blocking).
using MainThreadPoster = std::function<void(std::function<void()>)>;
// Where a back end says what it did on its own, for the system log.
using DiagnosticProc = std::function<void(const std::string&)>;

// How many of the messages handed to Service::send_at were sent for their instants and
// how many missed them.
struct ScheduledOutcomes {
    uint64_t sent = 0;
    uint64_t missed = 0;
    bool operator==(const ScheduledOutcomes&) const = default;
};

class Service {
public:
    virtual ~Service() = default;

    // The client and its removal notification. The notification is delivered through
    // the poster given to the back end, on the main thread. A client that could not be
    // opened (no server yet) or whose server went away is opened again, when a server is
    // there, the next time the destinations are counted; the input port asked for
    // (even while no client was open) comes with it.
    virtual Status client_create(const std::string& name, RemovalProc removed) = 0;
    // The input port; read is called on the back end's own thread.
    virtual Status input_port_create(const std::string& name, ReadProc read) = 0;

    // Destinations and sources, by index. Index i of both lists is the same device.
    virtual uint32_t number_of_destinations() = 0;
    virtual EndpointRef destination(uint32_t index) = 0;
    virtual uint32_t number_of_sources() = 0;
    virtual EndpointRef source(uint32_t index) = 0;
    // The endpoint's display name ("zelvar HD"); empty when unknown.
    virtual std::string endpoint_name(EndpointRef endpoint) = 0;
    // The endpoint's port as the MIDI system names it (JACK: the full port name, which
    // under a bridge carries the device's name; ALSA: "client name:port name"). It finds
    // the same device again after it left and came back, when its reference and its
    // place in the list may have changed. Empty when unknown.
    virtual std::string endpoint_port_name(EndpointRef endpoint) { return endpoint_name(endpoint); }

    virtual Status connect_source(EndpointRef source) = 0;
    virtual Status disconnect_source(EndpointRef source) = 0;

    // Starts sending request->data (bytes_to_send bytes) to request->destination. The
    // bytes are copied before this returns. The back end sets the request's complete
    // flag (complete_ticket with the ticket read at this call) once the message has
    // really gone.
    virtual Status send_sysex(SysexSendRequest* request) = 0;
    // How long, in microseconds, a sender may wait for the completion of a message of
    // `bytes` bytes before it counts the message as not sent. A back end that writes to
    // the device at the MIDI wire's rate says so here.
    virtual int64_t send_deadline_us(uint32_t bytes) const {
        (void)bytes;
        return 100000;
    }

    // Sends a short message (up to kMaxScheduledBytes) so that it reaches `destination` at
    // target_realtime_us, in microseconds of CLOCK_REALTIME. The bytes are copied before
    // this returns; done: handed over. Handed over less than schedule_lead_us() before its
    // instant, a message may reach the device late. Messages due at the same instant keep
    // their order; they keep none with those of send_sysex.
    virtual Status send_at(EndpointRef destination, std::span<const uint8_t> bytes, int64_t target_realtime_us) = 0;
    // How long before its instant a scheduled message must be handed over.
    virtual int64_t schedule_lead_us() const = 0;
    // What became of the messages handed to send_at since the start, each counted once it
    // is decided: sent for its instant, or missed (its instant had passed, by more than a
    // frame or so, when its turn came, or its connection had ended: not sent, never late).
    // A message counted in neither well after its instant will be missed. Any thread.
    virtual ScheduledOutcomes scheduled_outcomes() const = 0;
    static constexpr uint32_t kMaxScheduledBytes = 32;

    // Called on a thread of the back end's own (never a real-time one, never holding a
    // lock of the caller's) soon after it has marked a send_sysex request complete, so
    // that the sender learns of it without looking: may be called once for several.
    // Set before the input port is created; an empty one ends the calls (once this
    // returns, none is running or to come). True: the back end calls it after every
    // send it marks complete, so the sender needs to look at the request's flag only
    // when its wait ends. False: the sender looks at the flag itself, as often as it
    // wants to learn of a completion.
    virtual bool set_send_completed_notice(std::function<void()>) { return false; }

    // Where the back end says what it did on its own (a connection to the panel's ports
    // that it undid, ...). Called on the main thread; empty: nothing is said.
    virtual void set_diagnostics(DiagnosticProc) {}

    // Incoming events the back end had to throw away since the start (at least so many:
    // an overrun that does not say how many counts as one). Any thread.
    virtual uint64_t input_events_dropped() const { return 0; }

    // Events since the start that make it uncertain whether messages reported sent
    // reached the device whole and once, each counted only when it can have touched a
    // message on its way (from its hand-over to send_sysex or send_at until it has
    // reached the device): JACK xruns (reported, or seen as a gap in the process cycles'
    // frame times), graph reorders, a disconnection of our ports, the server's shutdown,
    // while a message is queued or in flight (jack_midi.h says how far the window
    // reaches); ALSA sequencer sends that were refused or failed, failed or short raw
    // MIDI writes, all of a message being sent. A fault while nothing is on its way counts
    // nothing. A sender that must know its messages arrived (the firmware image) compares
    // the count from before its first message until a while after its last has gone (a
    // fault may be told a little after it happened: JACK, kJackFaultNoticeMarginUs). Any
    // thread.
    virtual uint64_t delivery_faults() const { return 0; }

    // True where the MIDI system itself may lose messages, or send them late, while the
    // machine is busy (JACK running without real-time scheduling), so that a user can be
    // told before a long transfer. As the client that is open found it; false while none
    // is. Any thread.
    virtual bool may_lose_messages_under_load() const { return false; }
    // Why the last connect_source failed, in words for the user, where the user can mend
    // it: the device's input is held by another program ("the MIDI input of Serial MIDI 1
    // is in use by another program: close it, or route through it"). Empty when it
    // connected, or failed for another reason (its Status says which). Main thread. For
    // the window with its parts (protocol/window_text.h), and in English.
    virtual zelvar::WindowText shown_connect_refusal() const { return {}; }
    std::string connect_refusal() const { return shown_connect_refusal().english(); }

    // What the user should read where the device list is, when the MIDI system keeps the
    // list empty in a way the user can mend (a server that does not answer); empty: nothing
    // to say. As it stood when the devices were last counted.
    // For the window with its parts, and in English.
    virtual zelvar::WindowText shown_status() const { return {}; }
    std::string status_text() const { return shown_status().english(); }

    // For the system log: which back end this is ("JACK", "ALSA sequencer", ...), and
    // the last failure it met, on a call or on its own threads (a client that did not open
    // again when the devices were counted, a send that failed after it was handed over).
    virtual std::string backend_name() const = 0;
    virtual std::string last_error() const = 0;
};

// Picks the back end: the ALSA sequencer when /dev/snd/seq can be opened, else JACK.
// Never null. When the chosen service cannot be reached, client_create fails (its
// last_error says why) and the service then lists no devices. jack_server names the
// JACK server; empty: the default one.
std::unique_ptr<Service> open_default_service(MainThreadPoster post, const std::string& jack_server = "");

}  // namespace midi

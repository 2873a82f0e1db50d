// The MIDI front of zelvar-sim: shows the unit as one MIDI device and moves raw bytes.
//
// A front calls its input function with the bytes of each incoming MIDI event, on its
// own (non-real-time) thread, one call at a time, with the time of arrival in seconds
// of CLOCK_MONOTONIC and in nanoseconds of CLOCK_REALTIME. send() may be called from any
// thread, but by one thread at a time; it queues the message and returns.
//
// A late cycle, on request (set_late_cycle): the next cycle that brings MIDI in runs
// late, and its bytes reach the input function marked so. Under JACK the process
// callback overruns its period on purpose (it sleeps three periods), so that the server
// reports an xrun to every client; the ALSA sequencer has no cycles: there the next
// batch of incoming events is only marked, nothing waits.
//
// The unit's time code: set_timecode() gives the front the plan of the quarter frames,
// and the front sends each (F1 and its data byte) at its own time, placed within its
// MIDI cycle, until the next plan replaces it. From the thread that calls send().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "sim/model_timecode.h"

namespace sim {

struct FrontOptions {
    std::string name = "zelvar HD";  // client (and device) name
    std::string server;              // JACK server name; empty = the default server
    int failure_fd = -1;             // a byte is written here if the front dies (server gone)
};

using InputFunction =
    std::function<void(std::span<const uint8_t> bytes, double seconds, int64_t realtime_ns, bool late_cycle)>;

class Front {
public:
    virtual ~Front() = default;
    // Creates the client and its ports and makes them active. False with error set.
    virtual bool start(std::string& error) = 0;
    // Queues one message for the panel. False (and a reason) if it cannot go.
    virtual bool send(std::span<const uint8_t> message, std::string& error) = 0;
    // The quarter frames to send from now on.
    virtual void set_timecode(const TimecodePlan& plan) = 0;
    // Whether the next cycle that brings MIDI in runs late (see above); false takes back
    // a request that no cycle has met yet.
    virtual void set_late_cycle(bool armed) = 0;
    // Closes the client. Called once; no input calls after it returns.
    virtual void stop() = 0;
};

std::unique_ptr<Front> make_jack_front(const FrontOptions& options, InputFunction input);
std::unique_ptr<Front> make_alsa_front(const FrontOptions& options, InputFunction input);

// Seconds of CLOCK_MONOTONIC; nanoseconds of CLOCK_REALTIME.
double monotonic_seconds();
int64_t realtime_ns();

}  // namespace sim

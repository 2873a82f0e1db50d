// The JACK back end of the MIDI platform layer (libjack; also PipeWire's JACK).
//
// - The client never starts a server (JackNoStartServer). When no server can be reached,
//   client_create fails, last_error says why, and the service lists no devices.
// - The input port "in" takes bytes only from the source connect_source allowed:
//   a process cycle in which the port has any other connection hands nothing to the read
//   procedure and counts its events as dropped (the connection itself is undone on the
//   main thread). A MIDI output port "out" is registered beside it for sending.
// - The client runs process cycles (is active) only while it talks to a unit: from
//   connect_source (or the first send) until kJackCyclesLinger after disconnect_source, or
//   after the unit's ports are gone. disconnect_source returns at once: from there on the
//   unit's bytes are taken no more (nor counted dropped), but its connections stay until the
//   cycles stop, on the MIDI input thread, after what was written last has reached the unit;
//   a unit picked again meanwhile is taken up without a change of the graph (each waits for
//   a server cycle). Idle, the server does not wake the client every period; JACK then takes
//   no connection to its ports and tells it of no change in the graph (the list is read when
//   counted).
// - delivery_faults() counts xruns (told by JACK, or seen as a cycle that does not start
//   where the last one ended), graph reorders, any disconnection of our ports and the
//   server's shutdown, each only when it can have touched a message on its way: one queued
//   by send_sysex or send_at and not yet written, or written in the cycle that runs or in
//   the one before (what a cycle writes reaches the device in the next). A cycle that does
//   not start where the last one ended counts when a message was on its way in the cycle
//   before it or in the one before that, or is queued. What JACK tells on its notification
//   thread comes a little after it happened: it counts when a message is queued, in flight,
//   or was in flight up to kJackFaultNoticeMarginUs before it is told (the rule:
//   in_flight_window.h). A fault while nothing is on its way counts nothing: the next
//   message, sent after it, cannot have been touched, and a lost connection is made again
//   by the send that finds it gone.
// - may_lose_messages_under_load() is true while the client is open and the server runs
//   without real-time scheduling (jack_is_realtime), where a busy machine runs cycles late.
// - The real-time process callback neither blocks, locks nor allocates: incoming events go
//   through a lock-free ring to the back end's own MIDI input thread, which calls the read
//   procedure; queued sends come through another ring, are written into the output port's
//   buffer, and are marked complete right after being written.
// - Devices are JACK clients (or bridge entries) with both a MIDI input and a MIDI output
//   port (see jack_port_pairing.h); destination i and source i are the same device.
// - JACK's notifications (while active) make the service rescan on the main thread;
//   an endpoint that was listed and is gone is reported to the removal procedure. When the server
//   shuts down, every listed endpoint is reported removed and the service lists nothing.
//
// - The libjack calls that can wait for good (a server that has stopped answering, a lock
//   that a killed JACK process left held in JACK's shared memory) run on a thread of their
//   own with a deadline: jack_client_open, jack_activate and jack_deactivate (see
//   midi_bounded_calls.h), and jack_deactivate with jack_client_close. Past the open deadline the client counts as not
//   open: client_create and the device count fail, last_error names the call, and
//   status_text() reads "The JACK server does not answer: its clients may be stuck;
//   restarting the JACK server clears it". Each later count of the devices looks whether
//   the call has returned (starting no other meanwhile): a client it brings late is taken
//   up, a late failure is followed by a new attempt. While no server is running at all,
//   status_text() reads "No JACK server is running: start one, then open the list again". Destroying the service waits for the
//   close up to its deadline and then leaves it to itself; the thread is never joined.
//
// A SysexSendRequest handed to send_sysex must stay alive until it has completed or the
// service is destroyed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "link/midi_bounded_calls.h"
#include "link/midi_service.h"

namespace midi {

// How long after a fault JACK may tell of it on its notification thread, at most, for
// the fault still to be judged against the messages on their way when it happened. The
// notice takes a hop through the server's and the client's notification threads, which run
// without real-time priority: on a machine with every core busy each hop waits for the
// scheduler, some tens of milliseconds at the worst; half a second leaves ample room. A
// notice later than that after its fault, with no message on its way any more, is not
// counted.
constexpr int64_t kJackFaultNoticeMarginUs = 500000;

// How long the process cycles run on after the unit is let go or has gone: longer than a
// unit takes to restart in a firmware update.
constexpr std::chrono::milliseconds kJackCyclesLinger{10000};

// server_name empty: the default server (libjack also takes it from JACK_DEFAULT_SERVER).
std::unique_ptr<Service> make_jack_service(MainThreadPoster post,
                                           const std::string& server_name = "");
// The same with other deadlines for the calls that open and close the client.
std::unique_ptr<Service> make_jack_service(MainThreadPoster post, const std::string& server_name,
                                           CallDeadlines deadlines,
                                           std::chrono::milliseconds cycles_linger = kJackCyclesLinger);

}  // namespace midi

using midi::make_jack_service;

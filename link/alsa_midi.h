// The ALSA sequencer back end of the MIDI platform layer (libasound).
//
// Devices are the duplex ports of other sequencer clients: ports that can be both read
// and written by subscription (READ|SUBS_READ and WRITE|SUBS_WRITE), of type
// MIDI_GENERIC, HARDWARE or APPLICATION, not routing-protected (NO_EXPORT), and not
// belonging to this client, to the system client (0) or to "Midi Through". They are
// listed by client id, then port id; source i and destination i are the same port.
//
// Endpoint references, for the port client:port (client 0..255, port 0..255):
//   source      = 1 + (client << 8 | port)            (0x00000001 .. 0x00010000)
//   destination = 0x01000000 + (client << 8 | port)   (0x01000000 .. 0x0100FFFF)
// 0 is no endpoint. endpoint_name() accepts either kind: the client's name when the
// client has just one such port ("zelvar HD"), else "client name: port name".
//
// The client ("my_midi_client") keeps a private port subscribed to the system
// announce port. input_port_create() adds the input port ("my_midi_in") and an output
// port for sending ("my_midi_out"), and starts the MIDI input thread. That thread
// calls the read procedure once per incoming event, with one packet: a SysEx event
// gives its bytes as the sequencer delivers them (a long message may come in several
// chunks), any other MIDI event is turned back into its MIDI bytes, always with its
// status byte. When a port or a whole client goes away, the notify procedure gets, on
// the main thread (through the poster), kObjectRemoved for the source reference and
// then for the destination reference of each port that vanished.
//
// send_sysex() to a program's port delivers the message directly (unqueued) and blocks
// until the sequencer has taken it into that program's input; it then marks the request's
// ticket complete before returning. To a hardware port (a card's port) it writes through
// the port's raw MIDI device instead and marks the ticket complete once the bytes have
// left the driver (alsa_raw_midi.h); only when that device cannot be opened does a message
// of at most 256 bytes take the sequencer's bridge, and a longer one is refused.
#pragma once

#include <memory>

#include "link/midi_service.h"

std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post);

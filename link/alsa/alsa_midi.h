// The ALSA sequencer back end of the MIDI platform layer (libasound).
//
// Devices are the duplex ports of other sequencer clients: ports that can be both read
// and written by subscription (READ|SUBS_READ and WRITE|SUBS_WRITE), of type
// MIDI_GENERIC, HARDWARE or APPLICATION, not routing-protected (NO_EXPORT), and not
// belonging to this client, to the system client (0) or to "Midi Through". They are
// listed by client id, then port id; source i and destination i are the same port.
// The list is taken when it is counted (number_of_destinations/number_of_sources);
// entries, names and port names are answered from that list until it is counted again,
// so that a device plugged in meanwhile moves no index.
//
// Endpoint references, for the port client:port (client 0..255, port 0..255):
//   source      = 1 + (client << 8 | port)            (0x00000001 .. 0x00010000)
//   destination = 0x01000000 + (client << 8 | port)   (0x01000000 .. 0x0100FFFF)
// 0 is no endpoint. endpoint_name() accepts either kind: the client's name when the
// client has just one such port ("zelvar HD"), else "client name: port name";
// endpoint_port_name() gives "client name:port name", which a device keeps when it comes
// back under another client number.
//
// The client (named after the program) keeps a private port subscribed to the system
// announce port. input_port_create() adds the input port ("in"), which no other
// client may subscribe to, and an output port for sending ("out"), and starts
// the MIDI input thread and the sender's thread. The input thread calls the read
// procedure once per incoming event from a connected source (events from any other
// client are dropped), with one packet: a SysEx event gives its bytes as the sequencer
// delivers them (a long message may come in several chunks), any other MIDI event is
// turned back into its MIDI bytes, always with its status byte. When a port or a whole
// client goes away, the removal procedure gets, on the main thread (through the poster),
// the source reference and then the destination reference of each port that vanished; so it does, after the sequencer's input overran and its queue was
// lost, for each known port that is no longer there.
//
// send_sysex() hands a copy of the message to the sender's thread and returns; the
// request's ticket completes once the message has gone (alsa_raw_midi.h: to a program's
// port through the sequencer, to a card's port through its raw MIDI device, or through
// the sequencer when that device is busy), and the sender's thread then calls the
// send-completed notice, which wakes the sender. send_deadline_us() bounds the wait by the
// message's wire time. delivery_faults() counts refused and failed sequencer sends and
// failed or short raw MIDI writes.
#pragma once

#include <memory>

#include "link/midi_service.h"

namespace alsa_lib {
class Lib;
}

std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post);
// The same on another table of libasound calls (a test's model of the kernel).
std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post, std::shared_ptr<alsa_lib::Lib> lib);

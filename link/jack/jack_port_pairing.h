// Turning a JACK server's MIDI ports into devices that the panel can both write and read.
//
// A device is a pair of ports: its JACK input port (the panel writes to it: the device's
// destination) and its JACK output port (the panel reads from it: the device's source).
//
// - A client with exactly one MIDI input and one MIDI output port is one device named by the
//   client ("zelvar HD:midi_in" + "zelvar HD:midi_out" -> "zelvar HD").
// - Bridges put many devices into one client and tell the two directions apart by a word
//   in the port name: PipeWire's "Midi-Bridge:zelvar HD:(playback_0) zelvar HD MIDI 1" /
//   "(capture_0)", a2jmidid's "a2j:zelvar HD [20] (playback): zelvar HD MIDI 1" /
//   "(capture)", jackd's own "system:midi_playback_1" / "system:midi_capture_1", whose
//   device is only named in a port alias ("alsa_pcm:zelvar-HD/midi_playback_1"). Such ports
//   are paired by the name with the direction word taken out, preferring an alias that
//   names the device over a port name that does not; the device is shown by its own name
//   ("zelvar HD"), not by the bridge's.
//
// Pure: no JACK calls, so it can be tested with tables of port names.
#pragma once

#include <string>
#include <vector>

namespace midi::jack_pairing {

struct PortInfo {
    std::string name;                  // full name, "client:port"
    bool is_input = false;             // JackPortIsInput: a destination; else a source
    std::vector<std::string> aliases;  // jack_port_get_aliases, may be empty
};

struct Device {
    std::string display_name;
    std::string destination_port;  // full name of the device's JACK input port
    std::string source_port;       // full name of the device's JACK output port
};

// Pairs the ports (already limited to MIDI ports of other clients) into devices. Ports that
// find no partner are left out. The devices come in the order of their first port in
// `ports`.
std::vector<Device> pair_midi_ports(const std::vector<PortInfo>& ports);

// The parts of the pairing, for tests and diagnostics.
struct DirectionSplit {
    bool found = false;
    std::string key;     // the text with its direction word replaced by a marker
    std::string before;  // the text in front of the direction word
    std::string after;   // the text behind it
};
// Finds the direction word ("playback"/"capture", else a separate "in"/"out") in a port
// name or alias.
DirectionSplit split_direction(const std::string& text);
// The device's own name from the text around a direction word (client part dropped):
// "zelvar HD:(" -> "zelvar HD", "zelvar HD [20] (" -> "zelvar HD", "zelvar-HD/midi_" ->
// "zelvar-HD", "midi_" -> "".
std::string device_name_from(const std::string& text_before_direction);

}  // namespace midi::jack_pairing

// Pairing JACK MIDI ports into devices, from tables of port names as the usual servers and
// bridges present them. No JACK involved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/jack/jack_port_pairing.h"

namespace {

using midi::jack_pairing::Device;
using midi::jack_pairing::PortInfo;

// The true flag marks a JACK input: a port that takes data in, so the program writes to it to
// reach the device. That is why bridges call such ports "playback", and why they end up as a
// Device's destination.
PortInfo in(const std::string& name, std::vector<std::string> aliases = {}) {
    return {name, true, std::move(aliases)};
}
// The counterpart of in(): false marks a JACK output, the "capture" side, which the program reads
// from and which becomes a Device's source.
PortInfo out(const std::string& name, std::vector<std::string> aliases = {}) {
    return {name, false, std::move(aliases)};
}

// One row of the table: the ports in the order the server lists them, and the devices expected
// from them. The order of both matters, since the test compares the devices by index.
struct PairingCase {
    const char* what;
    std::vector<PortInfo> ports;
    std::vector<Device> devices;  // display name, destination (input), source (output)
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PairingCase. With it a failing row is shown by its description.
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.what; }

class PairingTable : public ::testing::TestWithParam<PairingCase> {};

TEST_P(PairingTable, GivesTheExpectedDevices) {
    const PairingCase& c = GetParam();
    std::vector<Device> got = midi::jack_pairing::pair_midi_ports(c.ports);
    // Fatal on purpose: the loop indexes both vectors with the same i, so differing sizes would
    // read past the end of the shorter one. The checks inside are non-fatal, so one run shows
    // every field that differs.
    ASSERT_EQ(got.size(), c.devices.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].display_name, c.devices[i].display_name) << c.what << ", device " << i;
        EXPECT_EQ(got[i].destination_port, c.devices[i].destination_port)
            << c.what << ", device " << i;
        EXPECT_EQ(got[i].source_port, c.devices[i].source_port) << c.what << ", device " << i;
    }
}

// One device as two bridges present it; within a pair only the direction word differs. The a2j
// names also carry a number in brackets, 20 here, which is what tells it from a second unit
// numbered 24 in the table.
const char* kPwIn = "Midi-Bridge:zelvar HD:(playback_0) zelvar HD MIDI 1";
const char* kPwOut = "Midi-Bridge:zelvar HD:(capture_0) zelvar HD MIDI 1";
const char* kA2jIn = "a2j:zelvar HD [20] (playback): zelvar HD MIDI 1";
const char* kA2jOut = "a2j:zelvar HD [20] (capture): zelvar HD MIDI 1";

// Devices come out in the order of their first port. In the jackd row with aliases, capture_1 is
// listed first, so Midi-Through leads although its playback port comes last, and zelvar-HD joins
// playback_1 to capture_2. In the raw MIDI row the alias words run against the JACK direction: the
// playback port's alias ends in "out". Two units of one kind share a display name, so only their
// ports tell them apart. Without aliases the name is the port name less its direction word:
// system:midi_playback_1 and system:midi_capture_1 give system:midi_1.
INSTANTIATE_TEST_SUITE_P(
    JackPortPairing, PairingTable,
    ::testing::Values(
        PairingCase{"a client of its own (the simulator)",
                    {in("zelvar HD:midi_in"), out("zelvar HD:midi_out")},
                    {{"zelvar HD", "zelvar HD:midi_in", "zelvar HD:midi_out"}}},
        PairingCase{"a client of its own with plain port names, output listed first",
                    {out("zelvar HD:output"), in("zelvar HD:input")},
                    {{"zelvar HD", "zelvar HD:input", "zelvar HD:output"}}},
        PairingCase{"PipeWire: several devices behind one bridge client",
                    {in("Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0"),
                     out("Midi-Bridge:Midi Through:(capture_0) Midi Through Port-0"),
                     out(kPwOut), in(kPwIn),
                     out("Midi-Bridge:Keystation 49:(capture_0) Keystation 49 MIDI 1")},
                    {{"Midi Through", "Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0",
                      "Midi-Bridge:Midi Through:(capture_0) Midi Through Port-0"},
                     {"zelvar HD", kPwIn, kPwOut}}},
        PairingCase{"PipeWire: the only device of its bridge is named by itself",
                    {in(kPwIn), out(kPwOut)},
                    {{"zelvar HD", kPwIn, kPwOut}}},
        PairingCase{"PipeWire: one playback-only and one capture-only device are no pair",
                    {in("Midi-Bridge:Synth A:(playback_0) Synth A MIDI 1"),
                     out("Midi-Bridge:Keys B:(capture_0) Keys B MIDI 1")},
                    {}},
        PairingCase{"a2jmidid: two units of the same kind stay two entries",
                    {in(kA2jIn), out(kA2jOut),
                     in("a2j:zelvar HD [24] (playback): zelvar HD MIDI 1"),
                     out("a2j:zelvar HD [24] (capture): zelvar HD MIDI 1")},
                    {{"zelvar HD", kA2jIn, kA2jOut},
                     {"zelvar HD", "a2j:zelvar HD [24] (playback): zelvar HD MIDI 1",
                      "a2j:zelvar HD [24] (capture): zelvar HD MIDI 1"}}},
        PairingCase{"a2jmidid: a single device is not named \"a2j\"",
                    {out(kA2jOut), in(kA2jIn)},
                    {{"zelvar HD", kA2jIn, kA2jOut}}},
        PairingCase{"jackd: the alias pairs and names, though the port numbers differ",
                    {out("system:midi_capture_1", {"alsa_pcm:Midi-Through/midi_capture_1"}),
                     out("system:midi_capture_2", {"alsa_pcm:zelvar-HD/midi_capture_1"}),
                     in("system:midi_playback_1", {"alsa_pcm:zelvar-HD/midi_playback_1"}),
                     in("system:midi_playback_2", {"alsa_pcm:Midi-Through/midi_playback_1"})},
                    {{"Midi-Through", "system:midi_playback_2", "system:midi_capture_1"},
                     {"zelvar-HD", "system:midi_playback_1", "system:midi_capture_2"}}},
        PairingCase{"jackd raw MIDI: the device in an alias ending in in/out",
                    {in("system:midi_playback_1", {"system:2-1 zelvar HD MIDI 1 1 out"}),
                     out("system:midi_capture_1", {"system:2-1 zelvar HD MIDI 1 1 in"})},
                    {{"zelvar HD", "system:midi_playback_1", "system:midi_capture_1"}}},
        PairingCase{"jackd without aliases: paired by the trailing number",
                    {in("system:midi_playback_1"), in("system:midi_playback_2"),
                     out("system:midi_capture_2"), out("system:midi_capture_1")},
                    {{"system:midi_1", "system:midi_playback_1", "system:midi_capture_1"},
                     {"system:midi_2", "system:midi_playback_2", "system:midi_capture_2"}}},
        PairingCase{"clients with one direction only, or several unmarked ports, are left out",
                    {out("keys:out"), in("synth:midi_in"), in("mixer:a"), in("mixer:b"),
                     out("mixer:c")},
                    {}},
        PairingCase{"order follows the first port of each device",
                    {in("second:in"), out(kA2jOut), out("second:out"), in(kA2jIn)},
                    {{"second", "second:in", "second:out"}, {"zelvar HD", kA2jIn, kA2jOut}}},
        PairingCase{"no ports", {}, {}}));

// The text ahead of the direction word, and the device name expected from it.
struct NameCase {
    const char* before;
    const char* name;
};

TEST(JackPortPairing, DeviceNameLeavesTheBridgesDecorationOut) {
    // A number goes only where it is decoration: "2-1 zelvar HD MIDI 1 1" loses both its leading
    // address and its trailing port numbers, while "Model 2 " keeps the 2 and loses just the
    // space. Text that is all decoration, such as "midi_" or "(", gives an empty name.
    const NameCase cases[] = {
        {"zelvar HD:(", "zelvar HD"},       {"zelvar HD [20] (", "zelvar HD"},
        {"zelvar-HD/midi_", "zelvar-HD"},   {"midi_", ""},
        {"2-1 zelvar HD MIDI 1 1", "zelvar HD"}, {"Model 2 ", "Model 2"},
        {"", ""},                           {"(", ""},
    };
    // The input is printed in quotes so that an empty one or a trailing space can be seen in a
    // failure.
    for (const NameCase& c : cases)
        EXPECT_EQ(midi::jack_pairing::device_name_from(c.before), c.name) << '"' << c.before << '"';
}

TEST(JackPortPairing, DirectionWordIsFoundInThePortPartOnly) {
    // The client name contains "capture" too, but the split must come from "playback" after the
    // colon. The text before it therefore starts at the port part, leaving just "(".
    auto s = midi::jack_pairing::split_direction("Screen capture:(playback_0) X");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.before, "(");
    EXPECT_EQ(s.after, "_0) X");
    // A plain "input" or "output" in the port part is not a direction word, so ports named that
    // way can be paired only by other means, as in the table's second row.
    EXPECT_FALSE(midi::jack_pairing::split_direction("capture:input").found);
    EXPECT_FALSE(midi::jack_pairing::split_direction("plugin:Plugin output").found);
}

}  // namespace

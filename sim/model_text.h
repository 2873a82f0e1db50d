// Text forms used by zelvar-sim: hex byte lists, numbers, identity option values and
// trace lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/model_unit.h"

namespace sim {

// "F0 2C 5A 56 01 F7": upper-case hex, separated by single spaces.
std::string hex_bytes(std::span<const uint8_t> bytes);

// Hex bytes separated by blanks: "F0 2c 5A", each token one or two hex digits, an
// optional 0x prefix allowed. Nothing (and error set) for an empty list or a bad token.
std::optional<Bytes> parse_hex_bytes(std::string_view text, std::string& error);

// A whole integer: optional sign, decimal or 0x-prefixed hex. Nothing if anything else
// is in the text or the value does not fit.
std::optional<long long> parse_integer(std::string_view text);

// Identity values as options give them. Each returns nothing for a bad value and sets
// error to a sentence saying what is wanted.
std::optional<uint8_t> parse_identity_opcode(std::string_view text, std::string& error);
std::optional<std::array<uint8_t, 4>> parse_serial(std::string_view text, std::string& error);
std::optional<std::array<uint8_t, 4>> parse_firmware(std::string_view text, std::string& error);

// One trace line, without the line feed: "12.345678 F0 2C 5A 56 01 F7". An MMC command
// also gets its arrival on the system clock (CLOCK_REALTIME, microseconds):
// "12.345678 F0 7F 7F 06 02 F7 | realtime 1797588001.980012".
std::string trace_line(double seconds, std::span<const uint8_t> message);
std::string trace_line(double seconds, int64_t realtime_ns, std::span<const uint8_t> message);
// A note in the trace (the unit's own events during a firmware update), without the line
// feed: "12.345678 # left the MIDI set-up to restart".
std::string trace_note(double seconds, std::string_view note);

// Input quoted back in a message: 'text', cut to its first 40 characters ("..." marks
// the cut) and with every byte that is not printable ASCII shown as \xNN. A long or
// hostile line never comes back whole, nor reaches a terminal raw.
std::string quote_input(std::string_view text);

// Splits a line into blank-separated words.
std::vector<std::string_view> split_words(std::string_view line);

}  // namespace sim

// The unit's replies (and the name command they are checked against) as the tests build
// them, for the panel's tests and the core's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "tests/bytes.h"

namespace zelvar_test {

// A status report (27 bytes) with every item at 1, no flags and nothing modified, then
// the given positions (5: flags, 6-24: items, 25: modified).
inline Bytes status_report(const std::map<int, uint8_t>& positions = {}) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x41, 0x00};
    for (int pos = 6; pos <= 24; ++pos) m.push_back(1);
    m.insert(m.end(), {0x00, 0xF7});
    for (const auto& [pos, v] : positions) m[size_t(pos)] = v;
    return m;
}

// The identity reply of a unit with the given serial, opcode and firmware digits.
inline Bytes identity_reply(int serial = 712, uint8_t opcode = 0x0A, const char* firmware = "0301") {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, opcode};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", serial);
    for (int i = 0; i < 4; ++i) m.push_back(uint8_t(digits[i]));
    for (int i = 0; i < 4; ++i) m.push_back(uint8_t(firmware[i]));
    m.push_back(0xF7);
    return m;
}

// A block reply for address with the twelve bytes (zero after fewer) as nibble pairs.
inline Bytes block_reply(uint8_t address, const Bytes& data) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x51, address};
    const Bytes field = nibble_pairs(data);
    m.insert(m.end(), field.begin(), field.end());
    m.push_back(0xF7);
    return m;
}

// The same with a text's bytes (a profile's name).
inline Bytes name_block(uint8_t address, const std::string& text) {
    return block_reply(address, Bytes(text.begin(), text.end()));
}

// A status report naming the current profile (0-3), with the modified flag.
inline Bytes profile_report(int profile, bool modified = false) {
    return status_report({{5, uint8_t(profile)}, {25, uint8_t(modified ? 1 : 0)}});
}

// The name command the panel sends for up to 12 Latin-1 bytes.
inline Bytes name_command(const std::string& name) {
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x52};
    const Bytes field = nibble_pairs(name);
    m.insert(m.end(), field.begin(), field.end());
    m.push_back(0xF7);
    return m;
}

// A byte reply for address with the value's two nibbles.
inline Bytes byte_reply(uint8_t address, int8_t value) {
    const auto v = uint8_t(value);
    return {0xF0, 0x2C, 0x5A, 0x56, 0x57, address, uint8_t(v >> 4), uint8_t(v & 0x0F), 0xF7};
}

}  // namespace zelvar_test

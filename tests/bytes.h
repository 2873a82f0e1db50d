// Messages as byte strings in tests: "F0 2C 5A 56 01 F7" and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "F0 2C 5A 56 01 F7" as bytes.
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string h;
    while (in >> h) out.push_back(uint8_t(std::stoul(h, nullptr, 16)));
    return out;
}

// A field of the unit's name and block messages: `length` bytes (short data is padded
// with zeros), each as a pair of nibbles, high first.
inline Bytes nibble_pairs(const Bytes& data, size_t length = 12) {
    Bytes out;
    for (size_t k = 0; k < length; ++k) {
        const uint8_t v = k < data.size() ? data[k] : 0;
        out.push_back(uint8_t(v >> 4));
        out.push_back(uint8_t(v & 0x0F));
    }
    return out;
}
// A name (Latin-1 bytes) as the twelve nibble pairs of a name field.
inline Bytes nibble_pairs(const std::string& name, size_t length = 12) {
    return nibble_pairs(Bytes(name.begin(), name.end()), length);
}

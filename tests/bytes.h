// Messages as byte strings in tests: "F0 2C 5A 56 01 F7" and back.
#pragma once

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

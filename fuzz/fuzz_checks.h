// What every simulator fuzz target checks of the simulator's answers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sim/model_unit.h"

namespace fuzz {

// A finding that is no crash: said on stderr, then the run stops as for a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Every message the unit sends is one SysEx message: F0, data bytes, F7.
inline void check_well_formed(const sim::Messages& messages) {
    for (const sim::Bytes& m : messages) {
        if (m.size() < 2 || m.front() != 0xF0 || m.back() != 0xF7) fail("a message is not framed F0 ... F7");
        for (size_t k = 1; k + 1 < m.size(); ++k)
            if (m[k] >= 0x80) fail("a message carries a byte of 0x80 or more inside");
    }
}

// A reply or error message stays short, whatever it quotes.
inline void check_short(std::string_view text) {
    if (text.size() > 400) fail("a reply or error message is longer than 400 bytes");
}

}  // namespace fuzz

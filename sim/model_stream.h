// Turns the raw MIDI bytes that arrive, in pieces of any size, into complete messages.
//
// - SysEx: F0 … F7, however many pieces it arrives in. A status byte other than a
//   real-time byte ends an unfinished SysEx message, which is dropped; so is one
//   longer than the limit (counted from F0 to F7).
// - Real-time bytes (F8–FF) may appear anywhere, also inside a SysEx message; they
//   are skipped and leave the message being collected untouched.
// - Channel messages (with running status) and system common messages are passed on
//   as complete messages too, so that a trace shows them; the unit acts on none.
// - A stray F7 or data bytes without a status are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/model_unit.h"

namespace sim {

class MessageAssembler {
public:
    static constexpr size_t kDefaultLimit = 65536;
    explicit MessageAssembler(size_t sysex_limit = kDefaultLimit) : limit_(sysex_limit) {}

    // Feed the next bytes; returns the messages they complete, in order.
    Messages feed(std::span<const uint8_t> bytes);

    // Unfinished or overlong SysEx messages dropped so far.
    size_t dropped() const { return dropped_; }

private:
    void start(uint8_t status);

    size_t limit_;
    Bytes current_;          // the message being collected (empty: none)
    bool in_sysex_ = false;
    bool overlong_ = false;  // the current SysEx message went past the limit
    uint8_t running_ = 0;    // running status of channel messages, 0 = none
    size_t needed_ = 0;      // data bytes still missing from a short message
    size_t dropped_ = 0;
};

}  // namespace sim

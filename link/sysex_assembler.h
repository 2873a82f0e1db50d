// The reassembly of the unit's SysEx messages from the bytes of the MIDI input, one byte
// at a time, and the hand-on of MIDI time code quarter-frame bytes. Plain C++, no Qt:
// bytes in, complete messages and quarter-frame bytes out, in the order they arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace midi {

class SysexAssembler {
public:
    static constexpr size_t kCapacity = 256;

    // Walks the bytes in order, carrying what is open from the last call on. A complete
    // message (F0 ... F7, at most kCapacity bytes) goes to on_message as a span into the
    // assembler's buffer, valid until the next byte; every quarter-frame data byte goes to
    // on_quarter_frame, before the byte after it is looked at.
    template <class OnMessage, class OnQuarterFrame>
    void feed(std::span<const uint8_t> bytes, OnMessage&& on_message, OnQuarterFrame&& on_quarter_frame) {
        for (const uint8_t b : bytes) {
            // Real-time bytes (clock, active sensing, ...) may come between any two bytes
            // of a message; they neither end a SysEx message nor change the running
            // status, so the message around them arrives whole.
            if (b >= 0xF8) continue;
            // The current status. An F0 opens a message; any other status byte but its F7
            // cuts an open message short, and a cut message is never handed on.
            uint8_t status;
            if (b >= 0x80) {
                running_status_ = b;
                status = b;
                if (b == 0xF0) {
                    next_ = 0;
                    open_ = true;
                } else if (b != 0xF7) {
                    open_ = false;
                }
            } else {
                status = running_status_;
            }
            // The bytes of the open message, its F7 included; at the last position the
            // index stays and further bytes overwrite the last. Nothing is collected
            // outside a message: a stray F7, or data bytes after one, change nothing.
            if (open_) {
                const size_t at = next_;
                buffer_[at] = b;
                if (next_ != kCapacity - 1) ++next_;
                if (b == 0xF7) {
                    open_ = false;
                    on_message(std::span<const uint8_t>(buffer_, size_t(at) + 1));
                }
            }
            // Quarter frames: every data byte under the F1 status, the status byte not.
            if (status == 0xF1 && b < 0x80) on_quarter_frame(b);
        }
    }

    // Forgets what is open: the next message starts at its F0, with no running status.
    void reset() {
        next_ = 0;
        running_status_ = 0;
        open_ = false;
    }

    // The buffer as it stands: the last message from its F0 on (never cleared, so bytes
    // past a short message are an earlier one's), and the position of the next byte.
    std::span<const uint8_t, kCapacity> buffer() const { return std::span<const uint8_t, kCapacity>(buffer_); }
    size_t next_index() const { return next_; }

private:
    uint8_t buffer_[kCapacity] = {};
    size_t next_ = 0;
    uint8_t running_status_ = 0;
    bool open_ = false;
};

}  // namespace midi

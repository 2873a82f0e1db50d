#include "sim/model_stream.h"

namespace sim {

namespace {

// Data bytes that follow a status byte other than F0 and the real-time bytes.
size_t data_length(uint8_t status) {
    if (status < 0xF0) {
        const uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    switch (status) {
        case 0xF1: return 1;  // MTC quarter frame
        case 0xF2: return 2;  // song position
        case 0xF3: return 1;  // song select
        default: return 0;    // F4, F5 (undefined), F6 tune request
    }
}

}  // namespace

void MessageAssembler::start(uint8_t status) {
    current_.clear();
    current_.push_back(status);
    needed_ = data_length(status);
}

Messages MessageAssembler::feed(std::span<const uint8_t> bytes) {
    Messages out;
    for (uint8_t b : bytes) {
        if (b >= 0xF8) continue;  // real-time: never part of another message

        if (in_sysex_) {
            if (b < 0x80) {
                if (current_.size() + 1 < limit_)  // room for the F7
                    current_.push_back(b);
                else
                    overlong_ = true;
                continue;
            }
            in_sysex_ = false;
            if (b == kSysExEnd && !overlong_) {
                current_.push_back(b);
                out.push_back(std::move(current_));
                current_.clear();
                continue;
            }
            ++dropped_;  // cut short by another status byte, or too long
            current_.clear();
            if (b == kSysExEnd) continue;
            // b starts the next message: fall through.
        }

        if (b == kSysExStart) {
            current_.assign(1, b);
            in_sysex_ = true;
            overlong_ = false;
            running_ = 0;
            needed_ = 0;
            continue;
        }
        if (b == kSysExEnd) continue;  // stray end of SysEx
        if (b >= 0x80) {
            running_ = b < 0xF0 ? b : 0;  // system common messages cancel running status
            start(b);
        } else {
            if (current_.empty()) {
                if (running_ == 0) continue;  // data without a status
                start(running_);
            }
            current_.push_back(b);
            --needed_;
        }
        if (needed_ == 0 && !current_.empty()) {
            out.push_back(std::move(current_));
            current_.clear();
        }
    }
    return out;
}

}  // namespace sim

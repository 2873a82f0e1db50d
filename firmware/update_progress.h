// The firmware update's one progress bar: 0 to 100 over the whole update, each phase its
// share of the bar, in the order the phases run. A phase that is skipped (a unit in its
// boot loader has no firmware ID to erase) leaves its share behind; the bar never goes
// back, also when the writing starts again.
#pragma once

#include <algorithm>
#include <cstdint>

namespace firmware {

enum class UpdatePhase : uint8_t {
    kRequest,          // the update request and its acknowledgement
    kFirmwareIdErase,  // waiting while the unit erases its firmware ID
    kRestart,          // waiting for the restarted unit
    kCodeFlashErase,   // waiting while the unit erases its code flash
    kWriting,          // the image, line by line
    kCheck,            // the final pause and asking the unit for its firmware
    kDone,
};

struct PhaseShare {
    int from;
    int to;
};

// Shares by the time each phase takes with a typical image: the two erases take 5.6 s
// each, the writing a few seconds over a cable, the final pause and the check 3 to 5 s.
constexpr PhaseShare share_of(UpdatePhase phase) {
    switch (phase) {
        case UpdatePhase::kRequest: return {0, 2};
        case UpdatePhase::kFirmwareIdErase: return {2, 30};
        case UpdatePhase::kRestart: return {30, 34};
        case UpdatePhase::kCodeFlashErase: return {34, 56};
        case UpdatePhase::kWriting: return {56, 96};
        case UpdatePhase::kCheck: return {96, 100};
        case UpdatePhase::kDone: return {100, 100};
    }
    return {0, 0};
}

// The bar's value with `done` of `of` of the phase behind it.
constexpr int bar_value(UpdatePhase phase, uint64_t done, uint64_t of) {
    const PhaseShare s = share_of(phase);
    if (of == 0) return s.from;
    const uint64_t part = std::min(done, of);
    return s.from + int(uint64_t(s.to - s.from) * part / of);
}

}  // namespace firmware

// Messages that are not well-formed messages from the unit: an F7 no F0 opened, a message
// another status byte cut short, a reply shorter than its layout. Each follows a
// well-formed message (none: empty) whose effect it must not repeat or change. The core's
// and the window's robustness tests feed the same cases.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/bytes.h"
#include "tests/replies.h"

namespace zelvar_test {

struct MisframedCase {
    const char* what;
    Bytes before;  // a well-formed message the garbage follows
    Bytes garbage;
};

// A full status report (27 bytes): profile 2, protection off, PAL 25, 1080i 50.
inline Bytes full_status_report() {
    return hex("F0 2C 5A 56 41 01 01 02 01 03 02 02 01 01 01 02 01 01 03 01 01 01 01 01 01 00 F7");
}

inline Bytes without_last_data_byte(Bytes m) {
    m.erase(m.end() - 2);
    return m;
}

inline std::vector<MisframedCase> misframed_and_short_messages() {
    const Bytes sync_locked = hex("F0 2C 5A 56 61 02 F7");
    const Bytes sync_changed = hex("F0 2C 5A 56 61 07 F7");  // logs and asks for the status
    const Bytes identity = hex("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7");  // restarts the read-out
    const Bytes user_cal_5 = hex("F0 2C 5A 56 57 51 00 05 F7");
    return {
        // An F7 that no F0 opened does not run the last message again.
        {"stray F7 after a report", sync_locked, hex("F7")},
        {"data and F7 after a report", sync_changed, hex("01 02 F7")},
        {"note-on and F7 after a report", sync_changed, hex("90 40 7F F7")},
        {"stray F7 after an identity", identity, hex("F7")},
        {"F7 after real-time bytes", sync_changed, hex("F8 FE F7")},
        // A message that another status byte cut short is not interpreted.
        {"cut by a note-on", {}, hex("F0 2C 5A 56 61 07 90 40 7F F7")},
        {"cut by a quarter frame", {}, hex("F0 2C 5A 56 61 07 F1 25 F7")},
        {"cut by a tune request", {}, hex("F0 2C 5A 56 61 07 F6 F7")},
        {"cut by a program change", {}, hex("F0 2C 5A 56 41 01 01 02 01 03 C0 05 F7")},
        {"restarted by an F0", {}, hex("F0 2C 5A 56 61 07 F0 F7")},
        // A reply shorter than its layout is ignored, not filled from an earlier one.
        {"status report without its positions", full_status_report(), hex("F0 2C 5A 56 41 F7")},
        {"status report one byte short", full_status_report(), without_last_data_byte(full_status_report())},
        {"byte reply without its value", user_cal_5, hex("F0 2C 5A 56 57 51 F7")},
        {"byte reply one byte short", user_cal_5, hex("F0 2C 5A 56 57 51 0F F7")},
        {"block reply without its bytes", name_block(10, "Studio A"), hex("F0 2C 5A 56 51 0A F7")},
        {"block reply one byte short", name_block(10, "Studio A"), without_last_data_byte(name_block(10, "Studio A"))},
        {"identity without firmware digits", identity, hex("F0 2C 5A 56 0A 30 39 39 39 F7")},
        {"identity without any digits", identity, hex("F0 2C 5A 56 08 F7")},
        {"sync-state report without its code", sync_locked, hex("F0 2C 5A 56 61 F7")},
        {"MMC source response without its byte", hex("F0 7F 00 07 46 01 0A F7"), hex("F0 7F 00 07 46 01 F7")},
        {"MTC full frame without its frames", hex("F0 7F 7F 01 01 21 02 03 04 F7"), hex("F0 7F 7F 01 01 21 F7")},
    };
}

// Feeds each case in turn and checks that its garbage leaves state() as it was: receive
// takes a message, run_for(seconds) runs the test's timers on (after the well-formed
// message, long enough for a read-out it started and MTC's time-out to have run).
template <class Receive, class RunFor, class State>
void expect_misframed_messages_change_nothing(Receive receive, RunFor run_for, State state) {
    for (const MisframedCase& c : misframed_and_short_messages()) {
        if (!c.before.empty()) receive(c.before);
        run_for(0.3);
        const auto before = state();
        receive(c.garbage);
        run_for(0.2);
        EXPECT_EQ(state(), before) << c.what;
    }
}

}  // namespace zelvar_test

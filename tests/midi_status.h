// A MIDI call's outcome in a test's words: done (its problem shown when it is not), or
// the code it failed with.
#pragma once

#include <gtest/gtest.h>

#include "link/midi_service.h"

inline testing::AssertionResult done(const midi::Status& status) {
    if (status) return testing::AssertionSuccess();
    return testing::AssertionFailure() << status.problem().text;
}
// 0 when it was done.
inline int code_of(const midi::Status& status) { return status ? 0 : status.problem().code; }

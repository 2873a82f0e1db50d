// The state file of zelvar-sim: the unit's state at start, one setting a line.
//
//   # a comment (a line whose first non-blank character is #); blank lines are skipped
//   item N V              current setting: item N (1–19, 24–26) = V, within its range
//   profile P item N V    stored setting of user profile P (1–4)
//   profile P name TEXT   name of profile P: the rest of the line, up to 12 printable
//                         ASCII characters (blanks at either end are dropped)
//   current P             current user profile, 1–4
//   modified 0|1          the current settings differ from the stored profile
//   varispeed 0|1         word clock varispeed running
//   varispeed_word N      its period word, 0 to 0xFFFFFFFF
//   reporting 0|1         sync-state reports switched on from the start
//   protect 0|1           configuration protection (memory address 80)
//   trim A V              trim at address A = 72 (subcarrier), 81 (user calibration) or
//                         121 (H-phase), or by name subcarrier, user_cal, hphase;
//                         V from -128 to 127
//   vcxo N                VCXO tuning word, 0 to 0xFFFF
//   tcxo N                TCXO tuning word, 0 to 0xFFFFFFFF
//   memory A V            any memory byte: address 0–127, V 0 to 255 (or -128 to -1)
//
// Numbers are decimal or 0x-prefixed hex; 0|1 may also be written off|on. Later lines
// override earlier ones. Values not named keep their defaults. A line longer than
// kMaxStateLine bytes is refused (and not read further).
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "sim/model_unit.h"

namespace sim {

inline constexpr size_t kMaxStateLine = 1024;

// Applies one line to state. False, with why set, for a bad line; state is then
// unchanged.
bool parse_state_line(std::string_view line, UnitState& state, std::string& why);

// Reads every line. On the first bad line returns false with error "line N: why",
// and state is left as it was.
bool parse_state(std::istream& in, UnitState& state, std::string& error);

// As parse_state, from a file, which must be a regular file; error names the file.
bool load_state_file(const std::string& path, UnitState& state, std::string& error);

}  // namespace sim

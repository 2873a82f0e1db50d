// Control lines of zelvar-sim (read from its standard input), one command a line:
//
//   set ITEM VALUE   change a setting on the unit's own front panel (sync-state 7)
//   store [P]        store the current settings into the current or given profile 1–4,
//                    which becomes current (sync-state 8)
//   recall P         recall profile 1–4 on the front panel (sync-state 7)
//   lock CODE        a lock event: sync-state CODE, 2–6
//   send HEX...      send any bytes, as given, to the panel (also while muted)
//   get WHAT         what the unit holds now, answered "ok VALUE": an item's value
//                    (get 9), the current profile 1–4, a profile's stored name
//                    (get name [P], quoted), modified, protect or varispeed (0 or 1)
//   mute / unmute    stop / resume answering
//   quit             end the program
//   help             list the control lines (answered with the list, then "ok")
//
// A sync-state report goes out only while the panel has switched reporting on and the
// unit is not muted. Each command is answered "ok" or "error: ..."; blank lines and
// lines starting with # get no answer.
#pragma once

#include <string>
#include <string_view>

#include "sim/model_unit.h"

namespace sim {

struct ControlResult {
    std::string reply;  // "ok", "error: ...", or empty for a blank line
    Messages messages;  // to send to the panel, in order
    bool quit = false;
};

ControlResult run_control_line(UnitModel& model, std::string_view line);

}  // namespace sim

// The lock state that a running `monitor --state FILE` keeps for the commands that run
// once: the unit reports a lock only when it changes (no message asks for the present
// one), so only a program that keeps listening can know it. A small JSON file, written
// whole each time (renamed into place):
//
//   {"serial": 712, "connected": true, "written": "2027-01-03T01:02:44.123Z",
//    "lock": {"code": 3, "state": "locked to external video reference", "locked": true,
//             "since": "2027-01-03T01:00:10.500Z"}}
//
// "lock" is null until a lock event was heard; "connected" false once the unit went.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "protocol/result.h"

namespace ctl {

struct LockState {
    int serial = 0;
    bool connected = true;
    QDateTime written;
    std::optional<int> code;  // the last lock report's code (protocol::SyncCode)
    QDateTime since;          // when it was heard
};

// Where the monitor service keeps it: zelvar-monitor.json in the user's runtime folder;
// empty when there is none.
QString default_lock_state_path();
// Written whole under a temporary name, then renamed: a reader never sees half a file.
// Why not: the path and the file system's reason.
zelvar::Result<> write_lock_state(const QString& path, const LockState& state);
// The file's state; none when it is not there or is no such file.
std::optional<LockState> read_lock_state(const QString& path);

// A lock code as JSON: {"code", "state", "locked"}.
QJsonObject lock_object(int code);
// Whether a lock code tells of a lock lost.
bool is_lock_loss(int code);
// Whether a code is a lock event at all (not a note of the unit's own controls).
bool is_lock_event(int code);

}  // namespace ctl

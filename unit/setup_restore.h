// A set-up file put back on a unit: what differs from the unit, the order the writes go
// in, each write through the core's features, and what still differs afterwards. The
// program that restores runs the writes and waits for the unit's answers its own way
// (zelvar-ctl blocks on each, the window moves on at each status report).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "unit/setup.h"
#include "unit/setup_file.h"

namespace unit {

class Unit;

// The video reference follows the audio reference (an external word clock).
inline bool follows_word_clock(const Setup& s) { return s.audio_source == protocol::AudioSource::external_word_clock; }
// An audio reference choice that is an external word clock.
inline bool word_clock_reference(std::optional<int> audio_reference) {
    return audio_reference && *audio_reference >= 1 && *audio_reference <= 8;
}
// A word as shown: "none" for no word.
inline QString shown(const QString& word) { return word.isEmpty() ? QStringLiteral("none") : word; }

// Why a file is not for this unit: another model, or another major firmware (3.xx read
// from 3.01), for the window with its parts; empty when it is.
zelvar::WindowText foreign_setup(const SetupFile& file, const protocol::Identity& identity);

// One item of a file that differs from the unit, and the write that puts it there.
struct SetupItem {
    enum class Kind : uint8_t {
        name,        // stores name under the current profile, which must be target
        profile,     // recalls profile target
        setting,     // chooses value in Group target
        trim,        // sets and stores Trim target to value
        protection,  // value 1: on
    };
    Kind kind = Kind::setting;
    int target = 0;
    int value = 0;
    QString name;
    // As shown: "key: from -> to".
    QString key, from, to;
    // A step on the way to the item after it (the recall before a name), not an item of
    // its own.
    bool step = false;
};
QString item_line(const SetupItem& item);

// What the file says otherwise than the unit, as it stands: the current profile, the
// names, the settings (the audio reference first), the trims and the protection.
std::vector<SetupItem> setup_differences(const Setup& unit, const SetupFile& file);

// A restore writes in phases, each worked out from the unit as it stands when the phase
// begins: the names (each recalls its profile and stores the name there; only when the
// user asks for them), the file's current profile (else the one current at the start),
// then what differs from that profile's settings, the trims and the protection.
enum class RestorePhase : uint8_t { names, profile, settings, calibration };
inline constexpr RestorePhase kRestorePhases[] = {RestorePhase::names, RestorePhase::profile, RestorePhase::settings,
                                                  RestorePhase::calibration};
std::vector<SetupItem> restore_writes(RestorePhase phase, const Setup& now, const SetupFile& file, int first_profile);

// Sends a write through the unit's features.
enum class Sent : uint8_t {
    awaits_report,  // sent; the status report it asked for says what the unit took
    done,           // sent, or not needed, with nothing to wait for
    not_sent,
};
Sent send_setup_item(Unit& unit, const SetupItem& item);

// What the unit holds that the file says otherwise, after a restore: a line an item.
QStringList setup_mismatches(const Setup& now, const SetupFile& file, bool names);

}  // namespace unit

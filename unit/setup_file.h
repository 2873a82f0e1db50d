// The set-up file: a unit's whole set-up as one JSON document that a person can read and
// edit, in the words of zelvar-ctl (unit/words.h).
//
//   {
//     "format": "zelvar-setup",        this kind of file
//     "version": 1,                    its layout; a reader takes its own version only
//     "model": "zelvar HD",            the unit it was read from
//     "serial": 1541,
//     "firmware": 301,                 the firmware number, 301 for 3.01
//     "time": "2026-12-18T14:03:00Z",  when it was read (UTC)
//     "profile": 2,                    the current user profile, 1-4
//     "names": ["Studio A", "", "", ""],   the four stored profile names
//     "settings": {"video-reference": "internal", "hd-standard": "1080i50", ...},
//     "trims": {"subcarrier-phase": 0, "h-phase-offset": -3, "user-calibration": 12},
//     "protection": false
//   }
//
// "format", "version", "model" and "firmware" must be there; of the rest, what a file
// leaves out is left as the unit has it. A name is at most 12 characters, each a printable
// one that Latin-1 holds (no NUL, no control character); a trim is -128 to 127. A key is
// given once in each object; a file is a regular file of at most 1 MiB.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

#include "protocol/replies.h"
#include "protocol/result.h"
#include "unit/setup.h"

namespace unit {

constexpr int kSetupFileVersion = 1;
// The largest set-up file read (one is a few kilobytes).
constexpr uint64_t kSetupFileLimit = 1024 * 1024;
inline const char* const kSetupFileFormat = "zelvar-setup";
inline const char* const kModel = "zelvar HD";

struct SetupFile {
    QString model = QString::fromLatin1(kModel);
    int32_t serial = 0;
    int32_t firmware = 0;
    QDateTime time;
    std::optional<int> profile;  // 0-3 (user profile 1-4)
    std::array<std::optional<QString>, 4> names;
    std::array<std::optional<int>, kGroupCount> choices{};  // by Group
    std::array<std::optional<int8_t>, kTrimCount> trims{};  // by Trim
    std::optional<bool> protection;
    bool operator==(const SetupFile&) const = default;
};

// The file of a unit's set-up as the unit reported it.
SetupFile setup_file_of(const Setup& setup, const protocol::Identity& identity, const QDateTime& time);
// The file as a JSON object, and its text: indented JSON, its keys in alphabetical
// order (as QJsonDocument writes them).
QJsonObject setup_file_object(const SetupFile& file);
QByteArray setup_file_text(const SetupFile& file);

// A file read and checked whole: the set-up, or what is wrong with it first (its line,
// or the key that holds the fault).
zelvar::Result<SetupFile> read_setup_file(const QByteArray& text);
// The same for a file by its path: only a regular file is opened, without waiting on it
// (never a FIFO or a device), and one larger than kSetupFileLimit is refused unread. The
// problem is said of the file ("is not a regular file (a FIFO)", "line 3: ...").
zelvar::Result<SetupFile> read_setup_file_at(const QString& path);
// Whether text of this size can be a set-up file; the problem is said of the file.
zelvar::Result<> check_setup_file_size(uint64_t size);

// Whether a name can be stored: at most 12 characters, each a printable one that Latin-1
// holds. Else why not (the name shown with its control characters escaped).
zelvar::Result<> check_name(const QString& name);

// Where the set-ups saved in the user's data folder are: zelvar-panel/setups there.
QString setups_folder();
// A set-up saved there by name (with or without .json), or none.
std::optional<QString> saved_setup(const QString& name);
// The names of the set-ups saved there (their files' names without .json), sorted.
QStringList saved_setup_names();

}  // namespace unit

// The settings groups, one row each: the one place that says what a group is. A row
// gives the group's key for zelvar-ctl and the set-up files, its choices (a word each,
// and the window's title), where the status report holds its choice, the messages that
// choose, the choice that a click with no button on stands for, and the object-name
// prefix of its buttons in the window. The status report's decoder, the settings'
// encoder, the words and the window go through these rows, so a new group is a new row
// here and its buttons in the window's layout.
//
// A choice counts the group's buttons from 0, in the order of its values below (the
// buttons' order in the window's layout). Plain data and pure functions: no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/settings.h"
#include "protocol/tables.h"
#include "protocol/window_text.h"

namespace protocol {

// The groups, in the window's order: the video tab, then the audio tab. Row g of
// kGroups is Group g.
enum class Group : uint8_t {
    video_reference,  // 0-3; following the audio reference shows by the audio source
    lock_mode,        // 0 syncs only, 1 subcarrier
    black_burst,      // 0 USA, 1 Japan
    sd_standard,
    hd_standard,
    outputs_1_3,  // 0 SD, 1 HD
    output_4,
    output_5,
    output_6,  // 0 SD, 1 HD, 2 black
    audio_reference,
    sample_rate,
    word_clock_1_6,
    word_clock_7_8,
    aes,
    spdif,
};

// A choice as a person types it, and as the window titles its button. A title with words in it is marked for translation (protocol/window_text.h); one of
// numbers, units and names of standards alone (1080i 50, 48 kHz, x2, SD) reads the same in
// every language.
struct ValueWord {
    const char* word;   // what zelvar-ctl prints and a set-up file holds
    const char* title;  // the window's button title, taken too
};

// A status report from its F0 on, at least as long as its layout.
using ReportBytes = std::span<const uint8_t>;

// Where the status report holds a group's choice: the byte at position, which holds the
// choice's number (1 for the first); or one bit of it (flag), which is choice when_set
// when set and the other of the two choices when clear; or, for a choice spread over
// several bytes, what decode reads.
struct ReportPlace {
    uint8_t position = 0;
    uint8_t flag = 0;
    uint8_t when_set = 0;
    std::optional<int> (*decode)(ReportBytes report) = nullptr;
};
constexpr ReportPlace numbered_at(uint8_t position) { return {position, 0, 0, nullptr}; }
constexpr ReportPlace flag_at(uint8_t position, uint8_t flag, uint8_t when_set) {
    return {position, flag, when_set, nullptr};
}
constexpr ReportPlace read_by(std::optional<int> (*decode)(ReportBytes)) { return {0, 0, 0, decode}; }

// How a choice goes to the unit: as its number (1 for the first) in the group's item,
// with 0x44; or as the messages that encode gives for it.
struct Encoding {
    uint8_t item = 0;
    SettingCommands (*encode)(int choice) = nullptr;
};
constexpr Encoding item_number(uint8_t item) { return {item, nullptr}; }
constexpr Encoding encoded_by(SettingCommands (*encode)(int)) { return {0, encode}; }

struct GroupRow {
    Group group;
    const char* key;      // zelvar-ctl's and the set-up files' name for the group
    const char* caption;  // the window's caption for the group, taken as a key too
    std::span<const ValueWord> values;
    ReportPlace report;
    Encoding encoding;
    // What a click with no button on chooses; none: it sends nothing.
    std::optional<int> default_choice;
    // The click's choice stays shown and offers Save before the unit reports it (the
    // groups the report holds as flags).
    bool kept_until_report;
    // The object names of the group's buttons begin with this; a button after the last
    // choice is the window's own (the video reference's "follow the audio reference").
    const char* buttons;
};

// The choices that are more than their numbers.
namespace choices {

// Video output 6 reports HD or black by a flag bit.
inline std::optional<int> output_6(ReportBytes m) {
    if (m[13] == 1) return 0;
    if (m[13] == 2) return (m[5] & 0x10) ? 2 : 1;
    return std::nullopt;
}
// A table index, -1 meaning none.
constexpr std::optional<int> index_or_none(int index) {
    if (index >= 0) return index;
    return std::nullopt;
}
inline std::optional<int> hd_standard(ReportBytes m) { return index_or_none(hd_index(m[8], m[9])); }
inline std::optional<int> audio_reference(ReportBytes m) {
    return index_or_none(audio_reference_index(m[14], m[15], m[16], m[17], m[18]));
}
inline std::optional<int> sample_rate(ReportBytes m) { return index_or_none(sample_rate_index(m[19], m[20])); }

inline constexpr ValueWord kVideoReference[] = {{"internal", WINDOW_TEXT("Settings", "Internal")},
                                         {"external-pal", WINDOW_TEXT("Settings", "External PAL")},
                                         {"external-ntsc", WINDOW_TEXT("Settings", "External NTSC")},
                                         {"external-tri-level", WINDOW_TEXT("Settings", "External tri-level")}};
inline constexpr ValueWord kGenlockMode[] = {{"syncs-only", WINDOW_TEXT("Settings", "Syncs only")},
                                             {"subcarrier", WINDOW_TEXT("Settings", "Subcarrier")}};
inline constexpr ValueWord kBlackBurst[] = {{"usa", WINDOW_TEXT("Settings", "USA")},
                                            {"japan", WINDOW_TEXT("Settings", "Japan")}};
inline constexpr ValueWord kSdStandard[] = {{"ntsc", kSdTitles[0]},
                                     {"pal25", kSdTitles[1]},
                                     {"pal24", kSdTitles[2]},
                                     {"pal23.98", kSdTitles[3]},
                                     {"bw30", kSdTitles[4]}};
inline constexpr ValueWord kHdStandard[] = {
    {"1080i47.95", kHdTitles[0]},  {"1080i48", kHdTitles[1]},     {"1080i50", kHdTitles[2]},
    {"1080i59.94", kHdTitles[3]},  {"1080i60", kHdTitles[4]},     {"1080p23.98", kHdTitles[5]},
    {"1080p24", kHdTitles[6]},     {"1080p25", kHdTitles[7]},     {"1080p29.97", kHdTitles[8]},
    {"1080p30", kHdTitles[9]},     {"1080p50", kHdTitles[10]},    {"1080p59.94", kHdTitles[11]},
    {"1080p60", kHdTitles[12]},    {"720p23.98", kHdTitles[13]},  {"720p24", kHdTitles[14]},
    {"720p25", kHdTitles[15]},     {"720p29.97", kHdTitles[16]},  {"720p30", kHdTitles[17]},
    {"720p50", kHdTitles[18]},     {"720p59.94", kHdTitles[19]},  {"720p60", kHdTitles[20]}};
inline constexpr ValueWord kSdOrHd[] = {{"sd", "SD"}, {"hd", "HD"}};
inline constexpr ValueWord kOutput6[] = {{"sd", "SD"}, {"hd", "HD"}, {"black", WINDOW_TEXT("Settings", "Black")}};
inline constexpr ValueWord kAudioReference[] = {{"follow-video", WINDOW_TEXT("Settings", "Follow video")},
                                         {"word-clock-44.1", WINDOW_TEXT("Settings", "Word clock 44.1 kHz")},
                                         {"word-clock-44.1-pull-down", WINDOW_TEXT("Settings", "Word clock 44.1 kHz pull-down")},
                                         {"word-clock-48", WINDOW_TEXT("Settings", "Word clock 48 kHz")},
                                         {"word-clock-48-pull-down", WINDOW_TEXT("Settings", "Word clock 48 kHz pull-down")},
                                         {"word-clock-88.2", WINDOW_TEXT("Settings", "Word clock 88.2 kHz")},
                                         {"word-clock-88.2-pull-down", WINDOW_TEXT("Settings", "Word clock 88.2 kHz pull-down")},
                                         {"word-clock-96", WINDOW_TEXT("Settings", "Word clock 96 kHz")},
                                         {"word-clock-96-pull-down", WINDOW_TEXT("Settings", "Word clock 96 kHz pull-down")},
                                         {"word-clock-1:1", WINDOW_TEXT("Settings", "Word clock 1:1")},
                                         {"ltc23.98", WINDOW_TEXT("Settings", "LTC 23.98 fps")},
                                         {"ltc24", WINDOW_TEXT("Settings", "LTC 24 fps")},
                                         {"ltc25", WINDOW_TEXT("Settings", "LTC 25 fps")},
                                         {"ltc29.97", WINDOW_TEXT("Settings", "LTC 29.97 fps")},
                                         {"ltc30", WINDOW_TEXT("Settings", "LTC 30 fps")}};
inline constexpr ValueWord kSampleRate[] = {{"48k", "48 kHz"},           {"48k+4%", "48 kHz + 4%"},
                                     {"48k+0.1%", "48 kHz + 0.1%"}, {"48k-0.1%", "48 kHz - 0.1%"},
                                     {"48k-4%", "48 kHz - 4%"},     {"44.1k", "44.1 kHz"},
                                     {"44.1k+4%", "44.1 kHz + 4%"}, {"44.1k+0.1%", "44.1 kHz + 0.1%"},
                                     {"44.1k-0.1%", "44.1 kHz - 0.1%"}, {"44.1k-4%", "44.1 kHz - 4%"}};
inline constexpr ValueWord kMultiples[] = {{"x1", "x1"}, {"x2", "x2"}, {"x4", "x4"}};
inline constexpr ValueWord kWordClock78[] = {{"x1", "x1"},         {"x2", "x2"},         {"x4", "x4"},
                                      {"x256", WINDOW_TEXT("Settings", "x256 (super clock)")}, {"aes-x1", "AES x1"},
                                      {"aes-x2", "AES x2"}, {"pilot", WINDOW_TEXT("Settings", "Pilot")}};
inline constexpr ValueWord kX1X2[] = {{"x1", "x1"}, {"x2", "x2"}};

}  // namespace choices

// Position 5 of the status report: the flags.
constexpr uint8_t kReportFlags = 5;

inline constexpr GroupRow kGroups[] = {
    // group, key, caption, values,
    //     where reported, how chosen, default, kept until report, buttons
    {Group::video_reference, "video-reference", "Video reference", choices::kVideoReference,
     numbered_at(6), item_number(1), 0, false, "video_"},
    {Group::lock_mode, "genlock-mode", "Genlock mode", choices::kGenlockMode,
     flag_at(kReportFlags, 0x08, 1), encoded_by(lock_mode_commands), 1, true, "lock_"},
    {Group::black_burst, "sd-black-burst", "SD black burst", choices::kBlackBurst,
     flag_at(kReportFlags, 0x04, 0), encoded_by(black_burst_commands), 0, true, "black_"},
    {Group::sd_standard, "sd-standard", "SD standard", choices::kSdStandard,
     numbered_at(7), item_number(2), 0, false, "sd_std_"},
    {Group::hd_standard, "hd-standard", "HD standard", choices::kHdStandard,
     read_by(choices::hd_standard), encoded_by(hd_std_commands), 1, false, "hd_"},
    {Group::outputs_1_3, "video-outputs-1-3", "Outputs 1\u20133", choices::kSdOrHd,
     numbered_at(10), item_number(5), 0, false, "vo_13_"},
    {Group::output_4, "video-output-4", "Output 4", choices::kSdOrHd,
     numbered_at(11), item_number(6), 0, false, "vo_4_"},
    {Group::output_5, "video-output-5", "Output 5", choices::kSdOrHd,
     numbered_at(12), item_number(7), 0, false, "vo_5_"},
    {Group::output_6, "video-output-6", "Output 6", choices::kOutput6,
     read_by(choices::output_6), encoded_by(vo_6_commands), 0, false, "vo_6_"},
    {Group::audio_reference, "audio-reference", "Audio reference", choices::kAudioReference,
     read_by(choices::audio_reference), encoded_by(audio_reference_commands), std::nullopt, false, "ar_"},
    {Group::sample_rate, "sample-rate", "Sample rate", choices::kSampleRate,
     read_by(choices::sample_rate), encoded_by(sample_rate_commands), 0, false, "sr_"},
    {Group::word_clock_1_6, "word-clock-1-6", "Word clock outputs 1\u20136", choices::kMultiples,
     numbered_at(21), item_number(16), 0, false, "wc_16_"},
    {Group::word_clock_7_8, "word-clock-7-8", "Word clock outputs 7\u20138", choices::kWordClock78,
     numbered_at(22), item_number(17), 0, false, "wc_78_"},
    {Group::aes, "aes", "AES output", choices::kX1X2, numbered_at(23), item_number(18), 0, false, "aes_"},
    {Group::spdif, "spdif", "S/PDIF output", choices::kX1X2, numbered_at(24), item_number(19), 0, false, "spdif_"},
};
constexpr size_t kGroupCount = std::size(kGroups);

constexpr bool rows_in_group_order() {
    for (size_t g = 0; g < kGroupCount; ++g)
        if (kGroups[g].group != Group(g)) return false;
    return true;
}
static_assert(rows_in_group_order(), "row g of kGroups must be Group g");

constexpr const GroupRow& row_of(Group group) { return kGroups[size_t(group)]; }

// The group's choice as the status report holds it; none for a value the group does not
// know.
inline std::optional<int> reported_choice(const GroupRow& row, ReportBytes report) {
    const ReportPlace& place = row.report;
    if (place.decode) return place.decode(report);
    const uint8_t v = report[place.position];
    if (place.flag) return (v & place.flag) ? int(place.when_set) : 1 - int(place.when_set);
    if (v >= 1 && v <= row.values.size()) return v - 1;
    return std::nullopt;
}

// The messages that choose index in the group, in the order they go out; an index that
// names no choice (-1: no button on) stands for the group's default.
inline SettingCommands choice_commands(Group group, int index) {
    const GroupRow& row = row_of(group);
    std::optional<int> choice = index;
    if (index < 0 || size_t(index) >= row.values.size()) choice = row.default_choice;
    if (!choice) return {};
    if (row.encoding.encode) return row.encoding.encode(*choice);
    return {{kEditItem, row.encoding.item, uint8_t(*choice + 1)}};
}

}  // namespace protocol

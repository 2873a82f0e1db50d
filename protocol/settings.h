// What a click in a settings group sends: the setting messages for the chosen button,
// in the order they go out. The qualifying items and flags go with 0x42
// (cmd_zelv_mstatus_set) first, the group's main item with 0x44 (cmd_zelv_mstatus_edit)
// last. Button indices count in the order of the button lists the controller keeps
// (catalogue order); -1 means that no button of the group was on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/tables.h"

namespace protocol {

constexpr uint8_t kSetItem = 0x42;
constexpr uint8_t kEditItem = 0x44;

struct SettingCommand {
    uint8_t opcode;  // kSetItem or kEditItem
    uint8_t item;
    uint8_t value;
    bool operator==(const SettingCommand&) const = default;
};
using SettingCommands = std::vector<SettingCommand>;

// A group whose main item takes the button's number, 1 for the first button: video
// reference (item 1), SD standard (2), video outputs 1-3, 4, 5 (5, 6, 7), word clock
// outputs 1-6, 7-8 (16, 17), AES (18), S/PDIF (19). With no button on, the number is 1.
inline SettingCommands numbered_commands(uint8_t item, int index) {
    return {{kEditItem, item, uint8_t(index < 0 ? 1 : index + 1)}};
}

// HD standard: button k (0 = hd_1080i_47 ... 20 = hd_720p_60; none on counts as 1,
// hd_1080i_48) to its code n (tables.h), then the position within its group (item 4) and the
// group (item 3).
inline SettingCommands hd_std_commands(int k) {
    const int n = hd_code_of_button(k < 0 ? 1 : k);
    return {{kSetItem, 4, uint8_t(n % 5 + 1)}, {kEditItem, 3, uint8_t(n / 5 + 1)}};
}

// Video output 6: 0 = vo_6_sd (item 8 = 1 alone), 1 = vo_6_hd, 2 = vo_6_black (item 24
// tells HD from black, then item 8 = 2).
inline SettingCommands vo_6_commands(int index) {
    if (index == 1) return {{kSetItem, 24, 0}, {kEditItem, 8, 2}};
    if (index == 2) return {{kSetItem, 24, 1}, {kEditItem, 8, 2}};
    return {{kEditItem, 8, 1}};
}

// Genlock mode (item 26): 1 = subcarrier, unless syncs only is on and subcarrier is not.
inline SettingCommands lock_mode_commands(bool syncs_only_on, bool subcarrier_on) {
    return {{kSetItem, 26, uint8_t(subcarrier_on || !syncs_only_on ? 1 : 0)}};
}
// SD black burst (item 25): 0 = Japan, 1 = USA.
inline SettingCommands black_burst_commands(bool japan_on) { return {{kSetItem, 25, uint8_t(japan_on ? 0 : 1)}}; }

// Audio reference, by button (0 = ar_follow_video ... 14 = ar_ltc_30_fps): item 9 and
// the items 10-13 that qualify it (external word clock base, multiple and pull-down;
// LTC frame rate).
struct AudioReferenceRow {
    uint8_t item9;
    std::optional<uint8_t> item10, item11, item12, item13;
};
constexpr std::array<AudioReferenceRow, 15> kAudioReferenceRows = {{
    {1, {}, {}, {}, {}},  // ar_follow_video
    {2, 1, 1, 1, {}},     // ar_ext_word_44
    {2, 1, 1, 2, {}},     // ar_ext_word_44_pd
    {2, 2, 1, 1, {}},     // ar_ext_word_48
    {2, 2, 1, 2, {}},     // ar_ext_word_48_pd
    {2, 1, 2, 1, {}},     // ar_ext_word_88
    {2, 1, 2, 2, {}},     // ar_ext_word_88_pd
    {2, 2, 2, 1, {}},     // ar_ext_word_96
    {2, 2, 2, 2, {}},     // ar_ext_word_96_pd
    {3, {}, {}, {}, {}},  // ar_ext_word_1_1
    {4, {}, {}, {}, 1},   // ar_ltc_23_fps
    {4, {}, {}, {}, 2},   // ar_ltc_24_fps
    {4, {}, {}, {}, 3},   // ar_ltc_25_fps
    {4, {}, {}, {}, 4},   // ar_ltc_29_fps
    {4, {}, {}, {}, 5},   // ar_ltc_30_fps
}};
// Items 10-13 as far as the button defines them, then item 9. With no button on there is
// no valid audio reference: nothing is sent.
inline SettingCommands audio_reference_commands(int index) {
    if (index < 0 || index >= int(kAudioReferenceRows.size())) return {};
    const AudioReferenceRow& r = kAudioReferenceRows[size_t(index)];
    SettingCommands out;
    const std::optional<uint8_t>* qualifiers[] = {&r.item10, &r.item11, &r.item12, &r.item13};
    for (uint8_t item = 10; item <= 13; ++item)
        if (const auto& v = *qualifiers[item - 10]) out.push_back({kSetItem, item, *v});
    out.push_back({kEditItem, 9, r.item9});
    return out;
}

// Sample rate, by button (0 = sr_48 ... 9 = sr_44_pd_4; none on counts as sr_48): the
// offset within its half of the list (item 15), then the base (item 14: 1 = 48 kHz,
// 2 = 44.1 kHz).
inline SettingCommands sample_rate_commands(int k) {
    if (k < 0) k = 0;
    return {{kSetItem, 15, uint8_t(k % 5 + 1)}, {kEditItem, 14, uint8_t(k / 5 + 1)}};
}

}  // namespace protocol

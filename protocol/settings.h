// The setting messages of the groups whose choice is more than its number in one item
// (protocol/groups.h says which): the messages for a chosen button, in the order they go
// out. The qualifying items and flags go with kSetItem (0x42) first, the group's main
// item with kEditItem (0x44) last. Button indices count in the
// order of the group's buttons; the group's default stands in for no button.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/commands.h"
#include "protocol/tables.h"

namespace protocol {

struct SettingCommand {
    uint8_t opcode;  // kSetItem or kEditItem
    uint8_t item;
    uint8_t value;
    bool operator==(const SettingCommand&) const = default;
};
using SettingCommands = std::vector<SettingCommand>;

// HD standard: button k (0 = hd_1080i_47 ... 20 = hd_720p_60) to its code n (tables.h),
// then the position within its group (item 4) and the group (item 3).
inline SettingCommands hd_std_commands(int k) {
    const int n = hd_code_of_button(k);
    return {{kSetItem, 4, uint8_t(n % 5 + 1)}, {kEditItem, 3, uint8_t(n / 5 + 1)}};
}

// Video output 6: 0 = vo_6_sd (item 8 = 1 alone), 1 = vo_6_hd, 2 = vo_6_black (item 24
// tells HD from black, then item 8 = 2).
inline SettingCommands vo_6_commands(int index) {
    if (index == 1) return {{kSetItem, 24, 0}, {kEditItem, 8, 2}};
    if (index == 2) return {{kSetItem, 24, 1}, {kEditItem, 8, 2}};
    return {{kEditItem, 8, 1}};
}

// Genlock mode (item 26): 0 = syncs only, 1 = subcarrier.
inline SettingCommands lock_mode_commands(int choice) { return {{kSetItem, 26, uint8_t(choice == 0 ? 0 : 1)}}; }
// SD black burst (item 25): 0 = Japan, 1 = USA, the other way round from the buttons.
inline SettingCommands black_burst_commands(int choice) { return {{kSetItem, 25, uint8_t(choice == 1 ? 0 : 1)}}; }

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
// Items 10-13 as far as the button defines them, then item 9.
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

// Sample rate, by button (0 = sr_48 ... 9 = sr_44_pd_4): the offset within its half of
// the list (item 15), then the base (item 14: 1 = 48 kHz, 2 = 44.1 kHz).
inline SettingCommands sample_rate_commands(int k) {
    return {{kSetItem, 15, uint8_t(k % 5 + 1)}, {kEditItem, 14, uint8_t(k / 5 + 1)}};
}

}  // namespace protocol

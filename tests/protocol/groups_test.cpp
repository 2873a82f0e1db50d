// The catalogue of settings groups: what a choice sends, and what stands in for an index
// that names no button.
#include <gtest/gtest.h>

#include "protocol/groups.h"

namespace {

using protocol::Group;
using protocol::kEditItem;
using protocol::kSetItem;
using protocol::SettingCommands;

TEST(Groups, AChoiceSendsItsMessagesAndAnIndexOfNoButtonSendsTheDefault) {
    const struct {
        Group group;
        int index;
        SettingCommands expected;
    } cases[] = {
        // A choice's number in the group's item, with 0x44.
        {Group::sd_standard, 4, {{kEditItem, 2, 5}}},
        {Group::word_clock_7_8, 6, {{kEditItem, 17, 7}}},
        {Group::spdif, -1, {{kEditItem, 19, 1}}},
        // Past the last choice: the video reference's button that follows the audio
        // reference is no choice of its own.
        {Group::video_reference, 4, {{kEditItem, 1, 1}}},
        {Group::aes, 2, {{kEditItem, 18, 1}}},
        // The flags' groups go with 0x42; with no button on, subcarrier and USA.
        {Group::lock_mode, 0, {{kSetItem, 26, 0}}},
        {Group::lock_mode, -1, {{kSetItem, 26, 1}}},
        {Group::black_burst, 1, {{kSetItem, 25, 0}}},
        {Group::black_burst, -1, {{kSetItem, 25, 1}}},
        // Groups of several items: the qualifiers first.
        {Group::hd_standard, -1, {{kSetItem, 4, 2}, {kEditItem, 3, 1}}},  // 1080i 48
        {Group::output_6, 2, {{kSetItem, 24, 1}, {kEditItem, 8, 2}}},
        {Group::sample_rate, -1, {{kSetItem, 15, 1}, {kEditItem, 14, 1}}},
        // No audio reference is valid without a button.
        {Group::audio_reference, -1, {}},
        {Group::audio_reference, 10, {{kSetItem, 13, 1}, {kEditItem, 9, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(protocol::choice_commands(c.group, c.index), c.expected)
            << protocol::row_of(c.group).key << " " << c.index;
}

}  // namespace

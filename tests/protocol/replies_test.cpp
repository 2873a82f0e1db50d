// The unit's replies decoded into values: a table of messages and what they say, the
// short replies, and the messages that say nothing. No window and no Qt.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/replies.h"
#include "tests/bytes.h"
#include "tests/replies.h"

using protocol::AudioSource;
using protocol::decode;
using protocol::Group;
using protocol::Reply;
using protocol::StatusReport;

namespace {

// A status report (27 bytes) with every item at 1, no flags and nothing modified, then
// the given positions (5: flags, 6-24: items, 25: modified).
Bytes status_bytes(const std::map<int, uint8_t>& positions = {}) {
    // A byte's index in the vector is its position in the report. Six bytes here, nineteen items
    // at 6 to 24, then the modified byte at 25 and F7 at 26 make the 27 bytes.
    Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x41, 0x00};
    for (int pos = 6; pos <= 24; ++pos) m.push_back(1);
    m.insert(m.end(), {0x00, 0xF7});
    // Applied last so that they replace the defaults. The index is not checked, so a position must
    // lie within the 27 bytes.
    for (const auto& [pos, v] : positions) m[size_t(pos)] = v;
    return m;
}

// What every item at 1 and no flag say: the first choice of every group, but Japan for
// the black burst (its flag clear).
StatusReport first_choices() {
    // Fields not set below, such as the profile and the protection, keep the struct's own
    // defaults, so comparing a decoded report with this checks them as well.
    StatusReport r;
    for (std::optional<int>& choice : r.choices) choice = 0;
    // Must follow the loop, which sets this choice to 0 along with the others.
    r.choice(Group::black_burst) = 1;
    // HD group 1, position 1 gives 5 * 1 + 1 - 6 = 0.
    r.hd_code = 0;
    r.audio_source = AudioSource::video;
    return r;
}

using zelvar_test::block_reply;

// Removes the byte before the last, so the message still ends in F7 and is short by one data byte.
// It needs at least two bytes to work on.
Bytes without_last_data_byte(Bytes m) {
    m.erase(m.end() - 2);
    return m;
}

// The message decoded from a buffer of exactly its size, so that a sanitizer build
// sees any read past its end.
std::optional<Reply> decoded(const Bytes& m) { return decode(std::span<const uint8_t>(m.data(), m.size())); }

}  // namespace

// Expected values are held as Reply, so a row passes when both the kind of reply and its contents
// match. Numbers arrive as ASCII digits: 30 37 31 32 is 712.
TEST(Replies, EachKindOfMessageDecodesToItsValue) {
    // Address 10 and twelve bytes, the name's eight letters padded with zeros, as block_reply is
    // given the same eight letters below.
    protocol::BlockReply studio_a{10, {'S', 't', 'u', 'd', 'i', 'o', ' ', 'A', 0, 0, 0, 0}};
    const struct {
        const char* what;
        Bytes message;
        Reply expected;
    } cases[] = {
        {"current firmware", hex("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7"), protocol::Identity{0x0A, 712, 301}},
        {"older firmware", hex("F0 2C 5A 56 08 31 35 34 31 30 32 39 39 F7"), protocol::Identity{0x08, 1541, 299}},
        {"boot loader without firmware", hex("F0 2C 5A 56 02 30 37 31 32 7F 7F 7F 7F F7"),
         protocol::Identity{0x02, 712, protocol::kNoFirmware}},
        {"update acknowledged", hex("F0 2C 5A 56 0C F7"), protocol::UpdateAcknowledged{}},
        {"status report", status_bytes(), first_choices()},
        {"name block", block_reply(10, {'S', 't', 'u', 'd', 'i', 'o', ' ', 'A'}), studio_a},
        // A block byte is (hi << 4) + lo in 8-bit arithmetic.
        {"block byte past 8 bits", hex("F0 2C 5A 56 51 40 1F 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                       "00 00 00 00 F7"),
         protocol::BlockReply{64, {0xFF}}},
        {"trim -3", hex("F0 2C 5A 56 57 51 0F 0D F7"), protocol::ByteReply{81, -3}},
        // Only the low four bits of each nibble byte count for a trim.
        {"trim from the nibbles' low bits", hex("F0 2C 5A 56 57 79 7F 7D F7"), protocol::ByteReply{121, -3}},
        {"trim 127", hex("F0 2C 5A 56 57 48 07 0F F7"), protocol::ByteReply{72, 127}},
        {"sync state", hex("F0 2C 5A 56 61 07 F7"), protocol::SyncState{protocol::SyncCode::changed_on_unit}},
        {"generator", hex("F0 7F 00 07 46 01 0A F7"),
         protocol::TimecodeSource{protocol::TimecodeSource::Origin::generator, false}},
        {"generator at pull-down", hex("F0 7F 00 07 46 01 1A F7"),
         protocol::TimecodeSource{protocol::TimecodeSource::Origin::generator, true}},
        {"LTC reader", hex("F0 7F 00 07 46 01 10 F7"),
         protocol::TimecodeSource{protocol::TimecodeSource::Origin::ltc_reader, true}},
        {"source of another kind", hex("F0 7F 00 07 46 01 15 F7"), protocol::TimecodeSource{std::nullopt, true}},
        {"full frame at 25 fps", hex("F0 7F 7F 01 01 21 02 03 04 F7"), protocol::FullFrame{1, 1, 2, 3, 4}},
        {"full frame at 30 fps", hex("F0 7F 7F 01 01 77 3B 3B 1D F7"), protocol::FullFrame{3, 23, 59, 59, 29}},
        // Bytes past the layout are not read.
        {"status report with a byte more", [] {
             // The extra byte goes in before the F7, making 28 bytes. Position 7 is set to 2 as
             // well, so the row shows that the longer report is really read and not merely
             // accepted.
             Bytes m = status_bytes({{7, 2}});
             m.insert(m.end() - 1, 0x05);
             return m;
         }(),
         [] {
             // Items count from 1 and choices from 0, so 2 at position 7 is choice 1.
             StatusReport r = first_choices();
             r.choice(Group::sd_standard) = 1;
             return r;
         }()},
    };
    for (const auto& c : cases) {
        const std::optional<Reply> r = decoded(c.message);
        // Must come before the dereference below. It leaves the whole test at the first message
        // that does not decode, so later rows are then not tried.
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(*r, c.expected) << c.what;
    }
}

// Being current takes both the opcode 0x0A and firmware 301; either one alone is not enough. The
// boot loader is told by its opcode 0x02.
TEST(Replies, IdentityKinds) {
    // For messages that decode to an identity: std::get throws for another kind of reply, a short
    // one included, and an empty result must not be dereferenced.
    const auto identity = [](const char* m) { return std::get<protocol::Identity>(*decoded(hex(m))); };
    const protocol::Identity current = identity("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7");
    EXPECT_TRUE(current.current());
    EXPECT_FALSE(current.boot_loader());
    EXPECT_FALSE(current.no_firmware());
    // The current opcode with other firmware, and the carried firmware behind the older
    // opcode, are not served by the whole panel.
    EXPECT_FALSE(identity("F0 2C 5A 56 0A 30 37 31 32 30 33 30 30 F7").current());
    // Firmware 301 again, but behind opcode 0x08.
    EXPECT_FALSE(identity("F0 2C 5A 56 08 30 37 31 32 30 33 30 31 F7").current());
    // Four 0x7F in place of the firmware digits decode to kNoFirmware, while the serial digits
    // before them still read 712.
    const protocol::Identity loader = identity("F0 2C 5A 56 02 30 37 31 32 7F 7F 7F 7F F7");
    EXPECT_TRUE(loader.boot_loader());
    EXPECT_TRUE(loader.no_firmware());
    EXPECT_FALSE(loader.current());
}

// Flags byte 0x7F sets the seven bits at once: bits 0 and 1 the profile, then black burst, lock
// mode, black on output 6, protection and varispeed. The items take their highest known values,
// except the HD pair (5,3), which is not the last button.
TEST(Replies, StatusReportWithEveryFlagAndTheLastChoices) {
    // Position 18 is left out and stays at 1. It picks the audio reference when the source at 14
    // is 4, and here that is 2.
    const Bytes m = status_bytes({{5, 0x7F}, {6, 4}, {7, 5}, {8, 5}, {9, 3}, {10, 2}, {11, 2}, {12, 2}, {13, 2},
                                  {14, 2}, {15, 2}, {16, 2}, {17, 2}, {19, 2}, {20, 5}, {21, 3}, {22, 7},
                                  {23, 2}, {24, 2}, {25, 1}});
    // Starts from an empty report rather than from first_choices(), so each group has to be named
    // below; one left out would stay none and fail the comparison.
    StatusReport expected;
    expected.profile = 3;
    expected.modified = true;
    expected.choice(Group::lock_mode) = 1;    // subcarrier
    expected.choice(Group::black_burst) = 0;  // USA
    expected.protection = expected.varispeed_running = true;
    expected.choice(Group::video_reference) = 3;  // external tri-level
    // Position 7 holds 5, and choices count from 0.
    expected.choice(Group::sd_standard) = 4;
    expected.choice(Group::hd_standard) = 18;  // 720p 50
    // 5 * 5 + 3 - 6 = 22, from positions 8 and 9. It counts pairs and not buttons, so it differs
    // from the choice 18 above.
    expected.hd_code = 22;
    for (Group g : {Group::outputs_1_3, Group::output_4, Group::output_5}) expected.choice(g) = 1;  // HD
    // Takes two bytes to say: 2 at position 13 and bit 4 of the flags. Without the bit it would be
    // choice 1.
    expected.choice(Group::output_6) = 2;  // black
    expected.audio_source = AudioSource::external_word_clock;
    // Positions 15, 16 and 17 are all 2, which gives 1 + 2 + 4 + 1 = 8.
    expected.choice(Group::audio_reference) = 8;  // external word clock 96 kHz pull-down
    // Positions 19 and 20 hold 2 and 5: 5 * (2 - 1) + (5 - 1) = 9.
    expected.choice(Group::sample_rate) = 9;
    expected.choice(Group::word_clock_1_6) = 2;
    expected.choice(Group::word_clock_7_8) = 6;
    expected.choice(Group::aes) = expected.choice(Group::spdif) = 1;
    EXPECT_EQ(std::get<StatusReport>(*decoded(m)), expected);
}

// Each row changes one or two bytes of the plain report and names the fields that should follow.
// The whole report is compared, so a bit that also touched another field would fail. Rows with an
// empty function say that the byte changes nothing.
TEST(Replies, StatusReportFlagsOneByOne) {
    const struct {
        std::map<int, uint8_t> positions;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they edit
        // the report they are given.
        void (*expect)(StatusReport&);
    } cases[] = {
        {{{5, 0x02}}, [](StatusReport& r) { r.profile = 2; }},
        {{{5, 0x04}}, [](StatusReport& r) { r.choice(Group::black_burst) = 0; }},
        {{{5, 0x08}}, [](StatusReport& r) { r.choice(Group::lock_mode) = 1; }},
        // Output 6 carries black only in its HD position.
        {{{5, 0x10}}, [](StatusReport&) {}},
        {{{5, 0x10}, {13, 2}}, [](StatusReport& r) { r.choice(Group::output_6) = 2; }},
        {{{13, 2}}, [](StatusReport& r) { r.choice(Group::output_6) = 1; }},
        {{{5, 0x20}}, [](StatusReport& r) { r.protection = true; }},
        {{{5, 0x40}}, [](StatusReport& r) { r.varispeed_running = true; }},
        // Only bit 0 of the modified byte counts.
        {{{25, 0x02}}, [](StatusReport&) {}},
        {{{25, 0x03}}, [](StatusReport& r) { r.modified = true; }},
        {{{14, 3}}, [](StatusReport& r) {
             // Source 3 needs no qualifier: it has the one index 9, after index 0 for video and 1
             // to 8 for the external word clock.
             r.audio_source = AudioSource::word_clock_1_1;
             r.choice(Group::audio_reference) = 9;
         }},
        {{{14, 4}, {18, 5}}, [](StatusReport& r) {
             // The five LTC references follow at 10 to 14, so 5 at position 18 gives 9 + 5 = 14.
             r.audio_source = AudioSource::ltc;
             r.choice(Group::audio_reference) = 14;
         }},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so one row's edits do not carry over to the next.
        StatusReport expected = first_choices();
        c.expect(expected);
        EXPECT_EQ(std::get<StatusReport>(*decoded(status_bytes(c.positions))), expected)
            << testing::PrintToString(c.positions);
    }
}

// Values just past the last choice, zeros and one 0x7F. An unknown value must become none and not
// 0, because 0 is a real choice and would show a setting the unit did not report.
TEST(Replies, StatusReportValuesOutOfRangeAreNone) {
    // Positions 19 and 20 form one sample rate: 20 holds a valid 1, yet the 3 at position 19 makes
    // the pair unknown.
    const Bytes m = status_bytes({{6, 5}, {7, 6}, {8, 0}, {9, 0}, {10, 0}, {11, 3}, {12, 0x7F}, {13, 3},
                                  {14, 2}, {15, 3}, {16, 3}, {17, 3}, {19, 3}, {20, 1}, {21, 4}, {22, 8}, {23, 3}, {24, 0}});
    const StatusReport r = std::get<StatusReport>(*decoded(m));
    EXPECT_EQ(r.choice(Group::video_reference), std::nullopt);
    EXPECT_EQ(r.choice(Group::sd_standard), std::nullopt);
    // The pair (0,0) names no button, although its code is still worked out in the next check.
    EXPECT_EQ(r.choice(Group::hd_standard), std::nullopt);
    EXPECT_EQ(r.hd_code, 250);  // the jam's code all the same: (5 * 0 + 0 - 6) modulo 256
    EXPECT_EQ(r.choice(Group::outputs_1_3), std::nullopt);
    EXPECT_EQ(r.choice(Group::output_4), std::nullopt);
    EXPECT_EQ(r.choice(Group::output_5), std::nullopt);
    EXPECT_EQ(r.choice(Group::output_6), std::nullopt);
    // An external word clock at a rate the panel does not know.
    EXPECT_EQ(r.audio_source, AudioSource::external_word_clock);
    // The source is kept while the reference is none: source 2 at position 14 is known, but the
    // three qualifiers of 3 match no rate.
    EXPECT_EQ(r.choice(Group::audio_reference), std::nullopt);
    EXPECT_EQ(r.choice(Group::sample_rate), std::nullopt);
    EXPECT_EQ(r.choice(Group::word_clock_1_6), std::nullopt);
    EXPECT_EQ(r.choice(Group::word_clock_7_8), std::nullopt);
    EXPECT_EQ(r.choice(Group::aes), std::nullopt);
    EXPECT_EQ(r.choice(Group::spdif), std::nullopt);

    // An audio source the panel does not know counts as following video.
    const StatusReport unknown_source = std::get<StatusReport>(*decoded(status_bytes({{14, 9}})));
    EXPECT_EQ(unknown_source.audio_source, AudioSource::video);
    // Choice 0 and not none, unlike the other positions, where an unknown value leaves the group
    // without a choice.
    EXPECT_EQ(unknown_source.choice(Group::audio_reference), 0);
    // HD group 3 and 5 start at position 3: their first two positions are other buttons'.
    EXPECT_EQ(std::get<StatusReport>(*decoded(status_bytes({{8, 3}, {9, 1}}))).choice(Group::hd_standard), 8);  // 1080p 29.97
}

// A device reply that stops early still decodes, but to a ShortReply with the layout's name, the
// bytes received and the bytes needed, so none of its fields is filled in. The length decides, not
// the closing F7: opcode 0x02 with nothing after it is reported as 5 of 14.
TEST(Replies, AReplyShorterThanItsLayoutIsAShortReply) {
    const Bytes identity = hex("F0 2C 5A 56 0A 30 37 31 32 30 33 30 31 F7");
    const Bytes byte_reply = hex("F0 2C 5A 56 57 51 00 05 F7");
    const Bytes sync = hex("F0 2C 5A 56 61 02 F7");
    const struct {
        Bytes message;
        // Name, size received, size required. A sync-state report takes 7 bytes, so with its code
        // removed it is 6 of 7.
        protocol::ShortReply expected;
    } cases[] = {
        {hex("F0 2C 5A 56 41 F7"), {"status report", 6, 27}},
        {without_last_data_byte(status_bytes()), {"status report", 26, 27}},
        {without_last_data_byte(identity), {"identity reply", 13, 14}},
        {hex("F0 2C 5A 56 08 F7"), {"identity reply", 6, 14}},
        {hex("F0 2C 5A 56 02"), {"identity reply", 5, 14}},
        {without_last_data_byte(block_reply(10, {})), {"block reply", 30, 31}},
        {without_last_data_byte(byte_reply), {"byte reply", 8, 9}},
        {without_last_data_byte(sync), {"sync-state report", 6, 7}},
    };
    for (const auto& c : cases) {
        const std::optional<Reply> r = decoded(c.message);
        ASSERT_TRUE(r.has_value()) << c.expected.name << " " << c.message.size();
        // Wrapped in Reply so that the comparison covers the kind of reply as well as its three
        // fields.
        EXPECT_EQ(*r, Reply(c.expected)) << c.expected.name << " " << c.message.size();
    }
}

// These give no value at all, which is different from a ShortReply. A known device opcode that is
// cut short is reported, whereas a universal message of the wrong length is just not recognised.
// The header must match too: one changed byte in the maker or family is enough to be ignored.
TEST(Replies, MessagesThatAreNoneOfThemSayNothing) {
    const struct {
        const char* what;
        Bytes message;
    } cases[] = {
        {"nothing at all", {}},
        {"an F0 alone", hex("F0")},
        {"a device header without an opcode", hex("F0 2C 5A 56")},
        {"an opcode the panel does not take", hex("F0 2C 5A 56 03 01 02 03 04 05 06 07 08 F7")},
        {"a request, not a reply", hex("F0 2C 5A 56 40 F7")},
        {"another family", hex("F0 2C 5A 57 61 02 F7")},
        {"another maker", hex("F0 2D 5A 56 61 02 F7")},
        // The universal messages are recognised by their exact header and length alone.
        {"source response without its byte", hex("F0 7F 00 07 46 01 F7")},
        {"source response of another device", hex("F0 7F 01 07 46 01 0A F7")},
        {"source response with two data bytes", hex("F0 7F 00 07 46 02 0A 00 F7")},
        {"full frame without its frames", hex("F0 7F 7F 01 01 21 02 03 F7")},
        {"full frame to one device", hex("F0 7F 00 01 01 21 02 03 04 F7")},
        {"an MMC command", hex("F0 7F 7F 06 02 F7")},
        {"a non-real-time universal message", hex("F0 7E 7F 06 02 00 00 00 00 00 F7")},
    };
    for (const auto& c : cases) EXPECT_FALSE(decoded(c.message).has_value()) << c.what;
}

// The lengths count the F7, save for the acknowledgement: its 5 bytes end at the opcode, so a
// message long enough to have that opcode is never short.
TEST(Replies, TheTableHoldsEveryDeviceReplyWithItsLength) {
    const struct {
        uint8_t opcode;
        int length;
        const char* name;
    } expected[] = {
        {0x02, 14, "identity reply"}, {0x08, 14, "identity reply"},        {0x0A, 14, "identity reply"},
        {0x0C, 5, "update acknowledgement"}, {0x41, 27, "status report"}, {0x51, 31, "block reply"},
        {0x57, 9, "byte reply"},      {0x61, 7, "sync-state report"},
    };
    // Tries each value a MIDI data byte can have. The count catches a layout added without a row
    // here, and the loop below catches one that is missing or changed; the two together pin the
    // table exactly, as the opcodes in the rows are distinct.
    int found = 0;
    for (int opcode = 0; opcode < 0x80; ++opcode) found += protocol::reply_layout(uint8_t(opcode)) != nullptr;
    EXPECT_EQ(found, int(std::size(expected)));
    for (const auto& e : expected) {
        const protocol::ReplyLayout* layout = protocol::reply_layout(e.opcode);
        // Stops the test before a null layout is dereferenced.
        ASSERT_NE(layout, nullptr) << int(e.opcode);
        EXPECT_EQ(layout->length, e.length) << int(e.opcode);
        EXPECT_STREQ(layout->name, e.name);
    }
}

// A name is known by its block's start address. The first three lie 20 apart and the fourth stands
// alone at 104, so it cannot be worked out from the same step. Address 20 falls inside the first
// name's twelve bytes but starts no entry, and so gives none.
TEST(Replies, NameEntriesAndTheTuningBlock) {
    const struct {
        uint8_t address;
        std::optional<int> entry;
    } names[] = {{10, 0}, {30, 1}, {50, 2}, {104, 3}, {20, std::nullopt}, {64, std::nullopt}, {0, std::nullopt}};
    for (const auto& n : names) EXPECT_EQ(protocol::name_entry_at(n.address), n.entry) << int(n.address);

    // Distinct bytes show which ones count: the first two make 0x8123 and the fifth to eighth make
    // 0xDEADBEEF, high byte first. AA BB between them and the last four do not appear in the
    // result.
    const auto block = std::get<protocol::BlockReply>(*decoded(block_reply(64, {0x81, 0x23, 0xAA, 0xBB, 0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4})));
    EXPECT_EQ(protocol::tuning_of(block), (protocol::Tuning{0x8123, 0xDEADBEEFu}));
}

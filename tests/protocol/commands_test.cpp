// The wire format: the command builders and the pure byte helpers and tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "protocol/commands.h"
#include "protocol/tables.h"
#include "tests/bytes.h"

namespace {

// The builders return arrays whose type depends on the message's length. Copying them into Bytes
// gives them one type, so messages of different lengths fit in one table and compare directly with
// hex().
template <size_t N>
Bytes bytes_of(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

}  // namespace

TEST(CommandBuilders, WholeMessagesWithTheirParameters) {
    namespace p = protocol;
    // Zeroed first, because the copy below brings eight letters and no terminator. The message
    // carries twelve characters as nibble pairs: 'S' (0x53) goes out as 05 03, and the four unused
    // characters as eight zero bytes.
    std::array<char, 13> name{};
    std::memcpy(name.data(), "Studio A", 8);
    // Whole messages are compared, F0 and F7 included, so a wrong header, opcode or length fails
    // as surely as a wrong parameter. Values above 7 bits go out as nibbles: 0xFD becomes 0F 0D.
    const struct {
        Bytes actual;
        const char* expected;
    } cases[] = {
        {bytes_of(p::identity_request()), "F0 2C 5A 56 01 F7"},
        {bytes_of(p::update_request()), "F0 2C 5A 56 0B F7"},
        {bytes_of(p::pull_flags(1)), "F0 2C 5A 56 3E 01 F7"},
        {bytes_of(p::status_request()), "F0 2C 5A 56 40 F7"},
        {bytes_of(p::item_message(p::kSetItem, 4, 3)), "F0 2C 5A 56 42 04 03 F7"},
        {bytes_of(p::item_message(p::kEditItem, 3, 2)), "F0 2C 5A 56 44 03 02 F7"},
        {bytes_of(p::recall_profile(4)), "F0 2C 5A 56 46 04 F7"},
        {bytes_of(p::read_memory_block(p::kAddrName4)), "F0 2C 5A 56 50 68 F7"},
        {bytes_of(p::profile_name(name)),
         "F0 2C 5A 56 52 05 03 07 04 07 05 06 04 06 09 06 0F 02 00 04 01 00 00 00 00 00 00 00 00 F7"},
        {bytes_of(p::save_profile()), "F0 2C 5A 56 54 F7"},
        {bytes_of(p::read_memory_byte(p::kAddrHPhase)), "F0 2C 5A 56 56 79 F7"},
        {bytes_of(p::live_memory_byte(p::kAddrUserCal, 0xFD)), "F0 2C 5A 56 58 51 0F 0D F7"},
        {bytes_of(p::store_memory_byte(p::kAddrProtection, 1)), "F0 2C 5A 56 5A 50 00 01 F7"},
        {bytes_of(p::varispeed_set(p::varispeed_word(48000000))), "F0 2C 5A 56 5C 02 0B 0F 02 00 00 00 00 F7"},
        {bytes_of(p::varispeed_release()), "F0 2C 5A 56 5E F7"},
        {bytes_of(p::sync_state_reports(true)), "F0 2C 5A 56 60 01 F7"},
        {bytes_of(p::sync_state_reports(false)), "F0 2C 5A 56 60 00 F7"},
        {bytes_of(p::mmc_stop()), "F0 7F 7F 06 01 F7"},
        {bytes_of(p::mmc_play()), "F0 7F 7F 06 02 F7"},
        {bytes_of(p::mmc_timecode_source_request()), "F0 7F 7F 06 42 02 46 01 F7"},
        {bytes_of(p::mmc_locate(0x21, 2, 3, 4)), "F0 7F 7F 06 44 06 01 21 02 03 04 00 F7"},
        {bytes_of(p::mmc_jam()), "F0 7F 7F 06 4A 01 02 F7"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.actual, hex(k.expected)) << k.expected;
}

// A trim travels as the two halves of its two's-complement byte, high nibble first: -3 is 0xFD,
// sent as 0F 0D. The table takes both ends of the range, -128 and 127, and goes both ways.
TEST(ByteHelpers, NibblePairsAndSignedTrims) {
    uint8_t pair[2];
    const struct {
        int value;
        uint8_t hi, lo;
    } trims[] = {{-1, 0x0F, 0x0F}, {5, 0x00, 0x05}, {-3, 0x0F, 0x0D}, {-128, 0x08, 0x00}, {127, 0x07, 0x0F}};
    for (const auto& t : trims) {
        protocol::put_nibble_pair(pair, uint8_t(int8_t(t.value)));
        EXPECT_EQ(pair[0], t.hi) << t.value;
        EXPECT_EQ(pair[1], t.lo) << t.value;
        EXPECT_EQ(protocol::signed_nibble_pair(t.hi, t.lo), t.value);
    }
    // Only the low four bits of each received byte count for a trim.
    EXPECT_EQ(protocol::signed_nibble_pair(0x7F, 0x7D), -3);
    // A block byte is (hi << 4) + lo in 8-bit arithmetic.
    EXPECT_EQ(protocol::nibble_pair_value(0x04, 0x01), 0x41);
    // 0x1F shifted left by four is 0x1F0; adding 0x0F gives 0x1FF, of which the low eight bits,
    // 0xFF, remain.
    EXPECT_EQ(protocol::nibble_pair_value(0x1F, 0x0F), 0xFF);
}

// The word is inversely proportional to the frequency in millihertz: in the first two rows
// frequency times word is the same 35389440000000000. The fraction is dropped, not rounded: for
// 52025000 the quotient is about 680239115.81 and the word 680239115.
TEST(ByteHelpers, VarispeedWord) {
    const struct {
        uint64_t milli_hz;
        uint32_t word;
        const char* nibbles;
    } cases[] = {
        {48000000, 737280000u, "02 0B 0F 02 00 00 00 00"},
        {40000000, 884736000u, "03 04 0B 0C 00 00 00 00"},
        {52025000, 680239115u, "02 08 08 0B 0A 00 00 0B"},
        {48000533, 737271813u, "02 0B 0F 01 0E 00 00 05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::varispeed_word(c.milli_hz), c.word);
        uint8_t n[8];
        // Eight nibbles, the most significant first: 680239115 is 0x288BA00B and goes out as 02 08
        // 08 0B 0A 00 00 0B.
        protocol::put_varispeed_word(n, c.word);
        EXPECT_EQ(Bytes(n, n + 8), hex(c.nibbles)) << c.milli_hz;
    }
}

TEST(ByteHelpers, FourDigitNumbers) {
    const uint8_t serial[4] = {0x30, 0x37, 0x31, 0x32};
    const uint8_t firmware[4] = {0x30, 0x33, 0x30, 0x31};
    const uint8_t none[4] = {0x7F, 0x7F, 0x7F, 0x7F};
    EXPECT_EQ(protocol::four_digit_number(serial), 712);
    EXPECT_EQ(protocol::four_digit_number(firmware), 301);
    // Each byte counts as its value less 0x30 with no check that it is a digit, so four 0x7F give
    // 79 * 1111 = 87769. Real digits reach 9999 at most, so the marker cannot be mistaken for a
    // firmware number.
    EXPECT_EQ(protocol::four_digit_number(none), protocol::kNoFirmware);
    EXPECT_EQ(protocol::kNoFirmware, 87769);
}

TEST(Tables, HdPairsToButtonsAndBack) {
    // group 1..5, position 1..5 -> catalogue index
    const int expected[5][5] = {
        {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {8, 9, 10, 11, 12}, {13, 14, 15, 16, 17}, {18, 19, 18, 19, 20},
    };
    // Two pairs can name one button: (2,4) and (3,1) both give 8, (5,1) and (5,3) both give 18.
    // That is why the round trip further down starts from the button and not from the pair.
    for (int g = 1; g <= 5; ++g)
        for (int p = 1; p <= 5; ++p) EXPECT_EQ(protocol::hd_index(g, p), expected[g - 1][p - 1]) << g << "," << p;
    EXPECT_EQ(protocol::hd_index(0, 0), -1);
    EXPECT_EQ(protocol::hd_index(6, 1), -1);  // s = 31
    // The code is 5 * group + position - 6 in eight bits, so (0,0) wraps from -6 to 250, and (5,3)
    // gives 22.
    EXPECT_EQ(protocol::selected_hd_std_of(0, 0), 250);
    EXPECT_EQ(protocol::selected_hd_std_of(5, 3), 22);
    // Every button's code goes out as (group, position) and decodes to the same button.
    for (int k = 0; k <= 20; ++k) {
        // The code counts pairs from zero, hence the + 1 on both parts: 22 splits into 4 and 2,
        // which is group 5, position 3, button 18.
        const int n = protocol::hd_code_of_button(k);
        EXPECT_EQ(protocol::hd_index(n / 5 + 1, n % 5 + 1), k) << k;
    }
    EXPECT_EQ(protocol::hd_code_of_button(18), 22);  // hd_720p_50: item 4 = 3, item 3 = 5
}

TEST(Tables, AudioReferenceAndSampleRateIndices) {
    const struct {
        int p14, p15, p16, p17, p18, j;
    } ar[] = {
        {1, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0},  {9, 0, 0, 0, 0, 0},  {2, 1, 1, 1, 0, 1}, {2, 1, 1, 2, 0, 2},
        {2, 2, 1, 1, 0, 3},  {2, 2, 1, 2, 0, 4},  {2, 1, 2, 1, 0, 5},  {2, 1, 2, 2, 0, 6}, {2, 2, 2, 1, 0, 7},
        {2, 2, 2, 2, 0, 8},  {3, 0, 0, 0, 0, 9},  {4, 0, 0, 0, 1, 10}, {4, 0, 0, 0, 5, 14}, {4, 0, 0, 0, 6, -1},
        {2, 0, 0, 0, 0, -1}, {2, 3, 3, 3, 0, -1},
    };
    // An unknown source such as 9 falls back to index 0, but unknown qualifiers of source 2 give
    // -1. Its index is 1 + 2 * (p15 - 1) + 4 * (p16 - 1) + (p17 - 1), so 2,1,2 gives 1 + 2 + 0 + 1
    // = 4. Source 4 gives 9 + p18, for p18 up to 5.
    for (const auto& c : ar)
        EXPECT_EQ(protocol::audio_reference_index(c.p14, c.p15, c.p16, c.p17, c.p18), c.j)
            << c.p14 << " " << c.p15 << c.p16 << c.p17 << " " << c.p18;
    // Five rates to a first value: 5 * (first - 1) + (second - 1), so (2,3) gives 5 + 2 = 7.
    EXPECT_EQ(protocol::sample_rate_index(1, 1), 0);
    EXPECT_EQ(protocol::sample_rate_index(2, 3), 7);
    EXPECT_EQ(protocol::sample_rate_index(2, 5), 9);
    EXPECT_EQ(protocol::sample_rate_index(0, 0), -1);
    EXPECT_EQ(protocol::sample_rate_index(3, 1), -1);
    EXPECT_STREQ(protocol::kSampleRateTitles[7].x4, "x4: 176.4 kHz + 0.1%");
}

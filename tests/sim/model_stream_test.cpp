// Reassembly of the incoming byte stream into messages.
#include <gtest/gtest.h>

#include "sim/model_stream.h"

using sim::Bytes;
using sim::MessageAssembler;
using sim::Messages;

namespace {

// Feeds the pieces one after the other and collects every message.
Messages feed_all(MessageAssembler& a, const std::vector<Bytes>& pieces) {
    Messages all;
    // The assembler keeps an unfinished message between calls, so a piece may end anywhere; what
    // is still open after the last piece is not returned.
    for (const Bytes& p : pieces)
        for (Bytes& m : a.feed(p)) all.push_back(std::move(m));
    return all;
}

}  // namespace

TEST(MessageAssembler, JoinsPiecesAndSeparatesMessages) {
    struct Case {
        const char* what;
        std::vector<Bytes> pieces;
        Messages expected;
    };
    const Bytes identity{0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    const Bytes status{0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7};
    // Running status lets data bytes reuse the last channel status: 90 40 7F 41 and then 00 give
    // 90 40 7F and 90 41 00, even across the pieces. C0 takes one data byte, so 05 and 06 make two
    // messages. F1 takes one as well but sets no running status, so the 32 after F1 31 is skipped.
    const Case cases[] = {
        {"whole", {identity}, {identity}},
        {"split in two", {{0xF0, 0x2C, 0x5A}, {0x56, 0x01, 0xF7}}, {identity}},
        {"byte by byte", {{0xF0}, {0x2C}, {0x5A}, {0x56}, {0x01}, {0xF7}}, {identity}},
        {"two in one piece", {{0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7, 0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7}},
         {identity, status}},
        {"real-time bytes inside are skipped",
         {{0xF0, 0x2C, 0xF8, 0x5A}, {0xFE, 0x56, 0x01, 0xFA, 0xF7}}, {identity}},
        {"a new F0 drops the unfinished message", {{0xF0, 0x2C, 0x5A, 0x56}, identity}, {identity}},
        {"a status byte drops the unfinished message", {{0xF0, 0x2C, 0x90, 0x40, 0x7F}}, {{0x90, 0x40, 0x7F}}},
        {"stray F7 and data bytes are skipped", {{0xF7, 0x01, 0x02}, identity, {0x05, 0xF7}}, {identity}},
        {"channel messages with running status", {{0x90, 0x40, 0x7F, 0x41}, {0x00, 0xC0, 0x05, 0x06}},
         {{0x90, 0x40, 0x7F}, {0x90, 0x41, 0x00}, {0xC0, 0x05}, {0xC0, 0x06}}},
        {"quarter frames; system common ends running status", {{0xF1, 0x25, 0xF1, 0x31, 0x32}},
         {{0xF1, 0x25}, {0xF1, 0x31}}},
        {"SysEx ends running status", {{0x90, 0x40, 0x7F}, identity, {0x41, 0x00}}, {{0x90, 0x40, 0x7F}, identity}},
    };
    for (const Case& c : cases) {
        // A new assembler per case, so no running status or open message carries over.
        MessageAssembler a;
        EXPECT_EQ(feed_all(a, c.pieces), c.expected) << c.what;
    }
}

TEST(MessageAssembler, CountsDroppedMessages) {
    MessageAssembler a;
    // The second F0 drops the first message and 0x80 drops the second, which makes 2; the third
    // ends with F7 and is complete.
    feed_all(a, {{0xF0, 0x01}, {0xF0, 0x02, 0x80, 0x00, 0x00}, {0xF0, 0x03, 0xF7}});
    EXPECT_EQ(a.dropped(), 2u);
}

TEST(MessageAssembler, LongMessagesUpToTheLimit) {
    // The limit counts F0 and F7: fits has exactly 8 bytes, while the message after it has 9 and
    // is dropped whole.
    MessageAssembler a(8);
    const Bytes fits{0xF0, 1, 2, 3, 4, 5, 6, 0xF7};
    EXPECT_EQ(a.feed(fits), Messages{fits});
    EXPECT_TRUE(a.feed(Bytes{0xF0, 1, 2, 3, 4, 5, 6, 7, 0xF7}).empty());
    EXPECT_EQ(a.dropped(), 1u);
    EXPECT_EQ(a.feed(fits), Messages{fits});  // and the next one is whole again

    // A firmware frame of 1004 bytes in pieces of 256 comes out whole.
    MessageAssembler big;
    Bytes frame{0xF0, 0x2C, 0x7F};
    // The mask keeps the filler below 0x80, since a higher byte would be read as a status byte.
    for (int i = 0; i < 1000; ++i) frame.push_back(static_cast<uint8_t>(i & 0x7F));
    frame.push_back(0xF7);
    Messages got;
    for (size_t off = 0; off < frame.size(); off += 256) {
        // 1004 bytes make three pieces of 256 and a last one of 236.
        const size_t n = std::min<size_t>(256, frame.size() - off);
        for (Bytes& m : big.feed(std::span(frame).subspan(off, n))) got.push_back(std::move(m));
    }
    EXPECT_EQ(got, Messages{frame});
}

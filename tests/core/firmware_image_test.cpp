// The firmware image's pure parts: SHA-256, the checks of an image's size and layout,
// and its lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "firmware/image.h"
#include "firmware/sha256.h"
#include "tests/bytes.h"
#include "tests/firmware_test_image.h"

using firmware::ImageFault;
using zelvar_test::make_test_image;

namespace {

// The span only borrows the string's bytes, so the string must outlive it.
std::span<const uint8_t> span_of(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

// The empty message and "abc" each fit one 64-byte block with their padding. The 56-byte message
// does not: 56 bytes, the marker byte and the 8-byte length make 65, so the padding spills into a
// second block.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(firmware::sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(firmware::sha256_hex(span_of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(firmware::sha256_hex(span_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Added in uneven pieces, across block edges.
    const std::string million(1000000, 'a');
    firmware::Sha256 s;
    // 777 is 12 blocks of 64 plus 9 bytes, so the pieces keep starting at different places within
    // a block. 1,287 pieces cover 999,999 bytes and substr cuts the last one to a single byte.
    // Each piece is a temporary that is gone after the statement, so add must be done with its
    // bytes when it returns.
    for (size_t i = 0; i < million.size(); i += 777) s.add(span_of(million.substr(i, 777)));
    std::string hex;
    for (uint8_t b : s.finish()) {
        // Two digits and the terminating null. The %02x keeps leading zeros, which this digest
        // needs for its bytes 0e and 04.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(FirmwareImage, BadImagesAreRefusedWithWhatAndWhere) {
    const Bytes good = make_test_image({40, 10, 1000});
    auto with = [&](size_t offset, uint8_t b) {
        Bytes m = good;
        m[offset] = b;
        return m;
    };
    Bytes empty_line = good;
    empty_line.insert(empty_line.begin() + 33 + 41, 0x0D);  // after line 2
    Bytes short_header = good;
    // One header byte less moves its carriage return from offset 32 to 31.
    short_header.erase(short_header.begin() + 5);
    struct Case {
        const char* name;
        Bytes image;
        // The size of the file, which may be more than the bytes held in image; 0 stands for
        // image.size().
        uint64_t size;
        ImageFault fault;
        std::string message;
    };
    const Case cases[] = {
        {"over 256 KiB", Bytes(262145, 'A'), 262145, ImageFault::kTooLarge,
         "the file has 262,145 bytes, more than the 262,144 an image may have"},
        {"larger file, limit read", Bytes(262145, 'A'), 900000, ImageFault::kTooLarge,
         "the file has 900,000 bytes, more than the 262,144 an image may have"},
        {"8-bit byte", with(33 + 41 + 3, 0x80), 0, ImageFault::kNot7Bit,
         "byte 0x80 at offset 77, line 3 is not a 7-bit MIDI data byte"},
        {"too short", Bytes(good.begin(), good.begin() + 20), 0, ImageFault::kShortFile,
         "the file has only 20 bytes, too few for the 32-byte header and a data line"},
        {"short header", short_header, 0, ImageFault::kShortHeader,
         "the header line ends after 31 bytes (offset 31, line 1); it must have 32"},
        {"long header", with(32, 'X'), 0, ImageFault::kNoHeaderEnd,
         "the header's carriage return is missing at offset 32 (found 0x58)"},
        {"no data line", Bytes(good.begin(), good.begin() + 33), 0, ImageFault::kNoDataLine,
         "no data line follows the header (offset 33, line 2)"},
        {"empty line", empty_line, 0, ImageFault::kEmptyLine, "line 3 is empty (offset 74)"},
        {"line over 1000 bytes", make_test_image({5, 1001}), 0, ImageFault::kLongLine,
         "line 3 has 1,001 bytes, more than 1,000 (offset 39)"},
    };
    for (const Case& c : cases) {
        const zelvar::Result<> check = firmware::check_image(c.image, c.size ? c.size : c.image.size(), "");
        // Stops the test at the first image wrongly accepted, since there is no problem to compare
        // then.
        ASSERT_FALSE(check.ok()) << c.name;
        EXPECT_EQ(check.problem(), (zelvar::Problem{c.message, int(c.fault)})) << c.name;
    }
}

TEST(FirmwareImage, GoodImagesAndWhatIsNeverSent) {
    Bytes image = make_test_image({40, 10, 1000});
    EXPECT_TRUE(firmware::check_image(image, image.size(), "").ok());
    EXPECT_EQ(firmware::count_lines(image), 4u);
    // Padding after the last carriage return is never sent and makes no image bad, not
    // even a run longer than a line.
    image.insert(image.end(), 1500, 0x1A);
    EXPECT_TRUE(firmware::check_image(image, image.size(), "").ok());
    // Exactly 262,144 bytes still pass; with the 262,145-byte case above this pins the limit to
    // the byte.
    EXPECT_TRUE(firmware::check_image(zelvar_test::make_full_size_test_image(), 262144, "").ok());
    // The digest the build names.
    const Bytes small = make_test_image(2, 3);
    const std::string digest = firmware::sha256_hex(small);
    EXPECT_TRUE(firmware::check_image(small, small.size(), digest).ok());
    const std::string other(64, '0');
    // The size and layout are good here, so the digest alone causes the refusal.
    const zelvar::Result<> wrong = firmware::check_image(small, small.size(), other);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.problem(), (zelvar::Problem{"its SHA-256 digest is " + digest + ", but this build expects " + other,
                                                int(ImageFault::kDigest)}));
}

TEST(FirmwareImage, LinesNeverRunPastTheBytes) {
    // Offsets 0 to 4. A line's length leaves out its carriage return: from 0 it is the 41 alone,
    // from 3 the two bytes up to the end, and from 5, just past the last byte, nothing.
    const Bytes image = hex("41 0D 0D 42 43");
    EXPECT_EQ(firmware::next_line(image, 0).length, 1u);
    EXPECT_TRUE(firmware::next_line(image, 0).ended_by_cr);
    // The first byte is taken as data even when it is a carriage return.
    EXPECT_EQ(firmware::next_line(image, 1).length, 1u);
    EXPECT_FALSE(firmware::next_line(image, 3).ended_by_cr);
    EXPECT_EQ(firmware::next_line(image, 3).length, 2u);
    EXPECT_EQ(firmware::next_line(image, 5).length, 0u);
}

// The image's end: only padding may follow the last carriage return. The image: a header
// (offsets 0-32) and lines of 40, 10 and 1000 bytes, ending with a carriage return at
// offset 1085.
TEST(FirmwareImage, ACutLastLineIsRefusedOnlyPaddingMayFollow) {
    const Bytes good = make_test_image({40, 10, 1000});
    // Keeps the first size bytes: cut(1085) drops nothing but the final carriage return.
    auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + long(size)); };
    auto followed_by = [&](const char* bytes) {
        Bytes b = good;
        for (uint8_t x : hex(bytes)) b.push_back(x);
        return b;
    };
    const struct {
        const char* name;
        Bytes image;
        uint64_t offset, line;  // of the first byte that is not padding; 0: accepted
    } cases[] = {
        {"cut inside line 3", cut(33 + 41 + 5), 74, 3},
        {"cut inside the first data line", cut(50), 33, 2},
        {"cut inside the last line", cut(1085), 85, 4},
        {"padding", followed_by("00 1A 0A 0A 00 1A"), 0, 0},
        {"padding, then data", followed_by("00 0A 41 42"), 1088, 5},
        {"data, then padding", followed_by("41 42 00 1A"), 1086, 5},
        {"an 8-bit byte", followed_by("0A FF"), 1087, 5},
    };
    for (const auto& c : cases) {
        const zelvar::Result<> check = firmware::check_image(c.image, c.image.size(), "");
        // 0 can mark the accepted row because a refused tail starts after a carriage return, at
        // offset 33 or later here.
        if (c.offset == 0) {
            EXPECT_TRUE(check.ok()) << c.name << ": " << zelvar::problem_text(check);
            continue;
        }
        ASSERT_FALSE(check.ok()) << c.name;
        // The 8-bit row expects this fault too, not kNot7Bit: after the last carriage return a
        // stray byte counts as a cut line whatever its value.
        EXPECT_EQ(check.problem().code, int(ImageFault::kCutLine)) << c.name;
        EXPECT_EQ(check.problem().text,
                  "the file is cut short or damaged: its last line has no carriage return (offset " +
                      firmware::thousands(c.offset) + ", line " + std::to_string(c.line) + ")")
            << c.name;
    }
}

// The firmware image as a file: a cut image is refused.
#include <gtest/gtest.h>

#include <string>

#include "firmware/image.h"
#include "tests/bytes.h"
#include "tests/firmware_test_image.h"

using firmware::ImageCheck;
using zelvar_test::make_test_image;

// The image's end: only padding may follow the last carriage return. The image: a header
// (offsets 0-32) and lines of 40, 10 and 1000 bytes, ending with a carriage return at
// offset 1085.
TEST(FirmwareImage, ACutLastLineIsRefusedOnlyPaddingMayFollow) {
    const Bytes good = make_test_image({40, 10, 1000});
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
        const ImageCheck check = firmware::check_image(c.image, c.image.size(), "");
        if (c.offset == 0) {
            EXPECT_TRUE(check.ok()) << c.name << ": " << firmware::describe(check, "");
            continue;
        }
        EXPECT_EQ(check.problem, ImageCheck::kCutLine) << c.name;
        EXPECT_EQ(firmware::describe(check, ""),
                  "the file is cut short or damaged: its last line has no carriage return (offset " +
                      firmware::thousands(c.offset) + ", line " + std::to_string(c.line) + ")")
            << c.name;
    }
}

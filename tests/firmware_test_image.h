// Test images for the firmware update: NOT firmware. They have the layout the panel
// checks (a 32-byte header, then data lines, each ended by a carriage return) and say
// what they are in their header and in every line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace zelvar_test {

inline constexpr char kTestImageHeader[] = "ZELVAR PANEL TEST IMAGE-NOT FW  ";  // 32 bytes
static_assert(sizeof kTestImageHeader == 33);

// A test image with data lines of the given lengths (1 to 1000 bytes each).
inline std::vector<uint8_t> make_test_image(const std::vector<size_t>& line_lengths) {
    std::vector<uint8_t> image(kTestImageHeader, kTestImageHeader + 32);
    image.push_back(0x0D);
    for (size_t n = 0; n < line_lengths.size(); ++n) {
        char tag[40];
        std::snprintf(tag, sizeof tag, "TEST IMAGE LINE %zu ", n + 1);
        const std::string text = tag;
        for (size_t i = 0; i < line_lengths[n]; ++i) image.push_back(uint8_t(text[i % text.size()]));
        image.push_back(0x0D);
    }
    return image;
}

// `lines` data lines of `length` bytes each.
inline std::vector<uint8_t> make_test_image(size_t lines, size_t length) {
    return make_test_image(std::vector<size_t>(lines, length));
}

// The largest test image: 256 KiB of 1000-byte lines (and one shorter line at the end).
inline std::vector<uint8_t> make_full_size_test_image() {
    const size_t room = 262144 - 33;
    std::vector<size_t> lengths(room / 1001, 1000);
    lengths.push_back(room % 1001 - 1);
    return make_test_image(lengths);
}

// The frames an image is written in: the header frame (F0 2C, the 32-byte header, F7),
// then one frame per line (F0 2C 7F, the line without its carriage return, F7).
inline std::vector<std::vector<uint8_t>> frames_of(const std::vector<uint8_t>& image) {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> header = {0xF0, 0x2C};
    header.insert(header.end(), image.begin(), image.begin() + 32);
    header.push_back(0xF7);
    frames.push_back(header);
    for (size_t start = 33; start < image.size();) {
        const size_t end = size_t(std::find(image.begin() + long(start), image.end(), 0x0D) - image.begin());
        std::vector<uint8_t> f = {0xF0, 0x2C, 0x7F};
        f.insert(f.end(), image.begin() + long(start), image.begin() + long(end));
        f.push_back(0xF7);
        frames.push_back(f);
        start = end + 1;
    }
    return frames;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

}  // namespace zelvar_test

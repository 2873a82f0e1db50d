// SHA-256 (FIPS 180-4), plain C++: the digest of a firmware image, in the panel (the
// build's expected digest) and in the simulated unit (the image it received).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace firmware {

class Sha256 {
public:
    Sha256();
    void add(std::span<const uint8_t> bytes);
    // The digest of everything added; the object is spent afterwards.
    std::array<uint8_t, 32> finish();

private:
    void block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes added
};

// The digest in lower-case hex, 64 characters.
std::string sha256_hex(std::span<const uint8_t> bytes);

}  // namespace firmware

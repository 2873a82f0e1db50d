// The firmware image: its layout, the checks it must pass before anything is sent, and
// the arithmetic of the writing phase. Pure functions; the update sequence applies them.
//
// Layout: 7-bit bytes in lines ended by a carriage return (0x0D) alone. Line 1 is the
// 32-byte header; lines 2 onward are data lines of 1 to 1000 bytes. Bytes after the last
// carriage return are never sent, and may only be padding (0x00, 0x1A, line feeds): a
// partial last line means a cut or damaged file, unless the expected digest vouches for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/result.h"

namespace firmware {

constexpr size_t kImageLimit = 262144;
constexpr size_t kHeaderLength = 32;
constexpr size_t kFirstDataLine = kHeaderLength + 1;  // offset of line 2
constexpr size_t kMaxLineLength = 1000;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr size_t kFrameBufferSize = 1024;

// What is wrong with an image: the check that failed, as the code of check_image's problem.
enum class ImageFault {
    kTooLarge = 1, kNot7Bit, kShortFile, kShortHeader, kNoHeaderEnd, kNoDataLine, kEmptyLine, kLongLine, kCutLine,
    kDigest,
};

// Checks the bytes of an image file. `file_size` is the size of the whole file (bytes may
// hold only its first kImageLimit + 1 bytes). `expected_sha256`: lower-case hex, or empty
// when nothing vouches for the image. An image with the expected digest may have any bytes
// after its last carriage return (they are never sent); the other checks hold for it too.
// The problem says in words, for the status line and the log, which check failed and
// where; its code is the ImageFault.
zelvar::Result<> check_image(std::span<const uint8_t> bytes, uint64_t file_size, std::string_view expected_sha256);

// Whether a byte after the last carriage return is padding: 0x00, 0x1A (a DOS end of
// file) or a line feed.
inline bool is_padding(uint8_t b) { return b == 0x00 || b == 0x1A || b == 0x0A; }

// A count for people, thousands apart: 262,144.
std::string thousands(uint64_t n);

// The number of lines: the carriage returns among the bytes.
uint32_t count_lines(std::span<const uint8_t> bytes);

// One line of the writing phase, from `offset`: its bytes up to the next carriage
// return, at most kMaxLineLength, never past the end of the bytes. The first byte is
// taken without being compared with a carriage return.
struct Line {
    size_t length = 0;
    bool ended_by_cr = false;  // the byte after the line is its carriage return
};
Line next_line(std::span<const uint8_t> bytes, size_t offset);

// The writing phase's progress: the whole-number percentage of handled lines.
inline uint32_t percentage(uint32_t done, uint32_t lines) { return lines ? (done * 100u) / lines : 0; }

}  // namespace firmware

#include "firmware/image.h"

#include <cstdio>

#include "firmware/sha256.h"

namespace firmware {

namespace {

ImageCheck problem(ImageCheck::Problem p, uint64_t offset, uint64_t line, uint64_t value = 0) {
    ImageCheck c;
    c.problem = p;
    c.offset = offset;
    c.line = line;
    c.value = value;
    return c;
}


}  // namespace

std::string thousands(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

ImageCheck check_image(std::span<const uint8_t> bytes, uint64_t file_size, std::string_view expected_sha256) {
    if (file_size > kImageLimit || bytes.size() > kImageLimit)
        return problem(ImageCheck::kTooLarge, 0, 0, file_size);

    // Only the bytes up to the last carriage return are ever sent.
    size_t sent = 0;
    for (size_t i = bytes.size(); i > 0; --i)
        if (bytes[i - 1] == kCarriageReturn) {
            sent = i;
            break;
        }
    if (bytes.size() < kFirstDataLine) return problem(ImageCheck::kShortFile, 0, 1, bytes.size());

    uint64_t line = 1;
    for (size_t i = 0; i < sent; ++i) {
        if (bytes[i] >= 0x80) return problem(ImageCheck::kNot7Bit, i, line, bytes[i]);
        if (bytes[i] == kCarriageReturn) ++line;
    }
    // The header: exactly 32 bytes, then its carriage return.
    for (size_t i = 0; i < kHeaderLength; ++i)
        if (bytes[i] == kCarriageReturn) return problem(ImageCheck::kShortHeader, i, 1, i);
    if (bytes[kHeaderLength] != kCarriageReturn)
        return problem(ImageCheck::kNoHeaderEnd, kHeaderLength, 1, bytes[kHeaderLength]);
    // The data lines.
    line = 2;
    for (size_t start = kFirstDataLine; start < sent; ++line) {
        size_t end = start;
        while (bytes[end] != kCarriageReturn) ++end;  // sent ends with one
        const size_t length = end - start;
        if (length == 0) return problem(ImageCheck::kEmptyLine, start, line);
        if (length > kMaxLineLength) return problem(ImageCheck::kLongLine, start, line, length);
        start = end + 1;
    }
    // The file as its maker made it: its digest is the expected one.
    const std::string digest = expected_sha256.empty() ? std::string() : sha256_hex(bytes);
    const bool vouched = !digest.empty() && digest == expected_sha256;
    if (!expected_sha256.empty() && !vouched) {
        ImageCheck c = problem(ImageCheck::kDigest, 0, 0);
        c.digest = digest;
        return c;
    }
    // After the last carriage return only padding: anything else is a line that lost
    // its end, and with it whatever followed. A file whose digest vouches for it is whole
    // whatever follows; those bytes are never sent.
    if (!vouched)
        for (size_t i = sent; i < bytes.size(); ++i)
            if (!is_padding(bytes[i])) return problem(ImageCheck::kCutLine, i, line, bytes[i]);
    if (sent <= kFirstDataLine) return problem(ImageCheck::kNoDataLine, kFirstDataLine, 2);
    return {};
}

std::string describe(const ImageCheck& c, std::string_view expected_sha256) {
    const std::string at = "offset " + thousands(c.offset) + ", line " + thousands(c.line);
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", unsigned(c.value & 0xFF));
    switch (c.problem) {
        case ImageCheck::kNone: return "the image is good";
        case ImageCheck::kTooLarge:
            return "the file has " + thousands(c.value) + " bytes, more than the " + thousands(kImageLimit) +
                   " an image may have";
        case ImageCheck::kNot7Bit:
            return std::string("byte ") + byte + " at " + at + " is not a 7-bit MIDI data byte";
        case ImageCheck::kShortFile:
            return "the file has only " + thousands(c.value) +
                   " bytes, too few for the 32-byte header and a data line";
        case ImageCheck::kShortHeader:
            return "the header line ends after " + thousands(c.value) + " bytes (" + at + "); it must have 32";
        case ImageCheck::kNoHeaderEnd:
            return std::string("the header's carriage return is missing at offset 32 (found ") + byte + ")";
        case ImageCheck::kNoDataLine: return "no data line follows the header (" + at + ")";
        case ImageCheck::kEmptyLine: return "line " + thousands(c.line) + " is empty (offset " + thousands(c.offset) + ")";
        case ImageCheck::kLongLine:
            return "line " + thousands(c.line) + " has " + thousands(c.value) + " bytes, more than " +
                   thousands(kMaxLineLength) + " (offset " + thousands(c.offset) + ")";
        case ImageCheck::kCutLine:
            return "the file is cut short or damaged: its last line has no carriage return (" + at + ")";
        case ImageCheck::kDigest:
            return "its SHA-256 digest is " + c.digest + ", but this build expects " + std::string(expected_sha256);
    }
    return {};
}

uint32_t count_lines(std::span<const uint8_t> bytes) {
    uint32_t n = 0;
    for (uint8_t b : bytes) n += b == kCarriageReturn;
    return n;
}

Line next_line(std::span<const uint8_t> bytes, size_t offset) {
    Line l;
    if (offset >= bytes.size()) return l;
    l.length = 1;
    while (l.length < kMaxLineLength && offset + l.length < bytes.size() &&
           bytes[offset + l.length] != kCarriageReturn)
        ++l.length;
    l.ended_by_cr = offset + l.length < bytes.size() && bytes[offset + l.length] == kCarriageReturn;
    return l;
}

}  // namespace firmware

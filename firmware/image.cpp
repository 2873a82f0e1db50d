/*
 * Checks a firmware image held in memory before it is sent, and finds the lines in it. check_image
 * runs its tests in a fixed order and stops at the first that fails; fault turns that failure and
 * its place into a worded problem. count_lines and next_line work on the same lines, each ended by
 * a carriage return, but report no faults. Nothing is kept between calls.
 */
#include "firmware/image.h"

#include <cstdio>

#include "firmware/sha256.h"
#include "protocol/window_text.h"

namespace firmware {

namespace {

// Where in the file, and what was found there.
struct Place {
    uint64_t offset = 0;
    uint64_t line = 0;   // 1 = the header
    uint64_t value = 0;  // the byte found, the line's length, or the file's size
};

// The mask keeps the value to two hex digits, so the text with its terminator fits the buffer: 10
// gives 0x0A.
std::string byte_text(uint64_t value) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", unsigned(value & 0xFF));
    return byte;
}

// The fault at its place, in words.
zelvar::Problem fault(ImageFault f, const Place& p) {
    const std::string offset = thousands(p.offset), line = thousands(p.line);
    zelvar::WindowText text;
    switch (f) {
        case ImageFault::kTooLarge:
            text = WINDOW_TEXT_OF("Firmware update", "the file has %1 bytes, more than the %2 an image may have")
                       .arg(thousands(p.value))
                       .arg(thousands(kImageLimit));
            break;
        case ImageFault::kNot7Bit:
            text = WINDOW_TEXT_OF("Firmware update", "byte %1 at offset %2, line %3 is not a 7-bit MIDI data byte")
                       .arg(byte_text(p.value))
                       .arg(offset)
                       .arg(line);
            break;
        case ImageFault::kShortFile:
            text = WINDOW_TEXT_OF("Firmware update",
                                  "the file has only %1 bytes, too few for the 32-byte header and a data line")
                       .arg(thousands(p.value));
            break;
        case ImageFault::kShortHeader:
            text = WINDOW_TEXT_OF("Firmware update", "the header line ends after %1 bytes (offset %2, line %3); it must have 32")
                       .arg(thousands(p.value))
                       .arg(offset)
                       .arg(line);
            break;
        case ImageFault::kNoHeaderEnd:
            text = WINDOW_TEXT_OF("Firmware update", "the header's carriage return is missing at offset 32 (found %1)")
                       .arg(byte_text(p.value));
            break;
        case ImageFault::kNoDataLine:
            text = WINDOW_TEXT_OF("Firmware update", "no data line follows the header (offset %1, line %2)")
                       .arg(offset)
                       .arg(line);
            break;
        case ImageFault::kEmptyLine:
            text = WINDOW_TEXT_OF("Firmware update", "line %1 is empty (offset %2)").arg(line).arg(offset);
            break;
        case ImageFault::kLongLine:
            text = WINDOW_TEXT_OF("Firmware update", "line %1 has %2 bytes, more than %3 (offset %4)")
                       .arg(line)
                       .arg(thousands(p.value))
                       .arg(thousands(kMaxLineLength))
                       .arg(offset);
            break;
        case ImageFault::kCutLine:
            text = WINDOW_TEXT_OF("Firmware update",
                                  "the file is cut short or damaged: its last line has no carriage return (offset %1, "
                                  "line %2)")
                       .arg(offset)
                       .arg(line);
            break;
        case ImageFault::kDigest: break;  // said with the digests, by check_image
    }
    // The fault is also the problem's code, so a caller can tell the faults apart without reading
    // the text.
    return zelvar::problem_of(std::move(text), int(f));
}

}  // namespace

std::string thousands(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567. The test of i keeps 123456 from starting
        // with a comma.
        if (i && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

zelvar::Result<> check_image(std::span<const uint8_t> bytes, uint64_t file_size, std::string_view expected_sha256) {
    // The file's size is tested beside the span's, so a file over the limit is refused even when
    // bytes holds only part of it.
    if (file_size > kImageLimit || bytes.size() > kImageLimit)
        return fault(ImageFault::kTooLarge, {0, 0, file_size});

    // Only the bytes up to the last carriage return are ever sent.
    size_t sent = 0;
    // Searched from the back, so sent ends up one past the last carriage return, or stays 0 when
    // there is none.
    for (size_t i = bytes.size(); i > 0; --i)
        if (bytes[i - 1] == kCarriageReturn) {
            sent = i;
            break;
        }
    // Must come before the header tests, which index bytes up to kHeaderLength without looking at
    // the size.
    if (bytes.size() < kFirstDataLine) return fault(ImageFault::kShortFile, {0, 1, bytes.size()});

    uint64_t line = 1;
    // Bytes past sent are left to the padding test further down. A carriage return still belongs
    // to the line it ends, so line goes up only after it.
    for (size_t i = 0; i < sent; ++i) {
        if (bytes[i] >= 0x80) return fault(ImageFault::kNot7Bit, {i, line, bytes[i]});
        if (bytes[i] == kCarriageReturn) ++line;
    }
    // The header: exactly 32 bytes, then its carriage return.
    for (size_t i = 0; i < kHeaderLength; ++i)
        if (bytes[i] == kCarriageReturn) return fault(ImageFault::kShortHeader, {i, 1, i});
    // An image without any carriage return is refused here at the latest; past this point sent
    // lies beyond the header.
    if (bytes[kHeaderLength] != kCarriageReturn)
        return fault(ImageFault::kNoHeaderEnd, {kHeaderLength, 1, bytes[kHeaderLength]});
    // The data lines.
    line = 2;
    // After the loop line is the number the next line would have, which the cut-line fault
    // reports: a header and two data lines leave it at 4.
    for (size_t start = kFirstDataLine; start < sent; ++line) {
        size_t end = start;
        while (bytes[end] != kCarriageReturn) ++end;  // sent ends with one
        const size_t length = end - start;
        if (length == 0) return fault(ImageFault::kEmptyLine, {start, line});
        if (length > kMaxLineLength) return fault(ImageFault::kLongLine, {start, line, length});
        start = end + 1;
    }
    // The file as its maker made it: its digest is the expected one.
    const std::string digest = expected_sha256.empty() ? std::string() : sha256_hex(bytes);
    // The digest covers the whole span, the bytes after sent included, and must equal the expected
    // text character for character. With none expected, vouched stays false and the tail is
    // tested.
    const bool vouched = !digest.empty() && digest == expected_sha256;
    if (!expected_sha256.empty() && !vouched)
        return zelvar::problem_of(
            WINDOW_TEXT_OF("Firmware update", "its SHA-256 digest is %1, but this build expects %2")
                .arg(digest)
                .arg(std::string(expected_sha256)),
            int(ImageFault::kDigest));
    // After the last carriage return only padding: anything else is a line that lost
    // its end, and with it whatever followed. A file whose digest vouches for it is whole
    // whatever follows; those bytes are never sent.
    if (!vouched)
        for (size_t i = sent; i < bytes.size(); ++i)
            if (!is_padding(bytes[i])) return fault(ImageFault::kCutLine, {i, line, bytes[i]});
    // Comes last, so a header followed by an unfinished line is reported as cut short, and one
    // followed by padding alone as having no data.
    if (sent <= kFirstDataLine) return fault(ImageFault::kNoDataLine, {kFirstDataLine, 2});
    return {};
}

// Counts the header as a line, but not a tail without a carriage return.
uint32_t count_lines(std::span<const uint8_t> bytes) {
    uint32_t n = 0;
    for (uint8_t b : bytes) n += b == kCarriageReturn;
    return n;
}

Line next_line(std::span<const uint8_t> bytes, size_t offset) {
    Line l;
    if (offset >= bytes.size()) return l;
    // The first byte counts whatever it is. In an image that passed check_image no line is empty,
    // so a line's start is never a carriage return.
    l.length = 1;
    while (l.length < kMaxLineLength && offset + l.length < bytes.size() &&
           bytes[offset + l.length] != kCarriageReturn)
        ++l.length;
    // The carriage return is not part of length: the next line starts at offset + length + 1. A
    // line of exactly kMaxLineLength bytes still counts as ended; a longer one, or one cut by the
    // end of the span, does not.
    l.ended_by_cr = offset + l.length < bytes.size() && bytes[offset + l.length] == kCarriageReturn;
    return l;
}

}  // namespace firmware

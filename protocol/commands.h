// The unit's wire format: the builders of the outgoing messages and the pure byte
// helpers that they use or that read the unit's replies.
//
// Each builder returns one complete message, from its F0 to its F7; the array's size is
// the length sent.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace protocol {

// Header of every device message: F0 2C 5A 56, then the opcode at position 4.
constexpr uint8_t kManufacturer = 0x2C;
constexpr uint8_t kFamily1 = 0x5A;
constexpr uint8_t kFamily2 = 0x56;

// Memory addresses of the unit.
enum Address : uint8_t {
    kAddrName1 = 10,
    kAddrName2 = 30,
    kAddrName3 = 50,
    kAddrName4 = 104,
    kAddrTuning = 64,
    kAddrSubcarrier = 72,
    kAddrProtection = 80,
    kAddrUserCal = 81,
    kAddrHPhase = 121,
};

// An 8-bit value as two data bytes, high nibble first.
constexpr void put_nibble_pair(uint8_t* dst, uint8_t v) {
    dst[0] = uint8_t(v >> 4);
    dst[1] = uint8_t(v & 0x0F);
}
// Two received nibble bytes back to the byte, (hi << 4) + lo in 8-bit arithmetic.
inline uint8_t nibble_pair_value(uint8_t hi, uint8_t lo) { return uint8_t((hi << 4) + lo); }
// A signed trim as the unit reports it: the low four bits of each byte.
inline int8_t signed_nibble_pair(uint8_t hi, uint8_t lo) {
    return int8_t(uint8_t(((hi & 0x0F) << 4) | (lo & 0x0F)));
}

// Varispeed: the period word for a word clock frequency in millihertz, and its eight
// nibbles, most significant first.
constexpr uint64_t kVarispeedDividend = 35389440000000000ull;
constexpr int64_t kVarispeedMinMilliHz = 40000000;
constexpr int64_t kVarispeedMaxMilliHz = 52025000;
inline uint32_t varispeed_word(uint64_t milli_hz) { return uint32_t(kVarispeedDividend / milli_hz); }
constexpr void put_varispeed_word(uint8_t* dst, uint32_t w) {
    for (int i = 0; i < 8; ++i) dst[i] = uint8_t((w >> (28 - 4 * i)) & 0x0F);
}
// The frequency that a typed text asks for: a whole number of millihertz (blanks
// around it allowed) from kVarispeedMinMilliHz to kVarispeedMaxMilliHz, both ends
// included; nothing for any other text.
inline std::optional<int64_t> varispeed_milli_hz(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t f = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), f);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (f < kVarispeedMinMilliHz || f > kVarispeedMaxMilliHz) return std::nullopt;
    return f;
}

// Serial number and firmware version: four ASCII digits, most significant first.
// Bytes that are not digits give other numbers by the same formula (four 0x7F bytes,
// a unit without firmware, give kNoFirmware).
inline int32_t four_digit_number(const uint8_t* p) {
    return 1000 * p[0] + 100 * p[1] + 10 * p[2] + p[3] - 53328;
}
constexpr int32_t kNoFirmware = 87769;
constexpr int32_t kCarriedFirmware = 301;

// User calibration: ppm per step, by serial number.
inline float user_cal_step(int32_t serial_number) { return serial_number <= 1450 ? 0.03125f : 0.0289f; }

// --- the outgoing messages

// The opcodes of the messages to the unit.
enum Opcode : uint8_t {
    kIdentityRequest = 0x01,
    kUpdateRequest = 0x0B,
    kPullFlags = 0x3E,
    kStatusRequest = 0x40,
    kSetItem = 0x42,   // a qualifying item or flag, taken with the next kEditItem
    kEditItem = 0x44,  // a group's main item: the change takes effect
    kRecallProfile = 0x46,
    kReadMemoryBlock = 0x50,
    kProfileName = 0x52,
    kSaveProfile = 0x54,
    kReadMemoryByte = 0x56,
    kLiveMemoryByte = 0x58,
    kStoreMemoryByte = 0x5A,
    kVarispeedSet = 0x5C,
    kVarispeedRelease = 0x5E,
    kSyncStateReports = 0x60,
};

template <size_t N>
using Message = std::array<uint8_t, N>;

// A device message: the header, the opcode, the parameter bytes, F7.
template <size_t P = 0>
constexpr Message<P + 6> device_message(uint8_t opcode, const std::array<uint8_t, P>& parameters = {}) {
    Message<P + 6> m{0xF0, kManufacturer, kFamily1, kFamily2, opcode};
    for (size_t i = 0; i < P; ++i) m[5 + i] = parameters[i];
    m[P + 5] = 0xF7;
    return m;
}

// Who are you: the identity reply (serial number, firmware, boot loader or not).
constexpr Message<6> identity_request() { return device_message(kIdentityRequest); }
// The firmware update's request: the unit acknowledges and erases its firmware ID.
constexpr Message<6> update_request() { return device_message(kUpdateRequest); }
// The generator's pull-down flags (1: 23.98 and 29.97 fps pulled down, 0: not; 2 at a jam).
constexpr Message<7> pull_flags(uint8_t flags) { return device_message<1>(kPullFlags, {flags}); }
// The status report, please.
constexpr Message<6> status_request() { return device_message(kStatusRequest); }
// One setting item's value: with kSetItem (a qualifier) or kEditItem (the main item).
constexpr Message<8> item_message(uint8_t opcode, uint8_t item, uint8_t value) {
    return device_message<2>(opcode, {item, value});
}
// User profile 1-4 recalled.
constexpr Message<7> recall_profile(uint8_t number) { return device_message<1>(kRecallProfile, {number}); }
// Twelve memory bytes from address on: the block reply.
constexpr Message<7> read_memory_block(uint8_t address) { return device_message<1>(kReadMemoryBlock, {address}); }
// The current profile's name, twelve characters, each as a nibble pair.
inline Message<30> profile_name(const std::array<char, 13>& name) {
    std::array<uint8_t, 24> nibbles{};
    for (size_t k = 0; k < 12; ++k) put_nibble_pair(&nibbles[2 * k], uint8_t(name[k]));
    return device_message(kProfileName, nibbles);
}
// The current settings stored as the current profile.
constexpr Message<6> save_profile() { return device_message(kSaveProfile); }
// One memory byte: the byte reply.
constexpr Message<7> read_memory_byte(uint8_t address) { return device_message<1>(kReadMemoryByte, {address}); }
// A memory byte as a live value (the unit uses it, does not store it) or a stored one.
constexpr Message<9> memory_byte_message(uint8_t opcode, uint8_t address, uint8_t value) {
    std::array<uint8_t, 3> parameters{address};
    put_nibble_pair(&parameters[1], value);
    return device_message(opcode, parameters);
}
constexpr Message<9> live_memory_byte(uint8_t address, uint8_t value) {
    return memory_byte_message(kLiveMemoryByte, address, value);
}
constexpr Message<9> store_memory_byte(uint8_t address, uint8_t value) {
    return memory_byte_message(kStoreMemoryByte, address, value);
}
// The word clock varispeed at the period word w (varispeed_word), its eight nibbles most
// significant first; and its release.
constexpr Message<14> varispeed_set(uint32_t w) {
    std::array<uint8_t, 8> nibbles{};
    put_varispeed_word(nibbles.data(), w);
    return device_message(kVarispeedSet, nibbles);
}
constexpr Message<6> varispeed_release() { return device_message(kVarispeedRelease); }
// The unit's sync-state reports switched on or off.
constexpr Message<7> sync_state_reports(bool on) { return device_message<1>(kSyncStateReports, {uint8_t(on ? 1 : 0)}); }

// MIDI Machine Control to every device (F0 7F 7F 06 ...).
constexpr Message<6> mmc_stop() { return {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7}; }
constexpr Message<6> mmc_play() { return {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}; }
// Which time code runs (read of the timecode source): the timecode source response.
constexpr Message<9> mmc_timecode_source_request() { return {0xF0, 0x7F, 0x7F, 0x06, 0x42, 0x02, 0x46, 0x01, 0xF7}; }
// Locate to hours (with the rate code in bits 5-6), minutes, seconds and frames; the
// subframes 0.
constexpr Message<13> mmc_locate(uint8_t hour_byte, uint8_t minutes, uint8_t seconds, uint8_t frames) {
    return {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, hour_byte, minutes, seconds, frames, 0x00, 0xF7};
}
// The generator jammed to the LTC reader.
constexpr Message<8> mmc_jam() { return {0xF0, 0x7F, 0x7F, 0x06, 0x4A, 0x01, 0x02, 0xF7}; }

}  // namespace protocol

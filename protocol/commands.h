// The unit's wire format: the outgoing command templates and the pure byte helpers
// that fill them or read the unit's replies.
//
// Every outgoing message is a byte array holding one complete message; a sender
// writes its parameter bytes in place and sends the whole array. The array's size is
// the length sent. Parameter bytes keep the value of the last send.
#pragma once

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

// The outgoing messages in their initial state. One instance per controller, so each
// controller (and each test) starts from fresh templates.
struct CommandTemplates {
    uint8_t cmd_zelv_sn_sense[6] = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    uint8_t cmd_zelv_update[6] = {0xF0, 0x2C, 0x5A, 0x56, 0x0B, 0xF7};
    uint8_t cmd_zelv_pull_flags[7] = {0xF0, 0x2C, 0x5A, 0x56, 0x3E, 0x00, 0xF7};
    uint8_t cmd_zelv_mstatus_sense[6] = {0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7};
    uint8_t cmd_zelv_mstatus_set[8] = {0xF0, 0x2C, 0x5A, 0x56, 0x42, 0x00, 0x00, 0xF7};
    uint8_t cmd_zelv_mstatus_edit[8] = {0xF0, 0x2C, 0x5A, 0x56, 0x44, 0x00, 0x00, 0xF7};
    uint8_t cmd_zelv_load_setup[7] = {0xF0, 0x2C, 0x5A, 0x56, 0x46, 0x01, 0xF7};
    uint8_t cmd_zelv_read_12_ee[7] = {0xF0, 0x2C, 0x5A, 0x56, 0x50, 0x00, 0xF7};
    uint8_t cmd_zelv_setup_name_set[30] = {0xF0, 0x2C, 0x5A, 0x56, 0x52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
    uint8_t cmd_zelv_save_setup[6] = {0xF0, 0x2C, 0x5A, 0x56, 0x54, 0xF7};
    uint8_t cmd_zelv_read_1_ee[7] = {0xF0, 0x2C, 0x5A, 0x56, 0x56, 0x00, 0xF7};
    uint8_t cmd_zelv_simulate_ee[9] = {0xF0, 0x2C, 0x5A, 0x56, 0x58, 0x00, 0x00, 0x00, 0xF7};
    uint8_t cmd_zelv_write_1_ee[9] = {0xF0, 0x2C, 0x5A, 0x56, 0x5A, 0x00, 0x00, 0x00, 0xF7};
    uint8_t cmd_zelv_word_vari_set[14] = {0xF0, 0x2C, 0x5A, 0x56, 0x5C, 0x02, 0x0B,
                                          0x0F, 0x02, 0x00, 0x00, 0x00, 0x00, 0xF7};
    uint8_t cmd_zelv_word_vari_release[6] = {0xF0, 0x2C, 0x5A, 0x56, 0x5E, 0xF7};
    uint8_t cmd_zelv_report_sync_state[7] = {0xF0, 0x2C, 0x5A, 0x56, 0x60, 0x00, 0xF7};

    uint8_t cmd_mmc_stop[6] = {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7};
    uint8_t cmd_mmc_play[6] = {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7};
    uint8_t cmd_mmc_tc_source_sense[9] = {0xF0, 0x7F, 0x7F, 0x06, 0x42, 0x02, 0x46, 0x01, 0xF7};
    uint8_t cmd_mmc_locate[13] = {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01,
                                  0x20, 0x00, 0x00, 0x00, 0x00, 0xF7};
    uint8_t cmd_mmc_jam[8] = {0xF0, 0x7F, 0x7F, 0x06, 0x4A, 0x01, 0x02, 0xF7};
};

// An 8-bit value as two data bytes, high nibble first.
inline void put_nibble_pair(uint8_t* dst, uint8_t v) {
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
inline void put_varispeed_word(uint8_t* dst, uint32_t w) {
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

}  // namespace protocol

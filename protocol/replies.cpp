// The decoders of the unit's replies and the table that dispatches to them.
#include "protocol/replies.h"

#include <algorithm>

#include "protocol/tables.h"

namespace protocol {
namespace {

using Message = std::span<const uint8_t>;

Reply decode_identity(Message m) {
    // Serial number at positions 5-8, firmware version at 9-12, four digits each.
    return Identity{m[4], four_digit_number(&m[5]), four_digit_number(&m[9])};
}

Reply decode_update_acknowledged(Message) { return UpdateAcknowledged{}; }

Reply decode_status_report(Message m) {
    const uint8_t flags = m[kReportFlags];
    StatusReport r;
    r.profile = flags & 0x03;
    r.protection = (flags & 0x20) != 0;
    r.varispeed_running = (flags & 0x40) != 0;
    r.modified = (m[25] & 0x01) != 0;
    // Every group's choice, where its row says the report holds it.
    for (const GroupRow& row : kGroups) r.choice(row.group) = reported_choice(row, m);
    // The HD group and position as the jam sync reads them.
    r.hd_code = selected_hd_std_of(m[8], m[9]);
    // What the audio reference follows, whatever its qualifiers (external word clock base,
    // multiple and pull-down; LTC frame rate).
    switch (m[14]) {
        case 2: r.audio_source = AudioSource::external_word_clock; break;
        case 3: r.audio_source = AudioSource::word_clock_1_1; break;
        case 4: r.audio_source = AudioSource::ltc; break;
        default: r.audio_source = AudioSource::video; break;
    }
    return r;
}

Reply decode_block_reply(Message m) {
    // Block byte k travels as the nibble pair at positions 6 + 2k and 7 + 2k.
    BlockReply r;
    r.address = m[5];
    for (size_t k = 0; k < r.bytes.size(); ++k) r.bytes[k] = nibble_pair_value(m[6 + 2 * k], m[7 + 2 * k]);
    return r;
}

Reply decode_byte_reply(Message m) { return ByteReply{m[5], signed_nibble_pair(m[6], m[7])}; }

Reply decode_sync_state(Message m) { return SyncState{SyncCode(m[5])}; }

Reply decode_timecode_source(Message m) {
    // The source byte: low nibble 0x0A the generator under MMC control, 0 the LTC
    // reader converted to MTC; bit 4 a pull-down rate.
    const uint8_t s = m[6];
    TimecodeSource r;
    if ((s & 0x0F) == 0x0A)
        r.origin = TimecodeSource::Origin::generator;
    else if ((s & 0x0F) == 0)
        r.origin = TimecodeSource::Origin::ltc_reader;
    r.pull_down = ((s >> 4) & 1) != 0;
    return r;
}

Reply decode_full_frame(Message m) {
    // The rate code in bits 5-6 of the hour byte, the hours below it.
    return FullFrame{(m[5] >> 5) & 3, m[5] & 0x1F, m[6], m[7], m[8]};
}

constexpr ReplyLayout kReplyLayouts[] = {
    {0x02, 14, "identity reply", decode_identity},
    {0x08, 14, "identity reply", decode_identity},
    {0x0A, 14, "identity reply", decode_identity},
    {0x0C, 5, "update acknowledgement", decode_update_acknowledged},
    {0x41, 27, "status report", decode_status_report},
    {0x51, 31, "block reply", decode_block_reply},
    {0x57, 9, "byte reply", decode_byte_reply},
    {0x61, 7, "sync-state report", decode_sync_state},
};

// The universal messages, by their header from position 1 on: the unit's answer
// (device 0x00) to the timecode source request, F0 7F 00 07 46 01 vv F7, and the MTC
// full-frame message, F0 7F 7F 01 01 hh mm ss ff F7. One too short for its layout is
// not recognised: it would be read past its F7.
struct UniversalLayout {
    std::array<uint8_t, 5> header;
    size_t header_length;
    size_t length;
    Reply (*decode)(Message message);
};
constexpr UniversalLayout kUniversalLayouts[] = {
    {{0x7F, 0x00, 0x07, 0x46, 0x01}, 5, 8, decode_timecode_source},
    {{0x7F, 0x7F, 0x01, 0x01}, 4, 10, decode_full_frame},
};

constexpr size_t kOpcodePosition = 4;

}  // namespace

std::optional<int> name_entry_at(uint8_t address) {
    switch (address) {
        case kAddrName1: return 0;
        case kAddrName2: return 1;
        case kAddrName3: return 2;
        case kAddrName4: return 3;
        default: return std::nullopt;
    }
}

Tuning tuning_of(const BlockReply& block) {
    Tuning t;
    t.vcxo = block.bytes[0] * 256 + block.bytes[1];
    for (size_t k = 4; k <= 7; ++k) t.tcxo = t.tcxo * 256 + block.bytes[k];
    return t;
}

const ReplyLayout* reply_layout(uint8_t opcode) {
    for (const ReplyLayout& r : kReplyLayouts)
        if (r.opcode == opcode) return &r;
    return nullptr;
}

std::optional<Reply> decode(std::span<const uint8_t> m) {
    // Device messages, by opcode.
    if (m.size() > kOpcodePosition && m[1] == kManufacturer && m[2] == kFamily1 && m[3] == kFamily2) {
        const ReplyLayout* layout = reply_layout(m[kOpcodePosition]);
        if (!layout) return std::nullopt;
        if (m.size() < layout->length) return ShortReply{layout->name, m.size(), layout->length};
        return layout->decode(m);
    }
    // Universal messages, whatever came before.
    for (const UniversalLayout& u : kUniversalLayouts) {
        if (m.size() < u.length) continue;
        if (std::equal(u.header.begin(), u.header.begin() + u.header_length, m.begin() + 1)) return u.decode(m);
    }
    return std::nullopt;
}

}  // namespace protocol

// The decoders of the unit's replies and the table that dispatches to them.
#include "protocol/replies.h"

#include <algorithm>

#include "protocol/tables.h"

namespace protocol {
namespace {

using Message = std::span<const uint8_t>;

// A value 1..count as the index 0..count-1 of its choice, or none.
std::optional<int> choice_of(int value, int count) {
    if (value >= 1 && value <= count) return value - 1;
    return std::nullopt;
}
// A table index, -1 meaning none.
std::optional<int> index_or_none(int index) {
    if (index >= 0) return index;
    return std::nullopt;
}

Reply decode_identity(Message m) {
    // Serial number at positions 5-8, firmware version at 9-12, four digits each.
    return Identity{m[4], four_digit_number(&m[5]), four_digit_number(&m[9])};
}

Reply decode_update_acknowledged(Message) { return UpdateAcknowledged{}; }

Reply decode_status_report(Message m) {
    const uint8_t flags = m[5];
    StatusReport r;
    r.profile = flags & 0x03;
    r.usa_black_burst = (flags & 0x04) != 0;
    r.subcarrier_lock = (flags & 0x08) != 0;
    r.protection = (flags & 0x20) != 0;
    r.varispeed_running = (flags & 0x40) != 0;
    r.modified = (m[25] & 0x01) != 0;
    if (const auto v = choice_of(m[6], 4)) r.video_reference = VideoReference(*v);
    r.sd_standard = index_or_none(sd_index(m[7]));
    // HD group and position.
    r.hd_standard = index_or_none(hd_index(m[8], m[9]));
    r.hd_code = selected_hd_std_of(m[8], m[9]);
    // Video outputs 1-3, 4 and 5: 1 SD, 2 HD; output 6 carries HD or black by flag bit 4.
    const auto sd_or_hd = [](uint8_t v) -> std::optional<VideoOutput> {
        if (const auto c = choice_of(v, 2)) return VideoOutput(*c);
        return std::nullopt;
    };
    r.outputs_1_3 = sd_or_hd(m[10]);
    r.output_4 = sd_or_hd(m[11]);
    r.output_5 = sd_or_hd(m[12]);
    r.output_6 = sd_or_hd(m[13]);
    if (r.output_6 == VideoOutput::hd && (flags & 0x10)) r.output_6 = VideoOutput::black;
    // Audio reference: the source, then the choice with its qualifiers (external word
    // clock base, multiple and pull-down; LTC frame rate).
    switch (m[14]) {
        case 2: r.audio_source = AudioSource::external_word_clock; break;
        case 3: r.audio_source = AudioSource::word_clock_1_1; break;
        case 4: r.audio_source = AudioSource::ltc; break;
        default: r.audio_source = AudioSource::video; break;
    }
    r.audio_reference = index_or_none(audio_reference_index(m[14], m[15], m[16], m[17], m[18]));
    r.sample_rate = index_or_none(sample_rate_index(m[19], m[20]));
    r.word_clock_1_6 = choice_of(m[21], 3);
    r.word_clock_7_8 = choice_of(m[22], 7);
    r.aes = choice_of(m[23], 2);
    r.spdif = choice_of(m[24], 2);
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

#include "sim/model_unit.h"

#include <algorithm>

namespace sim {

namespace {

// Two data bytes carrying one 8-bit value, high nibble first. Nothing if either byte
// is not a nibble.
std::optional<uint8_t> nibble_pair(uint8_t hi, uint8_t lo) {
    if (hi > 0x0F || lo > 0x0F) return std::nullopt;
    return static_cast<uint8_t>((hi << 4) | lo);
}

void put_nibbles(Bytes& message, uint8_t value) {
    message.push_back(value >> 4);
    message.push_back(value & 0x0F);
}

Bytes device_message(uint8_t opcode) {
    return Bytes{kSysExStart, kManufacturer, kFamily1, kFamily2, opcode};
}

}  // namespace

std::optional<ItemRange> item_range(long long item) {
    switch (item) {
        case 1: return ItemRange{1, 4};   // video reference
        case 2: return ItemRange{1, 5};   // SD standard
        case 3: return ItemRange{1, 5};   // HD group
        case 4: return ItemRange{1, 5};   // HD position
        case 5:
        case 6:
        case 7:
        case 8: return ItemRange{1, 2};   // video outputs: SD / HD
        case 9: return ItemRange{1, 4};   // audio reference
        case 10:
        case 11:
        case 12: return ItemRange{1, 2};  // external word clock base, multiple, pull-down
        case 13: return ItemRange{1, 5};  // LTC frame rate
        case 14: return ItemRange{1, 2};  // sample rate base
        case 15: return ItemRange{1, 5};  // sample rate offset
        case 16: return ItemRange{1, 3};  // word clock outputs 1–6
        case 17: return ItemRange{1, 7};  // word clock outputs 7–8
        case 18:
        case 19: return ItemRange{1, 2};  // AES, S/PDIF
        case 24:
        case 25:
        case 26: return ItemRange{0, 1};  // output 6 black, USA black burst, subcarrier lock
        default: return std::nullopt;
    }
}

Settings default_settings() {
    Settings s;
    auto& i = s.item;
    i[1] = 1;   // internal reference
    i[2] = 2;   // PAL 25
    i[3] = 1;   // 1080i …
    i[4] = 3;   // … 50
    i[5] = 2;   // outputs 1–3 HD
    i[6] = 2;   // output 4 HD
    i[7] = 1;   // output 5 SD
    i[8] = 1;   // output 6 SD
    i[9] = 1;   // audio follows video
    i[10] = 2;  // external word clock: 48 kHz family,
    i[11] = 1;  // single rate,
    i[12] = 1;  // no pull-down
    i[13] = 3;  // LTC 25 fps
    i[14] = 1;  // 48 kHz
    i[15] = 1;  // nominal
    i[16] = 1;  // word clock outputs x1
    i[17] = 1;
    i[18] = 1;  // AES x1
    i[19] = 1;  // S/PDIF x1
    i[24] = 0;  // output 6 carries HD, not black
    i[25] = 1;  // USA black burst
    i[26] = 0;  // genlock to syncs only
    return s;
}

UnitState UnitState::defaults() {
    UnitState s;
    s.current = default_settings();
    for (auto& p : s.profiles) p = s.current;
    // Profiles 2–4 differ a little, so that a recall shows.
    s.profiles[1].item[2] = 1;  // NTSC
    s.profiles[1].item[3] = 2;  // 1080p 29.97
    s.profiles[1].item[4] = 4;
    s.profiles[2].item[3] = 4;  // 720p 50
    s.profiles[2].item[4] = 3;
    s.profiles[2].item[14] = 2;  // 44.1 kHz
    s.profiles[3].item[1] = 2;   // external PAL reference
    s.profiles[3].item[26] = 1;  // subcarrier lock
    static constexpr std::string_view kNames[kProfiles] = {"Studio A", "Studio B", "Studio C",
                                                           "Studio D"};
    for (int p = 0; p < kProfiles; ++p) s.set_name(p, kNames[p]);
    s.set_vcxo(0x8000);
    s.set_tcxo(0x0001E240);
    return s;
}

void UnitState::write_memory(size_t address, uint8_t value) {
    if (address >= kMemorySize) return;
    stored[address] = value;
    live[address] = value;
}

bool UnitState::set_name(int profile, std::string_view name) {
    if (profile < 0 || profile >= kProfiles || name.size() > kNameLength) return false;
    const size_t base = kNameAddress[profile];
    for (size_t k = 0; k < kNameLength; ++k)
        write_memory(base + k, k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
    return true;
}

void UnitState::set_vcxo(uint16_t word) {
    write_memory(addr::kTuning + 0, word >> 8);
    write_memory(addr::kTuning + 1, word & 0xFF);
}

void UnitState::set_tcxo(uint32_t word) {
    for (int k = 0; k < 4; ++k) write_memory(addr::kTuning + 4 + k, (word >> (24 - 8 * k)) & 0xFF);
}

// ---------------------------------------------------------------------------------

// The commands the unit acts on, with the exact number of data bytes each carries.
// A new command is one row here and one handler.
const UnitModel::Command UnitModel::kCommands[] = {
    {op::kIdentityRequest, 0, &UnitModel::on_identity_request},
    {op::kStatusRequest, 0, &UnitModel::on_status_request},
    {op::kItemSet, 2, &UnitModel::on_set_item},
    {op::kItemEdit, 2, &UnitModel::on_set_item},
    {op::kRecallProfile, 1, &UnitModel::on_recall_profile},
    {op::kReadBlock, 1, &UnitModel::on_read_block},
    {op::kSetName, 2 * kNameLength, &UnitModel::on_set_name},
    {op::kSaveProfile, 0, &UnitModel::on_save_profile},
    {op::kReadByte, 1, &UnitModel::on_read_byte},
    {op::kLiveByte, 3, &UnitModel::on_live_byte},
    {op::kStoreByte, 3, &UnitModel::on_store_byte},
    {op::kVarispeedSet, 8, &UnitModel::on_varispeed_set},
    {op::kVarispeedRelease, 0, &UnitModel::on_varispeed_release},
    {op::kSyncReports, 1, &UnitModel::on_sync_reports},
};

UnitModel::UnitModel(Identity identity, UnitState state)
    : identity_(identity), state_(std::move(state)) {
    if (state_.current_profile < 0 || state_.current_profile >= kProfiles) state_.current_profile = 0;
}

Messages UnitModel::receive(std::span<const uint8_t> m) {
    Messages out;
    // A complete SysEx message: F0, data bytes only, F7.
    if (m.size() < 2 || m.front() != kSysExStart || m.back() != kSysExEnd) return out;
    const auto inner = m.subspan(1, m.size() - 2);
    if (std::any_of(inner.begin(), inner.end(), [](uint8_t b) { return b >= 0x80; })) return out;

    // Device messages. (Programming frames F0 2C 7F … and the erase frame F0 2C <image
    // header> F7, and MMC F0 7F …, are not acted on yet.)
    if (m.size() >= kHeaderLength + 1 && m[1] == kManufacturer && m[2] == kFamily1 &&
        m[3] == kFamily2) {
        dispatch(m[4], m.subspan(kHeaderLength, m.size() - kHeaderLength - 1), out);
    }
    return out;
}

void UnitModel::dispatch(uint8_t opcode, std::span<const uint8_t> data, Messages& out) {
    for (const Command& c : kCommands) {
        if (c.opcode != opcode) continue;
        if (data.size() == c.data_length) (this->*c.handler)(data, out);
        return;
    }
}

void UnitModel::emit(Messages& out, Bytes message) const {
    if (!muted_) out.push_back(std::move(message));
}

void UnitModel::report(Messages& out, uint8_t code) const {
    if (state_.reporting) emit(out, sync_report(code));
}

bool UnitModel::apply_item(int item, int value) {
    const auto range = item_range(item);
    if (!range || value < range->min || value > range->max) return false;
    state_.current.item[item] = static_cast<uint8_t>(value);
    // Modified while the settings in use differ from the current profile's: a change
    // back to the stored value clears it again.
    state_.modified = state_.current != state_.profiles[state_.current_profile];
    return true;
}

// --- Replies -------------------------------------------------------------------------

Bytes UnitModel::identity_reply() const {
    Bytes m = device_message(identity_.opcode);
    m.insert(m.end(), identity_.serial.begin(), identity_.serial.end());
    m.insert(m.end(), identity_.firmware.begin(), identity_.firmware.end());
    m.push_back(kSysExEnd);
    return m;
}

Bytes UnitModel::status_report() const {
    const auto& item = state_.current.item;
    Bytes m = device_message(op::kStatusReport);
    uint8_t flags = static_cast<uint8_t>(state_.current_profile & 0x03);
    if (item[25]) flags |= 1u << 2;
    if (item[26]) flags |= 1u << 3;
    if (item[24]) flags |= 1u << 4;
    if (state_.protection()) flags |= 1u << 5;
    if (state_.varispeed) flags |= 1u << 6;
    m.push_back(flags);                                        // position 5
    for (int n = 1; n <= 19; ++n) m.push_back(item[n]);        // positions 6–24
    m.push_back(state_.modified ? 0x01 : 0x00);                // position 25
    m.push_back(kSysExEnd);                                    // position 26
    return m;
}

Bytes UnitModel::block_reply(uint8_t address) const {
    Bytes m = device_message(op::kBlockReply);
    m.push_back(address);
    for (size_t k = 0; k < kBlockLength; ++k) put_nibbles(m, state_.stored[(address + k) % kMemorySize]);
    m.push_back(kSysExEnd);
    return m;
}

Bytes UnitModel::byte_reply(uint8_t address) const {
    Bytes m = device_message(op::kByteReply);
    m.push_back(address);
    put_nibbles(m, state_.stored[address % kMemorySize]);
    m.push_back(kSysExEnd);
    return m;
}

Bytes UnitModel::sync_report(uint8_t code) {
    Bytes m = device_message(op::kSyncReport);
    m.push_back(code);
    m.push_back(kSysExEnd);
    return m;
}

// --- Command handlers ------------------------------------------------------------------

void UnitModel::on_identity_request(std::span<const uint8_t>, Messages& out) {
    emit(out, identity_reply());
}

void UnitModel::on_status_request(std::span<const uint8_t>, Messages& out) {
    emit(out, status_report());
}

void UnitModel::on_set_item(std::span<const uint8_t> d, Messages&) { apply_item(d[0], d[1]); }

void UnitModel::on_recall_profile(std::span<const uint8_t> d, Messages&) {
    const int profile = d[0] - 1;  // user profile 1–4 on the wire
    if (profile < 0 || profile >= kProfiles) return;
    state_.current_profile = profile;
    state_.current = state_.profiles[profile];
    state_.modified = false;
}

void UnitModel::on_read_block(std::span<const uint8_t> d, Messages& out) {
    emit(out, block_reply(d[0]));
}

void UnitModel::on_set_name(std::span<const uint8_t> d, Messages&) {
    std::array<uint8_t, kNameLength> name{};
    for (size_t k = 0; k < kNameLength; ++k) {
        const auto byte = nibble_pair(d[2 * k], d[2 * k + 1]);
        if (!byte) return;
        name[k] = *byte;
    }
    const size_t base = kNameAddress[state_.current_profile];
    for (size_t k = 0; k < kNameLength; ++k) state_.write_memory(base + k, name[k]);
}

void UnitModel::on_save_profile(std::span<const uint8_t>, Messages&) {
    state_.profiles[state_.current_profile] = state_.current;
    state_.modified = false;
}

void UnitModel::on_read_byte(std::span<const uint8_t> d, Messages& out) {
    emit(out, byte_reply(d[0]));
}

void UnitModel::on_live_byte(std::span<const uint8_t> d, Messages&) {
    if (const auto v = nibble_pair(d[1], d[2])) state_.live[d[0]] = *v;
}

void UnitModel::on_store_byte(std::span<const uint8_t> d, Messages&) {
    if (const auto v = nibble_pair(d[1], d[2])) state_.write_memory(d[0], *v);
}

void UnitModel::on_varispeed_set(std::span<const uint8_t> d, Messages&) {
    uint32_t word = 0;
    for (uint8_t nibble : d) {
        if (nibble > 0x0F) return;
        word = (word << 4) | nibble;
    }
    state_.varispeed_word = word;
    state_.varispeed = true;
}

void UnitModel::on_varispeed_release(std::span<const uint8_t>, Messages&) {
    state_.varispeed = false;
}

void UnitModel::on_sync_reports(std::span<const uint8_t> d, Messages&) {
    if (d[0] <= 1) state_.reporting = d[0] == 1;
}

// --- The unit's own front panel ----------------------------------------------------------

bool UnitModel::panel_set(int item, int value, Messages& out) {
    if (!apply_item(item, value)) return false;
    report(out, sync::kSettingsChanged);
    return true;
}

bool UnitModel::panel_store(int profile, Messages& out) {
    if (profile < 0 || profile >= kProfiles) return false;
    state_.current_profile = profile;
    state_.profiles[profile] = state_.current;
    state_.modified = false;
    report(out, sync::kProfileStored);
    return true;
}

bool UnitModel::panel_recall(int profile, Messages& out) {
    if (profile < 0 || profile >= kProfiles) return false;
    state_.current_profile = profile;
    state_.current = state_.profiles[profile];
    state_.modified = false;
    report(out, sync::kSettingsChanged);
    return true;
}

bool UnitModel::panel_lock(int code, Messages& out) {
    if (code < sync::kLockedInternal || code > sync::kLostAudio) return false;
    report(out, static_cast<uint8_t>(code));
    return true;
}

}  // namespace sim

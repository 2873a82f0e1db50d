// The zelvar HD unit as the panel sees it over MIDI: complete messages in, complete
// messages out. No threads, no clock, no I/O; the MIDI front feeds it.
//
// Wire format of the unit's device messages: F0 2C 5A 56 <opcode> <data bytes> F7.
// Every device message the unit understands has a fixed number of data bytes; a
// message of the wrong length, with a byte of 0x80 or more inside, or with an unknown
// opcode changes nothing and gets no answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<Bytes>;

inline constexpr uint8_t kSysExStart = 0xF0;
inline constexpr uint8_t kSysExEnd = 0xF7;
inline constexpr uint8_t kManufacturer = 0x2C;
inline constexpr uint8_t kFamily1 = 0x5A;
inline constexpr uint8_t kFamily2 = 0x56;
inline constexpr size_t kHeaderLength = 5;  // F0 2C 5A 56 <opcode>

// Opcodes of the device messages.
namespace op {
inline constexpr uint8_t kIdentityRequest = 0x01;
inline constexpr uint8_t kUpdate = 0x0B;
inline constexpr uint8_t kPullFlags = 0x3E;
inline constexpr uint8_t kStatusRequest = 0x40;
inline constexpr uint8_t kStatusReport = 0x41;
inline constexpr uint8_t kItemSet = 0x42;   // a qualifying item or a flag
inline constexpr uint8_t kItemEdit = 0x44;  // the main item of a group
inline constexpr uint8_t kRecallProfile = 0x46;
inline constexpr uint8_t kReadBlock = 0x50;
inline constexpr uint8_t kBlockReply = 0x51;
inline constexpr uint8_t kSetName = 0x52;
inline constexpr uint8_t kSaveProfile = 0x54;
inline constexpr uint8_t kReadByte = 0x56;
inline constexpr uint8_t kByteReply = 0x57;
inline constexpr uint8_t kLiveByte = 0x58;   // take a memory value into use, not stored
inline constexpr uint8_t kStoreByte = 0x5A;  // store a memory value (and use it)
inline constexpr uint8_t kVarispeedSet = 0x5C;
inline constexpr uint8_t kVarispeedRelease = 0x5E;
inline constexpr uint8_t kSyncReports = 0x60;
inline constexpr uint8_t kSyncReport = 0x61;
}  // namespace op

// Identity reply opcodes: boot loader, older firmware, current firmware.
inline constexpr uint8_t kIdentityBootLoader = 0x02;
inline constexpr uint8_t kIdentityOld = 0x08;
inline constexpr uint8_t kIdentityCurrent = 0x0A;

// Sync-state codes sent in report 0x61.
namespace sync {
inline constexpr uint8_t kLockedInternal = 2;
inline constexpr uint8_t kLockedVideo = 3;
inline constexpr uint8_t kLostVideo = 4;
inline constexpr uint8_t kLockedAudio = 5;
inline constexpr uint8_t kLostAudio = 6;
inline constexpr uint8_t kSettingsChanged = 7;
inline constexpr uint8_t kProfileStored = 8;
}  // namespace sync

// The unit's memory. Addresses are 7-bit; a 12-byte block read may run past 127.
inline constexpr size_t kMemorySize = 256;
inline constexpr size_t kBlockLength = 12;
inline constexpr size_t kNameLength = 12;
namespace addr {
inline constexpr uint8_t kName1 = 10;
inline constexpr uint8_t kName2 = 30;
inline constexpr uint8_t kName3 = 50;
inline constexpr uint8_t kName4 = 104;
inline constexpr uint8_t kTuning = 64;  // bytes 0–1 VCXO word, 4–7 TCXO word, big-endian
inline constexpr uint8_t kSubcarrier = 72;
inline constexpr uint8_t kProtection = 80;
inline constexpr uint8_t kUserCal = 81;
inline constexpr uint8_t kHPhase = 121;
}  // namespace addr
inline constexpr std::array<uint8_t, 4> kNameAddress = {addr::kName1, addr::kName2, addr::kName3,
                                                        addr::kName4};
inline constexpr int kProfiles = 4;

// Setting items: 1–19 and 24–26. A Settings value holds item n at index n.
inline constexpr int kItemSlots = 27;
struct ItemRange {
    uint8_t min;
    uint8_t max;
};
// The range of an item, or nothing for a number that is not an item (0, 20–23, 27…,
// and any number beyond an int: a number is checked whole, never cut first).
std::optional<ItemRange> item_range(long long item);

struct Settings {
    std::array<uint8_t, kItemSlots> item{};
    bool operator==(const Settings&) const = default;
};
Settings default_settings();

// What the unit answers to the identity request: opcode, serial number and firmware
// version as four ASCII digits each; a unit without firmware has four 0x7F bytes.
struct Identity {
    uint8_t opcode = kIdentityCurrent;
    std::array<uint8_t, 4> serial = {'0', '7', '1', '2'};
    std::array<uint8_t, 4> firmware = {'0', '3', '0', '1'};
};
inline constexpr std::array<uint8_t, 4> kNoFirmware = {0x7F, 0x7F, 0x7F, 0x7F};

// Everything the unit keeps. Profiles are numbered 0–3 here (user profile 1–4).
struct UnitState {
    Settings current;                       // the settings in use
    std::array<Settings, kProfiles> profiles;
    int current_profile = 0;                // 0–3
    bool modified = false;                  // current differs from the stored profile
    bool varispeed = false;                 // word clock varispeed running
    uint32_t varispeed_word = 737280000;    // period word of the last varispeed start
    bool reporting = false;                 // sync-state reports switched on
    std::array<uint8_t, kMemorySize> stored{};  // the memory as stored (what reads return)
    std::array<uint8_t, kMemorySize> live{};    // the values in use (live edits land here)

    bool operator==(const UnitState&) const = default;

    static UnitState defaults();

    // Store a memory byte and take it into use.
    void write_memory(size_t address, uint8_t value);
    // Store a profile's name: at most 12 bytes, zero-padded. False if too long.
    bool set_name(int profile, std::string_view name);
    void set_vcxo(uint16_t word);
    void set_tcxo(uint32_t word);
    bool protection() const { return live[addr::kProtection] != 0; }
};

class UnitModel {
public:
    explicit UnitModel(Identity identity = {}, UnitState state = UnitState::defaults());

    // One complete message received from the panel; returns the unit's answers.
    Messages receive(std::span<const uint8_t> message);

    // Changes on the unit's own front panel. Each returns false (and changes nothing)
    // for an argument out of range; the sync-state report it causes, if reporting is
    // on and the unit is not muted, is appended to out.
    bool panel_set(int item, int value, Messages& out);
    bool panel_store(int profile, Messages& out);   // 0–3; that profile becomes current
    bool panel_recall(int profile, Messages& out);  // 0–3
    bool panel_lock(int code, Messages& out);       // 2–6

    // Muted: the unit still receives and acts, but sends nothing.
    void set_muted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    const UnitState& state() const { return state_; }
    const Identity& identity() const { return identity_; }
    // The firmware update changes what the unit reports (sim/model_update.h).
    void set_identity(const Identity& identity) { identity_ = identity; }

    // The unit's messages, built from the present state.
    Bytes identity_reply() const;
    Bytes status_report() const;
    Bytes block_reply(uint8_t address) const;
    Bytes byte_reply(uint8_t address) const;
    static Bytes sync_report(uint8_t code);

private:
    using Handler = void (UnitModel::*)(std::span<const uint8_t> data, Messages& out);
    struct Command {
        uint8_t opcode;
        uint8_t data_length;  // number of data bytes between the opcode and the F7
        Handler handler;
    };
    static const Command kCommands[];

    void dispatch(uint8_t opcode, std::span<const uint8_t> data, Messages& out);
    void emit(Messages& out, Bytes message) const;
    void report(Messages& out, uint8_t code) const;
    bool apply_item(int item, int value);

    void on_identity_request(std::span<const uint8_t> data, Messages& out);
    void on_status_request(std::span<const uint8_t> data, Messages& out);
    void on_set_item(std::span<const uint8_t> data, Messages& out);
    void on_recall_profile(std::span<const uint8_t> data, Messages& out);
    void on_read_block(std::span<const uint8_t> data, Messages& out);
    void on_set_name(std::span<const uint8_t> data, Messages& out);
    void on_save_profile(std::span<const uint8_t> data, Messages& out);
    void on_read_byte(std::span<const uint8_t> data, Messages& out);
    void on_live_byte(std::span<const uint8_t> data, Messages& out);
    void on_store_byte(std::span<const uint8_t> data, Messages& out);
    void on_varispeed_set(std::span<const uint8_t> data, Messages& out);
    void on_varispeed_release(std::span<const uint8_t> data, Messages& out);
    void on_sync_reports(std::span<const uint8_t> data, Messages& out);

    Identity identity_;
    UnitState state_;
    bool muted_ = false;
};

}  // namespace sim

// The messages from the unit, decoded into values: the device replies by their opcode,
// and the two universal messages about its time code (the MMC timecode source response
// and the MTC full-frame message) by their own header.
//
// decode() takes one complete message, from its F0 on, and returns what it says. It
// reads no byte past the message's end: a device reply shorter than its layout decodes
// to a ShortReply, and a universal message too short for its layout is not recognised.
// Plain C++: no window, no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "protocol/commands.h"
#include "protocol/groups.h"
#include "protocol/tables.h"

namespace protocol {

// Identity reply opcodes: the boot loader, older firmware, the current firmware.
constexpr uint8_t kIdentityBootLoader = 0x02;
constexpr uint8_t kIdentityOlderFirmware = 0x08;
constexpr uint8_t kIdentityCurrentFirmware = 0x0A;

// Who the unit is and what it runs (answer to the identity request).
struct Identity {
    uint8_t opcode = kIdentityCurrentFirmware;  // one of the three identity opcodes
    int32_t serial = 0;
    int32_t firmware = 0;  // kNoFirmware: the unit holds no firmware

    bool boot_loader() const { return opcode == kIdentityBootLoader; }
    bool no_firmware() const { return firmware == kNoFirmware; }
    // A unit the whole panel serves: it answers as current firmware and runs the
    // firmware this panel carries.
    bool current() const { return opcode == kIdentityCurrentFirmware && firmware == kCarriedFirmware; }
    bool operator==(const Identity&) const = default;
};

// The unit took the update request.
struct UpdateAcknowledged {
    bool operator==(const UpdateAcknowledged&) const = default;
};

// What the audio clock follows. Any value the panel does not know counts as video.
enum class AudioSource : uint8_t { video, external_word_clock, word_clock_1_1, ltc };

// The unit's whole current configuration.
struct StatusReport {
    int profile = 0;           // the current user profile, 0-3 (user profile 1-4)
    bool modified = false;     // the settings differ from the stored profile
    bool protection = false;       // configuration protection on
    bool varispeed_running = false;  // the word clock varispeed runs
    // Each settings group's choice, by Group, as its row in protocol/groups.h reads it; a
    // reported value outside its range is none.
    std::array<std::optional<int>, kGroupCount> choices{};
    // The HD code a jam sync goes by: 5 * group + position - 6, modulo 256, whatever
    // the values (a report without a known standard gives a code no jam knows).
    uint8_t hd_code = 0;
    AudioSource audio_source = AudioSource::video;

    std::optional<int>& choice(Group g) { return choices[size_t(g)]; }
    const std::optional<int>& choice(Group g) const { return choices[size_t(g)]; }
    bool operator==(const StatusReport&) const = default;
};

// Twelve bytes of the unit's memory from address on.
struct BlockReply {
    uint8_t address = 0;
    std::array<uint8_t, 12> bytes{};
    bool operator==(const BlockReply&) const = default;
};
// The name entry (0-3, user profile 1-4) that a block at this address holds, or none.
std::optional<int> name_entry_at(uint8_t address);
// The oscillator tuning words of the tuning block: VCXO in bytes 0-1, TCXO in bytes
// 4-7, both big-endian.
struct Tuning {
    int32_t vcxo = 0;
    uint32_t tcxo = 0;
    bool operator==(const Tuning&) const = default;
};
Tuning tuning_of(const BlockReply& block);

// One signed byte of the unit's memory (a trim).
struct ByteReply {
    uint8_t address = 0;
    int8_t value = 0;
    bool operator==(const ByteReply&) const = default;
};

// A lock-state change, or a change made on the unit's own front panel.
struct SyncState {
    SyncCode code{};  // its log line: sync_state_text(code)
    // Settings changed, or a profile saved, with the unit's own controls: the window
    // asks for the whole status again.
    bool changed_on_unit() const {
        return code == SyncCode::changed_on_unit || code == SyncCode::profile_saved_on_unit;
    }
    bool operator==(const SyncState&) const = default;
};

// Where the unit's time code comes from (answer to the timecode source request).
struct TimecodeSource {
    enum class Origin : uint8_t { generator, ltc_reader };
    std::optional<Origin> origin;  // none for a source byte of any other kind
    bool pull_down = false;        // the generator runs at a pull-down rate
    bool operator==(const TimecodeSource&) const = default;
};

// A whole time code position at once (MTC full-frame message).
struct FullFrame {
    int rate_code = 0;  // 0 24, 1 25, 2 29.97 drop frame, 3 30 frames per second
    int hours = 0;      // as sent: 0-31
    int minutes = 0, seconds = 0, frames = 0;  // the bytes as sent
    bool operator==(const FullFrame&) const = default;
};

// A device reply shorter than its layout: it is not decoded.
struct ShortReply {
    const char* name = "";  // the reply's name, for the system log
    size_t length = 0;      // bytes received
    size_t expected = 0;    // bytes of its layout
    bool operator==(const ShortReply& o) const {
        return std::string_view(name) == o.name && length == o.length && expected == o.expected;
    }
};

using Reply = std::variant<Identity, UpdateAcknowledged, StatusReport, BlockReply, ByteReply, SyncState,
                           TimecodeSource, FullFrame, ShortReply>;

// The device replies the panel decodes: opcode, the length a reply must have (its
// layout from F0 to F7; the acknowledgement reads nothing after its opcode), name and
// decoder. A decoder is only called with a message of at least that length.
struct ReplyLayout {
    uint8_t opcode;
    uint8_t length;
    const char* name;
    Reply (*decode)(std::span<const uint8_t> message);
};
// The layout of a device reply by its opcode, or null for an opcode the panel ignores.
const ReplyLayout* reply_layout(uint8_t opcode);

// What one complete message says, or nothing for a message that is none of the above
// (another device's, an unknown opcode, a universal message of another kind).
std::optional<Reply> decode(std::span<const uint8_t> message);

}  // namespace protocol

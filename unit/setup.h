// The unit's set-up as the panel knows it: one value that every report from the unit
// updates, and the holder that says what changed.
//
// "None" is std::optional throughout: a group whose choice the unit has not reported (or
// that a click has just asked to change) holds none, as does the current profile before
// the first status report and a trim before its byte reply.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/groups.h"
#include "protocol/replies.h"

namespace unit {

// The settings groups (protocol/groups.h); a choice counts the group's buttons from 0.
using protocol::Group;
using protocol::kGroupCount;

// The three trims, in the read-out's order.
enum class Trim : uint8_t { subcarrier, hphase, user_calibration };
constexpr size_t kTrimCount = 3;
// A trim's memory address.
uint8_t trim_address(Trim trim);

struct Setup {
    // The current user profile, 0-3 (user profile 1-4).
    std::optional<int> profile;
    // The settings differ from the stored profile.
    bool modified = false;
    // Each group's choice, by Group.
    std::array<std::optional<int>, kGroupCount> choices{};
    // What the audio clock follows; an external word clock makes the video reference
    // follow it.
    protocol::AudioSource audio_source = protocol::AudioSource::video;
    // The HD standard code a jam sync goes by, from this connection's last status report.
    std::optional<uint8_t> hd_code;
    // Configuration protection; none until a status report has said.
    std::optional<bool> protection;
    bool varispeed_running = false;
    // The stored profile names: 12 bytes (one Latin-1 character each) and a zero.
    std::array<std::array<char, 13>, 4> names{};
    std::optional<protocol::Tuning> tuning;
    // The trims, by Trim: the unit's value, or the live value last sent.
    std::array<std::optional<int8_t>, kTrimCount> trims{};
    // The last sync-state code the unit reported.
    std::optional<protocol::SyncCode> sync_state;
    // What the unit's lock events last said, for video and for audio; none before the
    // first since the connection. A loss stays until the unit reports lock again.
    enum class Lock : uint8_t { locked_internal, locked, lost };
    std::optional<Lock> video_lock;
    std::optional<Lock> audio_lock;

    std::optional<int>& choice(Group g) { return choices[size_t(g)]; }
    const std::optional<int>& choice(Group g) const { return choices[size_t(g)]; }
    std::optional<int8_t>& trim(Trim t) { return trims[size_t(t)]; }
    const std::optional<int8_t>& trim(Trim t) const { return trims[size_t(t)]; }
    // A stored name as text: one character per byte, up to its first zero.
    QString name(int profile) const { return QString::fromLatin1(names[size_t(profile)].data()); }
    bool operator==(const Setup&) const = default;
};

// What a change of the set-up touched.
class Parts {
public:
    enum Part : uint32_t {
        report = 1u << 0,   // a status report was taken in: every group and flag
        profile = 1u << 1,  // the current profile
        names = 1u << 2,
        tuning = 1u << 3,
        sync_state = 1u << 4,
        cleared = 1u << 5,  // the unit's values shown are gone (a connection ended)
        first_group = 1u << 8,   // ... one bit per Group from here
        first_trim = 1u << 24,  // ... one bit per Trim from here
    };
    constexpr Parts() = default;
    constexpr Parts(Part p) : bits_(p) {}
    static constexpr Parts of(Group g) { return Parts(uint32_t(first_group) << uint32_t(g)); }
    static constexpr Parts of(Trim t) { return Parts(uint32_t(first_trim) << uint32_t(t)); }
    constexpr Parts operator|(Parts o) const { return Parts(bits_ | o.bits_); }
    Parts& operator|=(Parts o) {
        bits_ |= o.bits_;
        return *this;
    }
    constexpr bool has(Parts o) const { return (bits_ & o.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const Parts&) const = default;

private:
    constexpr explicit Parts(uint32_t bits) : bits_(bits) {}
    uint32_t bits_ = 0;
};
static_assert(kGroupCount <= 16, "one bit per group below the trims' bits");

// The one set-up value, shared by the unit and its features: each change goes through
// change(), which says what it touched.
class SetupState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const Setup& value() const { return setup_; }
    // Changes the value with edit(setup), then says that parts changed.
    template <class Edit>
    void change(Parts parts, Edit edit) {
        change(parts, edit, [] {});
    }
    // The same, with then() run on the new value before anyone hears of the change.
    template <class Edit, class Then>
    void change(Parts parts, Edit edit, Then then) {
        edit(setup_);
        then();
        emit changed(parts);
    }

signals:
    void changed(unit::Parts parts);

private:
    Setup setup_;
};

}  // namespace unit

Q_DECLARE_METATYPE(unit::Parts)

/*
 * Plays a unit going through a firmware update, driven wholly by the times its caller passes in as
 * now. An update request schedules an acknowledgement and a departure; the unit then returns as a
 * boot loader, takes a header frame and line frames into image_, and finish_image decides whether
 * the result becomes its firmware. receive() handles incoming messages and returns false for those
 * it leaves to others, while tick() carries out whatever next_due() said was due. The identity
 * held by the UnitModel is rewritten as the unit changes state, so identity replies follow along.
 * Chosen faults bend single steps of this path, and most are spent once they have acted.
 */
#include "sim/model_update.h"

#include <algorithm>

#include "firmware/sha256.h"

namespace sim {

namespace {

constexpr size_t kHeaderFrame = 35;  // F0 2C, 32 header bytes, F7
// Counts only the text of a line frame: F0 2C 7F and the closing F7 add four bytes, so the longest
// accepted frame has 1004.
constexpr size_t kMaxLine = 1000;
constexpr uint8_t kLineMark = 0x7F;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr std::array<uint8_t, 4> kCurrentFirmware = {'0', '3', '0', '1'};
constexpr std::array<uint8_t, 4> kOldFirmware = {'0', '2', '1', '0'};

// The faults of the update request, which a unit with the older firmware never acts on.
bool request_fault(UpdateFault f) {
    return f == UpdateFault::kNoAcknowledgement || f == UpdateFault::kLateAcknowledgement ||
           f == UpdateFault::kNeverBack || f == UpdateFault::kBackWithFirmware;
}
// The faults that spoil an update; the others say how the unit is made.
bool spoiling_fault(UpdateFault f) {
    return f != UpdateFault::kNone && f != UpdateFault::kOldFirmware && f != UpdateFault::kReenumerate &&
           f != UpdateFault::kStrictLoader;
}

// The exact size of 6 means an opcode and no data bytes; the size is tested first so that the
// indexing stays in range.
bool is_device_message(std::span<const uint8_t> m, uint8_t opcode) {
    return m.size() == 6 && m[0] == kSysExStart && m[1] == kManufacturer && m[2] == kFamily1 &&
           m[3] == kFamily2 && m[4] == opcode && m[5] == kSysExEnd;
}

// A programming frame: F0 2C ... F7 that is not a device message (F0 2C 5A 56). The
// boot loader knows only 6-byte device messages, so a header that happens to begin 5A 56
// is still its header; the older firmware knows every device message, and none is as
// long as a header frame.
bool is_frame(std::span<const uint8_t> m, bool loader, bool old_firmware) {
    // Four bytes is the least that lets m[2] and m[3] be read; in a frame that short, m[3] is
    // already the F7.
    if (m.size() < 4 || m[0] != kSysExStart || m[1] != kManufacturer || m.back() != kSysExEnd) return false;
    const bool device_family = m[2] == kFamily1 && m[3] == kFamily2;
    return !device_family || (loader && m.size() != 6) || (old_firmware && m.size() == kHeaderFrame);
}

}  // namespace

// Names must match exactly, case included; error is written only when nothing matches.
std::optional<UpdateFault> parse_update_fault(std::string_view name, std::string& error) {
    static constexpr std::pair<std::string_view, UpdateFault> kNames[] = {
        {"no-ack", UpdateFault::kNoAcknowledgement},
        {"late-ack", UpdateFault::kLateAcknowledgement},
        {"leave-while-writing", UpdateFault::kLeaveWhileWriting},
        {"never-back", UpdateFault::kNeverBack},
        {"back-with-firmware", UpdateFault::kBackWithFirmware},
        {"garbled-frame", UpdateFault::kGarbledFrame},
        {"late-cycle", UpdateFault::kLateCycle},
        {"late-cycle-always", UpdateFault::kLateCycleAlways},
        {"old-firmware", UpdateFault::kOldFirmware},
        {"reenumerate", UpdateFault::kReenumerate},
        {"strict-loader", UpdateFault::kStrictLoader},
    };
    for (const auto& [n, f] : kNames)
        if (n == name) return f;
    error = "--fault must be no-ack, late-ack, leave-while-writing, never-back, back-with-firmware, "
            "garbled-frame, late-cycle, late-cycle-always, old-firmware, reenumerate or strict-loader "
            "(or several, separated by commas), not '" + std::string(name) + "'";
    return std::nullopt;
}

// Reads a comma-separated list. Unit traits combine freely, but at most one spoiling fault may be
// named: "strict-loader,late-cycle" gives two faults, "no-ack,late-cycle" is refused, and
// "no-ack,no-ack" counts as one.
std::optional<UpdateFaults> parse_update_faults(std::string_view names, std::string& error) {
    UpdateFaults faults;
    std::vector<std::pair<std::string_view, UpdateFault>> spoiling;  // with their names as given
    for (size_t start = 0;;) {
        const size_t comma = names.find(',', start);
        // After a trailing comma start equals the length of names, which substr still accepts; the
        // empty view it gives is reported as an empty name below.
        const std::string_view name = names.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (name.empty()) {
            error = names.empty() ? "--fault wants a name" : "--fault has an empty name in '" + std::string(names) + "'";
            return std::nullopt;
        }
        const auto fault = parse_update_fault(name, error);
        if (!fault) return std::nullopt;
        // Repeats are dropped before the spoiling faults are counted, so naming the same one twice
        // is no conflict.
        if (std::find(faults.begin(), faults.end(), *fault) == faults.end()) {
            faults.push_back(*fault);
            if (spoiling_fault(*fault)) spoiling.emplace_back(name, *fault);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (spoiling.size() > 1) {
        error = "--fault takes one of no-ack, late-ack, leave-while-writing, never-back, back-with-firmware, "
                "garbled-frame, late-cycle and late-cycle-always at a time, not both '" +
                std::string(spoiling[0].first) + "' and '" + std::string(spoiling[1].first) + "'";
        return std::nullopt;
    }
    const bool old = std::find(faults.begin(), faults.end(), UpdateFault::kOldFirmware) != faults.end();
    // At most one spoiling fault is left at this point, so looking at the first is enough.
    if (old && !spoiling.empty() && request_fault(spoiling[0].second)) {
        error = "--fault old-firmware: that unit ignores the update request, so '" +
                std::string(spoiling[0].first) + "' cannot go with it";
        return std::nullopt;
    }
    return faults;
}

// Enumeration 0 keeps the plain name and 1 appends " 2", so the number shown is one above the
// count.
std::string enumerated_name(std::string_view name, int enumeration) {
    return enumeration == 0 ? std::string(name) : std::string(name) + " " + std::to_string(enumeration + 1);
}

UpdateModel::UpdateModel(UnitModel& unit, UpdateFault fault, UpdateTimes times)
    : UpdateModel(unit, UpdateFaults{fault}, times) {}

UpdateModel::UpdateModel(UnitModel& unit, const UpdateFaults& faults, UpdateTimes times)
    : unit_(unit), times_(times) {
    // Traits go to flags of their own, and fault_ holds one spoiling fault; if a caller passes
    // several, the last one wins.
    for (const UpdateFault f : faults) {
        if (f == UpdateFault::kOldFirmware)
            old_firmware_ = true;
        else if (f == UpdateFault::kReenumerate)
            reenumerate_ = true;
        else if (f == UpdateFault::kStrictLoader)
            strict_ = true;
        else if (f != UpdateFault::kNone)
            fault_ = f;
    }
    if (old_firmware_) {
        Identity id = unit.identity();
        id.opcode = kIdentityOld;
        id.firmware = kOldFirmware;
        unit.set_identity(id);
    }
    // Taken after the old-firmware change above, so that the remembered identity is the one the
    // unit really starts with.
    firmware_identity_ = unit.identity();
    // A unit handed in without firmware starts out as a boot loader and needs no update request
    // first.
    loader_ = unit.identity().firmware == kNoFirmware;
}

double UpdateModel::next_due() const {
    double due = std::min({ack_due_, leave_due_, back_due_});
    // The quiet time runs only once a line frame has arrived: an image with nothing but its header
    // has no deadline and stays open until another message or a departure ends it.
    if (image_open_ && lines_ > 0) due = std::min(due, last_frame_ + times_.image_quiet);
    return due;
}

// Returns true when the message is used up here, which includes being ignored or lost, and false
// when the caller still has to have it answered.
bool UpdateModel::receive(std::span<const uint8_t> m, double now, Messages& out, Notes& notes) {
    if (!present_) return true;
    if (is_frame(m, loader_, old_firmware_)) {
        if (takes_frames()) take_frame(m, now, notes);
        return true;  // a unit with firmware ignores programming frames
    }
    // Any other message ends an image that was being written.
    if (image_open_) {
        // This may accept the image and clear loader_, so the same message can then be treated as
        // one sent to a unit with firmware.
        finish_image(now, notes);
        if (!present_) return true;  // the unit is restarting into the image: the message is lost
    }

    if (is_device_message(m, op::kUpdate)) {
        if (old_firmware_) {
            notes.push_back("update request ignored: the older firmware does not know it");
            return true;
        }
        // A repeated request gets no answer and does not push back the departure already
        // scheduled.
        if (loader_ || leave_due_ != kNever) return true;  // nothing to erase, or erasing already
        // Only the answer is missing with this fault: the unit still erases and leaves on time.
        if (fault_ == UpdateFault::kNoAcknowledgement) {
            leave_due_ = now + times_.leave;
        } else if (fault_ == UpdateFault::kLateAcknowledgement) {
            // The departure is counted from the acknowledgement, not from the request, so the late
            // answer still comes before the unit goes.
            ack_due_ = now + times_.late;
            leave_due_ = ack_due_ + times_.leave;
        } else {
            if (!unit_.muted()) out.push_back(Bytes{kSysExStart, kManufacturer, kFamily1, kFamily2, 0x0C, kSysExEnd});
            leave_due_ = now + times_.leave;
        }
        notes.push_back("update requested: the firmware ID is erased");
        return true;
    }
    // The boot loader answers only the identity request.
    return loader_ && !is_device_message(m, op::kIdentityRequest);
}

// Returns false only for a line frame with no image open. A faulty line still returns true,
// because its fault is held back until finish_image.
bool UpdateModel::take_frame(std::span<const uint8_t> m, double now, Notes& notes) {
    last_frame_ = now;
    // While an image is open, a 35-byte frame beginning 7F is a line carrying 31 bytes of text;
    // with no image open, the length alone makes it a header.
    const bool header = m.size() == kHeaderFrame && (!image_open_ || m[2] != kLineMark);
    if (header) {
        // A header frame starts a new image: the code flash is erased, with whatever an
        // image being written had put there.
        const std::string number = "header frame " + std::to_string(headers_ + 1);
        // Must come before headers_ and image_ change, since the closing note reports the old
        // image's digest and header count. Passing a reason forces a refusal, so the unit cannot
        // restart in the middle of this frame.
        if (image_open_) finish_image(now, notes, number + " came before its end");
        if (old_firmware_) {
            // The older firmware hands the unit over to its boot loader: from here on it
            // is one, without firmware, until an image is accepted.
            old_firmware_ = false;
            loader_ = true;
            Identity id = firmware_identity_;
            id.opcode = kIdentityBootLoader;
            id.firmware = kNoFirmware;
            unit_.set_identity(id);
            notes.push_back("the older firmware hands over to the boot loader");
        }
        ++headers_;
        image_open_ = true;
        // Keeps the 32 header bytes without their framing. The carriage return makes them the
        // first line of the text that is hashed, 33 bytes in all.
        image_.assign(m.begin() + 2, m.end() - 1);
        image_.push_back(kCarriageReturn);
        lines_ = 0;
        image_fault_.clear();
        notes.push_back(number + ": the code flash is erased");
        return true;
    }
    if (!image_open_) {
        notes.push_back("frame without a header frame before it: ignored");
        return false;
    }
    // Faulty lines are counted too, so the numbers in the notes match the frames as they arrived,
    // starting at 1.
    ++lines_;
    std::string fault;
    // A carriage return inside the text is a fault because image_ ends each line with one, and the
    // two could not be told apart.
    if (m[2] != kLineMark)
        fault = "does not begin F0 2C 7F";
    else if (m.size() < 5 || m.size() > kMaxLine + 4)
        fault = "carries " + std::to_string(m.size() < 4 ? 0 : m.size() - 4) + " bytes, not 1 to 1000";
    else
        for (size_t i = 3; i + 1 < m.size(); ++i)
            if (m[i] == kCarriageReturn) fault = "holds a carriage return";
    // Only the fault is recorded; the bytes go into image_ unchanged, so the refusal comes from
    // image_fault_ and not from the digest.
    if (fault.empty() && fault_ == UpdateFault::kGarbledFrame && lines_ == times_.garbled_line)
        fault = "arrived damaged";
    // The first fault is the one reported; later lines are still collected, so the digest covers
    // all that arrived.
    if (!fault.empty() && image_fault_.empty()) image_fault_ = "line frame " + std::to_string(lines_) + " " + fault;
    if (m.size() > 4) image_.insert(image_.end(), m.begin() + 3, m.end() - 1);
    image_.push_back(kCarriageReturn);

    if (late_cycle_fault() && lines_ == times_.late_cycle_line) {
        late_cycle_wanted_ = true;
        notes.push_back("line frame " + std::to_string(lines_) + ": the next MIDI cycle runs late");
    }

    // The fault is cleared first because leave() would keep it for a later image. The image is
    // dropped without finish_image, so it is neither hashed nor accepted.
    if (fault_ == UpdateFault::kLeaveWhileWriting && lines_ == times_.leave_after_lines) {
        fault_ = UpdateFault::kNone;
        notes.push_back("leaves the MIDI set-up while the image is written");
        image_open_ = false;
        leave(now, notes);
    }
    return true;
}

// Stands for a message that never reached the unit: image_, lines_ and last_frame_ stay as they
// were, so the quiet time goes on running from the last frame received. Without strict_ nothing is
// recorded against the image, which can then be accepted with a line missing.
void UpdateModel::lose(std::span<const uint8_t> m, Notes& notes) {
    late_cycle_wanted_ = false;
    std::string note = "message lost in a late cycle";
    if (takes_frames() && is_frame(m, loader_, old_firmware_)) {
        if (m.size() == kHeaderFrame && (!image_open_ || m[2] != kLineMark))
            note = "header frame lost in a late cycle";
        else if (image_open_)
            note = "line frame lost in a late cycle, after line frame " + std::to_string(lines_);
        // A strict boot loader knows the image is no longer whole.
        if (strict_ && image_open_ && image_fault_.empty())
            image_fault_ = "a frame was lost after line frame " + std::to_string(lines_);
    }
    notes.push_back(note);
}

// Closes the image, then refuses or accepts it. After a refusal loader_ is unchanged, so a new
// header frame can start another attempt.
void UpdateModel::finish_image(double now, Notes& notes, const std::string& erased_by) {
    image_open_ = false;
    late_cycle_wanted_ = false;
    if (lines_ == 0 && image_fault_.empty()) image_fault_ = "no line frame after the header";
    const std::string digest = firmware::sha256_hex(image_);
    // The header counts as a line and each line's carriage return as a byte: a header alone reads
    // "1 lines, 33 bytes".
    std::string note = "image " + std::to_string(lines_ + 1) + " lines, " + std::to_string(image_.size()) +
                       " bytes, sha256 " + digest;
    if (!expected_sha256_.empty()) note += digest == expected_sha256_ ? " (whole)" : " (damaged)";
    note += ", " + std::to_string(headers_) + (headers_ == 1 ? " header frame" : " header frames") + " in this update";
    std::string refusal = erased_by.empty() ? image_fault_ : erased_by;
    // Only a strict loader refuses over the digest; otherwise a mismatch shows as "(damaged)" in
    // the note and the image is still accepted.
    if (refusal.empty() && strict_ && !expected_sha256_.empty() && digest != expected_sha256_)
        refusal = "not the expected image";
    if (!refusal.empty()) {
        notes.push_back(note + ": refused, " + refusal);
    } else {
        // Starting from the remembered identity keeps the serial number; storing the result back
        // makes the new firmware the one later changes build on.
        Identity id = firmware_identity_;
        id.opcode = kIdentityCurrent;
        id.firmware = kCurrentFirmware;
        firmware_identity_ = id;
        unit_.set_identity(id);
        loader_ = false;
        notes.push_back(note + ": accepted, firmware 0301");
        if (reenumerate_) {
            // The unit restarts into the new firmware and enumerates again, under a new name.
            reenumerate_ = false;
            present_ = false;
            back_with_firmware_ = true;
            back_renamed_ = true;
            back_due_ = now + times_.restart;
            notes.push_back("left the MIDI set-up to restart into the new firmware; comes back under a new name");
        }
    }
    // These two faults last for one image, accepted or not, so the next attempt can succeed;
    // late-cycle-always stays in force.
    if (fault_ == UpdateFault::kGarbledFrame || fault_ == UpdateFault::kLateCycle) fault_ = UpdateFault::kNone;
}

// The order matters when one call covers several due times: the acknowledgement goes out while the
// unit is still present, and only then does it leave.
void UpdateModel::tick(double now, Messages& out, Notes& notes) {
    if (ack_due_ <= now) {
        ack_due_ = kNever;
        if (present_ && !unit_.muted())
            out.push_back(Bytes{kSysExStart, kManufacturer, kFamily1, kFamily2, 0x0C, kSysExEnd});
        notes.push_back("late acknowledgement sent");
    }
    if (image_open_ && lines_ > 0 && last_frame_ + times_.image_quiet <= now) finish_image(now, notes);
    // leave() counts the restart from now, so a late tick also moves the return later.
    if (leave_due_ <= now) {
        leave_due_ = kNever;
        leave(now, notes);
    }
    if (back_due_ <= now) {
        back_due_ = kNever;
        come_back(notes);
    }
}

void UpdateModel::leave(double now, Notes& notes) {
    present_ = false;
    image_open_ = false;
    late_cycle_wanted_ = false;
    // The restart: the unit has no firmware now, unless this restart keeps it.
    back_with_firmware_ = fault_ == UpdateFault::kBackWithFirmware;
    // Read before fault_ is cleared below, because the return time still depends on it.
    const bool never_back = fault_ == UpdateFault::kNeverBack;
    // The faults of the image itself wait for it.
    if (fault_ != UpdateFault::kGarbledFrame && fault_ != UpdateFault::kLeaveWhileWriting && !late_cycle_fault())
        fault_ = UpdateFault::kNone;
    back_due_ = never_back ? kNever : now + times_.restart;
    notes.push_back(never_back ? "left the MIDI set-up; stays away until plugged in again"
                               : "left the MIDI set-up to restart");
}

// Brings an absent unit back at once, cancelling any scheduled return; after a never-back
// departure this is the only way back. A unit that is present is left alone.
void UpdateModel::plug(Notes& notes) {
    if (present_) return;
    back_due_ = kNever;
    come_back(notes);
}

void UpdateModel::come_back(Notes& notes) {
    present_ = true;
    // Tested first because finish_image sets both flags for this restart. The new identity was
    // already put in place there.
    if (back_renamed_) {
        back_renamed_ = back_with_firmware_ = false;
        ++enumeration_;
        notes.push_back("back with firmware 0301 under a new name");
        return;
    }
    // leave() did not touch the unit's identity, so there is nothing to restore.
    if (back_with_firmware_) {
        back_with_firmware_ = false;
        notes.push_back("back with its old firmware");
        return;
    }
    loader_ = true;
    // The header count in the notes is per update, so it starts afresh here.
    headers_ = 0;
    // Only a copy is blanked: firmware_identity_ keeps the serial number for the identity of the
    // next accepted image.
    Identity id = firmware_identity_;
    id.opcode = kIdentityBootLoader;
    id.firmware = kNoFirmware;
    unit_.set_identity(id);
    notes.push_back("back as a boot loader without firmware");
}

}  // namespace sim

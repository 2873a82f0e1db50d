// The unit's firmware update, as the panel sees it over MIDI: messages and a clock in,
// messages, notes for the trace and the unit's presence out. No threads, no I/O.
//
// A unit with firmware acknowledges the update request 0x0B with 0x0C, leaves the MIDI
// set-up a moment later (its firmware ID erased) and comes back as a boot loader without
// firmware (four 0x7F version bytes) under the same name. The boot loader answers the
// identity request, ignores the update request, and takes an image: the header frame
// (F0 2C, 32 bytes, F7) and then one line frame per line (F0 2C 7F, 1 to 1000 bytes
// without a carriage return, F7). When the frames stop for a moment, or another message
// comes, the image is complete: if every frame was well formed, the unit reports firmware
// 0301 from then on; the trace gets the image's size and SHA-256 either way, and how many
// header frames came in this update. A header frame while an image is being written
// erases it (the code flash) and starts the image again.
//
// Faults, chosen by name (several at once: at most one of those that spoil an update):
// - Those that spoil an update spoil the first one only (the late cycle: the first
//   image); the next one goes through.
// - old-firmware: the unit starts with older firmware (identity reply 0x08, firmware
//   0210), which knows no update request and ignores it, but takes the frames itself: a
//   header frame hands the unit over to its boot loader, which erases the code flash and
//   goes on as above.
// - reenumerate: when the first image is accepted, the unit leaves the MIDI set-up,
//   restarts into the new firmware and comes back under a new name (enumeration(), as a
//   USB device that enumerates again), with firmware 0301 and the same serial number.
// - strict-loader: the boot loader takes an image only when it came whole: every frame
//   well formed, none lost in a late cycle while the image was open, and, if the panel's
//   image is known (expect_image), its SHA-256. After any other image it stays a boot
//   loader without firmware, and takes the next image afresh. It cannot count the lines:
//   without the expected SHA-256, an image cut short but well formed is taken.
//
// The late cycle: the model says when a cycle of the MIDI front should run late
// (late_cycle_wanted()); the front makes its next cycle that brings MIDI in overrun, and
// hands that cycle's messages to lose() in place of receive(): the unit never gets them.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/model_unit.h"

namespace sim {

enum class UpdateFault {
    kNone,
    kNoAcknowledgement,  // the request is not acknowledged (the unit restarts all the same)
    kLateAcknowledgement,  // acknowledged after the panel has gone on without it
    kLeaveWhileWriting,  // the unit leaves the MIDI set-up while the image is written
    kNeverBack,          // the restarted unit stays away until the control line "plug"
    kBackWithFirmware,   // the unit comes back with its old firmware
    kGarbledFrame,       // a line frame arrives damaged: the image is refused
    kLateCycle,          // after a line frame of the first image a cycle runs late: its frames are lost
    kLateCycleAlways,    // so in every image
    kOldFirmware,        // older firmware: no update request, the frames taken directly
    kReenumerate,        // back under a new name after the accepted image
    kStrictLoader,       // the boot loader takes only a whole image
};
using UpdateFaults = std::vector<UpdateFault>;

// "no-ack", "late-ack", "leave-while-writing", "never-back", "back-with-firmware",
// "garbled-frame", "late-cycle", "late-cycle-always", "old-firmware", "reenumerate",
// "strict-loader". Nothing (and error set) for another name.
std::optional<UpdateFault> parse_update_fault(std::string_view name, std::string& error);
// Names separated by commas ("strict-loader,late-cycle"), each once. Nothing (and error
// set) for a bad name, an empty one, two faults that spoil an update, or old-firmware with
// a fault of the update request, which that unit never acts on.
std::optional<UpdateFaults> parse_update_faults(std::string_view names, std::string& error);

// The name the unit shows after it has come back under a new name `enumeration` times:
// "zelvar HD", then "zelvar HD 2", "zelvar HD 3"...
std::string enumerated_name(std::string_view name, int enumeration);

struct UpdateTimes {
    double leave = 0.05;        // from the acknowledgement (or the request) to leaving
    double restart = 1.0;       // away for so long
    double late = 0.5;          // a late acknowledgement comes so long after the request
    double image_quiet = 1.0;   // no frame for so long: the image is complete
    int leave_after_lines = 5;  // kLeaveWhileWriting: after so many line frames
    int garbled_line = 3;       // kGarbledFrame: this line frame (1 = the first) is damaged
    int late_cycle_line = 20;   // kLateCycle*: the cycle after this line frame runs late
};

class UpdateModel {
public:
    using Notes = std::vector<std::string>;

    UpdateModel(UnitModel& unit, UpdateFault fault = UpdateFault::kNone, UpdateTimes times = {});
    UpdateModel(UnitModel& unit, const UpdateFaults& faults, UpdateTimes times = {});

    // A message from the panel, before the unit's own handling: true when it was taken
    // here (the unit model then does not see it).
    bool receive(std::span<const uint8_t> message, double now, Messages& out, Notes& notes);
    // A message that arrived in a cycle that ran late: lost to the unit, which never
    // sees it; only the trace hears of it.
    void lose(std::span<const uint8_t> message, Notes& notes);
    // Whether the front should make its next cycle that brings MIDI in run late.
    bool late_cycle_wanted() const { return late_cycle_wanted_; }
    // The SHA-256 (lower-case hex) of the image the panel should write: the note of each
    // image then says whether it came out whole or damaged.
    void expect_image(std::string sha256_hex) { expected_sha256_ = std::move(sha256_hex); }
    // What has come due by now: a late acknowledgement, leaving, coming back, the end of
    // an image.
    void tick(double now, Messages& out, Notes& notes);
    // When tick() has something to do next; infinity when nothing waits.
    double next_due() const;

    // Whether the unit is on the MIDI set-up.
    bool present() const { return present_; }
    // The unit is plugged in again (after kNeverBack).
    void plug(Notes& notes);

    bool boot_loader() const { return loader_; }
    // How many times the unit has come back under a new name (reenumerate).
    int enumeration() const { return enumeration_; }

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    void leave(double now, Notes& notes);
    void come_back(Notes& notes);
    // The image is complete; or, with a reason, erased before it was.
    void finish_image(double now, Notes& notes, const std::string& erased_by = {});
    // Whether programming frames reach the unit's loader: its boot loader's, or the older
    // firmware's, which hands over to it.
    bool takes_frames() const { return loader_ || old_firmware_; }
    bool late_cycle_fault() const {
        return fault_ == UpdateFault::kLateCycle || fault_ == UpdateFault::kLateCycleAlways;
    }
    bool take_frame(std::span<const uint8_t> m, double now, Notes& notes);

    UnitModel& unit_;
    UpdateFault fault_ = UpdateFault::kNone;  // the one that spoils an update, if any
    bool old_firmware_ = false;  // the older firmware runs (until its first header frame)
    bool reenumerate_ = false;   // the first accepted image brings a new name
    bool strict_ = false;
    UpdateTimes times_;
    Identity firmware_identity_;  // what the unit reports with firmware

    bool present_ = true;
    bool loader_ = false;
    double ack_due_ = kNever;
    double leave_due_ = kNever;
    double back_due_ = kNever;
    bool back_with_firmware_ = false;
    bool back_renamed_ = false;
    int enumeration_ = 0;

    // The image being taken: its bytes as stored (lines with their carriage returns),
    // its line frames, the time of the last frame, and the first fault found.
    bool image_open_ = false;
    Bytes image_;
    int lines_ = 0;
    double last_frame_ = 0;
    std::string image_fault_;
    int headers_ = 0;  // header frames since the unit (re)started as a boot loader
    bool late_cycle_wanted_ = false;
    std::string expected_sha256_;
};

}  // namespace sim

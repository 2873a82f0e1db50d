// The unit's firmware update: restart, boot loader, the frames it takes, the image's
// digest, and the faults that spoil one update.
#include <gtest/gtest.h>

#include <algorithm>

#include "firmware/sha256.h"
#include "sim/model_update.h"
#include "tests/firmware_test_image.h"

using sim::Bytes;
using sim::Messages;
using sim::UpdateFault;
using sim::UpdateModel;

namespace {

const Bytes kUpdate = {0xF0, 0x2C, 0x5A, 0x56, 0x0B, 0xF7};
const Bytes kIdentityRequest = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
const Bytes kAck = {0xF0, 0x2C, 0x5A, 0x56, 0x0C, 0xF7};

using zelvar_test::frames_of;

struct Unit {
    explicit Unit(UpdateFault fault = UpdateFault::kNone, const char* firmware = "0300")
        : Unit(sim::UpdateFaults{fault}, firmware) {}
    explicit Unit(const sim::UpdateFaults& faults, const char* firmware = "0300")
        : model(identity(firmware)), update(model, faults) {}
    static sim::Identity identity(const char* firmware) {
        sim::Identity id;
        if (std::string(firmware) == "none") {
            id.opcode = sim::kIdentityBootLoader;
            id.firmware = sim::kNoFirmware;
        } else {
            std::copy(firmware, firmware + 4, id.firmware.begin());
        }
        return id;
    }

    // A message at the present time, as the session hands it over. A late cycle, when the
    // model wants one, brings this one message, which the unit then loses.
    Messages send(const Bytes& m) {
        Messages out;
        if (update.late_cycle_wanted())
            update.lose(m, notes);
        else if (!update.receive(m, now, out, notes))
            out = model.receive(m);
        return out;
    }
    void wait(double seconds) {
        const double end = now + seconds;
        while (update.next_due() <= end) {
            now = std::max(now, update.next_due());
            Messages out;
            update.tick(now, out, notes);
            for (auto& m : out) late.push_back(m);
        }
        now = end;
    }
    Bytes identity_reply() {
        const Messages out = send(kIdentityRequest);
        return out.empty() ? Bytes{} : out[0];
    }
    // The panel writes the image (or its first `count` frames), one frame a millisecond.
    void write(const Bytes& image, size_t count = SIZE_MAX) {
        for (const Bytes& f : frames_of(image)) {
            if (count-- == 0) return;
            if (!update.present()) return;
            EXPECT_TRUE(send(f).empty());
            wait(0.001);
        }
    }
    bool noted(const std::string& text) const { return count_notes(text) > 0; }
    long count_notes(const std::string& text) const {
        return std::count_if(notes.begin(), notes.end(),
                             [&](const std::string& n) { return n.find(text) != std::string::npos; });
    }
    // A whole update as the panel runs it for a unit that acknowledges: request, restart,
    // image; true when the unit then reports firmware 0301.
    bool update_runs(const Bytes& image) {
        send(kUpdate);
        wait(5.8);
        if (!update.present()) return false;
        write(image);
        wait(2.0);
        return identity_reply() == current();
    }
    static Bytes current() { return {0xF0, 0x2C, 0x5A, 0x56, 0x0A, '0', '7', '1', '2', '0', '3', '0', '1', 0xF7}; }
    static Bytes loader() {
        return {0xF0, 0x2C, 0x5A, 0x56, 0x02, '0', '7', '1', '2', 0x7F, 0x7F, 0x7F, 0x7F, 0xF7};
    }

    sim::UnitModel model;
    UpdateModel update;
    double now = 100;
    UpdateModel::Notes notes;
    Messages late;
};

}  // namespace

TEST(UnitUpdate, RestartsAsABootLoaderTakesTheImageAndReportsTheNewFirmware) {
    Unit u;
    EXPECT_EQ(u.send(kUpdate), Messages{kAck});
    u.wait(0.049);
    EXPECT_TRUE(u.update.present());
    u.wait(0.002);
    EXPECT_FALSE(u.update.present());  // its JACK client closes, its ALSA port goes
    u.wait(1.0);
    EXPECT_TRUE(u.update.present());  // back under the same name
    EXPECT_EQ(u.identity_reply(), Unit::loader());
    EXPECT_TRUE(u.send(kUpdate).empty());  // a boot loader has no firmware ID to erase
    EXPECT_TRUE(u.send(Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7}).empty());  // nor a status

    const Bytes image = zelvar_test::make_test_image({40, 10, 1000});
    u.write(image);
    EXPECT_EQ(u.identity_reply(), Unit::current());  // the next message ends the image
    EXPECT_TRUE(u.noted("image 4 lines, " + std::to_string(image.size()) + " bytes, sha256 " +
                        firmware::sha256_hex(image) + ", 1 header frame in this update: accepted, firmware 0301"));
    // The unit with the new firmware answers as before.
    EXPECT_FALSE(u.send(Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7}).empty());
}

TEST(UnitUpdate, AnImageEndsWhenTheFramesStop) {
    Unit u(UpdateFault::kNone, "none");
    ASSERT_EQ(u.identity_reply(), Unit::loader());
    u.write(zelvar_test::make_test_image(3, 7));
    u.wait(0.99);
    EXPECT_FALSE(u.noted("accepted"));
    u.wait(0.02);
    EXPECT_TRUE(u.noted("image 4 lines, 57 bytes, sha256 "));
    EXPECT_EQ(u.identity_reply(), Unit::current());
}

TEST(UnitUpdate, AnImageWithABadFrameIsRefused) {
    const Bytes good = zelvar_test::make_test_image(3, 7);
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        std::string why;
    };
    auto with = [&](size_t index, Bytes frame) {
        std::vector<Bytes> f = frames_of(good);
        f[index] = std::move(frame);
        return f;
    };
    std::vector<Bytes> no_header = frames_of(good);
    no_header.erase(no_header.begin());
    Bytes too_long = {0xF0, 0x2C, 0x7F};
    too_long.insert(too_long.end(), 1001, 'A');
    too_long.push_back(0xF7);
    const Case cases[] = {
        {"carriage return in a line", with(2, {0xF0, 0x2C, 0x7F, 'A', 0x0D, 'B', 0xF7}), "line frame 2 holds a carriage return"},
        {"empty line", with(1, {0xF0, 0x2C, 0x7F, 0xF7}), "line frame 1 carries 0 bytes, not 1 to 1000"},
        {"line of 1001 bytes", with(3, too_long), "line frame 3 carries 1001 bytes"},
        {"no 7F mark", with(1, {0xF0, 0x2C, 0x41, 0x42, 0xF7}), "line frame 1 does not begin F0 2C 7F"},
        {"header only", {frames_of(good)[0]}, "no line frame after the header"},
    };
    for (const Case& c : cases) {
        Unit u(UpdateFault::kNone, "none");
        for (const Bytes& f : c.frames) u.send(f);
        EXPECT_EQ(u.identity_reply(), Unit::loader()) << c.name;
        EXPECT_TRUE(u.noted(": refused, " + c.why)) << c.name << ": " << (u.notes.empty() ? "" : u.notes.back());
    }
    // Line frames without a header frame before them are not an image at all.
    Unit u(UpdateFault::kNone, "none");
    for (const Bytes& f : no_header) u.send(f);
    EXPECT_TRUE(u.noted("frame without a header frame before it: ignored"));
    EXPECT_EQ(u.identity_reply(), Unit::loader());
}

TEST(UnitUpdate, EachFaultSpoilsTheFirstUpdateOnlyAndTheNextOneRuns) {
    const Bytes image = zelvar_test::make_test_image(20, 30);
    struct Case {
        UpdateFault fault;
        std::string note;  // what the trace says of the fault
        bool image_taken;  // a writer that waits for the restart still gets the image in
    };
    // Without an acknowledgement (or with a late one) the unit restarts all the same: it
    // is the panel that goes on too early.
    const Case cases[] = {
        {UpdateFault::kNoAcknowledgement, "left the MIDI set-up to restart", true},
        {UpdateFault::kLateAcknowledgement, "late acknowledgement sent", true},
        {UpdateFault::kLeaveWhileWriting, "leaves the MIDI set-up while the image is written", false},
        {UpdateFault::kNeverBack, "stays away until plugged in again", false},
        {UpdateFault::kBackWithFirmware, "back with its old firmware", false},
        {UpdateFault::kGarbledFrame, "refused, line frame 3 arrived damaged", false},
    };
    for (const Case& c : cases) {
        Unit u(c.fault);
        EXPECT_EQ(u.update_runs(image), c.image_taken) << c.note;
        EXPECT_TRUE(u.noted(c.note)) << c.note;
        if (!u.update.present()) u.update.plug(u.notes);
        u.wait(2.0);
        ASSERT_TRUE(u.update.present()) << c.note;
        // A boot loader takes the image straight away; a unit with firmware restarts first.
        if (u.identity_reply() == Unit::loader())
            u.write(image);
        else
            EXPECT_TRUE(u.update_runs(image)) << c.note;
        u.wait(2.0);
        EXPECT_EQ(u.identity_reply(), Unit::current()) << c.note;
    }
    // The acknowledgement of the late unit comes after the panel's 0.2 s.
    Unit late(UpdateFault::kLateAcknowledgement);
    EXPECT_TRUE(late.send(kUpdate).empty());
    late.wait(0.4);
    EXPECT_TRUE(late.late.empty());
    late.wait(0.2);
    EXPECT_EQ(late.late, Messages{kAck});
}

TEST(UnitUpdate, FaultNames) {
    std::string error;
    for (const char* name : {"no-ack", "late-ack", "leave-while-writing", "never-back", "back-with-firmware",
                             "garbled-frame", "late-cycle", "late-cycle-always"})
        EXPECT_TRUE(sim::parse_update_fault(name, error).has_value()) << name;
    EXPECT_FALSE(sim::parse_update_fault("unplug", error).has_value());
    EXPECT_EQ(error, "--fault must be no-ack, late-ack, leave-while-writing, never-back, back-with-firmware, "
                     "garbled-frame, late-cycle, late-cycle-always, old-firmware, reenumerate or strict-loader "
                     "(or several, separated by commas), not 'unplug'");

    // Several at once: at most one that spoils an update, and none of the update request's
    // with a unit that ignores the request.
    EXPECT_EQ(sim::parse_update_faults("strict-loader,late-cycle,strict-loader", error),
              (sim::UpdateFaults{UpdateFault::kStrictLoader, UpdateFault::kLateCycle}));
    EXPECT_EQ(sim::parse_update_faults("old-firmware,reenumerate,garbled-frame", error),
              (sim::UpdateFaults{UpdateFault::kOldFirmware, UpdateFault::kReenumerate, UpdateFault::kGarbledFrame}));
    const std::pair<const char*, std::string> bad[] = {
        {"", "--fault wants a name"},
        {"strict-loader,", "--fault has an empty name in 'strict-loader,'"},
        {"strict-loader,unplug", "--fault must be no-ack, late-ack, leave-while-writing, never-back, "
                                 "back-with-firmware, garbled-frame, late-cycle, late-cycle-always, old-firmware, "
                                 "reenumerate or strict-loader (or several, separated by commas), not 'unplug'"},
        {"late-cycle,reenumerate,no-ack", "--fault takes one of no-ack, late-ack, leave-while-writing, never-back, "
                                          "back-with-firmware, garbled-frame, late-cycle and late-cycle-always at a "
                                          "time, not both 'late-cycle' and 'no-ack'"},
        {"never-back,old-firmware",
         "--fault old-firmware: that unit ignores the update request, so 'never-back' cannot go with it"},
    };
    for (const auto& [names, message] : bad) {
        error.clear();
        EXPECT_FALSE(sim::parse_update_faults(names, error).has_value()) << names;
        EXPECT_EQ(error, message) << names;
    }
}

// The image as the unit rebuilds it when it never got data line `line` (1 = the first).
Bytes without_line(const Bytes& image, size_t line) {
    Bytes out;
    size_t at = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        if (at != line) out.push_back(image[i]);
        if (image[i] == 0x0D) ++at;
    }
    return out;
}

TEST(UnitUpdate, ALateCycleAfterLineFrameTwentyLosesTheNextFrameOfTheFirstImageOrOfEvery) {
    const Bytes image = zelvar_test::make_test_image(40, 30);
    const std::string whole = firmware::sha256_hex(image);
    // A writer that starts again from the header frame after 25 line frames, as the panel
    // does after an xrun: the first image is erased by the second header frame.
    const Bytes first = without_line(Bytes(image.begin(), image.begin() + 33 + 25 * 31), 21);
    const std::string first_note =
        "image 25 lines, " + std::to_string(first.size()) + " bytes, sha256 " + firmware::sha256_hex(first) +
        " (damaged), 1 header frame in this update: refused, header frame 2 came before its end";
    const Bytes second = without_line(image, 21);
    struct Case {
        UpdateFault fault;
        std::string second_note;
        long lost;
    };
    const Case cases[] = {
        {UpdateFault::kLateCycle,
         "image 41 lines, " + std::to_string(image.size()) + " bytes, sha256 " + whole +
             " (whole), 2 header frames in this update: accepted, firmware 0301",
         1},
        // The unit cannot tell: it takes a damaged image.
        {UpdateFault::kLateCycleAlways,
         "image 40 lines, " + std::to_string(second.size()) + " bytes, sha256 " + firmware::sha256_hex(second) +
             " (damaged), 2 header frames in this update: accepted, firmware 0301",
         2},
    };
    for (const Case& c : cases) {
        Unit u(c.fault, "none");
        u.update.expect_image(whole);
        u.write(image, 26);
        EXPECT_TRUE(u.noted("line frame 20: the next MIDI cycle runs late"));
        EXPECT_TRUE(u.noted("line frame lost in a late cycle, after line frame 20"));
        EXPECT_FALSE(u.update.late_cycle_wanted());  // one cycle, one loss
        u.write(image);
        u.wait(2.0);
        EXPECT_TRUE(u.noted(first_note)) << first_note << "\n" << u.notes.back();
        EXPECT_TRUE(u.noted(c.second_note)) << c.second_note << "\n" << u.notes.back();
        EXPECT_EQ(u.count_notes("lost in a late cycle"), c.lost);
        EXPECT_EQ(u.identity_reply(), Unit::current());

        // The next update counts its header frames afresh; late-cycle spoiled its image.
        u.notes.clear();
        EXPECT_TRUE(u.update_runs(image));
        EXPECT_EQ(u.count_notes("lost in a late cycle"), c.lost - 1);
        EXPECT_EQ(u.count_notes("1 header frame in this update: accepted, firmware 0301"), 1);
    }
    // An image that ends before the late cycle came takes the wish back: the front must
    // not lose the next update's first message.
    Unit u(UpdateFault::kLateCycle, "none");
    u.write(zelvar_test::make_test_image(20, 30));
    EXPECT_TRUE(u.update.late_cycle_wanted());
    u.wait(2.0);
    EXPECT_FALSE(u.update.late_cycle_wanted());
    EXPECT_TRUE(u.noted("image 21 lines"));
    EXPECT_FALSE(u.noted("lost"));
}

TEST(UnitUpdate, OldFirmwareIgnoresTheRequestAndTakesTheHeaderFrameItself) {
    const Bytes image = zelvar_test::make_test_image(20, 30);
    const auto frames = frames_of(image);
    const Bytes old = {0xF0, 0x2C, 0x5A, 0x56, 0x08, '0', '7', '1', '2', '0', '2', '1', '0', 0xF7};
    Unit u(UpdateFault::kOldFirmware);
    EXPECT_EQ(u.identity_reply(), old);
    // A unit with firmware: its device messages are no frames.
    EXPECT_FALSE(u.send(Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x40, 0xF7}).empty());
    EXPECT_FALSE(u.send(Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x50, 0x0A, 0xF7}).empty());
    // The panel's update: no acknowledgement within 0.2 s, so the header frame goes straight.
    EXPECT_TRUE(u.send(kUpdate).empty());
    u.wait(0.2);
    EXPECT_TRUE(u.noted("update request ignored: the older firmware does not know it"));
    EXPECT_TRUE(u.update.present());
    EXPECT_TRUE(u.late.empty());
    EXPECT_TRUE(u.send(frames[0]).empty());
    EXPECT_TRUE(u.noted("header frame 1: the code flash is erased"));
    u.wait(5.6);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_TRUE(u.send(frames[i]).empty());
        u.wait(0.001);
    }
    u.wait(2.0);
    EXPECT_TRUE(u.noted("1 header frame in this update: accepted, firmware 0301"));
    EXPECT_EQ(u.identity_reply(), Unit::current());
    // The new firmware knows the request.
    EXPECT_EQ(u.send(kUpdate), Messages{kAck});

    // The header frame has erased the old firmware: a refused image leaves a boot loader
    // without it, which takes the next image.
    Unit bad(UpdateFault::kOldFirmware);
    bad.send(frames[0]);
    bad.send(Bytes{0xF0, 0x2C, 0x7F, 'A', 0x0D, 'B', 0xF7});
    EXPECT_EQ(bad.identity_reply(), Unit::loader());
    bad.write(image);
    bad.wait(2.0);
    EXPECT_EQ(bad.identity_reply(), Unit::current());
}

TEST(UnitUpdate, ReenumerateBringsTheUnitBackUnderANewNameAfterTheAcceptedImage) {
    EXPECT_EQ(sim::enumerated_name("zelvar HD", 0), "zelvar HD");
    EXPECT_EQ(sim::enumerated_name("zelvar HD", 1), "zelvar HD 2");
    EXPECT_EQ(sim::enumerated_name("zelvar HD", 2), "zelvar HD 3");

    const Bytes image = zelvar_test::make_test_image(20, 30);
    // The image ends by quiet, or by the next message, which the restarting unit never
    // answers.
    for (const bool by_message : {false, true}) {
        Unit u(UpdateFault::kReenumerate, "none");
        u.write(image);
        if (by_message)
            EXPECT_TRUE(u.identity_reply().empty());
        else
            u.wait(1.0);
        EXPECT_TRUE(u.noted("accepted, firmware 0301")) << by_message;
        EXPECT_FALSE(u.update.present()) << by_message;
        EXPECT_EQ(u.update.enumeration(), 0);
        u.wait(0.99);
        EXPECT_FALSE(u.update.present()) << by_message;
        u.wait(0.02);
        ASSERT_TRUE(u.update.present()) << by_message;
        EXPECT_EQ(u.update.enumeration(), 1);
        EXPECT_EQ(u.identity_reply(), Unit::current());  // the same serial number
    }

    // A unit with firmware restarts for the update under its own name, and only the
    // accepted image brings the new one; a refused image none. The next update keeps it.
    Unit u(sim::UpdateFaults{UpdateFault::kReenumerate, UpdateFault::kGarbledFrame});
    EXPECT_FALSE(u.update_runs(image));
    EXPECT_EQ(u.update.enumeration(), 0);
    EXPECT_TRUE(u.update.present());
    u.write(image);
    u.wait(2.0);
    EXPECT_EQ(u.update.enumeration(), 1);
    EXPECT_EQ(u.identity_reply(), Unit::current());
    EXPECT_TRUE(u.update_runs(image));
    EXPECT_EQ(u.update.enumeration(), 1);
}

TEST(UnitUpdate, AStrictLoaderTakesOnlyAWholeImageAndTheNextOneAfterAPart) {
    const Bytes image = zelvar_test::make_test_image(40, 30);
    const std::string whole = firmware::sha256_hex(image);
    const auto strict = UpdateFault::kStrictLoader;
    struct Case {
        const char* name;
        sim::UpdateFaults faults;
        bool expect;        // the loader knows the image's SHA-256
        size_t frames;      // of the first image
        bool by_message;    // the first image ends by a message, not by quiet
        std::string note;   // how the first image's note ends
        bool taken;         // the first image is accepted
        bool second_taken;  // else: the whole image written next is accepted
    };
    const std::string accepted = "1 header frame in this update: accepted, firmware 0301";
    const std::string not_expected = "1 header frame in this update: refused, not the expected image";
    const std::string lost = "1 header frame in this update: refused, a frame was lost after line frame 20";
    const Case cases[] = {
        {"whole", {strict}, true, SIZE_MAX, false, "(whole), " + accepted, true, false},
        {"cut short, quiet", {strict}, true, 11, false, "(damaged), " + not_expected, false, true},
        {"cut short, message", {strict}, true, 11, true, "(damaged), " + not_expected, false, true},
        // The loader cannot count the lines: a part it cannot check against the image is taken.
        {"cut short, no SHA-256", {strict}, false, 11, false, "343 bytes, sha256 " +
             firmware::sha256_hex(Bytes(image.begin(), image.begin() + 343)) + ", " + accepted, true, false},
        {"frame lost", {strict, UpdateFault::kLateCycle}, false, SIZE_MAX, false, lost, false, true},
        {"frame lost every time", {strict, UpdateFault::kLateCycleAlways}, true, SIZE_MAX, false, lost, false, false},
        {"bad frame", {strict, UpdateFault::kGarbledFrame}, true, SIZE_MAX, false,
         "refused, line frame 3 arrived damaged", false, true},
    };
    for (const Case& c : cases) {
        Unit u(c.faults, "none");
        if (c.expect) u.update.expect_image(whole);
        u.write(image, c.frames);
        if (!c.by_message) u.wait(2.0);
        EXPECT_EQ(u.identity_reply(), c.taken ? Unit::current() : Unit::loader()) << c.name;
        EXPECT_TRUE(u.noted(c.note)) << c.name << ": " << u.notes.back();
        if (c.taken) continue;
        // A new header frame after the quiet starts the image afresh.
        u.write(image);
        u.wait(2.0);
        EXPECT_EQ(u.identity_reply(), c.second_taken ? Unit::current() : Unit::loader()) << c.name;
    }
}

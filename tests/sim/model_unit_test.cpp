// The unit model: what it answers, what it changes, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sim/model_unit.h"
#include "tests/bytes.h"

using sim::Messages;
using sim::UnitModel;
using sim::UnitState;

namespace {

// Sends raw messages and front-panel calls to a UnitModel and checks its answers, its state and
// what it sends unasked. device puts a body between the F0 2C 5A 56 header and F7; quiet sends a
// command that must get no answer, and the tests then read its effect back through a status
// report, a memory read or state(). Report positions count from F0 as 0, so item n from 1 to 19 is
// at position 5 + n. Profiles are 1 to 4 in messages but 0 to 3 in the state and the panel calls.
Bytes device(std::initializer_list<uint8_t> body) {
    // Five bytes around the body: four of header and the F7. An empty body leaves just those,
    // which the malformed table uses as a message with no opcode.
    Bytes m(body.size() + 5);
    m[0] = 0xF0;
    m[1] = 0x2C;
    m[2] = 0x5A;
    m[3] = 0x56;
    std::copy(body.begin(), body.end(), m.begin() + 4);
    m.back() = 0xF7;
    return m;
}

Messages one(Bytes m) { return Messages{std::move(m)}; }

// Sends a message and expects no answer.
void quiet(UnitModel& model, const Bytes& m) { EXPECT_TRUE(model.receive(m).empty()); }

}  // namespace

// --- Identity ---------------------------------------------------------------------------

TEST(UnitIdentity, RepliesWithOpcodeSerialAndFirmware) {
    struct Case {
        sim::Identity identity;
        Bytes reply;
    };
    // The first row is the default identity, and each row expects its own opcode back in the
    // reply. A unit with no firmware digits fills their four places with 0x7F, so the reply keeps
    // its length.
    const Case cases[] = {
        {{}, device({0x0A, '0', '7', '1', '2', '0', '3', '0', '1'})},
        {{0x02, {'1', '5', '4', '1'}, {'0', '3', '0', '0'}}, device({0x02, '1', '5', '4', '1', '0', '3', '0', '0'})},
        {{0x08, {'0', '0', '0', '1'}, {'0', '2', '9', '9'}}, device({0x08, '0', '0', '0', '1', '0', '2', '9', '9'})},
        {{0x0A, {'9', '9', '9', '9'}, sim::kNoFirmware}, device({0x0A, '9', '9', '9', '9', 0x7F, 0x7F, 0x7F, 0x7F})},
    };
    for (const Case& c : cases) {
        UnitModel model(c.identity);
        EXPECT_EQ(model.receive(device({0x01})), one(c.reply));
    }
}

// --- Status report ------------------------------------------------------------------------

TEST(UnitStatus, EveryPositionFollowsTheState) {
    UnitState s = UnitState::defaults();
    // Items count from 1, so entry 0 just fills the gap and the loop starts at 1.
    const uint8_t items[20] = {0, 4, 5, 5, 3, 2, 1, 2, 2, 2, 2, 1, 2, 4, 2, 5, 3, 7, 2, 1};
    for (int n = 1; n <= 19; ++n) s.current.item[n] = items[n];
    // Items 24 to 26 have no position of their own and travel as bits of position 5; item 25 is 0
    // here and leaves bit 2 clear.
    s.current.item[24] = 1;
    s.current.item[25] = 0;
    s.current.item[26] = 1;
    s.current_profile = 2;
    // Protection is set through memory, as the byte at address 80, while varispeed and modified
    // are plain fields.
    s.write_memory(sim::addr::kProtection, 1);
    s.varispeed = true;
    s.modified = true;
    UnitModel model({}, s);

    // Position 5: profile 2, bit 3 (item 26), bit 4 (item 24), bit 5, bit 6 = 0x7A.
    const Bytes expected = device({0x41, 0x7A, 4, 5, 5, 3, 2, 1, 2, 2, 2, 2, 1, 2, 4, 2, 5, 3, 7, 2, 1, 0x01});
    ASSERT_EQ(expected.size(), 27u);
    EXPECT_EQ(model.receive(device({0x40})), one(expected));
}

TEST(UnitStatus, EachFlagHasItsOwnBit) {
    struct Case {
        const char* what;
        std::function<void(UnitState&)> change;
        uint8_t position;
        uint8_t value;
    };
    const Case cases[] = {
        {"profile 4", [](UnitState& s) { s.current_profile = 3; }, 5, 0x03},
        {"item 25 (USA black)", [](UnitState& s) { s.current.item[25] = 1; }, 5, 0x04},
        {"item 26 (subcarrier lock)", [](UnitState& s) { s.current.item[26] = 1; }, 5, 0x08},
        {"item 24 (output 6 black)", [](UnitState& s) { s.current.item[24] = 1; }, 5, 0x10},
        {"protection", [](UnitState& s) { s.write_memory(80, 1); }, 5, 0x20},
        {"varispeed", [](UnitState& s) { s.varispeed = true; }, 5, 0x40},
        {"modified", [](UnitState& s) { s.modified = true; }, 25, 0x01},
    };
    for (const Case& c : cases) {
        UnitState s = UnitState::defaults();
        // Cleared first, so that no default of these three items adds a bit to the one under test.
        s.current.item[24] = s.current.item[25] = s.current.item[26] = 0;
        c.change(s);
        const Bytes report = UnitModel({}, s).status_report();
        EXPECT_EQ(report[c.position], c.value) << c.what;
        // Looks at the other flag position: a bit at 5 must leave 25 at 0, and modified at 25 must
        // leave 5 at 0.
        EXPECT_EQ(report[c.position == 5 ? 25 : 5], 0) << c.what;
    }
}

// --- Memory reads -------------------------------------------------------------------------------

TEST(UnitMemory, BlockReplyCarriesTwelveBytesAsNibbles) {
    UnitState s = UnitState::defaults();
    s.set_name(1, "Mix-Room 12!");  // all twelve characters used
    s.write_memory(100, 0xA5);
    UnitModel model({}, s);

    const Bytes name1 = device({0x51, 10, 5, 3, 7, 4, 7, 5, 6, 4, 6, 9, 6, 0xF, 2, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(model.receive(device({0x50, 10})), one(name1));  // "Studio A", zero-padded
    const Bytes name2 = model.receive(device({0x50, 30})).at(0);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_EQ((name2[6 + 2 * k] << 4) | name2[7 + 2 * k], static_cast<uint8_t>("Mix-Room 12!"[k]));

    // Tuning block: VCXO 0x8000 in bytes 0–1, TCXO 0x0001E240 in bytes 4–7.
    const Bytes tuning = device({0x51, 64, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xE, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(model.receive(device({0x50, 64})), one(tuning));

    // Any address: what the memory holds.
    const Bytes any = model.receive(device({0x50, 99})).at(0);
    // Six bytes up to the address, 24 nibbles and the F7 make 31. The block starts at 99, so the
    // byte written to address 100 is the second pair, at 8 and 9.
    EXPECT_EQ(any.size(), 31u);
    EXPECT_EQ(any[5], 99);
    EXPECT_EQ(any[8], 0x0A);
    EXPECT_EQ(any[9], 0x05);
    // 127 is the last address, so the eleven bytes after it lie outside the memory; the reply must
    // still have its full length.
    EXPECT_EQ(model.receive(device({0x50, 127})).at(0).size(), 31u);
}

TEST(UnitMemory, ByteReplyCarriesTheStoredByte) {
    UnitState s = UnitState::defaults();
    s.write_memory(sim::addr::kUserCal, static_cast<uint8_t>(-3));
    s.write_memory(sim::addr::kHPhase, 127);
    s.write_memory(sim::addr::kSubcarrier, static_cast<uint8_t>(-128));
    UnitModel model({}, s);
    EXPECT_EQ(model.receive(device({0x56, 81})), one(device({0x57, 81, 0x0F, 0x0D})));
    EXPECT_EQ(model.receive(device({0x56, 121})), one(device({0x57, 121, 0x07, 0x0F})));
    EXPECT_EQ(model.receive(device({0x56, 72})), one(device({0x57, 72, 0x08, 0x00})));
}

TEST(UnitMemory, LiveValueIsUsedButNotStored) {
    UnitModel model;
    // 0x58 changes the live copy alone, which the status flag follows; 0x56 reads the stored copy
    // and so still answers 0.
    quiet(model, device({0x58, 80, 0, 1}));  // protection on, live only
    EXPECT_EQ(model.status_report()[5] & 0x20, 0x20);
    EXPECT_EQ(model.receive(device({0x56, 80})), one(device({0x57, 80, 0, 0})));
    quiet(model, device({0x58, 81, 0x0F, 0x0F}));
    EXPECT_EQ(model.receive(device({0x56, 81})), one(device({0x57, 81, 0, 0})));

    quiet(model, device({0x5A, 81, 0x0F, 0x0F}));  // stored: -1
    EXPECT_EQ(model.receive(device({0x56, 81})), one(device({0x57, 81, 0x0F, 0x0F})));
    // The flag was on from the live write at the top of the test, so its going off shows that 0x5A
    // reaches the live copy too.
    quiet(model, device({0x5A, 80, 0, 0}));  // stored and live: off
    EXPECT_EQ(model.status_report()[5] & 0x20, 0);
}

// --- Settings and profiles ----------------------------------------------------------------------

TEST(UnitSettings, ItemCommandsSetTheItemAndTheModifiedFlag) {
    UnitModel model;
    quiet(model, device({0x42, 4, 3}));
    quiet(model, device({0x44, 3, 5}));  // 720p 50
    quiet(model, device({0x42, 24, 1}));
    const Bytes report = model.status_report();
    EXPECT_EQ(report[8], 5);
    EXPECT_EQ(report[9], 3);
    EXPECT_EQ(report[5] & 0x10, 0x10);
    EXPECT_EQ(report[25], 1);
    EXPECT_EQ(model.state().profiles[0], UnitState::defaults().profiles[0]);  // not stored
}

TEST(UnitSettings, SaveAndRecallProfiles) {
    UnitModel model;
    quiet(model, device({0x44, 1, 3}));
    quiet(model, device({0x54}));  // into profile 1, the current one
    EXPECT_EQ(model.state().profiles[0].item[1], 3);
    EXPECT_FALSE(model.state().modified);

    quiet(model, device({0x46, 4}));
    EXPECT_EQ(model.state().current_profile, 3);
    EXPECT_EQ(model.state().current, model.state().profiles[3]);
    EXPECT_EQ(model.status_report()[5] & 0x03, 3);

    // The recall of profile 4 replaced the current settings, so the 3 read at position 6 must come
    // from what 0x54 stored in profile 1.
    quiet(model, device({0x46, 1}));
    EXPECT_EQ(model.status_report()[6], 3);
}

TEST(UnitSettings, ModifiedFollowsTheDifferenceFromTheCurrentProfile) {
    UnitModel model;
    const uint8_t stored = model.state().current.item[2];
    quiet(model, device({0x44, 2, 4}));
    EXPECT_EQ(model.status_report()[25], 1);
    // The modified flag is a comparison with the current profile and not a mark left by a change,
    // so setting the old value again clears it.
    quiet(model, device({0x44, 2, stored}));  // back to the stored value
    EXPECT_EQ(model.status_report()[25], 0);
    quiet(model, device({0x42, 26, 1}));
    quiet(model, device({0x46, 2}));  // a recall
    EXPECT_EQ(model.status_report()[25], 0);
    quiet(model, device({0x42, 26, 1}));
    quiet(model, device({0x54}));  // a store
    EXPECT_EQ(model.status_report()[25], 0);
    quiet(model, device({0x42, 26, 0}));  // differs from the profile just stored
    EXPECT_EQ(model.status_report()[25], 1);
}

TEST(UnitSettings, ThePanelsOwnCommandsCauseNoSyncStateReport) {
    UnitModel model;
    // Reporting must be on here, or the silence below would prove nothing.
    quiet(model, device({0x60, 1}));
    // Settings, a recall, a name, a store, trims, protection, varispeed: no 7, no 8.
    for (const Bytes& m : {device({0x42, 4, 3}), device({0x44, 3, 5}), device({0x46, 3}), device({0x54}),
                           device({0x58, 81, 0x0F, 0x0D}), device({0x5A, 81, 0x0F, 0x0D}), device({0x58, 80, 0, 1}),
                           device({0x5A, 80, 0, 1}), device({0x5C, 2, 0xB, 0xF, 1, 0xE, 0, 0, 5}), device({0x5E})})
        quiet(model, m);
    EXPECT_EQ(model.status_report()[5] & 0x20, 0x20);  // protection on, live and stored
    EXPECT_EQ(model.state().stored[80], 1);
}

TEST(UnitSettings, ANameOfExactlyTwelveCharactersIsKeptWhole) {
    UnitModel model;
    // device closes the message with F7, so that is taken off, the 24 nibbles are added and F7 is
    // put back.
    Bytes name = device({0x52});
    name.pop_back();
    const Bytes field = nibble_pairs(std::string("Twelve chars"));
    name.insert(name.end(), field.begin(), field.end());
    name.push_back(0xF7);
    quiet(model, name);
    const Bytes reply = model.block_reply(10);
    std::string read;
    // Rebuilds byte k from the nibbles at 6 + 2k and 7 + 2k, high one first; a name of full length
    // has no zero after it.
    for (size_t k = 0; k < 12; ++k) read.push_back(char((reply[6 + 2 * k] << 4) | reply[7 + 2 * k]));
    EXPECT_EQ(read, "Twelve chars");
}

TEST(UnitSettings, NameGoesToTheCurrentProfile) {
    UnitModel model;
    // Moves off profile 1, so a name that went to the first profile regardless would be caught.
    quiet(model, device({0x46, 2}));
    Bytes name = device({0x52});
    name.pop_back();
    const Bytes field = nibble_pairs(std::string("New"));
    name.insert(name.end(), field.begin(), field.end());
    name.push_back(0xF7);
    quiet(model, name);
    EXPECT_EQ(model.receive(device({0x50, 30})),
              one(device({0x51, 30, 4, 0xE, 6, 5, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(model.block_reply(10), UnitModel().block_reply(10));  // profile 1 untouched
}

TEST(UnitSettings, VarispeedRunsWithItsWordAndStops) {
    UnitModel model;
    // Eight nibbles, high first: 2 B F 1 E 0 0 5 make the word 0x2BF1E005.
    quiet(model, device({0x5C, 2, 0xB, 0xF, 1, 0xE, 0, 0, 5}));
    EXPECT_TRUE(model.state().varispeed);
    EXPECT_EQ(model.state().varispeed_word, 0x2BF1E005u);
    EXPECT_EQ(model.status_report()[5] & 0x40, 0x40);
    quiet(model, device({0x5E}));
    EXPECT_EQ(model.status_report()[5] & 0x40, 0);
}

// --- Sync-state reports and the front panel ------------------------------------------------------

TEST(UnitSyncState, FrontPanelReportsOnlyWhileSwitchedOn) {
    UnitModel model;
    Messages out;
    EXPECT_TRUE(model.panel_set(1, 2, out));
    EXPECT_TRUE(out.empty());  // reporting is off at start

    quiet(model, device({0x60, 1}));
    // The calls add to out without clearing it, so the four reports are compared in the order of
    // the calls: 7 for the set, the lock code itself, 8 for the store and 7 for the recall.
    EXPECT_TRUE(model.panel_set(1, 3, out));
    EXPECT_TRUE(model.panel_lock(3, out));
    EXPECT_TRUE(model.panel_store(2, out));
    EXPECT_TRUE(model.panel_recall(0, out));
    EXPECT_EQ(out, (Messages{device({0x61, 7}), device({0x61, 3}), device({0x61, 8}), device({0x61, 7})}));

    out.clear();
    quiet(model, device({0x60, 0}));
    EXPECT_TRUE(model.panel_lock(2, out));
    EXPECT_TRUE(out.empty());
}

TEST(UnitSyncState, FrontPanelChangesState) {
    UnitModel model;
    Messages out;
    EXPECT_TRUE(model.panel_set(17, 7, out));
    EXPECT_EQ(model.status_report()[22], 7);
    EXPECT_EQ(model.status_report()[25], 1);

    // Unlike 0x54, which saves into the current profile, the panel names its target and moves to
    // it, and modified clears because settings and profile now agree.
    EXPECT_TRUE(model.panel_store(2, out));  // into profile 3, which becomes current
    EXPECT_EQ(model.state().profiles[2].item[17], 7);
    EXPECT_EQ(model.status_report()[5] & 0x03, 2);
    EXPECT_EQ(model.status_report()[25], 0);
}

TEST(UnitSyncState, FrontPanelRefusesOutOfRange) {
    UnitModel model;
    quiet(model, device({0x60, 1}));
    // Reporting is on so that a refused call that still reported would show in out; the copy is
    // taken after the switch, which itself changes the state.
    const UnitState before = model.state();
    Messages out;
    EXPECT_FALSE(model.panel_set(1, 5, out));
    EXPECT_FALSE(model.panel_set(20, 1, out));
    EXPECT_FALSE(model.panel_set(26, 2, out));
    // Panel calls count profiles from 0, so 4 is one past the last and -1 one before the first.
    EXPECT_FALSE(model.panel_store(4, out));
    EXPECT_FALSE(model.panel_recall(-1, out));
    EXPECT_FALSE(model.panel_lock(1, out));
    EXPECT_FALSE(model.panel_lock(7, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(model.state(), before);
}

// --- Mute ---------------------------------------------------------------------------------------

TEST(UnitMute, ActsButAnswersNothing) {
    UnitModel model;
    quiet(model, device({0x60, 1}));
    model.set_muted(true);
    quiet(model, device({0x01}));
    quiet(model, device({0x40}));
    // A mute holds back answers and reports but not the change itself, which the state shows
    // below.
    quiet(model, device({0x44, 1, 4}));
    Messages out;
    EXPECT_TRUE(model.panel_lock(4, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(model.state().current.item[1], 4);

    model.set_muted(false);
    // One reply and not more: what was asked while muted is lost, not sent later.
    EXPECT_EQ(model.receive(device({0x40})).size(), 1u);
}

// --- Malformed and foreign input ----------------------------------------------------------------

TEST(UnitMalformed, ChangesNothingAndAnswersNothing) {
    Bytes long_name = device({0x52});
    // 24 nibbles go in before the F7, which makes a name of the right length. bad_name is copied
    // at this point, so its one fault is the byte at 10, and the 25th nibble added afterwards
    // makes long_name too long.
    long_name.insert(long_name.end() - 1, 24, 0x01);
    Bytes bad_name = long_name;
    bad_name[10] = 0x10;  // not a nibble
    long_name.insert(long_name.end() - 1, 0x01);

    const Bytes cases[] = {
        {},
        {0xF0, 0xF7},
        {0xF0, 0x2C, 0x5A, 0x56, 0x01},                    // no F7
        {0x2C, 0x5A, 0x56, 0x01, 0xF7},                    // no F0
        device({}),                                        // no opcode
        {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7, 0xF7},        // status byte inside
        device({0x40, 0x80}),                              // byte >= 0x80 inside
        device({0x44, 0x01, 0x85}),
        device({0x44, 0x01}),                              // short
        device({0x44, 0x01, 0x02, 0x03}),                  // long
        device({0x50}),
        device({0x56, 81, 0}),
        device({0x40, 0x00}),
        device({0x44, 20, 1}),                             // not an item
        device({0x42, 0, 1}),
        device({0x44, 1, 5}),                              // out of range
        device({0x44, 1, 0}),
        device({0x42, 24, 2}),
        device({0x46, 0}),                                 // no profile 0 or 5
        device({0x46, 5}),
        device({0x58, 81, 0x10, 0x00}),                    // not nibbles
        device({0x5A, 81, 0x00, 0x1F}),
        device({0x5C, 2, 0xB, 0xF, 0x12, 0, 0, 0, 0}),
        device({0x5C, 2, 0xB, 0xF, 2, 0, 0, 0}),
        bad_name,
        long_name,
        device({0x60, 2}),
        device({0x33}),                                    // unknown opcodes
        device({0x7F, 1, 2}),
        {0xF0, 0x2C, 0x5A, 0x57, 0x01, 0xF7},              // other family
        {0xF0, 0x2D, 0x5A, 0x56, 0x40, 0xF7},              // other maker
        {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7},              // MMC play: not acted on yet
        {0x90, 0x40, 0x7F},                                // not SysEx
        {0xF1, 0x25},
    };
    UnitState start = UnitState::defaults();
    // Both flags start on, so a faulty message that switched one off would show as a change of
    // state.
    start.reporting = true;
    start.varispeed = true;
    // One model serves all rows, since each must leave it in the start state.
    UnitModel model({}, start);
    for (const Bytes& m : cases) {
        EXPECT_TRUE(model.receive(m).empty()) << ::testing::PrintToString(m);
        EXPECT_EQ(model.state(), start) << ::testing::PrintToString(m);
    }
}

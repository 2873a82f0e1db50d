// Control lines, option values and the trace line.
#include <gtest/gtest.h>

#include "sim/model_control.h"
#include "sim/model_text.h"

using sim::Bytes;
using sim::Messages;
using sim::UnitModel;

namespace {

// Runs control lines through run_control_line and compares the reply text, the messages sent and
// the quit flag, then checks the parsers for option values and the trace format. The command table
// runs on one model from top to bottom, so a row sees what the rows before it changed. sync_state
// builds the seven-byte 0x61 report expected after set, store, recall and lock; its code is 7 for
// a set or recall, 8 for a store and the given code for a lock.
Bytes sync_state(uint8_t code) { return Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x61, code, 0xF7}; }

}  // namespace

TEST(ControlLines, CommandsActAndReply) {
    UnitModel model;
    // Switches reporting on. A new model starts with it off, and the commands below would then
    // answer ok with no 0x61 report.
    model.receive(Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x60, 0x01, 0xF7});
    struct Case {
        const char* line;
        const char* reply;
        Messages messages;
    };
    // The order carries the later answers: store saves items 3 and 4 into profile 1, store 3 saves
    // them into profile 3 and makes that current, and recall 1 brings profile 1 back with item 3
    // still 5, so get 3 answers 5 and get modified 0.
    const Case cases[] = {
        {"set 3 5", "ok", {sync_state(7)}},
        {"  set   4 3 ", "ok", {sync_state(7)}},
        {"store", "ok", {sync_state(8)}},
        {"store 3", "ok", {sync_state(8)}},
        {"recall 1", "ok", {sync_state(7)}},
        {"lock 2", "ok", {sync_state(2)}},
        {"lock 6", "ok", {sync_state(6)}},
        {"send F0 2c 5A 0x56 61 7 F7", "ok", {Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x07, 0xF7}}},
        {"mute", "ok", {}},
        {"lock 3", "ok", {}},  // muted: nothing goes out
        {"send F1 25", "ok", {Bytes{0xF1, 0x25}}},  // but a send does
        {"unmute", "ok", {}},
        {"", "", {}},
        {"# comment", "", {}},
        {"set 3", "error: usage: set ITEM VALUE", {}},
        {"set 21 1", "error: no setting item '21' (items are 1-19 and 24-26)", {}},
        {"set 1 9", "error: item 1 takes 1 to 4, not '9'", {}},
        {"store 5", "error: profile must be 1 to 4, not '5'", {}},
        {"recall", "error: usage: recall PROFILE", {}},
        {"lock 7", "error: lock code must be 2 to 6, not '7'", {}},
        {"send", "error: no bytes given", {}},
        {"send F0 123 F7", "error: '123' is not a hex byte (00 to FF)", {}},
        {"jump", "error: unknown command 'jump' (set, store, recall, lock, send, get, tc, plug, mute, unmute, quit; help lists them)", {}},
        {"get 3", "ok 5", {}},  // set above
        {"get profile", "ok 1", {}},
        {"get name", "ok 'Studio A'", {}},
        {"get name 3", "ok 'Studio C'", {}},
        {"get modified", "ok 0", {}},
        {"get protect", "ok 0", {}},
        {"get 20", "error: usage: get ITEM|profile|name [PROFILE]|modified|protect|varispeed", {}},
        {"get name 5", "error: profile must be 1 to 4, not '5'", {}},
    };
    for (const Case& c : cases) {
        const sim::ControlResult r = sim::run_control_line(model, c.line);
        EXPECT_EQ(r.reply, c.reply) << c.line;
        EXPECT_EQ(r.messages, c.messages) << c.line;
        EXPECT_FALSE(r.quit) << c.line;
    }
    // The front-panel commands did what they say: set 3 5, set 4 3, stored into profile 3,
    // then profile 1 recalled.
    EXPECT_EQ(model.state().profiles[2].item[3], 5);
    // Profiles count from 1 in the lines and from 0 in the state, so store 3 fills profiles[2].
    EXPECT_EQ(model.state().profiles[2].item[4], 3);
    EXPECT_EQ(model.state().current_profile, 0);
    EXPECT_EQ(model.state().current, model.state().profiles[0]);

    EXPECT_TRUE(sim::run_control_line(model, "quit").quit);
}

// help lists every command the unit takes, each at the start of a line, and ends in "ok".
TEST(ControlLines, HelpListsEveryCommand) {
    UnitModel model;
    const sim::ControlResult help = sim::run_control_line(model, "help");
    // Guards the substr below: for a reply under three characters, size() - 3 would wrap to a huge
    // position and substr would throw.
    ASSERT_GE(help.reply.size(), 3u);
    EXPECT_EQ(help.reply.substr(help.reply.size() - 3), "\nok");
    EXPECT_TRUE(help.messages.empty());
    const std::string unknown = sim::run_control_line(model, "jump").reply;
    const std::string listed = unknown.substr(unknown.find('(') + 1);
    for (const char* word : {"set", "store", "recall", "lock", "send", "get", "tc", "plug", "mute", "unmute", "quit"}) {
        EXPECT_NE(listed.find(word), std::string::npos) << word;
        // The newline in front keeps mute from being found inside unmute, and the space behind
        // keeps a longer word from passing for a shorter one.
        EXPECT_TRUE(help.reply.rfind(std::string(word) + " ", 0) == 0 ||
                    help.reply.find("\n" + std::string(word) + " ") != std::string::npos)
            << word << " is not listed by help";
    }
}

TEST(OptionValues, IdentityValuesAreChecked) {
    std::string error;
    EXPECT_EQ(sim::parse_serial("0712", error), (std::array<uint8_t, 4>{'0', '7', '1', '2'}));
    EXPECT_EQ(sim::parse_firmware("none", error), sim::kNoFirmware);
    EXPECT_EQ(sim::parse_firmware("0300", error), (std::array<uint8_t, 4>{'0', '3', '0', '0'}));
    EXPECT_EQ(sim::parse_identity_opcode("0A", error), 0x0A);
    EXPECT_EQ(sim::parse_identity_opcode("0x08", error), 0x08);
    EXPECT_EQ(sim::parse_identity_opcode("2", error), 0x02);

    for (const char* bad : {"12345", "abcd", "712", "", "07 2", "-712"}) {
        // Cleared for each input, so a message left by the one before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(sim::parse_serial(bad, error)) << bad;
        EXPECT_NE(error.find("is not four digits"), std::string::npos) << bad;
    }
    for (const char* bad : {"301", "NONE", "03011"}) EXPECT_FALSE(sim::parse_firmware(bad, error)) << bad;
    for (const char* bad : {"0B", "10", "zz", "", "0x100"}) EXPECT_FALSE(sim::parse_identity_opcode(bad, error)) << bad;
}

TEST(TraceLine, SecondsThenHexBytes) {
    const Bytes m{0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    // Six decimals, then two upper-case hex digits a byte: 12.3456781 becomes 12.345678.
    EXPECT_EQ(sim::trace_line(12.3456781, m), "12.345678 F0 2C 5A 56 01 F7");
    EXPECT_EQ(sim::trace_line(0.0, Bytes{0x0A}), "0.000000 0A");
}

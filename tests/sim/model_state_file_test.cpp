// The state file: good lines set the state; a bad line is refused with its number and
// leaves the state as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/model_state_file.h"
#include "sim/model_unit.h"

using sim::UnitState;

// Reads state-file text through parse_state into a UnitState that starts from the defaults, and
// checks either the fields and memory bytes it set or the message it gave. A refused file must
// leave the caller's state alone, including good lines ahead of the bad one. Profiles count from 1
// in the text and from 0 in the arrays; names, trims and tuning words are checked as bytes at
// their addresses in stored.
TEST(StateFile, GoodLinesSetTheState) {
    std::istringstream in(
        "# a unit in the machine room\n"
        "\n"
        "item 3 5\n"
        "  item 4   3  \n"
        "item 24 1\n"
        "profile 2 item 1 4\n"
        "profile 2 name  Studio B  \n"
        "profile 4 name\n"
        "current 2\n"
        "modified 1\n"
        "varispeed on\n"
        "varispeed_word 0x2BF1E005\n"
        "reporting 1\n"
        "protect 1\n"
        "trim 81 -3\n"
        "trim hphase 127\n"
        "trim 72 -128\n"
        "vcxo 0x8123\n"
        "tcxo 0x0001E241\n"
        "memory 100 0xE9\n"
        "memory 101 -1\n");
    UnitState s = UnitState::defaults();
    std::string error;
    ASSERT_TRUE(sim::parse_state(in, s, error)) << error;

    EXPECT_EQ(s.current.item[3], 5);
    EXPECT_EQ(s.current.item[4], 3);
    EXPECT_EQ(s.current.item[24], 1);
    EXPECT_EQ(s.profiles[1].item[1], 4);
    // The item lines stand before current 2 in the text, and the values checked above must still
    // be there after it.
    EXPECT_EQ(s.current_profile, 1);
    EXPECT_TRUE(s.modified);
    EXPECT_TRUE(s.varispeed);
    EXPECT_EQ(s.varispeed_word, 0x2BF1E005u);
    EXPECT_TRUE(s.reporting);
    EXPECT_TRUE(s.protection());

    const std::string name2(s.stored.begin() + 30, s.stored.begin() + 42);
    // The blanks around the name are dropped and the one inside stays. The length 12 brings the
    // zero padding into the comparison; without it the string would end after Studio B.
    EXPECT_EQ(name2, std::string("Studio B\0\0\0\0", 12));
    for (int k = 0; k < 12; ++k) EXPECT_EQ(s.stored[104 + k], 0);
    // Negative trims are kept in two's complement: -3 is 256 - 3 = 253, or 0xFD.
    EXPECT_EQ(s.stored[81], 0xFD);
    EXPECT_EQ(s.stored[121], 0x7F);
    EXPECT_EQ(s.stored[72], 0x80);
    EXPECT_EQ(s.stored[64], 0x81);
    EXPECT_EQ(s.stored[65], 0x23);
    // The TCXO word lies high byte first at 68 to 71, so its low byte 0x41 is at 71.
    EXPECT_EQ(s.stored[67 + 4], 0x41);
    EXPECT_EQ(s.stored[100], 0xE9);
    EXPECT_EQ(s.stored[101], 0xFF);
    EXPECT_EQ(s.live, s.stored);
}

TEST(StateFile, BadLineIsRefusedWithItsNumber) {
    struct Case {
        std::string line;
        const char* says;  // part of the message
    };
    // The first line has 2 + 1023 = 1025 bytes, one too many, and being a comment does not excuse
    // it.
    const Case cases[] = {
        {"# " + std::string(sim::kMaxStateLine - 1, 'x'), "longer than 1024 bytes"},  // not read to its end
        {"itme 3 5", "unknown keyword 'itme'"},
        {"item 3", "expected 'item N V'"},
        {"item 3 5 6", "expected 'item N V'"},
        {"item 20 1", "no setting item '20'"},
        {"item x 1", "no setting item 'x'"},
        {"item 1 5", "item 1 must be 1 to 4, not '5'"},
        {"item 26 2", "item 26 must be 0 to 1"},
        {"item 3 5 # HD", "expected 'item N V'"},
        {"profile 5 name X", "profile must be 1 to 4, not '5'"},
        {"profile 1 name ThirteenChars", "longer than 12 characters"},
        {"profile 1 nick X", "expected 'item' or 'name'"},
        {"profile 1", "expected 'profile P item N V'"},
        {"current 0", "profile must be 1 to 4, not '0'"},
        {"modified yes", "modified must be 0 or 1, not 'yes'"},
        {"protect 2", "protect must be 0 or 1"},
        {"trim 80 1", "trim address must be 72, 81 or 121"},
        {"trim 81 128", "trim value must be -128 to 127, not '128'"},
        {"vcxo 0x10000", "VCXO word must be 0 to 65535"},
        {"tcxo -1", "TCXO word must be 0 to 4294967295"},
        {"memory 128 0", "memory address must be 0 to 127"},
        {"memory 10 256", "memory value must be -128 to 255"},
    };
    for (const Case& c : cases) {
        // The bad line comes third, since comment lines count too; the good line after it must not
        // be taken either.
        std::istringstream in(std::string("# good lines first\nitem 3 5\n") + c.line + "\nitem 4 1\n");
        UnitState s = UnitState::defaults();
        std::string error;
        EXPECT_FALSE(sim::parse_state(in, s, error)) << c.line;
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s, UnitState::defaults()) << c.line;  // nothing taken, not even line 2
    }
    // A line of the longest length is read.
    std::istringstream in("# " + std::string(sim::kMaxStateLine - 2, 'x') + "\nitem 3 5");
    UnitState s = UnitState::defaults();
    std::string error;
    // This comment line has 2 + 1022 = 1024 bytes, exactly the limit, and the item line after it
    // needs no newline at the end.
    EXPECT_TRUE(sim::parse_state(in, s, error)) << error;
    EXPECT_EQ(s.current.item[3], 5);
}

TEST(StateFile, MissingFileIsNamed) {
    UnitState s = UnitState::defaults();
    std::string error;
    EXPECT_FALSE(sim::load_state_file("/nonexistent/zelvar.state", s, error));
    EXPECT_NE(error.find("/nonexistent/zelvar.state"), std::string::npos);
}

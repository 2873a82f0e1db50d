// Numbers in state-file and control lines are checked whole, in their own range, before
// anything uses them; input quoted back in a message is cut.
#include <gtest/gtest.h>

#include "sim/model_control.h"
#include "sim/model_state_file.h"
#include "sim/model_text.h"

using sim::UnitModel;
using sim::UnitState;

// Gives the state-file and control parsers numbers beyond their ranges and text far too long, and
// checks that a refusal is short, names the fault and changes nothing. Rows of the first table go
// by their parser either to parse_state_line with a bare UnitState or to run_control_line with a
// UnitModel, and both end in the same check of the message. The last test splits raw input into
// lines itself and checks the form of the replies.
TEST(SimNumbers, OutOfRangeNumbersAreRefusedAndChangeNothing) {
    enum Parser { kStateFile, kControl };
    struct Case {
        Parser parser;
        const char* line;
        const char* says;  // part of the refusal
    };
    // Many values would turn valid if cut to 32 bits: 4294967297 is 2^32 + 1 and would become 1,
    // 4294967298 would become 2, a valid lock code, and -4294967295 would become 1.
    // 18446744073709551617 is 2^64 + 1, so it does not fit 64 bits either.
    const Case cases[] = {
        // An item number past an int once wrapped to item 1 (and wrote far outside).
        {kStateFile, "item 4294967297 1", "no setting item '4294967297'"},
        {kStateFile, "item 2147483648 1", "no setting item '2147483648'"},
        {kStateFile, "item -1 1", "no setting item '-1'"},
        {kStateFile, "item 1 4294967297", "item 1 must be 1 to 4, not '4294967297'"},
        {kStateFile, "profile 4294967297 item 1 1", "profile must be 1 to 4"},
        {kStateFile, "profile 1 item 4294967298 1", "no setting item '4294967298'"},
        {kStateFile, "current 4294967297", "profile must be 1 to 4"},
        {kStateFile, "memory 4294967297 0", "memory address must be 0 to 127"},
        {kStateFile, "memory 1 -4294967295", "memory value must be -128 to 255"},
        {kStateFile, "trim 81 2147483648", "trim value must be -128 to 127"},
        {kStateFile, "vcxo 18446744073709551617", "VCXO word must be 0 to 65535"},
        {kStateFile, "tcxo 4294967296", "TCXO word must be 0 to 4294967295"},
        {kStateFile, "varispeed_word -9223372036854775808", "varispeed word must be 0 to 4294967295"},
        {kControl, "set 4294967297 3", "no setting item '4294967297'"},
        {kControl, "set 2147483649 3", "no setting item '2147483649'"},
        {kControl, "set 1 4294967297", "item 1 takes 1 to 4, not '4294967297'"},
        {kControl, "store 4294967297", "profile must be 1 to 4"},
        {kControl, "recall -4294967295", "profile must be 1 to 4"},
        {kControl, "lock 4294967298", "lock code must be 2 to 6"},
    };
    for (const Case& c : cases) {
        std::string reply;
        if (c.parser == kStateFile) {
            UnitState s = UnitState::defaults();
            EXPECT_FALSE(sim::parse_state_line(c.line, s, reply)) << c.line;
            EXPECT_EQ(s, UnitState::defaults()) << c.line;
        } else {
            UnitModel model;
            // With reporting off, an accepted command would send nothing either, and the empty
            // message list below would prove nothing.
            model.receive(sim::Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x60, 0x01, 0xF7});  // reporting on
            // A copy taken after the switch, because reporting is itself part of the state.
            const UnitState before = model.state();
            const sim::ControlResult r = sim::run_control_line(model, c.line);
            reply = r.reply;
            EXPECT_EQ(reply.rfind("error: ", 0), 0u) << c.line << ": " << reply;
            EXPECT_TRUE(r.messages.empty()) << c.line;
            EXPECT_EQ(model.state(), before) << c.line;
        }
        EXPECT_NE(reply.find(c.says), std::string::npos) << c.line << ": " << reply;
    }
}

TEST(SimNumbers, QuotedInputIsCutAndMadeVisible) {
    const std::string huge(3 * 1024 * 1024, '7');
    UnitModel model;
    for (const std::string& line : {"set " + huge + " 1", "set 1 " + huge, "jump" + huge, "send F0 " + huge}) {
        const std::string reply = sim::run_control_line(model, line).reply;
        EXPECT_EQ(reply.rfind("error: ", 0), 0u) << reply.substr(0, 80);
        EXPECT_LT(reply.size(), 200u) << reply.substr(0, 80);
        EXPECT_NE(reply.find("...'"), std::string::npos) << reply.substr(0, 80);
    }
    UnitState s = UnitState::defaults();
    std::string why;
    EXPECT_FALSE(sim::parse_state_line("item " + huge + " 1", s, why));
    EXPECT_LT(why.size(), 200u);

    // Bytes that would steer a terminal come back as text.
    EXPECT_EQ(sim::quote_input("a\x1b[2Jb\x7f"), "'a\\x1B[2Jb\\x7F'");
    // Forty characters are quoted whole; at 41 the first 40 are kept and the dots mark the cut.
    EXPECT_EQ(sim::quote_input(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
    EXPECT_EQ(sim::quote_input(std::string(41, 'x')), "'" + std::string(40, 'x') + "...'");
}

// Inputs the control-line fuzzer stopped at: lines with "help" among garbage. Each reply is
// "ok", "ok VALUE", "error: ..." or the help list ending in "ok"; only help's is long.
TEST(SimFuzzFindings, ControlLinesAnswerInTheirFormsOnly) {
    // The length is given because the text holds a zero byte, where a plain C string would end and
    // lose the help line after it.
    const std::string inputs[] = {
        std::string("e\nquit\niq|7\nune\nquit\ntte\nql\nte\nquit\nunmvte\nqumt\nunmute\n\nqui\nt$\0\nhelp\nquit\n", 74),
        std::string("set\xb3#4 5\nset 8 3\nhelp\n\n\n8 3\nsp\ne\xff\xff\nt"),
    };
    for (const std::string& input : inputs) {
        UnitModel model;
        size_t start = 0;
        // The equal sign runs the empty line after a final newline; then eol is size() and start
        // moves past it, which ends the loop.
        while (start <= input.size()) {
            // Without a further newline find gives npos, and min turns that into the end of the
            // text.
            const size_t eol = std::min(input.find('\n', start), input.size());
            const std::string line = input.substr(start, eol - start);
            start = eol + 1;
            const std::string reply = sim::run_control_line(model, line).reply;
            if (line == "help") {
                EXPECT_TRUE(reply.ends_with("\nok")) << reply.substr(0, 80);
                continue;
            }
            EXPECT_TRUE(reply.empty() || reply == "ok" || reply.starts_with("ok ") || reply.starts_with("error: "))
                << sim::quote_input(line) << " -> " << reply;
            EXPECT_LT(reply.size(), 400u) << sim::quote_input(line);
        }
    }
}

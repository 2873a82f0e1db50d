// Fuzz target: the simulator's control lines, one model for all the lines of an input.
// Every reply but help's list is "ok", "ok VALUE", "error: ..." or empty, and short; every
// message the unit sends on its own (all but "send", which sends what it is given) is well
// formed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "sim/model_control.h"
#include "sim/model_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::UnitModel model;
    model.receive(sim::Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x60, 0x01, 0xF7});  // reports on
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        const sim::ControlResult r = sim::run_control_line(model, line);
        const auto words = sim::split_words(line);
        if (!words.empty() && words[0] == "help") {
            // The one long reply: the list of control lines, then ok.
            if (!r.reply.ends_with("\nok")) fuzz::fail("help does not end with ok");
            continue;
        }
        // get answers "ok VALUE".
        if (!r.reply.empty() && r.reply != "ok" && !r.reply.starts_with("ok ") &&
            !r.reply.starts_with("error: "))
            fuzz::fail("a reply is neither ok nor error");
        fuzz::check_short(r.reply);
        if (words.empty() || words[0] != "send") fuzz::check_well_formed(r.messages);
    }
    return 0;
}

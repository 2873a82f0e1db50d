/*
 * Turns one line of text into a call on the unit model and a ControlResult. The line is split into
 * words, the first word picks a branch, and each branch checks its arguments before it touches the
 * model, so a refused line leaves the unit as it was. Calls that can cause traffic to the panel
 * append to one message list, which is moved into the result in the order it was filled. Profiles
 * are numbered from 1 in the text and from 0 in the model, and the conversion is made here, in
 * both directions.
 */
#include "sim/model_control.h"

#include <vector>

#include "sim/model_text.h"

namespace sim {

namespace {

// The control lines, as `help` lists them: the unit's front panel in a terminal.
constexpr const char* kFrontPanelHelp =
    "set ITEM VALUE   change a setting on the unit's front panel; items:\n"
    "                   1 video reference 1-4   2 SD standard 1-5   3 HD group 1-5\n"
    "                   4 HD position 1-5   5/6/7/8 video outputs 1-3/4/5/6: 1 SD, 2 HD\n"
    "                   9 audio reference 1-4   14 sample rate base 1 48k, 2 44.1k\n"
    "                   15 sample rate offset 1-5   16/17 word clock outputs 1-6/7-8\n"
    "                   18 AES 1-2   19 S/PDIF 1-2   (all items: 1-19, 24-26)\n"
    "store [PROFILE]  store the settings into the current or given profile 1-4\n"
    "recall PROFILE   recall profile 1-4\n"
    "lock CODE        a lock event, 2-6\n"
    "send HEX...      send bytes to the panel as given\n"
    "get WHAT         what the unit holds: ITEM, profile, name [P], modified, protect,\n"
    "                 varispeed\n"
    "tc source generator|reader   time code from the generator or the LTC reader\n"
    "tc rate R        generator rate: 24, 25, 29.97df, 30, 23.976, 29.97\n"
    "tc reader-rate R / tc offset MS   the LTC reader's rate, its offset to the clock\n"
    "tc start / tc stop   run or stop the time code\n"
    "tc get           the generator's state, time and offset to the time of day\n"
    "plug             plug the unit in again after a never-back update fault\n"
    "mute             stop answering the panel\n"
    "unmute           answer again\n"
    "quit             switch the unit off (end the program)\n";

ControlResult error(std::string why) { return ControlResult{"error: " + why, {}, false}; }

ControlResult done(Messages messages = {}) { return ControlResult{"ok", std::move(messages), false}; }

// Converts a typed profile number to the model's index, so "3" gives 2. The range is checked
// before the cast to int, and text that is no number gives the same nullopt as a number out of
// range.
std::optional<int> profile_number(std::string_view text) {
    const auto n = parse_integer(text);
    if (!n || *n < 1 || *n > kProfiles) return std::nullopt;
    return static_cast<int>(*n - 1);
}

}  // namespace

ControlResult run_control_line(UnitModel& model, std::string_view line) {
    const std::vector<std::string_view> w = split_words(line);
    // A blank line or a comment returns a default result: empty reply, no messages, quit false.
    // The emptiness test has to come first, since w[0] is read next.
    if (w.empty() || w[0].front() == '#') return {};
    const std::string_view cmd = w[0];
    Messages out;

    if (cmd == "set") {
        if (w.size() != 3) return error("usage: set ITEM VALUE");
        const auto item = parse_integer(w[1]);
        // Text that is no number and a number without a range both end up as nullopt here, so one
        // error covers the two cases.
        const auto range = item ? item_range(*item) : std::nullopt;
        if (!range) return error("no setting item " + quote_input(w[1]) + " (items are 1-19 and 24-26)");
        const auto value = parse_integer(w[2]);
        // Checked before the value is narrowed to int; the bounds in the error text come from the
        // same range, so the two cannot drift apart.
        if (!value || *value < range->min || *value > range->max)
            return error("item " + std::to_string(*item) + " takes " + std::to_string(range->min) + " to " +
                         std::to_string(range->max) + ", not " + quote_input(w[2]));
        model.panel_set(static_cast<int>(*item), static_cast<int>(*value), out);
        return done(std::move(out));
    }
    // Both commands share their parsing. The difference is that store may leave the profile out,
    // while recall must name one.
    if (cmd == "store" || cmd == "recall") {
        const bool store = cmd == "store";
        if (w.size() > 2 || (!store && w.size() != 2))
            return error(store ? "usage: store [PROFILE]" : "usage: recall PROFILE");
        // Already an index from 0, so it is not converted. It stays in use for a bare store; a
        // typed profile replaces it.
        int profile = model.state().current_profile;
        if (w.size() == 2) {
            const auto p = profile_number(w[1]);
            if (!p) return error("profile must be 1 to 4, not " + quote_input(w[1]));
            profile = *p;
        }
        if (store)
            model.panel_store(profile, out);
        else
            model.panel_recall(profile, out);
        return done(std::move(out));
    }
    if (cmd == "lock") {
        if (w.size() != 2) return error("usage: lock CODE");
        const auto code = parse_integer(w[1]);
        // The check uses the sync constants while the message spells the numbers out, so a change
        // to the constants needs the text changed as well.
        if (!code || *code < sync::kLockedInternal || *code > sync::kLostAudio)
            return error("lock code must be 2 to 6, not " + quote_input(w[1]));
        model.panel_lock(static_cast<int>(*code), out);
        return done(std::move(out));
    }
    if (cmd == "send") {
        // The words are views into line, so pointer arithmetic gives the offset just past the
        // command. For "send F0 41" that is 4, and the parser gets " F0 41". Leading blanks are
        // counted too. If split_words returned copies, this would break.
        const size_t start = static_cast<size_t>(w[0].data() + w[0].size() - line.data());
        std::string why;
        auto bytes = parse_hex_bytes(line.substr(start), why);
        if (!bytes) return error(why);
        // The bytes go straight into the result without a call on the model, which is why neither
        // its state nor muting has a say.
        out.push_back(std::move(*bytes));
        return done(std::move(out));
    }
    if (cmd == "get") {
        // What the unit holds now, after the word "ok".
        auto answer = [](const std::string& what) { return ControlResult{"ok " + what, {}, false}; };
        // A const reference: the get branch reads the unit and changes nothing.
        const UnitState& st = model.state();
        if (w.size() == 2 && w[1] == "profile") return answer(std::to_string(st.current_profile + 1));
        if (w.size() == 2 && w[1] == "modified") return answer(st.modified ? "1" : "0");
        if (w.size() == 2 && w[1] == "protect") return answer(st.protection() ? "1" : "0");
        if (w.size() == 2 && w[1] == "varispeed") return answer(st.varispeed ? "1" : "0");
        if ((w.size() == 2 || w.size() == 3) && w[1] == "name") {
            int profile = st.current_profile;
            if (w.size() == 3) {
                const auto p = profile_number(w[2]);
                if (!p) return error("profile must be 1 to 4, not " + quote_input(w[2]));
                profile = *p;
            }
            std::string name;
            // A stored name ends at its first zero byte or after kNameLength bytes, so a name that
            // fills the whole field needs no terminator.
            for (size_t k = 0; k < kNameLength; ++k) {
                const uint8_t b = st.stored[kNameAddress[size_t(profile)] + k];
                if (b == 0) break;
                name.push_back(static_cast<char>(b));
            }
            return answer(quote_input(name));
        }
        // Numbers are tried after the keywords. A bare get, an unknown word, an item without a
        // range and a surplus argument such as "get profile 2" all fall through to the usage
        // error.
        if (w.size() == 2) {
            const auto item = parse_integer(w[1]);
            if (item && item_range(*item)) return answer(std::to_string(st.current.item[size_t(*item)]));
        }
        return error("usage: get ITEM|profile|name [PROFILE]|modified|protect|varispeed");
    }
    if (cmd == "mute" || cmd == "unmute") {
        if (w.size() != 1) return error("usage: " + std::string(cmd));
        // The flag is set outright, not toggled, so repeating either command does no harm and
        // still answers "ok".
        model.set_muted(cmd == "mute");
        return done();
    }
    if (cmd == "quit") {
        if (w.size() != 1) return error("usage: quit");
        ControlResult r = done();
        // Nothing is shut down here; the request is handed to the caller in the result.
        r.quit = true;
        return r;
    }
    // The list ends in a line feed, so "ok" lands on a line of its own. Words after help are
    // ignored.
    if (cmd == "help") return ControlResult{std::string(kFrontPanelHelp) + "ok", {}, false};
    return error("unknown command " + quote_input(cmd) +
                 " (set, store, recall, lock, send, get, tc, plug, mute, unmute, quit; help lists them)");
}

}  // namespace sim

/*
 * Reads a unit's state from text, one keyword line at a time, on top of the values the caller
 * passes in. load_state_file opens the file and wraps its descriptor in a stream, parse_state cuts
 * that into numbered lines, and parse_state_line applies each one. Every one of these three works
 * on a copy and assigns it back on success, so a failure leaves the caller's state unchanged.
 * Lines apply in order, so a later line overrides an earlier one for the same value. The reason
 * for a failure grows on its way up, gaining first the line number and then the file name.
 */
#include "sim/model_state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

#include "sim/model_files.h"
#include "sim/model_text.h"

namespace sim {

namespace {

using Words = std::vector<std::string_view>;

std::string quoted(std::string_view s) { return quote_input(s); }

// A number within [lo, hi]; why names what the number is.
bool number(std::string_view text, long long lo, long long hi, std::string_view what, long long& v,
            std::string& why) {
    const auto n = parse_integer(text);
    if (!n || *n < lo || *n > hi) {
        why = std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi) +
              ", not " + quoted(text);
        return false;
    }
    v = *n;
    return true;
}

// Leaves v as it was when the text is neither form.
bool flag(std::string_view text, std::string_view what, bool& v, std::string& why) {
    if (text == "1" || text == "on") {
        v = true;
        return true;
    }
    if (text == "0" || text == "off") {
        v = false;
        return true;
    }
    why = std::string(what) + " must be 0 or 1, not " + quoted(text);
    return false;
}

bool arity(const Words& w, size_t n, std::string_view usage, std::string& why) {
    if (w.size() == n) return true;
    why = "expected '" + std::string(usage) + "'";
    return false;
}

// Used for the current settings as well as for those of a profile; the caller picks which Settings
// to change.
bool set_item(Settings& s, std::string_view item_text, std::string_view value_text, std::string& why) {
    const auto item = parse_integer(item_text);
    const auto range = item ? item_range(*item) : std::nullopt;
    if (!range) {
        why = "no setting item " + quoted(item_text) + " (items are 1-19 and 24-26)";
        return false;
    }
    long long v = 0;
    if (!number(value_text, range->min, range->max, "item " + std::to_string(*item), v, why))
        return false;
    // item_range having accepted the number is the one check on this index.
    s.item[*item] = static_cast<uint8_t>(v);
    return true;
}

// A carriage return is stripped at the end but not at the start, so lines ending in CR LF work.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The text after the first n words of line.
std::string_view rest_after(std::string_view line, const Words& w, size_t n) {
    // Needs n of at least 1 and words that are views into line. For "profile 2 name My Unit" with
    // n = 3, the third word ends at offset 14 and the result is "My Unit". Blanks inside the text
    // survive, which joining the split words would not ensure.
    const std::string_view last = w[n - 1];
    const size_t end = static_cast<size_t>(last.data() + last.size() - line.data());
    return trim_blanks(line.substr(end));
}

bool profile_line(std::string_view line, const Words& w, UnitState& s, std::string& why) {
    if (w.size() < 3) {
        why = "expected 'profile P item N V' or 'profile P name TEXT'";
        return false;
    }
    long long p = 0;
    if (!number(w[1], 1, kProfiles, "profile", p, why)) return false;
    const int profile = static_cast<int>(p - 1);
    if (w[2] == "item") {
        if (!arity(w, 5, "profile P item N V", why)) return false;
        return set_item(s.profiles[profile], w[3], w[4], why);
    }
    if (w[2] == "name") {
        // With no text after the keyword, the name is set to empty.
        const std::string_view name = w.size() > 3 ? rest_after(line, w, 3) : std::string_view{};
        if (name.size() > kNameLength) {
            why = "profile name " + quoted(name) + " is longer than 12 characters";
            return false;
        }
        for (char c : name) {
            // Bytes from 0x80 up are refused whether char is signed or not: they are negative and
            // below 0x20, or else above 0x7E.
            if (c < 0x20 || c > 0x7E) {
                why = "profile name " + quoted(name) + " holds a character that is not printable ASCII";
                return false;
            }
        }
        s.set_name(profile, name);
        return true;
    }
    why = "expected 'item' or 'name' after 'profile P', not " + quoted(w[2]);
    return false;
}

// Accepts an address by number or by name, and just these three.
bool trim_line(const Words& w, UnitState& s, std::string& why) {
    if (!arity(w, 3, "trim ADDRESS VALUE", why)) return false;
    uint8_t address = 0;
    if (w[1] == "72" || w[1] == "subcarrier")
        address = addr::kSubcarrier;
    else if (w[1] == "81" || w[1] == "user_cal")
        address = addr::kUserCal;
    else if (w[1] == "121" || w[1] == "hphase")
        address = addr::kHPhase;
    else {
        why = "trim address must be 72, 81 or 121 (subcarrier, user_cal, hphase), not " + quoted(w[1]);
        return false;
    }
    long long v = 0;
    if (!number(w[2], -128, 127, "trim value", v, why)) return false;
    // A signed value is stored as its two's complement byte: -1 becomes 255 and -128 becomes 128.
    s.write_memory(address, static_cast<uint8_t>(v & 0xFF));
    return true;
}

}  // namespace

// Applies one line to state, or leaves state alone and sets why. Blank lines and comments succeed
// without effect.
bool parse_state_line(std::string_view line, UnitState& state, std::string& why) {
    const Words w = split_words(line);
    if (w.empty() || w[0].front() == '#') return true;

    // The branches below may write freely to this copy; it reaches the caller at the end if ok is
    // true.
    UnitState s = state;
    const std::string_view key = w[0];
    long long v = 0;
    bool on = false;
    bool ok = false;
    if (key == "item") {
        // The order matters: arity stops the chain before w[1] and w[2] are read on a line that is
        // too short. The other branches rely on the same pattern.
        ok = arity(w, 3, "item N V", why) && set_item(s.current, w[1], w[2], why);
    } else if (key == "profile") {
        ok = profile_line(line, w, s, why);
    } else if (key == "current") {
        ok = arity(w, 2, "current P", why) && number(w[1], 1, kProfiles, "profile", v, why);
        if (ok) s.current_profile = static_cast<int>(v - 1);
    } else if (key == "modified" || key == "varispeed" || key == "reporting" || key == "protect") {
        ok = arity(w, 2, std::string(key) + " 0|1", why) && flag(w[1], key, on, why);
        if (ok) {
            if (key == "modified") s.modified = on;
            if (key == "varispeed") s.varispeed = on;
            if (key == "reporting") s.reporting = on;
            // Unlike the other three flags, this one is kept in the unit's memory, so it goes
            // through write_memory.
            if (key == "protect") s.write_memory(addr::kProtection, on ? 1 : 0);
        }
    } else if (key == "varispeed_word") {
        ok = arity(w, 2, "varispeed_word N", why) && number(w[1], 0, 0xFFFFFFFFLL, "varispeed word", v, why);
        if (ok) s.varispeed_word = static_cast<uint32_t>(v);
    } else if (key == "trim") {
        ok = trim_line(w, s, why);
    } else if (key == "vcxo") {
        ok = arity(w, 2, "vcxo N", why) && number(w[1], 0, 0xFFFF, "VCXO word", v, why);
        if (ok) s.set_vcxo(static_cast<uint16_t>(v));
    } else if (key == "tcxo") {
        ok = arity(w, 2, "tcxo N", why) && number(w[1], 0, 0xFFFFFFFFLL, "TCXO word", v, why);
        if (ok) s.set_tcxo(static_cast<uint32_t>(v));
    } else if (key == "memory") {
        long long a = 0;
        // Values may be written signed or unsigned: -1 and 255 store the same byte.
        ok = arity(w, 3, "memory ADDRESS VALUE", why) && number(w[1], 0, 127, "memory address", a, why) &&
             number(w[2], -128, 255, "memory value", v, why);
        if (ok) s.write_memory(static_cast<size_t>(a), static_cast<uint8_t>(v & 0xFF));
    } else {
        why = "unknown keyword " + quoted(key);
    }
    if (ok) state = s;
    return ok;
}

namespace {

// The next line (without its line feed) into line; false at the end of the input.
// too_long: the line goes on past kMaxStateLine bytes; what is past is not read.
bool next_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    // Reads the buffer directly, so the stream's own state flags are not updated and the return
    // value is what reports the end.
    std::streambuf* const buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        // A last line without a line feed still counts as a line; an empty remainder does not.
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        // Comes after the tests for end and line feed, so a line of exactly kMaxStateLine bytes is
        // accepted and one more byte makes it too long.
        if (line.size() == kMaxStateLine) {
            too_long = true;
            return true;
        }
        line.push_back(char(c));
    }
}

}  // namespace

bool parse_state(std::istream& in, UnitState& state, std::string& error) {
    UnitState s = state;
    std::string line;
    bool too_long = false;
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    for (int number = 1; next_line(in, line, too_long); ++number) {
        if (too_long) {
            error = "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxStateLine) + " bytes";
            return false;
        }
        std::string why;
        if (!parse_state_line(line, s, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    state = s;
    return true;
}

namespace {

// Reads a descriptor through a stream; a read error ends the input and is kept.
class DescriptorBuffer : public std::streambuf {
public:
    // Takes ownership of the descriptor; the destructor closes it on every way out of the caller.
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    ~DescriptorBuffer() override { close(fd_); }
    int read_error() const { return read_error_; }

protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t got = read(fd_, buffer_, sizeof buffer_);
            if (got < 0 && errno == EINTR) continue;
            // The stream sees the same end of input for an error as for a real end, so the caller
            // must ask read_error() to tell them apart.
            if (got < 0) read_error_ = errno;
            if (got <= 0) return traits_type::eof();
            setg(buffer_, buffer_, buffer_ + got);
            // to_int_type keeps a 0xFF byte distinct from eof; a plain conversion of a signed char
            // would give -1 and could end the input early.
            return traits_type::to_int_type(buffer_[0]);
        }
    }

private:
    int fd_;
    int read_error_ = 0;
    char buffer_[4096];
};

}  // namespace

bool load_state_file(const std::string& path, UnitState& state, std::string& error) {
    const int fd = open_regular_file(path, O_RDONLY, "state file", error);
    if (fd < 0) return false;
    DescriptorBuffer buffer(fd);
    std::istream in(&buffer);
    std::string why;
    // This copy is needed although parse_state makes its own: parsing may succeed on input that a
    // read error cut short, and that result must not reach the caller.
    UnitState s = state;
    const bool parsed = parse_state(in, s, why);
    // Checked before the parse result, because a parse error may merely be the effect of a line
    // broken off by the failed read.
    if (buffer.read_error() != 0) {
        error = "cannot read state file " + quoted(path) + ": " + std::strerror(buffer.read_error());
        return false;
    }
    if (!parsed) {
        error = "state file " + quoted(path) + ", " + why;
        return false;
    }
    state = s;
    return true;
}

}  // namespace sim

/*
 * Converts between typed or printed text and the bytes and numbers behind it. The parsers return
 * nothing on bad text; those that take an error string fill it then and leave it alone on success,
 * passing any text they repeat through quote_input. Hex bytes go through parse_hex_token and
 * four-digit identity values through four_digits, so each kind follows one set of rules. Trace
 * lines are built around hex_bytes.
 */
#include "sim/model_text.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace sim {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The prefix goes only if something follows it: a bare "0x" keeps its x, which from_chars cannot
// read, and is refused. At most two digits remain, so the value fits a byte and callers may narrow
// it.
std::optional<unsigned> parse_hex_token(std::string_view t) {
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2);
    if (t.empty() || t.size() > 2) return std::nullopt;
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// Gives the characters, not their values: "0712" becomes 30 37 31 32 in hex.
std::optional<std::array<uint8_t, 4>> four_digits(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    std::array<uint8_t, 4> d{};
    for (size_t k = 0; k < 4; ++k) {
        // isdigit is undefined for a negative char, hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
        d[k] = static_cast<uint8_t>(text[k]);
    }
    return d;
}

}  // namespace

std::string hex_bytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 3);
    for (uint8_t b : bytes) {
        if (!s.empty()) s.push_back(' ');
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 0x0F]);
    }
    return s;
}

std::string quote_input(std::string_view text) {
    constexpr size_t kShown = 40;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string q = "'";
    // The limit counts input characters, so 40 unprintable bytes still give 160 characters between
    // the quotes.
    for (size_t k = 0; k < text.size() && k < kShown; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c < 0x7F) {
            q.push_back(char(c));
        } else {
            q += "\\x";
            q.push_back(kDigits[c >> 4]);
            q.push_back(kDigits[c & 0x0F]);
        }
    }
    if (text.size() > kShown) q += "...";
    q.push_back('\'');
    return q;
}

// The words are views into line, so its text must outlive them.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // After trailing blanks i equals start; the test keeps out an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<Bytes> parse_hex_bytes(std::string_view text, std::string& error) {
    Bytes bytes;
    for (std::string_view token : split_words(text)) {
        const auto v = parse_hex_token(token);
        if (!v) {
            error = quote_input(token) + " is not a hex byte (00 to FF)";
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(*v));
    }
    if (bytes.empty()) {
        error = "no bytes given";
        return std::nullopt;
    }
    return bytes;
}

std::optional<long long> parse_integer(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // The one sign allowed is gone by now, so "--5" and "0x-5" are refused.
    if (t.empty() || t[0] == '-' || t[0] == '+') return std::nullopt;
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    // With the magnitude held to INT64_MAX, neither the cast nor the negation can overflow; the
    // lowest value accepted is -9223372036854775807.
    if (v > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
    const auto s = static_cast<long long>(v);
    return negative ? -s : s;
}

std::optional<uint8_t> parse_identity_opcode(std::string_view text, std::string& error) {
    const auto v = parse_hex_token(text);
    if (v && (*v == kIdentityBootLoader || *v == kIdentityOld || *v == kIdentityCurrent))
        return static_cast<uint8_t>(*v);
    error = "opcode " + quote_input(text) + " is not one of 02, 08, 0A (hex)";
    return std::nullopt;
}

std::optional<std::array<uint8_t, 4>> parse_serial(std::string_view text, std::string& error) {
    if (auto d = four_digits(text)) return d;
    error = "serial number " + quote_input(text) + " is not four digits, for example 0712";
    return std::nullopt;
}

std::optional<std::array<uint8_t, 4>> parse_firmware(std::string_view text, std::string& error) {
    if (text == "none") return kNoFirmware;
    if (auto d = four_digits(text)) return d;
    error = "firmware " + quote_input(text) + " is not four digits (for example 0301) or none";
    return std::nullopt;
}

std::string trace_line(double seconds, std::span<const uint8_t> message) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%.6f", seconds);
    std::string line(stamp);
    line.push_back(' ');
    line += hex_bytes(message);
    return line;
}

std::string trace_line(double seconds, int64_t realtime_ns, std::span<const uint8_t> message) {
    std::string line = trace_line(seconds, message);
    // The size test comes first to keep the indexing in range. The device, byte 2, is not looked
    // at, so a command to any device gets the time.
    const bool mmc_command = message.size() >= 5 && message[0] == 0xF0 && message[1] == 0x7F && message[3] == 0x06;
    if (!mmc_command) return line;
    // Nanoseconds are cut, not rounded, and %06 keeps leading zeros: 1797588001000012999 ns prints
    // as 1797588001.000012.
    const int64_t us = realtime_ns / 1000;
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, " | realtime %lld.%06lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us % 1000000));
    return line + stamp;
}

std::string trace_note(double seconds, std::string_view note) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%.6f # ", seconds);
    return stamp + std::string(note);
}

}  // namespace sim

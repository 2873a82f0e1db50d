#include "link/jack/jack_port_pairing.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace midi::jack_pairing {

namespace {

constexpr char kMarker = '\x01';

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Characters that separate a device's name from the decoration around it.
bool is_trim_char(char c) {
    switch (c) {
    case ' ': case '\t': case ':': case '(': case '[': case '{': case '_': case '-':
    case '/': case '.': case ',': case ';': case ')':
        return true;
    default:
        return false;
    }
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_trim_char(s[b])) ++b;
    while (e > b && is_trim_char(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string rtrim(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && is_trim_char(s[e - 1])) --e;
    return s.substr(0, e);
}

// Where the port part of "client:port" starts (0 when there is no client part).
size_t port_part_start(const std::string& name) {
    size_t colon = name.find(':');
    return colon == std::string::npos ? 0 : colon + 1;
}

std::string client_of(const std::string& name) {
    size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// Finds `word` in `hay` (both lower case) from `from` on, with no character for which
// `inside` holds right in front of it or right behind it. first: the first occurrence, else the last.
size_t find_word(const std::string& hay, const std::string& word, size_t from, bool first,
                 bool (*inside)(char)) {
    size_t found = std::string::npos;
    for (size_t pos = hay.find(word, from); pos != std::string::npos;
         pos = hay.find(word, pos + 1)) {
        bool left_ok = pos == 0 || pos == from || !inside(hay[pos - 1]);
        size_t end = pos + word.size();
        bool right_ok = end == hay.size() || !inside(hay[end]);
        if (left_ok && right_ok) {
            found = pos;
            if (first) break;
        }
    }
    return found;
}

// Removes the direction marker from a key for a fallback name: "system:midi_\x01_1" ->
// "system:midi_1".
std::string key_as_name(const std::string& key) {
    std::string out;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] != kMarker) {
            out += key[i];
            continue;
        }
        // Drop one separator beside the marker when there is one on both sides.
        bool sep_left = !out.empty() && is_trim_char(out.back());
        bool sep_right = i + 1 < key.size() && is_trim_char(key[i + 1]);
        if (sep_left && sep_right) ++i;
    }
    return trim(out);
}

struct PortView {
    const PortInfo* port = nullptr;
    size_t index = 0;
    std::string client;
    bool has_direction = false;  // in its name or one of its aliases
    std::string primary_key;     // empty: none
    std::string primary_name;    // the device's own name found with the primary key
    std::string name_key;        // key from the port's own name; empty: none
    bool used = false;
};

PortView view_of(const PortInfo& p, size_t index) {
    PortView v;
    v.port = &p;
    v.index = index;
    v.client = client_of(p.name);

    DirectionSplit own = split_direction(p.name);
    std::string own_device = own.found ? device_name_from(own.before) : std::string();
    v.has_direction = own.found;
    if (own.found) v.name_key = own.key;

    const DirectionSplit* alias_split = nullptr;
    std::string alias_device;
    std::vector<DirectionSplit> alias_splits;
    alias_splits.reserve(p.aliases.size());
    for (const std::string& a : p.aliases) alias_splits.push_back(split_direction(a));
    for (const DirectionSplit& s : alias_splits) {
        if (!s.found) continue;
        v.has_direction = true;
        std::string d = device_name_from(s.before);
        if (!d.empty() && !alias_split) {
            alias_split = &s;
            alias_device = d;
        }
    }

    if (own.found && !own_device.empty()) {
        v.primary_key = own.key;
        v.primary_name = own_device;
    } else if (alias_split) {
        v.primary_key = alias_split->key;
        v.primary_name = alias_device;
    } else if (own.found) {
        v.primary_key = own.key;
    }
    return v;
}

}  // namespace

DirectionSplit split_direction(const std::string& text) {
    DirectionSplit r;
    const std::string low = lower(text);
    const size_t from = port_part_start(text);

    size_t pos = std::string::npos;
    size_t len = 0;
    // "playback"/"capture": the first one, bounded by anything but a letter
    // ("midi_playback_1", "(capture_0)", "(playback)").
    for (const char* w : {"playback", "capture"}) {
        size_t p = find_word(low, w, from, true, is_alpha);
        if (p != std::string::npos && (pos == std::string::npos || p < pos)) {
            pos = p;
            len = std::string(w).size();
        }
    }
    // Else a separate word "in"/"out" ("... MIDI 1 out", "midi_in"): the last one.
    if (pos == std::string::npos) {
        for (const char* w : {"in", "out"}) {
            size_t p = find_word(low, w, from, false, is_alnum);
            if (p != std::string::npos && (pos == std::string::npos || p > pos)) {
                pos = p;
                len = std::string(w).size();
            }
        }
    }
    if (pos == std::string::npos) return r;

    r.found = true;
    r.key = text.substr(0, pos) + kMarker + text.substr(pos + len);
    r.before = text.substr(from, pos - from);
    r.after = text.substr(pos + len);
    return r;
}

std::string device_name_from(const std::string& text_before_direction) {
    std::string s = text_before_direction;
    for (;;) {
        s = rtrim(s);
        if (s.empty()) break;
        // A trailing client number in brackets: "zelvar HD [20]".
        if (s.back() == ']') {
            size_t open = s.rfind('[');
            if (open != std::string::npos && open + 2 < s.size() &&
                std::all_of(s.begin() + static_cast<std::ptrdiff_t>(open) + 1, s.end() - 1,
                            is_digit)) {
                s.erase(open);
                continue;
            }
            break;
        }
        // The trailing word, and behind it possibly a run of numbers.
        size_t word_start = s.size();
        while (word_start > 0 && is_alnum(s[word_start - 1])) --word_start;
        std::string word = lower(s.substr(word_start));
        if (word == "midi") {
            s.erase(word_start);
            continue;
        }
        if (!word.empty() && std::all_of(word.begin(), word.end(), is_digit)) {
            // "... MIDI 1 1": numbers only go when "MIDI" stands in front of them.
            bool removed = false;
            for (size_t p = word_start;;) {
                size_t q = p;
                while (q > 0 && (s[q - 1] == ' ' || s[q - 1] == '_' || s[q - 1] == '-')) --q;
                size_t ws = q;
                while (ws > 0 && is_alnum(s[ws - 1])) --ws;
                if (ws == q) break;
                std::string w = lower(s.substr(ws, q - ws));
                if (w == "midi") {
                    s.erase(ws);
                    removed = true;
                    break;
                }
                if (!std::all_of(w.begin(), w.end(), is_digit)) break;
                p = ws;
            }
            if (removed) continue;
        }
        break;
    }
    // A leading card-device number pair: "2-1 zelvar HD".
    size_t i = 0;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i > 0 && i < s.size() && s[i] == '-') {
        size_t j = i + 1;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (j > i + 1 && j < s.size() && s[j] == ' ') s.erase(0, j + 1);
    }
    s = trim(s);
    if (std::all_of(s.begin(), s.end(), is_digit)) return std::string();
    return s;
}

std::vector<Device> pair_midi_ports(const std::vector<PortInfo>& ports) {
    std::vector<PortView> views;
    views.reserve(ports.size());
    for (size_t i = 0; i < ports.size(); ++i) views.push_back(view_of(ports[i], i));

    // Ports per client and direction.
    std::map<std::string, std::pair<std::vector<size_t>, std::vector<size_t>>> by_client;
    for (size_t i = 0; i < views.size(); ++i) {
        auto& entry = by_client[views[i].client];
        (ports[i].is_input ? entry.first : entry.second).push_back(i);
    }
    auto single_pair_client = [&](const std::string& client) {
        auto it = by_client.find(client);
        return it != by_client.end() && it->second.first.size() == 1 &&
               it->second.second.size() == 1;
    };

    struct Pair {
        size_t in, out;
        std::string name;
    };
    std::vector<Pair> pairs;

    // A client of its own: one input, one output, not both marked with a direction word.
    for (auto& [client, io] : by_client) {
        if (io.first.size() != 1 || io.second.size() != 1) continue;
        PortView& in = views[io.first[0]];
        PortView& out = views[io.second[0]];
        if (in.has_direction && out.has_direction) continue;
        in.used = out.used = true;
        pairs.push_back({in.index, out.index, client});
    }

    auto name_pair = [&](const PortView& in, const PortView& out, const std::string& key) {
        if (!in.primary_name.empty()) return in.primary_name;
        if (!out.primary_name.empty()) return out.primary_name;
        if (in.client == out.client && single_pair_client(in.client) && !in.client.empty())
            return in.client;
        std::string n = key_as_name(key);
        return n.empty() ? in.port->name : n;
    };

    // Bridges: by the primary key (alias where the port name does not name the device),
    // then what is left by the port's own name.
    for (int pass = 0; pass < 2; ++pass) {
        for (PortView& in : views) {
            if (in.used || !in.port->is_input) continue;
            const std::string& key = pass == 0 ? in.primary_key : in.name_key;
            if (key.empty()) continue;
            for (PortView& out : views) {
                if (out.used || out.port->is_input) continue;
                const std::string& okey = pass == 0 ? out.primary_key : out.name_key;
                if (okey != key) continue;
                in.used = out.used = true;
                pairs.push_back({in.index, out.index, name_pair(in, out, key)});
                break;
            }
        }
    }

    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::min(a.in, a.out) < std::min(b.in, b.out);
    });
    std::vector<Device> devices;
    devices.reserve(pairs.size());
    for (const Pair& p : pairs)
        devices.push_back({p.name, ports[p.in].name, ports[p.out].name});
    return devices;
}

}  // namespace midi::jack_pairing

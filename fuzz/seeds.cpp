// Writes the fuzzers' seed corpora from the message catalogue: the panel's command
// templates (what the unit receives), the simulated unit's replies (what the panel
// receives), and sample state-file and control lines.
//
//   zelvar-fuzz-seeds DIR   makes DIR/receive, DIR/sim-model, DIR/sim-state-file and
//                           DIR/sim-control, one file per seed
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/commands.h"
#include "sim/model_unit.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool write_seed(const std::string& dir, int n, const Bytes& bytes) {
    const std::string path = dir + "/seed-" + std::to_string(n);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool write_all(const std::string& dir, const std::vector<Bytes>& seeds) {
    ::mkdir(dir.c_str(), 0755);
    for (size_t k = 0; k < seeds.size(); ++k)
        if (!write_seed(dir, int(k), seeds[k])) return false;
    return true;
}

template <size_t N>
Bytes bytes_of(const std::array<uint8_t, N>& message) {
    return Bytes(message.begin(), message.end());
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The receive target's input: flag byte, then each message as one packet list of one
// packet, handed to the main thread after it (control byte 0x21).
Bytes receive_input(uint8_t flags, const std::vector<Bytes>& messages) {
    Bytes in = {flags};
    for (const Bytes& m : messages) {
        for (size_t at = 0; at < m.size(); at += 47) {
            const size_t n = std::min<size_t>(47, m.size() - at);
            in.push_back(0x21);
            in.push_back(uint8_t(n));
            in.insert(in.end(), m.begin() + long(at), m.begin() + long(at + n));
        }
    }
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zelvar-fuzz-seeds DIR\n", stderr);
        return 2;
    }
    const std::string root = argv[1];
    ::mkdir(root.c_str(), 0755);

    // What the unit sends: every reply and report of the simulated unit, and time code.
    sim::UnitModel unit;
    std::vector<Bytes> replies = {unit.identity_reply(), unit.status_report()};
    for (uint8_t a : {10, 30, 50, 104, 64}) replies.push_back(unit.block_reply(a));
    for (uint8_t a : {72, 81, 121}) replies.push_back(unit.byte_reply(a));
    for (uint8_t code = 0; code <= 9; ++code) replies.push_back(sim::UnitModel::sync_report(code));
    replies.push_back({0xF0, 0x2C, 0x5A, 0x56, 0x0C, 0xF7});                    // update acknowledgement
    replies.push_back({0xF0, 0x7F, 0x00, 0x07, 0x46, 0x01, 0x0A, 0xF7});        // MMC timecode source
    replies.push_back({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x04, 0xF7});  // MTC full frame
    replies.push_back({0xF1, 0x01, 0xF1, 0x10, 0xF1, 0x22, 0xF1, 0x30,
                       0xF1, 0x44, 0xF1, 0x50, 0xF1, 0x61, 0xF1, 0x72});        // a quarter-frame sequence
    std::vector<Bytes> receive;
    for (const Bytes& r : replies)
        for (uint8_t flags : {0, 1, 3}) receive.push_back(receive_input(flags, {r}));
    receive.push_back(receive_input(3, replies));  // a whole read-out's answers

    // What the unit receives: the panel's commands (their parameters as a fresh panel's
    // first sends), one by one and all at once.
    namespace p = protocol;
    std::vector<Bytes> commands = {
        bytes_of(p::identity_request()),
        bytes_of(p::update_request()),
        bytes_of(p::pull_flags(0)),
        bytes_of(p::status_request()),
        bytes_of(p::item_message(p::kSetItem, 0, 0)),
        bytes_of(p::item_message(p::kEditItem, 0, 0)),
        bytes_of(p::recall_profile(1)),
        bytes_of(p::read_memory_block(0)),
        bytes_of(p::profile_name({})),
        bytes_of(p::save_profile()),
        bytes_of(p::read_memory_byte(0)),
        bytes_of(p::live_memory_byte(0, 0)),
        bytes_of(p::store_memory_byte(0, 0)),
        bytes_of(p::varispeed_set(p::varispeed_word(48000000))),
        bytes_of(p::varispeed_release()),
        bytes_of(p::sync_state_reports(false)),
        bytes_of(p::mmc_stop()),
        bytes_of(p::mmc_play()),
        bytes_of(p::mmc_timecode_source_request()),
        bytes_of(p::mmc_locate(0x20, 0, 0, 0)),
        bytes_of(p::mmc_jam()),
    };
    std::vector<Bytes> model;
    Bytes all;
    for (const Bytes& c : commands) {
        Bytes in = {uint8_t(c.size())};  // one piece
        in.insert(in.end(), c.begin(), c.end());
        model.push_back(in);
        all.insert(all.end(), in.begin(), in.end());
    }
    model.push_back(all);
    model.push_back({0xF0, 3, 0x80, 0xF1, 1, 0x80, 0xF2, 1, 0x80, 0xF3, 4, 0x80});  // front-panel actions

    const std::vector<Bytes> state_file = {
        text("# a unit\nitem 3 5\nitem 4 3\nprofile 2 item 1 4\nprofile 2 name Studio B\ncurrent 2\n"),
        text("modified 1\nvarispeed on\nvarispeed_word 0x2BF1E005\nreporting 1\nprotect off\n"),
        text("trim 81 -3\ntrim hphase 127\ntrim subcarrier -128\nvcxo 0x8123\ntcxo 0x0001E241\n"),
        text("memory 100 0xE9\nmemory 101 -1\nitem 24 1\nitem 26 0\n"),
    };
    const std::vector<Bytes> control = {
        text("set 3 5\nset 4 3\nstore\nstore 3\nrecall 1\n"),
        text("lock 2\nmute\nlock 3\nsend F0 2C 5A 56 61 07 F7\nunmute\nquit\n"),
        text("# comment\n\nset 21 1\nsend F1 25\n"),
    };

    const bool ok = write_all(root + "/receive", receive) && write_all(root + "/sim-model", model) &&
                    write_all(root + "/sim-state-file", state_file) && write_all(root + "/sim-control", control);
    if (!ok) {
        std::perror("zelvar-fuzz-seeds");
        return 1;
    }
    return 0;
}

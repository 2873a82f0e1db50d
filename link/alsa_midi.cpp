// The ALSA sequencer back end. See alsa_midi.h for the numbering of endpoints.
//
// One sequencer handle serves everything. The MIDI input thread is its only reader
// (poll, then snd_seq_event_input); sends use snd_seq_event_output_direct, which writes
// straight to the device without touching the input buffer; the list, name and
// connection calls are ioctls that keep no state in the handle.
#include "link/alsa_midi.h"
#include "link/alsa_raw_midi.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Source references start at 1, so that client 0, port 0 doesn't come out as 0, which stands for
// no endpoint. Sources end at 0x00010000, well below the first destination, so the value of a
// reference alone tells its kind.
constexpr midi::EndpointRef kSourceBase = 1;
constexpr midi::EndpointRef kDestinationBase = 0x01000000;
constexpr midi::EndpointRef kAddressSpan = 0x10000;  // client << 8 | port

// Far more than any message of the unit (firmware frames are up to 1004 bytes); a
// request beyond it is refused instead of being handed to the sequencer.
constexpr uint32_t kMaxSysexBytes = 1u << 20;
// The longest message sent to a hardware port through the sequencer's bridge (when its raw
// MIDI device cannot be opened): far below the driver's output buffer, so that one message
// in flight at a time always fits.
constexpr size_t kSequencerToHardwareLimit = 256;

// A port must have all four of these bits, while one bit of kDeviceTypes is enough.
constexpr unsigned kDuplexCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                 SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kDeviceTypes =
    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_APPLICATION;

struct Address {
    int client = -1;
    int port = -1;
};

// For client 20, port 1 the address is 20 << 8 | 1 = 0x1401, so the source is 0x1402 and the
// destination 0x01001401. A port above 255 would run into the client's bits.
midi::EndpointRef source_ref(int client, int port) {
    return kSourceBase + midi::EndpointRef((client << 8) | port);
}
midi::EndpointRef destination_ref(int client, int port) {
    return kDestinationBase + midi::EndpointRef((client << 8) | port);
}

// Undoes source_ref() and destination_ref(): 0x1402 less the source base 1 is 0x1401, which gives
// client 0x14 = 20 and port 1. The test against the base comes first, so that the subtraction
// can't go below zero. On false, *out is left as it was.
bool decode(midi::EndpointRef ref, midi::EndpointRef base, Address* out) {
    if (ref < base || ref - base >= kAddressSpan) return false;
    const midi::EndpointRef a = ref - base;
    out->client = int(a >> 8);
    out->port = int(a & 0xFF);
    return true;
}
bool decode_source(midi::EndpointRef ref, Address* out) { return decode(ref, kSourceBase, out); }
bool decode_destination(midi::EndpointRef ref, Address* out) {
    return decode(ref, kDestinationBase, out);
}
// The two ranges don't overlap, so at most one of the decodings succeeds and their order doesn't
// matter.
bool decode_any(midi::EndpointRef ref, Address* out) {
    return decode_source(ref, out) || decode_destination(ref, out);
}

std::string address_text(const Address& a) {
    return std::to_string(a.client) + ":" + std::to_string(a.port);
}

std::string ref_text(midi::EndpointRef ref) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(ref));
    return text;
}

std::string alsa_error(int err) { return snd_strerror(err); }

// Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005. The
// monotonic clock doesn't jump when the system time is set.
uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

// Owns one libasound client record for the length of a scope. p stays null when the allocation
// fails, so users test it before the first query. Copying is ruled out because two owners would
// free the same record.
struct ClientInfo {
    snd_seq_client_info_t* p = nullptr;
    ClientInfo() { snd_seq_client_info_malloc(&p); }
    ~ClientInfo() { snd_seq_client_info_free(p); }
    ClientInfo(const ClientInfo&) = delete;
    ClientInfo& operator=(const ClientInfo&) = delete;
};
struct PortInfo {
    snd_seq_port_info_t* p = nullptr;
    PortInfo() { snd_seq_port_info_malloc(&p); }
    ~PortInfo() { snd_seq_port_info_free(p); }
    PortInfo(const PortInfo&) = delete;
    PortInfo& operator=(const PortInfo&) = delete;
};

// One listed port. devices() fills in the name after it has seen all ports of the client, as the
// name depends on how many there are.
struct Device {
    Address address;
    std::string name;  // as shown in the list
};

class AlsaService final : public midi::Service {
public:
    explicit AlsaService(midi::MainThreadPoster post) : post_(std::move(post)) {}
    ~AlsaService() override;

    midi::Status client_create(const std::string& name, midi::NotifyProc notify) override;
    midi::Status input_port_create(const std::string& name, midi::ReadProc read) override;

    uint32_t number_of_destinations() override { return uint32_t(devices().size()); }
    midi::EndpointRef destination(uint32_t index) override;
    uint32_t number_of_sources() override { return uint32_t(devices().size()); }
    midi::EndpointRef source(uint32_t index) override;
    std::string endpoint_name(midi::EndpointRef endpoint) override;
    std::string endpoint_port_name(midi::EndpointRef endpoint) override;

    midi::Status connect_source(midi::EndpointRef source) override;
    midi::Status disconnect_source(midi::EndpointRef source) override;

    midi::Status send_sysex(midi::SysexSendRequest* request) override;

    // A plain count that publishes no other data, so relaxed order is enough. The input thread
    // raises it.
    uint64_t input_events_dropped() const override { return input_dropped_.load(std::memory_order_relaxed); }
    uint64_t delivery_faults() const override {
        return output_overruns_.load(std::memory_order_relaxed) + raw_.faults();
    }
    std::string backend_name() const override { return "ALSA sequencer"; }
    // Returns a copy made under the lock, since the input thread can replace the text at any
    // moment through fail().
    std::string last_error() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_error_;
    }

private:
    // Records the text for last_error() and hands back a code that can't be taken for success: a
    // negative err is kept, zero or a positive one becomes -EIO. It takes mutex_, so it must not
    // be called with mutex_ held. Holding send_mutex_ is fine, as send_sysex() does; the order is
    // send_mutex_ first, then mutex_.
    midi::Status fail(int err, const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        last_error_ = message;
        return err < 0 ? err : -EIO;
    }
    std::vector<Device> devices();
    void remember(const Address& a);

    void input_loop();
    void drain_input();
    void handle_event(const snd_seq_event_t& ev);
    void handle_announcement(const snd_seq_event_t& ev);
    void post_removed(const std::vector<Address>& gone);

    const midi::MainThreadPoster post_;
    // The number is never read; only the lifetime counts. Posted removal notices hold a weak
    // pointer to it, which expires with the service. A strong copy kept elsewhere would defeat
    // that test.
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Set on the main thread before the input thread starts; fixed afterwards.
    snd_seq_t* seq_ = nullptr;
    int client_id_ = -1;
    int announce_port_ = -1;
    int in_port_ = -1;
    int out_port_ = -1;
    midi::NotifyProc notify_;
    midi::ReadProc read_;
    snd_midi_event_t* decoder_ = nullptr;  // input thread only
    int wake_fd_ = -1;
    std::thread input_thread_;

    // Lets one send through at a time. It is held until the sequencer has taken the event, because
    // the event points into send_buffer_ instead of carrying the bytes.
    std::mutex send_mutex_;
    std::vector<uint8_t> send_buffer_;  // guarded by send_mutex_
    // Hardware ports are written through their raw MIDI devices (see alsa_raw_midi.h).
    alsa_raw::RawSender raw_{alsa_raw::open_alsa_output()};
    std::string raw_device_of(const Address& a);

    std::atomic<uint64_t> input_dropped_{0};  // overruns of the sequencer's input
    std::atomic<uint64_t> output_overruns_{0};  // sends the sequencer did not take whole

    mutable std::mutex mutex_;
    std::string last_error_;                 // guarded by mutex_
    // Filled by devices() and connect_source(), emptied by exit announcements. A port that has
    // merely vanished from the list stays here until its exit is announced, so that the removal
    // can still be reported.
    std::map<int, std::set<int>> known_;     // client -> device ports seen; guarded by mutex_
};

// The input thread uses the wake-up descriptor, the decoder and the sequencer handle, so it is
// stopped and joined before any of them is released. If the loop has already ended after an error,
// the thread is still joinable and the join returns at once.
AlsaService::~AlsaService() {
    if (input_thread_.joinable()) {
        const uint64_t one = 1;
        // Makes the eventfd readable, which ends the endless poll in input_loop(). Nothing reads
        // the counter back, so the wake-up can't be lost if it comes before the thread reaches
        // poll.
        const ssize_t n = ::write(wake_fd_, &one, sizeof one);
        (void)n;
        input_thread_.join();
    }
    if (wake_fd_ >= 0) ::close(wake_fd_);
    if (decoder_) snd_midi_event_free(decoder_);
    if (seq_) snd_seq_close(seq_);
}

// Works on a local handle and sets the members only when every step has succeeded. A failed call
// therefore leaves seq_ null, and the call may be made again.
midi::Status AlsaService::client_create(const std::string& name, midi::NotifyProc notify) {
    if (seq_) return fail(-EEXIST, "the ALSA sequencer client exists already");

    snd_seq_t* seq = nullptr;
    // Duplex, because the same handle both receives events and sends them. Mode 0 means blocking
    // reads, which is why the input thread polls before it reads.
    int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0);
    if (err < 0) return fail(err, "cannot open the ALSA sequencer: " + alsa_error(err));

    err = snd_seq_set_client_name(seq, name.c_str());
    if (err < 0) {
        snd_seq_close(seq);
        return fail(err, "cannot name the ALSA sequencer client: " + alsa_error(err));
    }
    // A private port (no one else may subscribe to it) that hears the system's
    // announcements of ports and clients coming and going.
    const int announce = snd_seq_create_simple_port(
        seq, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_APPLICATION);
    if (announce < 0) {
        snd_seq_close(seq);
        return fail(announce, "cannot create the ALSA announcement port: " + alsa_error(announce));
    }
    // Nothing reads these announcements until input_port_create() starts the input thread; until
    // then they wait in the client's input queue.
    err = snd_seq_connect_from(seq, announce, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (err < 0) {
        snd_seq_close(seq);
        return fail(err, "cannot subscribe to the ALSA sequencer's announcements: " +
                             alsa_error(err));
    }

    seq_ = seq;
    // The sequencer assigns this number. It serves to leave the program's own ports out of the
    // device list and out of the removal notices.
    client_id_ = snd_seq_client_id(seq);
    announce_port_ = announce;
    notify_ = std::move(notify);
    return 0;
}

// Needs client_create() first and succeeds once. Ports, decoder, wake-up descriptor and thread are
// made in that order, and a failure at any step takes back the earlier ones, so that the call can
// be repeated.
midi::Status AlsaService::input_port_create(const std::string& name, midi::ReadProc read) {
    if (!seq_) return fail(-ENODEV, "no ALSA sequencer client");
    if (in_port_ >= 0) return fail(-EEXIST, "the ALSA input port exists already");

    // Capabilities are named from the other clients' side: an input port is one they write to, and
    // the output port below is one they read from.
    const int in = snd_seq_create_simple_port(
        seq_, name.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (in < 0) return fail(in, "cannot create the ALSA input port: " + alsa_error(in));

    const int out = snd_seq_create_simple_port(
        seq_, "my_midi_out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (out < 0) {
        snd_seq_delete_simple_port(seq_, in);
        return fail(out, "cannot create the ALSA output port: " + alsa_error(out));
    }

    // Usable from any later step, as it tests what exists so far. The members go back to their
    // empty values, else the destructor would free or close them a second time.
    auto undo = [&] {
        snd_seq_delete_simple_port(seq_, out);
        snd_seq_delete_simple_port(seq_, in);
        if (decoder_) snd_midi_event_free(decoder_);
        decoder_ = nullptr;
        if (wake_fd_ >= 0) ::close(wake_fd_);
        wake_fd_ = -1;
    };
    int err = snd_midi_event_new(32, &decoder_);
    if (err < 0) {
        decoder_ = nullptr;
        undo();
        return fail(err, "cannot create the MIDI event decoder: " + alsa_error(err));
    }
    // Every message with its own status byte: the panel treats each status byte it
    // sees as the running status, so none may be left out.
    snd_midi_event_no_status(decoder_, 1);

    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        // Saved first, because the calls in undo() may change errno.
        const int e = errno;
        undo();
        return fail(-e, std::string("cannot create the input thread's wake-up: ") + std::strerror(e));
    }

    // The input thread reads these members without a lock, so they must be set before it starts.
    in_port_ = in;
    out_port_ = out;
    read_ = std::move(read);
    try {
        input_thread_ = std::thread([this] { input_loop(); });
    } catch (const std::system_error& e) {
        // in_port_ must be negative again, or the next attempt would be refused as a second input
        // port.
        in_port_ = out_port_ = -1;
        read_ = nullptr;
        undo();
        return fail(-EAGAIN, std::string("cannot start the MIDI input thread: ") + e.what());
    }
    return 0;
}

// Gathers what the sequencer knows of the port and leaves the choice of device to
// raw_device_for(). An empty result, also given when the port can't be queried, sends the message
// through the sequencer.
std::string AlsaService::raw_device_of(const Address& a) {
    ClientInfo client;
    PortInfo port;
    if (!client.p || !port.p || snd_seq_get_any_client_info(seq_, a.client, client.p) < 0 ||
        snd_seq_get_any_port_info(seq_, a.client, a.port, port.p) < 0)
        return {};
    alsa_raw::PortFacts facts;
    facts.kernel_client = snd_seq_client_info_get_type(client.p) == SND_SEQ_KERNEL_CLIENT;
    facts.card = snd_seq_client_info_get_card(client.p);
    facts.port = a.port;
    facts.hardware = (snd_seq_port_info_get_type(port.p) & SND_SEQ_PORT_TYPE_HARDWARE) != 0;
    return alsa_raw::raw_device_for(facts);
}

// Asks the sequencer afresh on each call, walking clients and, within each, ports. Without a
// client the list is empty. Sources and destinations share this list, so an index means the same
// port in both as long as the devices don't change.
std::vector<Device> AlsaService::devices() {
    std::vector<Device> list;
    if (!seq_) return list;

    ClientInfo client;
    PortInfo port;
    if (!client.p || !port.p) return list;
    // The query looks for the next number above the one in the record, so -1 makes it start with
    // client 0. The port walk below starts the same way.
    snd_seq_client_info_set_client(client.p, -1);
    while (snd_seq_query_next_client(seq_, client.p) >= 0) {
        const int c = snd_seq_client_info_get_client(client.p);
        if (c == SND_SEQ_CLIENT_SYSTEM || c == client_id_) continue;
        const char* cname = snd_seq_client_info_get_name(client.p);
        const std::string client_name = cname ? cname : "";
        if (client_name == "Midi Through") continue;

        // Marks where this client's entries begin. With 3 entries already listed and 2 added,
        // first is 3 and count below is 2; port_names runs parallel to those entries.
        const size_t first = list.size();
        std::vector<std::string> port_names;
        snd_seq_port_info_set_client(port.p, c);
        snd_seq_port_info_set_port(port.p, -1);
        while (snd_seq_query_next_port(seq_, port.p) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port.p);
            const unsigned type = snd_seq_port_info_get_type(port.p);
            if ((caps & kDuplexCaps) != kDuplexCaps || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) ||
                !(type & kDeviceTypes))
                continue;
            const char* pname = snd_seq_port_info_get_name(port.p);
            list.push_back({{c, snd_seq_port_info_get_port(port.p)}, {}});
            port_names.emplace_back(pname ? pname : "");
        }

        const size_t count = list.size() - first;
        // A client "Synth" with one matching port is listed as "Synth"; with ports "A" and "B" it
        // gives "Synth: A" and "Synth: B". A nameless client goes by its port's name, or by its
        // address, such as "20:0", when that is empty too.
        for (size_t i = 0; i < count; ++i) {
            Device& d = list[first + i];
            const std::string& port_name = port_names[i];
            if (client_name.empty())
                d.name = port_name.empty() ? address_text(d.address) : port_name;
            else if (count == 1 || port_name.empty())
                d.name = client_name;
            else
                d.name = client_name + ": " + port_name;
        }
    }

    // Taken only after the queries, so the input thread isn't held up by them. Ports are only
    // added here; a port seen before changes nothing in the set.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Device& d : list) known_[d.address.client].insert(d.address.port);
    return list;
}

// A source can be connected by a reference that was never listed in this run. Without this entry,
// the exit of its client would go unreported.
void AlsaService::remember(const Address& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    known_[a.client].insert(a.port);
}

midi::EndpointRef AlsaService::destination(uint32_t index) {
    const std::vector<Device> list = devices();
    // Past the end the answer is 0, no endpoint. The index is looked up in the list as it stands
    // at this call.
    if (index >= list.size()) return 0;
    return destination_ref(list[index].address.client, list[index].address.port);
}

midi::EndpointRef AlsaService::source(uint32_t index) {
    const std::vector<Device> list = devices();
    if (index >= list.size()) return 0;
    return source_ref(list[index].address.client, list[index].address.port);
}

std::string AlsaService::endpoint_name(midi::EndpointRef endpoint) {
    Address a;
    if (!decode_any(endpoint, &a)) return {};
    // Only ports that pass the filter of devices() have a name here; one that has gone gives an
    // empty string.
    for (const Device& d : devices())
        if (d.address.client == a.client && d.address.port == a.port) return d.name;
    return {};
}

// "client name:port name", as the sequencer names them.
std::string AlsaService::endpoint_port_name(midi::EndpointRef endpoint) {
    Address a;
    if (!seq_ || !decode_any(endpoint, &a)) return {};
    // Queried directly by address, without the filter of devices(), so ports that aren't listed
    // are answered too.
    ClientInfo client;
    PortInfo port;
    if (!client.p || !port.p || snd_seq_get_any_client_info(seq_, a.client, client.p) < 0 ||
        snd_seq_get_any_port_info(seq_, a.client, a.port, port.p) < 0)
        return {};
    const char* client_name = snd_seq_client_info_get_name(client.p);
    const char* port_name = snd_seq_port_info_get_name(port.p);
    return std::string(client_name ? client_name : "") + ":" + (port_name ? port_name : "");
}

midi::Status AlsaService::connect_source(midi::EndpointRef source) {
    Address a;
    if (!decode_source(source, &a))
        return fail(-EINVAL, "not an ALSA sequencer source: " + ref_text(source));
    if (!seq_ || in_port_ < 0) return fail(-ENODEV, "no ALSA input port");
    int err = snd_seq_connect_from(seq_, in_port_, a.client, a.port);
    if (err == -EBUSY) err = 0;  // already connected
    if (err < 0)
        return fail(err, "cannot connect ALSA port " + address_text(a) + ": " + alsa_error(err));
    // Only after the subscription stands, so that a refused source leaves no entry behind.
    remember(a);
    return 0;
}

midi::Status AlsaService::disconnect_source(midi::EndpointRef source) {
    // Comes before the decoding, since 0 would fail there as an invalid source. Disconnecting
    // twice, or before anything was set up, counts as success.
    if (source == 0 || !seq_ || in_port_ < 0) return 0;  // nothing can be connected
    Address a;
    if (!decode_source(source, &a))
        return fail(-EINVAL, "not an ALSA sequencer source: " + ref_text(source));
    const int err = snd_seq_disconnect_from(seq_, in_port_, a.client, a.port);
    if (err == -ENOENT) return 0;  // was not connected
    if (err < 0)
        return fail(err, "cannot disconnect ALSA port " + address_text(a) + ": " + alsa_error(err));
    return 0;
}

// Checks and copies the message, then tries the port's raw device and, failing that, the
// sequencer. When the raw sender accepts, completion is left to it; on the sequencer's route the
// ticket is completed here before the call returns. After an error return from this method the
// ticket has not been completed here.
midi::Status AlsaService::send_sysex(midi::SysexSendRequest* request) {
    if (!request) return fail(-EINVAL, "no SysEx send request");
    std::unique_lock<std::mutex> lock(send_mutex_);

    if (!request->data || request->bytesToSend == 0) return fail(-EINVAL, "empty SysEx message");
    if (request->bytesToSend > kMaxSysexBytes)
        return fail(-EMSGSIZE, "SysEx message too long for the ALSA sequencer: " +
                                   std::to_string(request->bytesToSend) + " bytes");
    // From here on the bytes are read from this copy, whichever route is taken.
    send_buffer_.assign(request->data, request->data + request->bytesToSend);
    const uint64_t ticket = request->ticket();
    const auto completion = request->completionProc;

    Address a;
    if (!decode_destination(request->destination, &a))
        return fail(-EINVAL,
                    "not an ALSA sequencer destination: " + ref_text(request->destination));
    if (!seq_ || out_port_ < 0) return fail(-ENODEV, "no ALSA output port");

    // A hardware port: complete once the bytes have left the device's driver.
    if (const std::string raw = raw_device_of(a); !raw.empty()) {
        std::string error;
        if (raw_.send(raw, request, ticket, completion, send_buffer_.data(), send_buffer_.size(), error)) return 0;
        // The raw device is busy (another program writes to it): a short message may still
        // go through the sequencer; a long one would be cut or dropped unseen.
        if (send_buffer_.size() > kSequencerToHardwareLimit)
            return fail(-EBUSY, error + ": a message of " + std::to_string(send_buffer_.size()) +
                                    " bytes cannot be sent to it whole");
    }

    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_source(&ev, out_port_);
    snd_seq_ev_set_dest(&ev, a.client, a.port);
    // Direct delivery passes by the sequencer's queues, so no queue has to be running.
    snd_seq_ev_set_direct(&ev);
    // Stores only the pointer and the length. send_buffer_ must not change until the output call
    // has returned.
    snd_seq_ev_set_sysex(&ev, unsigned(send_buffer_.size()), send_buffer_.data());
    // The whole size of the event, header included: a 100-byte message gives 28 + 100 = 128. The
    // output call reports its result in the same measure, so the two can be compared.
    const ssize_t length = snd_seq_event_length(&ev);
    const int err = snd_seq_event_output_direct(seq_, &ev);
    // The sequencer's output is full (its pool, or the client's queue): counted, as the
    // sender of a long run of messages must know that one of them did not go.
    if (err == -EAGAIN || err == -ENOSPC || err == -ENOMEM)
        output_overruns_.fetch_add(1, std::memory_order_relaxed);
    if (err < 0)
        return fail(err, "cannot send SysEx to ALSA port " + address_text(a) + ": " +
                             alsa_error(err));
    if (length >= 0 && err < length) {
        output_overruns_.fetch_add(1, std::memory_order_relaxed);
        return fail(-EIO, "the ALSA sequencer took " + std::to_string(err) + " of the " + std::to_string(length) +
                              " bytes of a SysEx message to port " + address_text(a));
    }
    lock.unlock();  // the completion procedure may send again
    request->complete_ticket(ticket, completion);
    return 0;
}

// Body of the input thread: sleeps until the sequencer or the wake-up descriptor has something,
// then drains the input. An error that ends it is seen only through last_error(); the thread isn't
// started again.
void AlsaService::input_loop() {
    pthread_setname_np(pthread_self(), "MIDI input");

    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    // One slot more than the sequencer needs, for the wake-up descriptor, which always comes last:
    // with one sequencer descriptor, index 0 is the sequencer and index 1 the wake-up.
    std::vector<pollfd> fds(size_t(count > 0 ? count : 0) + 1);
    const int n = count > 0 ? snd_seq_poll_descriptors(seq_, fds.data(), unsigned(count), POLLIN) : 0;
    if (n <= 0) {
        fail(-EIO, "no ALSA sequencer descriptors to wait on: input stopped");
        return;
    }
    // The library may fill in fewer descriptors than it counted, so the size follows n and the
    // wake-up lands directly behind them.
    fds.resize(size_t(n) + 1);
    fds[size_t(n)] = pollfd{wake_fd_, POLLIN, 0};

    for (;;) {
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            const int e = errno;
            if (e == EINTR) continue;
            fail(-e, std::string("waiting for ALSA input failed: ") + std::strerror(e));
            return;
        }
        // Tested before the input, so that no further events are delivered once the destructor has
        // asked for the end.
        if (fds[size_t(n)].revents) return;  // shutting down

        // Readable input goes first even when an error is flagged too, so what has arrived is
        // still read. An error alone ends the loop, as poll would otherwise return at once over
        // and over.
        bool readable = false, broken = false;
        for (int i = 0; i < n; ++i) {
            if (fds[size_t(i)].revents & POLLIN) readable = true;
            if (fds[size_t(i)].revents & (POLLERR | POLLHUP | POLLNVAL)) broken = true;
        }
        if (readable)
            drain_input();
        else if (broken) {
            fail(-EIO, "the ALSA sequencer connection failed: input stopped");
            return;
        }
    }
}

void AlsaService::drain_input() {
    // Called when the device is readable, so the first read does not block; after it
    // only events already in the library's buffer are taken.
    do {
        snd_seq_event_t* ev = nullptr;
        // The event lies in the library's own buffer and is good only until the next read, so
        // handle_event() has to finish with it before returning.
        const int err = snd_seq_event_input(seq_, &ev);
        if (err == -ENOSPC) {
            fail(err, "ALSA input overrun: incoming MIDI events were lost");
            input_dropped_.fetch_add(1, std::memory_order_relaxed);
            // In a do-while loop this goes to the condition below: reading goes on only if events
            // are still buffered, else control returns to poll.
            continue;
        }
        if (err < 0) return;
        if (ev) handle_event(*ev);
    } while (snd_seq_event_input_pending(seq_, 0) > 0);
}

// Runs on the input thread. Exit announcements are picked out first, because they arrive at the
// announcement port and the port test below would drop them. Other announcements end at that test.
void AlsaService::handle_event(const snd_seq_event_t& ev) {
    if (ev.source.client == SND_SEQ_CLIENT_SYSTEM &&
        (ev.type == SND_SEQ_EVENT_PORT_EXIT || ev.type == SND_SEQ_EVENT_CLIENT_EXIT)) {
        handle_announcement(ev);
        return;
    }
    if (ev.dest.port != in_port_ || !read_) return;

    midi::Packet packet;
    // The time of reading, not the stamp the sequencer put on the event.
    packet.timeStamp = monotonic_ns();
    // Declared outside the branch because packet.data may point to it until read_ returns.
    uint8_t bytes[32];
    if (ev.type == SND_SEQ_EVENT_SYSEX) {
        if ((ev.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE ||
            !ev.data.ext.ptr)
            return;
        packet.length = ev.data.ext.len;
        // Not copied: the pointer leads into the library's buffer, so the read procedure must copy
        // whatever it wants to keep.
        packet.data = static_cast<const uint8_t*>(ev.data.ext.ptr);
    } else {
        const long len = snd_midi_event_decode(decoder_, bytes, sizeof bytes, &ev);
        if (len <= 0) return;  // not a MIDI message
        packet.length = uint32_t(len);
        packet.data = bytes;
    }
    if (packet.length == 0) return;

    midi::PacketList list;
    list.numPackets = 1;
    list.packets = &packet;
    read_(list);
}

// Turns an exit into the list of ports that went with it. The list is built under the lock and
// posted after it, so the poster never runs with mutex_ held.
void AlsaService::handle_announcement(const snd_seq_event_t& ev) {
    const int client = ev.data.addr.client;
    if (client == client_id_ || client == SND_SEQ_CLIENT_SYSTEM) return;

    std::vector<Address> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ev.type == SND_SEQ_EVENT_PORT_EXIT) {
            // Reported even if the port was never listed or connected, unlike the exit of a
            // client, which reports known ports only.
            gone.push_back({client, ev.data.addr.port});
            auto it = known_.find(client);
            if (it != known_.end()) {
                it->second.erase(ev.data.addr.port);
                // Leaves no client with an empty set behind.
                if (it->second.empty()) known_.erase(it);
            }
        } else {
            // A closing client's ports are not announced one by one: report every port
            // of it that was listed or connected.
            auto it = known_.find(client);
            if (it != known_.end()) {
                for (int port : it->second) gone.push_back({client, port});
                known_.erase(it);
            }
        }
    }
    post_removed(gone);
}

// Posts two notices for each port, the source first: for client 20, port 1 these are 0x00001402
// and then 0x01001401. Without a poster or a listener the removals are dropped. Each notice
// carries its own copy of the procedure and reads no member of the service.
void AlsaService::post_removed(const std::vector<Address>& gone) {
    if (!post_ || !notify_) return;
    for (const Address& a : gone) {
        for (midi::EndpointRef ref : {source_ref(a.client, a.port), destination_ref(a.client, a.port)}) {
            // Work that reaches the main thread after this service has gone does nothing.
            post_([notify = notify_, ref, alive = std::weak_ptr<int>(alive_)] {
                if (alive.expired()) return;
                midi::Notification n;
                n.messageID = midi::kObjectRemoved;
                n.object = ref;
                notify(n);
            });
        }
    }
}

}  // namespace

// Only stores the poster; the sequencer client isn't opened before client_create().
std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post) {
    return std::make_unique<AlsaService>(std::move(post));
}

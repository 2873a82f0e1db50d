// The ALSA sequencer back end. See alsa_midi.h for the numbering of endpoints.
//
// One sequencer handle serves everything. The MIDI input thread is its only reader
// (poll, then event_input); the sender's thread (alsa_raw_midi.h) is its only writer;
// the list, name and connection calls are ioctls that keep no state in the handle.
// Every libasound call goes through the table in alsa_lib.h.
#include "link/alsa/alsa_midi.h"
#include "link/midi_bounded_calls.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "link/alsa/alsa_lib.h"
#include "link/alsa/alsa_raw_midi.h"
#include "protocol/window_text.h"

namespace {

constexpr midi::EndpointRef kSourceBase = 1;
constexpr midi::EndpointRef kDestinationBase = 0x01000000;
constexpr midi::EndpointRef kAddressSpan = 0x10000;  // client << 8 | port

// Far more than any message of the unit (firmware frames are up to 1004 bytes); a
// request beyond it is refused instead of being handed to the sequencer.
constexpr uint32_t kMaxSysexBytes = 1u << 20;

constexpr unsigned kDuplexCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                 SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kDeviceTypes =
    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_APPLICATION;

struct Address {
    int client = -1;
    int port = -1;
    int key() const { return client << 8 | port; }
    static Address of_key(int key) { return {key >> 8, key & 0xFF}; }
};

midi::EndpointRef source_ref(int client, int port) {
    return kSourceBase + midi::EndpointRef((client << 8) | port);
}
midi::EndpointRef destination_ref(int client, int port) {
    return kDestinationBase + midi::EndpointRef((client << 8) | port);
}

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

struct Device {
    Address address;
    std::string name;       // as shown in the list
    std::string port_name;  // "client name:port name"
};

class AlsaService final : public midi::Service {
public:
    AlsaService(midi::MainThreadPoster post, std::shared_ptr<alsa_lib::Lib> lib)
        : post_(std::move(post)), lib_(std::move(lib)) {}
    ~AlsaService() override;

    midi::Status client_create(const std::string& name, midi::RemovalProc removed) override;
    midi::Status input_port_create(const std::string& name, midi::ReadProc read) override;

    uint32_t number_of_destinations() override { return take_list(); }
    midi::EndpointRef destination(uint32_t index) override;
    uint32_t number_of_sources() override { return take_list(); }
    midi::EndpointRef source(uint32_t index) override;
    std::string endpoint_name(midi::EndpointRef endpoint) override;
    std::string endpoint_port_name(midi::EndpointRef endpoint) override;

    midi::Status connect_source(midi::EndpointRef source) override;
    midi::Status disconnect_source(midi::EndpointRef source) override;

    midi::Status send_sysex(midi::SysexSendRequest* request) override;
    int64_t send_deadline_us(uint32_t bytes) const override { return alsa_raw::send_deadline_us(bytes); }
    midi::Status send_at(midi::EndpointRef destination, std::span<const uint8_t> bytes, int64_t target_us) override;
    // The sequencer queues the message: it needs only to reach the sender's thread first.
    int64_t schedule_lead_us() const override { return 2000; }
    midi::ScheduledOutcomes scheduled_outcomes() const override {
        return sender_ ? sender_->scheduled_outcomes() : midi::ScheduledOutcomes{};
    }

    uint64_t input_events_dropped() const override { return input_dropped_.load(std::memory_order_relaxed); }
    uint64_t delivery_faults() const override { return delivery_faults_.load(std::memory_order_relaxed); }
    std::string backend_name() const override { return "ALSA sequencer"; }
    zelvar::WindowText shown_status() const override { return sequencer_text_; }
    zelvar::WindowText shown_connect_refusal() const override { return refusal_; }
    void set_diagnostics(midi::DiagnosticProc diagnostics) override;
    bool set_send_completed_notice(std::function<void()> notice) override {
        std::lock_guard<std::mutex> lock(notice_mutex_);
        send_completed_notice_ = std::move(notice);
        return true;
    }
    std::string last_error() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_error_;
    }

private:
    // The failure in words, with its negative errno; kept as the last one too.
    zelvar::Problem fail(int err, const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        last_error_ = message;
        return {message, err < 0 ? err : -EIO};
    }
    std::vector<Device> scan();
    uint32_t take_list();
    const Device* listed(const Address& a) const;  // mutex_ held
    // A text of the listed device an endpoint belongs to; empty when it is not listed.
    std::string listed_text(midi::EndpointRef endpoint, std::string Device::*field);
    std::optional<Address> listed_at(uint32_t index);

    void input_loop();
    void drain_input();
    void handle_event(const snd_seq_event_t& ev);
    void handle_announcement(const snd_seq_event_t& ev);
    void input_lost(const std::string& why);
    void forget(const std::vector<Address>& gone);
    void post_removed(const std::vector<Address>& gone);

    const midi::MainThreadPoster post_;
    const std::shared_ptr<alsa_lib::Lib> lib_;
    // The sequencer's opening, bounded by a deadline.
    midi::ClientKeeper<alsa_lib::Seq*> seq_keeper_;
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Set on the main thread before the input thread starts; fixed afterwards.
    std::unique_ptr<alsa_lib::Seq> seq_;
    int client_id_ = -1;
    int announce_port_ = -1;
    int in_port_ = -1;
    int out_port_ = -1;
    midi::RemovalProc removed_;
    midi::ReadProc read_;
    snd_midi_event_t* decoder_ = nullptr;  // input thread only
    int wake_fd_ = -1;
    std::thread input_thread_;
    std::unique_ptr<alsa_raw::Sender> sender_;

    // libasound's own messages go to the diagnostics while this token holds them.
    uint64_t messages_token_ = 0;

    // Called on the sender's thread after each message of send_sysex has gone; guarded
    // by its own mutex, held while it runs.
    std::mutex notice_mutex_;
    std::function<void()> send_completed_notice_;

    std::atomic<uint64_t> input_dropped_{0};    // overruns of the sequencer's input
    std::atomic<uint64_t> delivery_faults_{0};  // counted by the sender

    mutable std::mutex mutex_;
    std::string last_error_;              // guarded by mutex_
    // Why the sequencer could not be opened, for the user (main thread).
    zelvar::WindowText sequencer_text_;
    // Why the last connection was refused, for the user (main thread).
    zelvar::WindowText refusal_;
    std::vector<Device> list_;            // the list as last counted; guarded by mutex_
    bool list_taken_ = false;             // guarded by mutex_
    std::map<int, std::set<int>> known_;  // client -> device ports listed or connected; guarded by mutex_
    std::set<int> connected_;             // the connected sources, by address key; guarded by mutex_
};

AlsaService::~AlsaService() {
    lib_->stop_routing_messages(messages_token_);
    if (input_thread_.joinable()) {
        const uint64_t one = 1;
        const ssize_t n = ::write(wake_fd_, &one, sizeof one);
        (void)n;
        input_thread_.join();
    }
    sender_.reset();  // closes what it holds, while the sequencer is still open
    if (wake_fd_ >= 0) ::close(wake_fd_);
    if (decoder_) snd_midi_event_free(decoder_);
    seq_.reset();
}

void AlsaService::set_diagnostics(midi::DiagnosticProc diagnostics) {
    lib_->stop_routing_messages(messages_token_);
    messages_token_ = 0;
    if (!diagnostics || !post_) return;
    // What libasound would print on standard error (a busy device's open, say) goes to
    // the program's diagnostics, on the main thread, from whichever thread it came.
    messages_token_ = lib_->route_messages(
        [post = post_, diagnostics = std::move(diagnostics), alive = std::weak_ptr<int>(alive_)](const std::string& m) {
            post([diagnostics, alive, m] {
                if (!alive.expired()) diagnostics(m);
            });
        });
}

midi::Status AlsaService::client_create(const std::string& name, midi::RemovalProc removed) {
    if (seq_) return fail(-EEXIST, "the ALSA sequencer client exists already");

    // Opened on a thread of its own with a deadline: the window never waits without bound
    // for the sound system. One that has not answered by then is left to itself (and
    // closed again, should it answer after all).
    using Keeper = midi::ClientKeeper<alsa_lib::Seq*>;
    const Keeper::Opened opened = seq_keeper_.open(
        [lib = lib_](midi::CallProgress& progress) -> Keeper::Opened {
            progress.now_in("snd_seq_open");
            std::unique_ptr<alsa_lib::Seq> s;
            if (const int e = lib->seq_open(s); e < 0)
                return zelvar::Problem{"cannot open the ALSA sequencer: " + lib->strerror(e), e};
            return s.release();
        },
        [](alsa_lib::Seq* late, midi::CallProgress&) { delete late; });
    if (!opened && opened.problem().code == int(midi::CallFault::kStuck)) {
        sequencer_text_ = WINDOW_TEXT_OF(
            "MIDI", "The ALSA sequencer does not answer: restart the panel once the sound system answers again");
        return fail(-ETIMEDOUT, "cannot open the ALSA sequencer: " + opened.problem().text);
    }
    if (!opened) {
        sequencer_text_ = WINDOW_TEXT_OF("MIDI",
                                         "The ALSA sequencer cannot be opened: load the snd-seq module (modprobe "
                                         "snd-seq), then restart the panel");
        return fail(-ENODEV, opened.problem().text);
    }
    std::unique_ptr<alsa_lib::Seq> seq(opened.value());

    int err = seq->set_client_name(name);
    if (err < 0) return fail(err, "cannot name the ALSA sequencer client: " + lib_->strerror(err));
    // A private port (no one else may subscribe to it) that hears the system's
    // announcements of ports and clients coming and going.
    const int announce = seq->create_simple_port("announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
    if (announce < 0)
        return fail(announce, "cannot create the ALSA announcement port: " + lib_->strerror(announce));
    err = seq->connect_from(announce, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (err < 0)
        return fail(err, "cannot subscribe to the ALSA sequencer's announcements: " + lib_->strerror(err));
    // Room in the input buffer for the largest event the client's input pool can hold, so
    // that every event that arrives can be read (one that cannot would stay at the head
    // of the input for good).
    const int pool = seq->input_pool();
    if (pool > 0) {
        const size_t largest = (size_t(pool) + 1) * sizeof(snd_seq_event_t);
        if (seq->get_input_buffer_size() < largest) seq->set_input_buffer_size(largest);
    }

    seq_ = std::move(seq);
    client_id_ = seq_->client_id();
    announce_port_ = announce;
    removed_ = std::move(removed);
    return {};
}

midi::Status AlsaService::input_port_create(const std::string& name, midi::ReadProc read) {
    if (!seq_) return fail(-ENODEV, "no ALSA sequencer client");
    if (in_port_ >= 0) return fail(-EEXIST, "the ALSA input port exists already");

    // Written to only by the unit's port, through this client's own subscription: no one
    // else may subscribe to it (events sent to it directly are dropped unless they come
    // from a connected source).
    const int in = seq_->create_simple_port(name, SND_SEQ_PORT_CAP_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (in < 0) return fail(in, "cannot create the ALSA input port: " + lib_->strerror(in));

    const int out = seq_->create_simple_port("out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                             SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (out < 0) {
        seq_->delete_simple_port(in);
        return fail(out, "cannot create the ALSA output port: " + lib_->strerror(out));
    }

    auto undo = [&] {
        seq_->delete_simple_port(out);
        seq_->delete_simple_port(in);
        if (decoder_) snd_midi_event_free(decoder_);
        decoder_ = nullptr;
        if (wake_fd_ >= 0) ::close(wake_fd_);
        wake_fd_ = -1;
    };
    int err = snd_midi_event_new(32, &decoder_);
    if (err < 0) {
        decoder_ = nullptr;
        undo();
        return fail(err, "cannot create the MIDI event decoder: " + lib_->strerror(err));
    }
    // Every message with its own status byte: the panel treats each status byte it
    // sees as the running status, so none may be left out.
    snd_midi_event_no_status(decoder_, 1);

    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        const int e = errno;
        undo();
        return fail(-e, std::string("cannot create the input thread's wake-up: ") + std::strerror(e));
    }

    in_port_ = in;
    out_port_ = out;
    read_ = std::move(read);
    try {
        sender_ = std::make_unique<alsa_raw::Sender>(
            *lib_, *seq_, out_port_, delivery_faults_, [this](const std::string& why) { fail(-EIO, why); },
            [this] {
                std::lock_guard<std::mutex> lock(notice_mutex_);
                if (send_completed_notice_) send_completed_notice_();
            });
        input_thread_ = std::thread([this] { input_loop(); });
    } catch (const std::system_error& e) {
        sender_.reset();
        in_port_ = out_port_ = -1;
        read_ = nullptr;
        undo();
        return fail(-EAGAIN, std::string("cannot start the MIDI threads: ") + e.what());
    }
    return {};
}

std::vector<Device> AlsaService::scan() {
    std::vector<Device> list;
    if (!seq_) return list;

    alsa_lib::ClientInfo client;
    client.client = -1;
    while (seq_->query_next_client(client) >= 0) {
        const int c = client.client;
        if (c == SND_SEQ_CLIENT_SYSTEM || c == client_id_ || client.name == "Midi Through") continue;

        const size_t first = list.size();
        std::vector<std::string> port_names;
        alsa_lib::PortInfo port;
        port.client = c;
        port.port = -1;
        while (seq_->query_next_port(port) >= 0) {
            if ((port.capability & kDuplexCaps) != kDuplexCaps || (port.capability & SND_SEQ_PORT_CAP_NO_EXPORT) ||
                !(port.type & kDeviceTypes))
                continue;
            list.push_back({{c, port.port}, {}, client.name + ":" + port.name});
            port_names.push_back(port.name);
        }

        const size_t count = list.size() - first;
        for (size_t i = 0; i < count; ++i) {
            Device& d = list[first + i];
            const std::string& port_name = port_names[i];
            if (client.name.empty())
                d.name = port_name.empty() ? address_text(d.address) : port_name;
            else if (count == 1 || port_name.empty())
                d.name = client.name;
            else
                d.name = client.name + ": " + port_name;
        }
    }
    return list;
}

uint32_t AlsaService::take_list() {
    std::vector<Device> list = scan();
    std::lock_guard<std::mutex> lock(mutex_);
    // Indices, names and references are answered from this list until it is counted
    // again, so that source i and destination i stay one device across a hot-plug.
    list_ = std::move(list);
    list_taken_ = true;
    for (const Device& d : list_) known_[d.address.client].insert(d.address.port);
    return uint32_t(list_.size());
}

const Device* AlsaService::listed(const Address& a) const {
    for (const Device& d : list_)
        if (d.address.client == a.client && d.address.port == a.port) return &d;
    return nullptr;
}

std::optional<Address> AlsaService::listed_at(uint32_t index) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (list_taken_) {
            if (index >= list_.size()) return std::nullopt;
            return list_[index].address;
        }
    }
    take_list();  // asked for an entry before the list was counted
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= list_.size()) return std::nullopt;
    return list_[index].address;
}

midi::EndpointRef AlsaService::destination(uint32_t index) {
    const std::optional<Address> a = listed_at(index);
    return a ? destination_ref(a->client, a->port) : 0;
}

midi::EndpointRef AlsaService::source(uint32_t index) {
    const std::optional<Address> a = listed_at(index);
    return a ? source_ref(a->client, a->port) : 0;
}

std::string AlsaService::listed_text(midi::EndpointRef endpoint, std::string Device::*field) {
    Address a;
    if (!decode_any(endpoint, &a)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = listed(a);
    return d ? d->*field : std::string();
}

std::string AlsaService::endpoint_name(midi::EndpointRef endpoint) { return listed_text(endpoint, &Device::name); }

std::string AlsaService::endpoint_port_name(midi::EndpointRef endpoint) {
    return listed_text(endpoint, &Device::port_name);
}

midi::Status AlsaService::connect_source(midi::EndpointRef source) {
    Address a;
    if (!decode_source(source, &a))
        return fail(-EINVAL, "not an ALSA sequencer source: " + ref_text(source));
    if (!seq_ || in_port_ < 0) return fail(-ENODEV, "no ALSA input port");
    bool was_connected = false;
    {
        // Its events are taken from the first one the subscription brings.
        std::lock_guard<std::mutex> lock(mutex_);
        was_connected = !connected_.insert(a.key()).second;
        known_[a.client].insert(a.port);
    }
    refusal_ = {};
    int err = seq_->connect_from(in_port_, a.client, a.port);
    if (err == -EBUSY) err = 0;  // already connected
    if (err < 0) {
        if (!was_connected) {
            std::lock_guard<std::mutex> lock(mutex_);
            connected_.erase(a.key());
        }
        if (err == -EAGAIN) {
            // A card's driver opens the raw device's input for the subscription; another
            // program that holds it (amidi -d, jackd's raw MIDI) keeps the unit from
            // being heard, and only its user can let go of it.
            alsa_lib::PortInfo port;
            std::string name;
            if (seq_->get_any_port_info(a.client, a.port, port) >= 0) name = port.name;
            if (name.empty()) name = "ALSA port " + address_text(a);
            refusal_ = WINDOW_TEXT_OF("MIDI", "the MIDI input of %1 is in use by another program: close it, or route "
                                              "through it")
                           .arg(name);
        }
        return fail(err, "cannot connect ALSA port " + address_text(a) + ": " + lib_->strerror(err));
    }
    return {};
}

midi::Status AlsaService::disconnect_source(midi::EndpointRef source) {
    if (source == 0 || !seq_ || in_port_ < 0) return {};  // nothing can be connected
    Address a;
    if (!decode_source(source, &a))
        return fail(-EINVAL, "not an ALSA sequencer source: " + ref_text(source));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_.erase(a.key());
    }
    // The connection ends: its raw device and output subscription are let go.
    sender_->release(a.client, a.port);
    const int err = seq_->disconnect_from(in_port_, a.client, a.port);
    if (err == -ENOENT) return {};  // was not connected
    if (err < 0)
        return fail(err, "cannot disconnect ALSA port " + address_text(a) + ": " + lib_->strerror(err));
    return {};
}

midi::Status AlsaService::send_sysex(midi::SysexSendRequest* request) {
    if (!request) return fail(-EINVAL, "no SysEx send request");
    if (!request->data || request->bytes_to_send == 0) return fail(-EINVAL, "empty SysEx message");
    if (request->bytes_to_send > kMaxSysexBytes)
        return fail(-EMSGSIZE, "SysEx message too long for the ALSA sequencer: " +
                                   std::to_string(request->bytes_to_send) + " bytes");
    Address a;
    if (!decode_destination(request->destination, &a))
        return fail(-EINVAL,
                    "not an ALSA sequencer destination: " + ref_text(request->destination));
    if (!sender_) return fail(-ENODEV, "no ALSA output port");

    // Handed to the sender's thread: nothing here waits for a device.
    const uint32_t n = request->bytes_to_send;
    sender_->send(a.client, a.port, request, request->ticket(), request->data, n,
                  lib_->now_us() + alsa_raw::send_deadline_us(n));
    return {};
}

midi::Status AlsaService::send_at(midi::EndpointRef destination, std::span<const uint8_t> bytes, int64_t target_us) {
    if (bytes.empty() || bytes.size() > kMaxScheduledBytes)
        return fail(-EINVAL, "a scheduled message of " + std::to_string(bytes.size()) + " bytes");
    Address a;
    if (!decode_destination(destination, &a))
        return fail(-EINVAL, "not an ALSA sequencer destination: " + ref_text(destination));
    if (!sender_) return fail(-ENODEV, "no ALSA output port");
    sender_->send_at(a.client, a.port, bytes.data(), bytes.size(), target_us);
    return {};
}

void AlsaService::input_loop() {
    pthread_setname_np(pthread_self(), "MIDI input");

    std::vector<pollfd> fds;
    const int n = seq_->poll_descriptors(fds);
    if (n <= 0) {
        fail(-EIO, "no ALSA sequencer descriptors to wait on: input stopped");
        return;
    }
    fds.resize(size_t(n));
    fds.push_back(pollfd{wake_fd_, POLLIN, 0});

    for (;;) {
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            const int e = errno;
            if (e == EINTR) continue;
            fail(-e, std::string("waiting for ALSA input failed: ") + std::strerror(e));
            return;
        }
        if (fds[size_t(n)].revents) return;  // shutting down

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
    snd_seq_event_t* ev = nullptr;
    int err = seq_->event_input(&ev);
    if (err == -ENOSPC) {
        input_lost("ALSA input overrun: incoming MIDI events were lost");
        return;
    }
    if (err == -EAGAIN) {
        // Readable, yet nothing could be read: the event at the head is larger than the
        // input buffer and would stay there for good. The input is dropped.
        seq_->drop_input();
        input_lost("an incoming ALSA event too large to read was dropped, with the events behind it");
        return;
    }
    while (err >= 0) {
        if (ev) handle_event(*ev);
        if (seq_->event_input_pending(0) <= 0) return;
        err = seq_->event_input(&ev);
    }
}

void AlsaService::handle_event(const snd_seq_event_t& ev) {
    if (ev.source.client == SND_SEQ_CLIENT_SYSTEM &&
        (ev.type == SND_SEQ_EVENT_PORT_EXIT || ev.type == SND_SEQ_EVENT_CLIENT_EXIT)) {
        handle_announcement(ev);
        return;
    }
    if (ev.dest.port != in_port_ || !read_) return;
    {
        // Only the unit is heard: any other client may send to the input port directly.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!connected_.count(Address{ev.source.client, ev.source.port}.key())) return;
    }

    midi::Packet packet;
    packet.arrival_ns = uint64_t(lib_->realtime_us()) * 1000u;
    uint8_t bytes[32];
    if (ev.type == SND_SEQ_EVENT_SYSEX) {
        if ((ev.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE ||
            !ev.data.ext.ptr)
            return;
        packet.length = ev.data.ext.len;
        packet.data = static_cast<const uint8_t*>(ev.data.ext.ptr);
    } else {
        const long len = snd_midi_event_decode(decoder_, bytes, sizeof bytes, &ev);
        if (len <= 0) return;  // not a MIDI message
        packet.length = uint32_t(len);
        packet.data = bytes;
    }
    if (packet.length == 0) return;

    read_(std::span<const midi::Packet>(&packet, 1));
}

void AlsaService::handle_announcement(const snd_seq_event_t& ev) {
    const int client = ev.data.addr.client;
    if (client == client_id_ || client == SND_SEQ_CLIENT_SYSTEM) return;

    std::vector<Address> gone;
    if (ev.type == SND_SEQ_EVENT_PORT_EXIT) {
        gone.push_back({client, ev.data.addr.port});
    } else {
        // A closing client's ports are not announced one by one: every port of it that
        // was listed or connected is reported.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = known_.find(client);
        if (it != known_.end())
            for (int port : it->second) gone.push_back({client, port});
    }
    if (ev.type == SND_SEQ_EVENT_CLIENT_EXIT) sender_->release(client, -1);
    forget(gone);
}

void AlsaService::input_lost(const std::string& why) {
    fail(-ENOSPC, why);
    input_dropped_.fetch_add(1, std::memory_order_relaxed);
    // The whole of the input went, and with it perhaps the announcement that a port or
    // client left. The ports known here that are not there any more are reported removed,
    // and so is a connected source whose subscription to the input port has gone: its
    // device left and came back under the same address.
    std::set<int> present;
    for (const Device& d : scan()) present.insert(d.address.key());
    std::vector<Address> gone;
    std::vector<Address> connected;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [client, ports] : known_)
            for (int port : ports)
                if (!present.count(Address{client, port}.key())) gone.push_back({client, port});
        for (int key : connected_)
            if (present.count(key)) connected.push_back(Address::of_key(key));
    }
    for (const Address& a : connected)
        if (seq_->get_port_subscription(a.client, a.port, client_id_, in_port_) < 0) gone.push_back(a);
    forget(gone);
}

void AlsaService::forget(const std::vector<Address>& gone) {
    if (gone.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Address& a : gone) {
            connected_.erase(a.key());
            auto it = known_.find(a.client);
            if (it == known_.end()) continue;
            it->second.erase(a.port);
            if (it->second.empty()) known_.erase(it);
        }
    }
    // Nothing of a device that left is held: its raw output is closed.
    for (const Address& a : gone) sender_->release(a.client, a.port);
    post_removed(gone);
}

void AlsaService::post_removed(const std::vector<Address>& gone) {
    if (!post_ || !removed_) return;
    for (const Address& a : gone) {
        for (midi::EndpointRef ref : {source_ref(a.client, a.port), destination_ref(a.client, a.port)}) {
            // Work that reaches the main thread after this service has gone does nothing.
            post_([removed = removed_, ref, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.expired()) removed(ref);
            });
        }
    }
}

}  // namespace

std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post) {
    return make_alsa_service(std::move(post), alsa_lib::real_alsa_lib());
}

std::unique_ptr<midi::Service> make_alsa_service(midi::MainThreadPoster post, std::shared_ptr<alsa_lib::Lib> lib) {
    return std::make_unique<AlsaService>(std::move(post), std::move(lib));
}

// A model of the kernel's sequencer and raw MIDI devices behind the ALSA back end's table
// of libasound calls (link/alsa/alsa_lib.h), for the back end's unit tests. It keeps the
// kernel's rules that the back end depends on:
// - a card's port (its MIDI client's, of hardware type) passes events to its device only
//   while a write subscription to it stands (else -ENODEV); the first such subscription
//   holds the device's raw output, so that a raw open is then busy (-EBUSY at once when
//   non-blocking; a blocking open would sleep until it is free, which the model records
//   instead of doing), and a write subscription while another program has the raw output
//   open is refused (-EAGAIN); so, the other way, the first read subscription from the
//   port opens the raw input, and is refused (-EAGAIN) while another program holds it
//   (amidi -d, jackd's raw MIDI);
// - the driver copies a SysEx event into its output buffer (4096 bytes, emptied at the
//   wire's 320 µs a byte on the model's clock) in 32-byte pieces while they fit and
//   drops the rest, with no error to the sender;
// - the kernel's other clients (Midi Through, a virmidi card's port: software ports)
//   take an event addressed to them whole, with or without a subscription;
// - a program's port whose input pool is full refuses a whole event (-EAGAIN);
// - an event sent to a missing port fails (-ENOENT), to a port without WRITE (-EPERM);
// - a client's input queue that overflows loses the event and, at the next read, the
//   whole queue (-ENOSPC); an event larger than the reader's input buffer cannot be read
//   (-EAGAIN, and it stays at the head);
// - a port or client that goes away takes its subscriptions with it and is announced
//   (PORT_EXIT, CLIENT_EXIT) to the subscribers of the system's announce port; an open
//   raw handle of an unplugged card fails with -ENODEV, and a card plugged in again is a
//   new device under the old name.
// Time is the model's own: a pause moves it on at once, so tests never wait for it.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/alsa/alsa_lib.h"
#include "tests/bytes.h"

class FakeAlsa : public alsa_lib::Lib {
public:
    static constexpr unsigned kDuplex = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    static constexpr int kPanel = 128;         // the back end's client
    static constexpr int kOtherProgram = 129;  // a bridge, a DAW: subscribes to ports
    static constexpr size_t kDriverBuffer = 4096;
    static constexpr int64_t kWireUsPerByte = 320;
    // The kernel's own software ports (Midi Through, virmidi); a card's MIDI port is of
    // hardware type instead.
    static constexpr unsigned kSoftwarePortType =
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SOFTWARE | SND_SEQ_PORT_TYPE_PORT;

    FakeAlsa() {
        wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        Client& system = clients_[SND_SEQ_CLIENT_SYSTEM];
        system.name = "System";
        system.kernel = true;
        system.ports[SND_SEQ_PORT_SYSTEM_TIMER] = port_of("Timer", SND_SEQ_PORT_CAP_READ, 0);
        system.ports[SND_SEQ_PORT_SYSTEM_ANNOUNCE] = port_of("Announce", SND_SEQ_PORT_CAP_READ, 0);
        Client& through = clients_[14];
        through.name = "Midi Through";
        through.kernel = true;
        through.ports[0] = port_of("Midi Through Port-0", kDuplex, kSoftwarePortType);
        Client& other = clients_[kOtherProgram];
        other.name = "other program";
        other.ports[0] = port_of("port", kDuplex, SND_SEQ_PORT_TYPE_SOFTWARE);  // not listed as a device
    }
    ~FakeAlsa() override { ::close(wake_fd_); }

    // --- the world, as the test makes it

    // A program's client with one duplex port (port 0); its number.
    int add_program(const std::string& name, int client = 130) {
        std::lock_guard<std::mutex> lock(mutex_);
        Client& c = clients_[client];
        c = Client{};
        c.name = name;
        c.ports[0] = port_of(name + " MIDI 1", kDuplex, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        return client;
    }
    // A card's MIDI client with one duplex port (port 0) and its raw device hw:card,0,0,
    // named as a USB MIDI device names them; its number. `raw_subname` other than the
    // port's name: a client of the card that is not its MIDI client.
    int plug_card(int card, const std::string& name, bool midi2 = false, std::string raw_subname = "-") {
        std::lock_guard<std::mutex> lock(mutex_);
        const int client = card_client(card);
        Client& c = clients_[client];
        c = Client{};
        c.name = name;
        c.kernel = true;
        c.card = card;
        c.midi2 = midi2;
        c.ports[0] = port_of(name + " MIDI 1", kDuplex,
                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT);
        RawDevice& raw = raw_[raw_name(card)];
        raw.name = name;
        raw.subname = raw_subname == "-" ? name + " MIDI 1" : raw_subname;
        raw.present = true;
        raw.open = false;
        raw.buffered = 0;
        return client;
    }
    // A virmidi card: a kernel client of the card with one software port (port 0), whose
    // raw device is the other end (what the port receives, a program reads there); its
    // number.
    int plug_virmidi(int card) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int client = card_client(card);
        Client& c = clients_[client];
        c = Client{};
        c.name = "Virtual Raw MIDI " + std::to_string(card) + "-0";
        c.kernel = true;
        c.card = card;
        c.ports[0] = port_of("VirMIDI " + std::to_string(card) + "-0", kDuplex, kSoftwarePortType);
        RawDevice& raw = raw_[raw_name(card)];
        raw.name = "Virtual Raw MIDI";
        raw.subname = "";
        raw.present = true;
        raw.open = false;
        raw.buffered = 0;
        return client;
    }
    // Another program opens the card's raw input (amidi -d), or lets go of it; -EBUSY
    // while the sequencer holds it for a read subscription from the card's port.
    int hold_raw_input(int card, bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        RawDevice& raw = raw_[raw_name(card)];
        if (hold && has_read_subscription_locked(key(card_client(card), 0))) return -EBUSY;
        raw.input_held = hold;
        return 0;
    }
    // Another program opens the card's raw output (amidi -p), or lets go of it; -EBUSY
    // while it is open, or held for a write subscription.
    int hold_raw_output(int card, bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        RawDevice& raw = raw_[raw_name(card)];
        if (hold && (raw.open || has_write_subscription_locked(key(card_client(card), 0)))) return -EBUSY;
        raw.open = hold;
        return 0;
    }
    // The card goes: its ports and client leave (announced unless `announce` is false:
    // the back end has not heard of it yet), and its raw device with them.
    void unplug_card(int card, bool announce = true) {
        std::lock_guard<std::mutex> lock(mutex_);
        remove_client_locked(card_client(card), announce);
        RawDevice& raw = raw_[raw_name(card)];
        raw.present = false;
        raw.open = false;
        ++raw.generation;
    }
    void remove_program(int client) {
        std::lock_guard<std::mutex> lock(mutex_);
        remove_client_locked(client, true);
    }
    // Another program subscribes to port client:port (as a bridge or a DAW does).
    int other_program_subscribes_to(int client, int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        return subscribe_locked(key(kOtherProgram, 0), key(client, port));
    }
    // Another program subscribes its port to the panel's input port.
    int other_program_subscribes_to_panel(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        const Port* p = port_locked(kPanel, port);
        if (!p) return -ENOENT;
        if (!(p->caps & SND_SEQ_PORT_CAP_SUBS_WRITE)) return -EPERM;
        return subscribe_locked(key(kOtherProgram, 0), key(kPanel, port));
    }
    // The input pool of a program's port is full for the next `events` events.
    void fill_input_of(int client, int events) {
        std::lock_guard<std::mutex> lock(mutex_);
        clients_[client].ports[0].refused = events;
    }
    // A port sends a message to its subscribers, or (direct) to port `to` of the panel.
    // F0 ... F7 is one SysEx event, F1 nn one quarter frame.
    int send_from(int client, int port, const Bytes& message, int direct_to_panel_port = -1) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (direct_to_panel_port >= 0) return deliver_to_panel_locked(client, port, direct_to_panel_port, message);
        int err = 0;
        for (const auto& [from, to] : subscriptions_)
            if (from == key(client, port) && to >> 8 == kPanel)
                err = deliver_to_panel_locked(client, port, to & 0xFF, message);
        return err;
    }
    // So many events came that the panel's input queue overflowed.
    void overflow_panel_input() {
        std::lock_guard<std::mutex> lock(mutex_);
        overflowed_ = true;
        update_wake_locked();
    }
    // While held, the panel's input thread is not woken: what happens meanwhile is read
    // as one.
    void hold_panel_input(bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        input_held_ = hold;
        update_wake_locked();
    }
    // The panel's input pool, and whether its input buffer may grow.
    void set_panel_pool(int cells, bool buffer_may_grow) {
        std::lock_guard<std::mutex> lock(mutex_);
        pool_ = cells;
        buffer_may_grow_ = buffer_may_grow;
    }
    // Drains of a raw device wait until the test lets them go on.
    void hold_drains(bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_drains_ = hold;
        changed_.notify_all();
    }

    // --- what happened

    int drains_waiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        return drains_waiting_;
    }

    // Every SysEx message that reached port client:port through the sequencer (for a
    // card's port: what its driver passed on), as the device got it.
    std::vector<Bytes> sequencer_messages(int client, int port = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        return clients_.count(client) && clients_[client].ports.count(port) ? clients_[client].ports[port].messages
                                                                              : std::vector<Bytes>{};
    }
    // Every message written to the card's raw device, over every time it was plugged in.
    std::vector<Bytes> raw_messages(int card) {
        std::lock_guard<std::mutex> lock(mutex_);
        return raw_[raw_name(card)].messages;
    }
    bool subscribed(int from_client, int from_port, int to_client, int to_port) {
        std::lock_guard<std::mutex> lock(mutex_);
        return subscriptions_.count({key(from_client, from_port), key(to_client, to_port)}) != 0;
    }
    int open_raw_handles() {
        std::lock_guard<std::mutex> lock(mutex_);
        return open_handles_;
    }
    struct Record {
        bool blocking_open_of_busy_device = false;  // would have slept in open()
        bool wrote_non_blocking = false;            // a write on a handle left non-blocking
        std::vector<std::thread::id> raw_open_threads;
        int panel_reads = 0;                        // event_input calls
    };
    Record record() {
        std::lock_guard<std::mutex> lock(mutex_);
        return record_;
    }

    // Holds every opening of the sequencer until released (as a sound system that does not
    // answer would).
    void hold_seq_open(bool hold) {
        {
            std::lock_guard<std::mutex> lock(hold_mutex_);
            holding_seq_open_ = hold;
        }
        hold_cv_.notify_all();
    }

    // Every opening of the sequencer fails with this error (0: it opens), as where the
    // kernel has no sequencer.
    std::atomic<int> seq_open_error{0};

    // --- the table

    int seq_open(std::unique_ptr<alsa_lib::Seq>& seq) override;
    int rawmidi_open_output(const std::string& device, int mode, std::unique_ptr<alsa_lib::RawMidi>& out) override;
    int rawmidi_info(int card, int device, int subdevice, alsa_lib::RawMidiInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = raw_.find("hw:" + std::to_string(card) + "," + std::to_string(device) + "," + std::to_string(subdevice));
        if (it == raw_.end() || !it->second.present) return -ENOENT;
        info.name = it->second.name;
        info.subname = it->second.subname;
        info.ump = false;
        return 0;
    }
    int64_t now_us() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_us_;
    }
    void sleep_us(int64_t us) override {
        std::lock_guard<std::mutex> lock(mutex_);
        advance_locked(us);
    }
    // CLOCK_REALTIME: the monotonic clock, so far on.
    static constexpr int64_t kRealtimeAhead = 1700000000000000;
    int64_t realtime_us() override { return now_us() + kRealtimeAhead; }

    // The scheduled events the back end's client has sent: their bytes, queue and time on
    // the queue's clock (µs); and when that queue's clock started, on the monotonic clock.
    struct Scheduled {
        Bytes bytes;
        int queue = -1;
        int64_t queue_time_us = 0;
        bool real_time_absolute = false;
    };
    std::vector<Scheduled> scheduled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return scheduled_;
    }

private:
    friend class FakeSeq;
    friend class FakeRawMidi;

    struct Port {
        std::string name;
        unsigned caps = 0;
        unsigned type = 0;
        std::vector<Bytes> messages;  // what arrived whole or in part, one entry an event
        int refused = 0;              // events its full input pool refuses from now on
        int64_t buffered = 0;         // a card's port: bytes in the driver's output buffer
    };
    struct Client {
        std::string name;
        bool kernel = false;
        int card = -1;
        bool midi2 = false;
        std::map<int, Port> ports;
    };
    struct RawDevice {
        std::string name, subname;
        bool present = false;
        bool open = false;
        bool input_held = false;  // another program has the raw input open
        int generation = 0;
        int64_t buffered = 0;
        std::vector<Bytes> messages;  // one entry a drained write
        Bytes pending;                // written since the last drain
    };
    struct Queued {
        snd_seq_event_t ev{};
        Bytes ext;
    };

    static int key(int client, int port) { return client << 8 | port; }
    static Port port_of(std::string name, unsigned caps, unsigned type) {
        Port p;
        p.name = std::move(name);
        p.caps = caps;
        p.type = type;
        return p;
    }
    static int card_client(int card) { return 20 + 4 * card; }
    static std::string raw_name(int card) { return "hw:" + std::to_string(card) + ",0,0"; }

    Port* port_locked(int client, int port) {
        auto c = clients_.find(client);
        if (c == clients_.end()) return nullptr;
        auto p = c->second.ports.find(port);
        return p == c->second.ports.end() ? nullptr : &p->second;
    }
    // The raw device of a card's MIDI port; none for any other port.
    RawDevice* raw_of_locked(int client, int port) {
        auto c = clients_.find(client);
        if (c == clients_.end() || c->second.card < 0 || port != 0 || !card_port_locked(client, port)) return nullptr;
        auto it = raw_.find(raw_name(c->second.card));
        return it == raw_.end() ? nullptr : &it->second;
    }
    // A card's MIDI port, which follows a driver's rules; not the kernel's software ports.
    bool card_port_locked(int client, int port) {
        auto c = clients_.find(client);
        const Port* p = port_locked(client, port);
        return c != clients_.end() && c->second.kernel && p && (p->type & SND_SEQ_PORT_TYPE_HARDWARE);
    }
    bool has_read_subscription_locked(int source) const {
        for (const auto& s : subscriptions_)
            if (s.first == source) return true;
        return false;
    }
    bool has_write_subscription_locked(int dest) const {
        for (const auto& s : subscriptions_)
            if (s.second == dest) return true;
        return false;
    }
    int subscribe_locked(int from, int to) {
        if (!port_locked(from >> 8, from & 0xFF) || !port_locked(to >> 8, to & 0xFF)) return -EINVAL;
        if (subscriptions_.count({from, to})) return -EBUSY;
        // The first write subscription to a card's port opens the device's raw output, the
        // first read subscription its raw input: refused while another program has it.
        if (RawDevice* raw = raw_of_locked(to >> 8, to & 0xFF); raw && raw->open && !has_write_subscription_locked(to))
            return -EAGAIN;
        if (RawDevice* raw = raw_of_locked(from >> 8, from & 0xFF);
            raw && raw->input_held && !has_read_subscription_locked(from))
            return -EAGAIN;
        subscriptions_.insert({from, to});
        return 0;
    }
    void announce_locked(int type, int client, int port) {
        if (!subscriptions_.count({key(SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE), key(kPanel, announce_port_)}))
            return;
        Queued q;
        q.ev.type = snd_seq_event_type_t(type);
        q.ev.source = {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
        q.ev.dest = {uint8_t(kPanel), uint8_t(announce_port_)};
        q.ev.data.addr = {uint8_t(client), uint8_t(port)};
        queue_locked(std::move(q));
    }
    void remove_client_locked(int client, bool announce) {
        auto c = clients_.find(client);
        if (c == clients_.end()) return;
        for (const auto& [port, p] : c->second.ports) {
            (void)p;
            for (auto s = subscriptions_.begin(); s != subscriptions_.end();)
                s = (s->first == key(client, port) || s->second == key(client, port)) ? subscriptions_.erase(s) : ++s;
            if (announce) announce_locked(SND_SEQ_EVENT_PORT_EXIT, client, port);
        }
        clients_.erase(c);
        if (announce) announce_locked(SND_SEQ_EVENT_CLIENT_EXIT, client, 0);
    }
    int deliver_to_panel_locked(int client, int port, int panel_port, const Bytes& message) {
        const Port* p = port_locked(kPanel, panel_port);
        if (!p) return -ENOENT;
        if (!(p->caps & SND_SEQ_PORT_CAP_WRITE)) return -EPERM;
        Queued q;
        q.ev.source = {uint8_t(client), uint8_t(port)};
        q.ev.dest = {uint8_t(kPanel), uint8_t(panel_port)};
        if (message.at(0) == 0xF0) {
            q.ev.type = SND_SEQ_EVENT_SYSEX;
            q.ev.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
            q.ext = message;
        } else {
            q.ev.type = SND_SEQ_EVENT_QFRAME;
            q.ev.data.control.value = message.at(1);
        }
        const int cells = 1 + int((q.ext.size() + sizeof(snd_seq_event_t) - 1) / sizeof(snd_seq_event_t));
        if (cells - 1 >= pool_) return -ENOMEM;  // larger than the whole pool
        if (used_cells_ + cells > pool_) {
            overflowed_ = true;  // lost, and the queue with it at the next read
            update_wake_locked();
            return 0;
        }
        queue_locked(std::move(q));
        return 0;
    }
    void queue_locked(Queued q) {
        used_cells_ += 1 + int((q.ext.size() + sizeof(snd_seq_event_t) - 1) / sizeof(snd_seq_event_t));
        input_.push_back(std::move(q));
        update_wake_locked();
    }
    void update_wake_locked() {
        uint64_t n = 0;
        if (!input_held_ && (!input_.empty() || overflowed_)) {
            n = 1;
            if (::write(wake_fd_, &n, sizeof n) < 0) {
            }
        } else if (::read(wake_fd_, &n, sizeof n) < 0) {
        }
    }
    void advance_locked(int64_t us) {
        now_us_ += us;
        for (auto& [id, c] : clients_)
            for (auto& [n, p] : c.ports) p.buffered = std::max<int64_t>(0, p.buffered - us / kWireUsPerByte);
        for (auto& [name, r] : raw_) r.buffered = std::max<int64_t>(0, r.buffered - us / kWireUsPerByte);
    }

    // The panel's calls on its sequencer handle.
    int output_locked(snd_seq_event_t* ev);
    int input_locked(snd_seq_event_t** ev);

    std::mutex mutex_;

    std::mutex hold_mutex_;

    std::condition_variable hold_cv_;

    bool holding_seq_open_ = false;
    std::condition_variable changed_;
    std::map<int, Client> clients_;
    std::map<std::string, RawDevice> raw_;
    std::set<std::pair<int, int>> subscriptions_;  // sender key, destination key
    int wake_fd_ = -1;
    int64_t now_us_ = 1000000000;
    std::vector<Scheduled> scheduled_;
    int64_t queue_started_us_ = -1;
    int next_panel_port_ = 0;
    int announce_port_ = -1;
    std::deque<Queued> input_;
    Queued current_;
    int used_cells_ = 0;
    int pool_ = 200;
    bool overflowed_ = false;
    bool input_held_ = false;
    size_t input_buffer_ = 500 * sizeof(snd_seq_event_t);
    bool buffer_may_grow_ = true;
    bool hold_drains_ = false;
    int drains_waiting_ = 0;
    int open_handles_ = 0;
    Record record_;
};

class FakeRawMidi : public alsa_lib::RawMidi {
public:
    FakeRawMidi(FakeAlsa& alsa, std::string device, int generation, bool nonblocking)
        : alsa_(alsa), device_(std::move(device)), generation_(generation), nonblocking_(nonblocking) {}
    ~FakeRawMidi() override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        --alsa_.open_handles_;
        FakeAlsa::RawDevice& raw = alsa_.raw_[device_];
        if (raw.generation == generation_) raw.open = false;
    }
    int nonblock(int on) override {
        nonblocking_ = on != 0;
        return 0;
    }
    long write(const uint8_t* bytes, size_t size) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        FakeAlsa::RawDevice& raw = alsa_.raw_[device_];
        if (raw.generation != generation_ || !raw.present) return -ENODEV;
        if (nonblocking_) alsa_.record_.wrote_non_blocking = true;
        // A blocking write waits, on the clock, for room in the buffer.
        const int64_t over = raw.buffered + int64_t(size) - int64_t(FakeAlsa::kDriverBuffer);
        if (over > 0) alsa_.advance_locked(over * FakeAlsa::kWireUsPerByte);
        raw.buffered += int64_t(size);
        raw.pending.insert(raw.pending.end(), bytes, bytes + size);
        return long(size);
    }
    int drain() override {
        std::unique_lock<std::mutex> lock(alsa_.mutex_);
        ++alsa_.drains_waiting_;
        alsa_.changed_.wait(lock, [&] { return !alsa_.hold_drains_; });
        --alsa_.drains_waiting_;
        FakeAlsa::RawDevice& raw = alsa_.raw_[device_];
        if (raw.generation != generation_ || !raw.present) return -ENODEV;
        alsa_.advance_locked(raw.buffered * FakeAlsa::kWireUsPerByte);
        raw.messages.push_back(raw.pending);
        raw.pending.clear();
        return 0;
    }

private:
    FakeAlsa& alsa_;
    const std::string device_;
    const int generation_;
    bool nonblocking_;
};

class FakeSeq : public alsa_lib::Seq {
public:
    explicit FakeSeq(FakeAlsa& alsa) : alsa_(alsa) {}
    ~FakeSeq() override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        alsa_.remove_client_locked(FakeAlsa::kPanel, true);
    }
    int set_client_name(const std::string& name) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        alsa_.clients_[FakeAlsa::kPanel].name = name;
        return 0;
    }
    int client_id() override { return FakeAlsa::kPanel; }
    int create_simple_port(const std::string& name, unsigned caps, unsigned type) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        const int port = alsa_.next_panel_port_++;
        alsa_.clients_[FakeAlsa::kPanel].ports[port] = FakeAlsa::port_of(name, caps, type);
        if (alsa_.announce_port_ < 0) alsa_.announce_port_ = port;  // the back end's first port
        return port;
    }
    int delete_simple_port(int port) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.clients_[FakeAlsa::kPanel].ports.erase(port) ? 0 : -ENOENT;
    }
    int connect_from(int my_port, int c, int p) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.subscribe_locked(FakeAlsa::key(c, p), FakeAlsa::key(FakeAlsa::kPanel, my_port));
    }
    int disconnect_from(int my_port, int c, int p) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.subscriptions_.erase({FakeAlsa::key(c, p), FakeAlsa::key(FakeAlsa::kPanel, my_port)}) ? 0 : -ENOENT;
    }
    int connect_to(int my_port, int c, int p) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.subscribe_locked(FakeAlsa::key(FakeAlsa::kPanel, my_port), FakeAlsa::key(c, p));
    }
    int disconnect_to(int my_port, int c, int p) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.subscriptions_.erase({FakeAlsa::key(FakeAlsa::kPanel, my_port), FakeAlsa::key(c, p)}) ? 0 : -ENOENT;
    }
    int get_port_subscription(int sc, int sp, int dc, int dp) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.subscriptions_.count({FakeAlsa::key(sc, sp), FakeAlsa::key(dc, dp)}) ? 0 : -ENOENT;
    }
    int query_next_client(alsa_lib::ClientInfo& info) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        auto it = alsa_.clients_.upper_bound(info.client);
        if (it == alsa_.clients_.end()) return -ENOENT;
        fill(it->first, it->second, info);
        return 0;
    }
    int query_next_port(alsa_lib::PortInfo& info) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        auto c = alsa_.clients_.find(info.client);
        if (c == alsa_.clients_.end()) return -ENOENT;
        auto it = c->second.ports.upper_bound(info.port);
        if (it == c->second.ports.end()) return -ENOENT;
        fill(info.client, it->first, it->second, info);
        return 0;
    }
    int get_any_client_info(int client, alsa_lib::ClientInfo& info) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        auto it = alsa_.clients_.find(client);
        if (it == alsa_.clients_.end()) return -ENOENT;
        fill(client, it->second, info);
        return 0;
    }
    int get_any_port_info(int client, int port, alsa_lib::PortInfo& info) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        const FakeAlsa::Port* p = alsa_.port_locked(client, port);
        if (!p) return -ENOENT;
        fill(client, port, *p, info);
        return 0;
    }
    int event_output_direct(snd_seq_event_t* ev) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        if (ev->queue != SND_SEQ_QUEUE_DIRECT) {
            const auto* data = static_cast<const uint8_t*>(ev->data.ext.ptr);
            alsa_.scheduled_.push_back({Bytes(data, data + ev->data.ext.len), ev->queue,
                                        int64_t(ev->time.time.tv_sec) * 1000000 + ev->time.time.tv_nsec / 1000,
                                        (ev->flags & SND_SEQ_TIME_STAMP_MASK) == SND_SEQ_TIME_STAMP_REAL &&
                                            (ev->flags & SND_SEQ_TIME_MODE_MASK) == SND_SEQ_TIME_MODE_ABS});
        }
        return alsa_.output_locked(ev);
    }
    int alloc_queue() override { return 3; }
    int start_queue(int) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        alsa_.queue_started_us_ = alsa_.now_us_;
        return 0;
    }
    int queue_real_time_us(int, int64_t& us) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        if (alsa_.queue_started_us_ < 0) return -EINVAL;
        us = alsa_.now_us_ - alsa_.queue_started_us_;
        return 0;
    }
    int event_input(snd_seq_event_t** ev) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.input_locked(ev);
    }
    int event_input_pending(int) override { return 0; }  // nothing kept in the library
    int drop_input() override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        alsa_.input_.clear();
        alsa_.used_cells_ = 0;
        alsa_.overflowed_ = false;
        alsa_.update_wake_locked();
        return 0;
    }
    int poll_descriptors(std::vector<pollfd>& fds) override {
        fds.assign(1, pollfd{alsa_.wake_fd_, POLLIN, 0});
        return 1;
    }
    size_t get_input_buffer_size() override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.input_buffer_;
    }
    int set_input_buffer_size(size_t size) override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        if (!alsa_.buffer_may_grow_) return -ENOMEM;
        alsa_.input_buffer_ = size;
        return 0;
    }
    int input_pool() override {
        std::lock_guard<std::mutex> lock(alsa_.mutex_);
        return alsa_.pool_;
    }

private:
    static void fill(int id, const FakeAlsa::Client& c, alsa_lib::ClientInfo& info) {
        info.client = id;
        info.name = c.name;
        info.kernel = c.kernel;
        info.card = c.card;
        info.midi2 = c.midi2;
    }
    static void fill(int client, int port, const FakeAlsa::Port& p, alsa_lib::PortInfo& info) {
        info.client = client;
        info.port = port;
        info.name = p.name;
        info.capability = p.caps;
        info.type = p.type;
    }
    FakeAlsa& alsa_;
};

inline int FakeAlsa::seq_open(std::unique_ptr<alsa_lib::Seq>& seq) {
    {
        std::unique_lock<std::mutex> hold(hold_mutex_);
        hold_cv_.wait(hold, [this] { return !holding_seq_open_; });
    }
    if (const int error = seq_open_error.load()) return error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        clients_[kPanel] = Client{};
    }
    seq = std::make_unique<FakeSeq>(*this);
    return 0;
}

inline int FakeAlsa::rawmidi_open_output(const std::string& device, int mode,
                                         std::unique_ptr<alsa_lib::RawMidi>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.raw_open_threads.push_back(std::this_thread::get_id());
    auto it = raw_.find(device);
    if (it == raw_.end() || !it->second.present) return -ENOENT;
    RawDevice& raw = it->second;
    // Busy: open already, or held by the sequencer for a write subscription to its port.
    bool busy = raw.open;
    for (const auto& [id, c] : clients_)
        if (c.card >= 0 && raw_name(c.card) == device && card_port_locked(id, 0) && has_write_subscription_locked(key(id, 0)))
            busy = true;
    if (busy) {
        if (!(mode & SND_RAWMIDI_NONBLOCK)) record_.blocking_open_of_busy_device = true;
        return -EBUSY;
    }
    raw.open = true;
    ++open_handles_;
    out = std::make_unique<FakeRawMidi>(*this, device, raw.generation, (mode & SND_RAWMIDI_NONBLOCK) != 0);
    return 0;
}

inline int FakeAlsa::output_locked(snd_seq_event_t* ev) {
    Port* to = port_locked(ev->dest.client, ev->dest.port);
    if (!to) return -ENOENT;
    if (!(to->caps & SND_SEQ_PORT_CAP_WRITE)) return -EPERM;
    const auto* data = static_cast<const uint8_t*>(ev->data.ext.ptr);
    const Bytes bytes(data, data + ev->data.ext.len);
    const int written = int(sizeof(snd_seq_event_t) + bytes.size());
    if (card_port_locked(ev->dest.client, ev->dest.port)) {
        if (!has_write_subscription_locked(key(ev->dest.client, ev->dest.port))) return -ENODEV;
        // The driver: 32-byte pieces while they fit, the rest dropped; no error.
        Bytes passed;
        for (size_t at = 0; at < bytes.size(); at += 32) {
            const size_t piece = std::min<size_t>(32, bytes.size() - at);
            if (to->buffered + int64_t(piece) > int64_t(kDriverBuffer)) break;
            to->buffered += int64_t(piece);
            passed.insert(passed.end(), bytes.begin() + long(at), bytes.begin() + long(at + piece));
        }
        to->messages.push_back(passed);
        return written;
    }
    if (to->refused > 0) {
        --to->refused;
        return -EAGAIN;
    }
    to->messages.push_back(bytes);
    return written;
}

inline int FakeAlsa::input_locked(snd_seq_event_t** ev) {
    ++record_.panel_reads;
    *ev = nullptr;
    if (overflowed_) {
        input_.clear();
        used_cells_ = 0;
        overflowed_ = false;
        update_wake_locked();
        return -ENOSPC;
    }
    if (input_.empty()) return -EAGAIN;  // a blocking read would sleep: never asked for here
    if (sizeof(snd_seq_event_t) + input_.front().ext.size() > input_buffer_) return -EAGAIN;
    current_ = std::move(input_.front());
    input_.pop_front();
    used_cells_ -= 1 + int((current_.ext.size() + sizeof(snd_seq_event_t) - 1) / sizeof(snd_seq_event_t));
    update_wake_locked();
    if (current_.ev.type == SND_SEQ_EVENT_SYSEX) {
        current_.ev.data.ext.len = unsigned(current_.ext.size());
        current_.ev.data.ext.ptr = current_.ext.data();
    }
    *ev = &current_.ev;
    return 1;
}

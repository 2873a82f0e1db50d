// The ALSA sequencer back end against a peer client made here with plain alsa-lib: a
// "zelvar HD" client with one duplex port. Needs /dev/snd/seq; without it these tests
// report that they were skipped and why (except the ones for a missing sequencer).
// The tests of a card's port need a hardware MIDI port of a card whose client is named
// "zelvar HD" (or as ZELVAR_TEST_ALSA_DEVICE says); they send it the identity request.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/alsa/alsa_midi.h"
#include "link/midi_service.h"
#include "tests/midi_status.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Not a timing requirement: only how long a test waits for something that should come
// at once before it calls it lost, so that a fault fails instead of hanging.
constexpr auto kGiveUpAfter = 10s;

constexpr unsigned kDuplex = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                             SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// The numbering documented in alsa_midi.h.
midi::EndpointRef source_ref(int client, int port) { return 1u + midi::EndpointRef(client << 8 | port); }
midi::EndpointRef destination_ref(int client, int port) {
    return 0x01000000u + midi::EndpointRef(client << 8 | port);
}

// Empty when the sequencer can be opened, else why not.
std::string sequencer_missing_reason() {
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("no ALSA sequencer here: /dev/snd/seq: ") + std::strerror(errno);
    ::close(fd);
    return {};
}

// Stands in for the main thread's event queue: the back end posts from its own thread,
// the test runs the posted work on its thread.
class MainQueue {
public:
    midi::MainThreadPoster poster() {
        return [this](std::function<void()> work) {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
            cv_.notify_all();
        };
    }
    // Runs posted work until done() holds; false if it never does.
    bool run_until(const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!cv_.wait_until(lock, give_up, [&] { return !queue_.empty(); })) return done();
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
};

// What the read procedure was given, and on which threads.
class Received {
public:
    midi::ReadProc proc() {
        return [this](std::span<const midi::Packet> packets) {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const midi::Packet& p : packets) bytes_.insert(bytes_.end(), p.data, p.data + p.length);
            threads_.push_back(std::this_thread::get_id());
            cv_.notify_all();
        };
    }
    // The bytes once at least n have come (or what came before giving up).
    Bytes wait_for(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, kGiveUpAfter, [&] { return bytes_.size() >= n; });
        return bytes_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    Bytes bytes_;
    std::vector<std::thread::id> threads_;
};

// A sequencer client of the test's own, with duplex ports like a USB MIDI device's.
class Peer {
public:
    explicit Peer(const char* name) {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, name);
        client_ = snd_seq_client_id(seq_);
    }
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return seq_ != nullptr; }
    int client() const { return client_; }
    int add_port(const char* name) {
        return snd_seq_create_simple_port(seq_, name, kDuplex,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    }
    void delete_port(int port) { snd_seq_delete_simple_port(seq_, port); }
    void close() {
        if (seq_) snd_seq_close(seq_);
        seq_ = nullptr;
    }

    // To every port subscribed to `port`.
    int send_sysex(int port, Bytes bytes) {
        snd_seq_event_t ev = outgoing(port);
        snd_seq_ev_set_sysex(&ev, unsigned(bytes.size()), bytes.data());
        return snd_seq_event_output_direct(seq_, &ev);
    }
    // From `port` straight to client:to_port, with no subscription.
    int send_sysex_to(int port, int client, int to_port, Bytes bytes) {
        snd_seq_event_t ev = outgoing(port);
        snd_seq_ev_set_dest(&ev, client, to_port);
        snd_seq_ev_set_sysex(&ev, unsigned(bytes.size()), bytes.data());
        return snd_seq_event_output_direct(seq_, &ev);
    }
    int subscribe(int port, int client, int to_port) { return snd_seq_connect_to(seq_, port, client, to_port); }
    int unsubscribe(int port, int client, int to_port) { return snd_seq_disconnect_to(seq_, port, client, to_port); }
    snd_seq_t* handle() const { return seq_; }
    int send_quarter_frame(int port, int value) {
        snd_seq_event_t ev = outgoing(port);
        ev.type = SND_SEQ_EVENT_QFRAME;
        snd_seq_ev_set_fixed(&ev);
        ev.data.control.value = value;
        return snd_seq_event_output_direct(seq_, &ev);
    }

    // The SysEx bytes that arrive, chunk after chunk, up to and including an F7.
    Bytes receive_sysex() {
        Bytes got;
        const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (std::chrono::steady_clock::now() < give_up) {
            snd_seq_event_t* ev = nullptr;
            const int err = snd_seq_event_input(seq_, &ev);
            if (err == -EAGAIN) {
                wait_readable();
                continue;
            }
            if (err < 0 || !ev || ev->type != SND_SEQ_EVENT_SYSEX) continue;
            const auto* p = static_cast<const uint8_t*>(ev->data.ext.ptr);
            got.insert(got.end(), p, p + ev->data.ext.len);
            if (!got.empty() && got.back() == 0xF7) break;
        }
        return got;
    }

private:
    snd_seq_event_t outgoing(int port) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, port);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        return ev;
    }
    void wait_readable() {
        const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
        std::vector<pollfd> fds(size_t(n > 0 ? n : 1));
        const int got = snd_seq_poll_descriptors(seq_, fds.data(), unsigned(fds.size()), POLLIN);
        ::poll(fds.data(), nfds_t(got > 0 ? got : 0), 50);
    }

    snd_seq_t* seq_ = nullptr;
    int client_ = -1;
};

bool becomes(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

Bytes numbered_sysex(size_t length) {
    Bytes m(length);
    m.front() = 0xF0;
    for (size_t i = 1; i + 1 < length; ++i) m[i] = uint8_t(i & 0x7F);
    m.back() = 0xF7;
    return m;
}

class AlsaBackend : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = sequencer_missing_reason();
        if (!why.empty()) GTEST_SKIP() << why;

        service_ = make_alsa_service(queue_.poster());
        ASSERT_TRUE(done(service_->client_create("my_midi_client",
                                          [this](midi::EndpointRef removed) {
                                              removals_.push_back(removed);
                                              note_threads_.push_back(std::this_thread::get_id());
                                          })));
        ASSERT_TRUE(done(service_->input_port_create("my_midi_in", received_.proc())));

        peer_ = std::make_unique<Peer>("zelvar HD");
        ASSERT_TRUE(peer_->ok());
        port_ = peer_->add_port("zelvar HD MIDI 1");
        ASSERT_GE(port_, 0);
        src_ = source_ref(peer_->client(), port_);
        dst_ = destination_ref(peer_->client(), port_);
    }

    bool notified_removal_of(midi::EndpointRef ref) const {
        return position_of_removal(ref) < removals_.size();
    }
    size_t position_of_removal(midi::EndpointRef ref) const {
        return size_t(std::find(removals_.begin(), removals_.end(), ref) - removals_.begin());
    }

    // Declared before the service, so they outlive its input thread.
    MainQueue queue_;
    std::vector<midi::EndpointRef> removals_;  // main (test) thread only
    std::vector<std::thread::id> note_threads_;
    Received received_;
    std::unique_ptr<Peer> peer_;
    int port_ = -1;
    midi::EndpointRef src_ = 0, dst_ = 0;
    std::unique_ptr<midi::Service> service_;
};

TEST_F(AlsaBackend, ListsThePeerByItsNameAtTheSameIndexInBothLists) {
    const uint32_t n = service_->number_of_destinations();
    ASSERT_EQ(service_->number_of_sources(), n);

    int at = -1;
    for (uint32_t i = 0; i < n; ++i) {
        // Entry i of both lists is one port, and the list runs by client, then port.
        EXPECT_EQ(service_->source(i) - 1, service_->destination(i) - 0x01000000u) << "entry " << i;
        if (i > 0) {
            EXPECT_LT(service_->destination(i - 1), service_->destination(i));
        }
        if (service_->destination(i) == dst_) at = int(i);
    }
    ASSERT_GE(at, 0) << "the peer is not listed";
    EXPECT_EQ(service_->source(uint32_t(at)), src_);
    if (n == 1) {
        EXPECT_EQ(at, 0);  // the peer is the only device on this machine
    }
    EXPECT_EQ(service_->endpoint_name(dst_), "zelvar HD");
    EXPECT_EQ(service_->endpoint_name(src_), "zelvar HD");
    EXPECT_EQ(service_->endpoint_port_name(dst_), "zelvar HD:zelvar HD MIDI 1");
    EXPECT_EQ(service_->destination(n), 0u);
    EXPECT_EQ(service_->source(n), 0u);

    // A client with two such ports: each is named with its port.
    const int second = peer_->add_port("zelvar HD MIDI 2");
    ASSERT_GE(second, 0);
    EXPECT_EQ(service_->number_of_destinations(), n + 1);
    EXPECT_EQ(service_->destination(uint32_t(at) + 1), destination_ref(peer_->client(), second));
    EXPECT_EQ(service_->endpoint_name(dst_), "zelvar HD: zelvar HD MIDI 1");
    EXPECT_EQ(service_->endpoint_name(source_ref(peer_->client(), second)),
              "zelvar HD: zelvar HD MIDI 2");
}

TEST_F(AlsaBackend, SysExArrivesWholeAndCompletesTheRequest) {
    midi::SysexSendRequest request;
    request.destination = dst_;

    const std::vector<Bytes> messages = {
        {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7},
        numbered_sysex(1004),  // the longest firmware frame
    };
    for (const Bytes& message : messages) {
        SCOPED_TRACE(message.size());
        Bytes buffer = message;
        request.data = buffer.data();
        request.bytes_to_send = uint32_t(buffer.size());
        request.set_complete(false);
        ASSERT_TRUE(done(service_->send_sysex(&request)));
        std::fill(buffer.begin(), buffer.end(), 0);  // the caller's buffer is free again
        EXPECT_EQ(peer_->receive_sysex(), message);
        EXPECT_TRUE(becomes([&] { return request.complete(); }));
    }
    EXPECT_EQ(service_->delivery_faults(), 0u);

    // A destination that has gone: the send fails, counts, and the request stays open.
    peer_->delete_port(port_);
    Bytes buffer = messages[0];
    request.data = buffer.data();
    request.bytes_to_send = uint32_t(buffer.size());
    request.set_complete(false);
    EXPECT_TRUE(done(service_->send_sysex(&request)));  // handed over; the sender finds it gone
    // The count comes first, the reason just after it.
    EXPECT_TRUE(becomes([&] { return service_->delivery_faults() == 1 && !service_->last_error().empty(); }))
        << service_->delivery_faults();
    EXPECT_FALSE(request.complete());
}

TEST_F(AlsaBackend, BytesFromAConnectedSourceReachTheReadProcedureOnTheInputThread) {
    EXPECT_FALSE(service_->connect_source(0).ok());
    EXPECT_FALSE(service_->connect_source(dst_).ok());  // a destination is not a source
    ASSERT_TRUE(done(service_->connect_source(src_)));
    EXPECT_TRUE(done(service_->connect_source(src_)));  // already connected

    const Bytes sysex = {0xF0, 0x2C, 0x5A, 0x56, 0x02, 0x11, 0x22, 0xF7};
    ASSERT_GE(peer_->send_sysex(port_, sysex), 0);
    ASSERT_GE(peer_->send_quarter_frame(port_, 0x25), 0);

    Bytes expected = sysex;
    expected.insert(expected.end(), {0xF1, 0x25});
    EXPECT_EQ(received_.wait_for(expected.size()), expected);
    for (std::thread::id id : received_.threads()) EXPECT_NE(id, std::this_thread::get_id());

    EXPECT_TRUE(done(service_->disconnect_source(src_)));
    EXPECT_TRUE(done(service_->disconnect_source(src_)));  // not connected any more
    EXPECT_TRUE(done(service_->disconnect_source(0)));
}

// The address of a port of the client named `client_name`, found through `seq`.
bool find_port(snd_seq_t* seq, const std::string& client_name, const std::string& port_name, int* client, int* port) {
    snd_seq_client_info_t* c = nullptr;
    snd_seq_port_info_t* p = nullptr;
    snd_seq_client_info_alloca(&c);
    snd_seq_port_info_alloca(&p);
    snd_seq_client_info_set_client(c, -1);
    while (snd_seq_query_next_client(seq, c) >= 0) {
        if (client_name != snd_seq_client_info_get_name(c)) continue;
        snd_seq_port_info_set_client(p, snd_seq_client_info_get_client(c));
        snd_seq_port_info_set_port(p, -1);
        while (snd_seq_query_next_port(seq, p) >= 0) {
            if (port_name != snd_seq_port_info_get_name(p)) continue;
            *client = snd_seq_port_info_get_client(p);
            *port = snd_seq_port_info_get_port(p);
            return true;
        }
    }
    return false;
}

TEST_F(AlsaBackend, OnlyTheConnectedSourceIsHeard) {
    ASSERT_TRUE(done(service_->connect_source(src_)));
    Peer stranger("stranger");
    ASSERT_TRUE(stranger.ok());
    const int out = stranger.add_port("stranger out");
    int panel = -1, panel_in = -1;
    ASSERT_TRUE(find_port(stranger.handle(), "my_midi_client", "my_midi_in", &panel, &panel_in));
    // Another client may not subscribe to the panel's input port, and what it sends there
    // straight is dropped.
    EXPECT_LT(stranger.subscribe(out, panel, panel_in), 0);
    ASSERT_GE(stranger.send_sysex_to(out, panel, panel_in, {0xF0, 0x2C, 0x5A, 0x56, 0x02, 0x01, 0x02, 0xF7}), 0);
    const Bytes from_unit = {0xF0, 0x2C, 0x5A, 0x56, 0x02, 0x11, 0x22, 0xF7};
    ASSERT_GE(peer_->send_sysex(port_, from_unit), 0);
    EXPECT_EQ(received_.wait_for(from_unit.size()), from_unit);
}

TEST_F(AlsaBackend, VanishedPortsAreReportedRemovedOnTheMainThread) {
    ASSERT_TRUE(done(service_->connect_source(src_)));
    peer_->delete_port(port_);
    ASSERT_TRUE(queue_.run_until([&] { return notified_removal_of(dst_); }));
    EXPECT_LT(position_of_removal(src_), position_of_removal(dst_));

    // A whole client closing: its listed port is reported too.
    Peer other("zelvar HD");
    ASSERT_TRUE(other.ok());
    const int port = other.add_port("zelvar HD MIDI 1");
    ASSERT_GE(port, 0);
    service_->number_of_destinations();  // the list the panel shows holds it
    EXPECT_EQ(service_->endpoint_name(source_ref(other.client(), port)), "zelvar HD");
    const midi::EndpointRef other_src = source_ref(other.client(), port);
    other.close();
    EXPECT_TRUE(queue_.run_until([&] { return notified_removal_of(other_src); }));

    for (std::thread::id id : note_threads_) EXPECT_EQ(id, std::this_thread::get_id());
}

// A card's hardware MIDI port: the unit on USB, or the device ZELVAR_TEST_ALSA_DEVICE
// names (a card's client name).
struct HardwarePort {
    int client = -1;
    int port = -1;
    std::string raw;  // its raw MIDI device, hw:card,device,subdevice
};

bool find_hardware_port(snd_seq_t* seq, HardwarePort* found, std::string* why) {
    const char* env = std::getenv("ZELVAR_TEST_ALSA_DEVICE");
    const std::string wanted = env && *env ? env : "zelvar HD";
    snd_seq_client_info_t* c = nullptr;
    snd_seq_port_info_t* p = nullptr;
    snd_seq_client_info_alloca(&c);
    snd_seq_port_info_alloca(&p);
    snd_seq_client_info_set_client(c, -1);
    while (snd_seq_query_next_client(seq, c) >= 0) {
        if (snd_seq_client_info_get_type(c) != SND_SEQ_KERNEL_CLIENT || snd_seq_client_info_get_card(c) < 0 ||
            wanted != snd_seq_client_info_get_name(c))
            continue;
        snd_seq_port_info_set_client(p, snd_seq_client_info_get_client(c));
        snd_seq_port_info_set_port(p, -1);
        while (snd_seq_query_next_port(seq, p) >= 0) {
            if ((snd_seq_port_info_get_capability(p) & kDuplex) != kDuplex ||
                !(snd_seq_port_info_get_type(p) & SND_SEQ_PORT_TYPE_HARDWARE))
                continue;
            found->client = snd_seq_port_info_get_client(p);
            found->port = snd_seq_port_info_get_port(p);
            const int card = snd_seq_client_info_get_card(c);
            found->raw = "hw:" + std::to_string(card) + "," + std::to_string(found->port / 32) + "," +
                         std::to_string(found->port % 32);
            return true;
        }
    }
    *why = "no hardware MIDI port of a card named \"" + wanted +
           "\" here (ZELVAR_TEST_ALSA_DEVICE names another card's client)";
    return false;
}

// -EBUSY while someone holds the raw device's output, else 0 (and it is closed again).
int try_raw_open(const std::string& device) {
    snd_rawmidi_t* out = nullptr;
    const int err = snd_rawmidi_open(nullptr, &out, device.c_str(), SND_RAWMIDI_NONBLOCK);
    if (err >= 0) snd_rawmidi_close(out);
    return err;
}

// Whether the client named "my_midi_client" (the back end) has a write subscription to
// the port.
bool back_end_subscribed_to(snd_seq_t* seq, const HardwarePort& hw) {
    snd_seq_query_subscribe_t* q = nullptr;
    snd_seq_client_info_t* c = nullptr;
    snd_seq_query_subscribe_alloca(&q);
    snd_seq_client_info_alloca(&c);
    const snd_seq_addr_t root{uint8_t(hw.client), uint8_t(hw.port)};
    snd_seq_query_subscribe_set_root(q, &root);
    snd_seq_query_subscribe_set_type(q, SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(q, 0);
    while (snd_seq_query_port_subscribers(seq, q) >= 0) {
        const snd_seq_addr_t* from = snd_seq_query_subscribe_get_addr(q);
        if (snd_seq_get_any_client_info(seq, from->client, c) >= 0 &&
            std::string(snd_seq_client_info_get_name(c)) == "my_midi_client")
            return true;
        snd_seq_query_subscribe_set_index(q, snd_seq_query_subscribe_get_index(q) + 1);
    }
    return false;
}

class AlsaHardware : public AlsaBackend {
protected:
    void SetUp() override {
        AlsaBackend::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string why;
        if (!find_hardware_port(peer_->handle(), &hw_, &why)) GTEST_SKIP() << why;
        hw_dst_ = destination_ref(hw_.client, hw_.port);
        // As the panel picks it: the list, then its entry.
        const uint32_t n = service_->number_of_destinations();
        for (uint32_t i = 0; i < n; ++i) {
            if (service_->destination(i) == hw_dst_) {
                ASSERT_TRUE(done(service_->connect_source(service_->source(i))));
            }
        }
        request_.destination = hw_dst_;
    }
    // The identity request; true once it completed.
    bool send_identity_request() {
        static const Bytes identity = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
        request_.data = identity.data();
        request_.bytes_to_send = uint32_t(identity.size());
        request_.set_complete(false);
        EXPECT_TRUE(done(service_->send_sysex(&request_)));
        return becomes([&] { return request_.complete(); });
    }

    HardwarePort hw_;
    midi::EndpointRef hw_dst_ = 0;
    midi::SysexSendRequest request_;
};

TEST_F(AlsaHardware, ABusyDeviceTakesTheSequencerWithASubscriptionOfItsOwnAndLetsItGoOnRelease) {
    // Another program's write subscription holds the raw device (as a bridge's does): a
    // blocking open would sleep here for good.
    const int other = peer_->add_port("other program");
    ASSERT_GE(other, 0);
    const int held = peer_->subscribe(other, hw_.client, hw_.port);
    if (held < 0) GTEST_SKIP() << "cannot subscribe to " << hw_.raw << ": " << snd_strerror(held);
    ASSERT_EQ(try_raw_open(hw_.raw), -EBUSY);
    EXPECT_TRUE(send_identity_request()) << service_->last_error();
    EXPECT_TRUE(back_end_subscribed_to(peer_->handle(), hw_));
    // The other program lets go: the back end's own subscription keeps the port open.
    ASSERT_EQ(peer_->unsubscribe(other, hw_.client, hw_.port), 0);
    EXPECT_TRUE(send_identity_request()) << service_->last_error();
    EXPECT_EQ(service_->delivery_faults(), 0u);
    // Released: nothing of the device is held.
    EXPECT_TRUE(done(service_->disconnect_source(source_ref(hw_.client, hw_.port))));
    EXPECT_TRUE(becomes([&] { return !back_end_subscribed_to(peer_->handle(), hw_); }));
    EXPECT_TRUE(becomes([&] { return try_raw_open(hw_.raw) == 0; }));
}

TEST_F(AlsaHardware, AFreeDeviceIsWrittenRawAndLetGoOnRelease) {
    if (const int err = try_raw_open(hw_.raw); err < 0)
        GTEST_SKIP() << hw_.raw << " is held by another program (" << snd_strerror(err) << ")";
    EXPECT_TRUE(send_identity_request()) << service_->last_error();
    EXPECT_FALSE(back_end_subscribed_to(peer_->handle(), hw_));
    EXPECT_EQ(try_raw_open(hw_.raw), -EBUSY);  // held for the connection
    EXPECT_TRUE(done(service_->disconnect_source(source_ref(hw_.client, hw_.port))));
    EXPECT_TRUE(becomes([&] { return try_raw_open(hw_.raw) == 0; }));
    EXPECT_EQ(service_->delivery_faults(), 0u);
}

// Another program holds the card's raw input (amidi -d, jackd's raw MIDI): the kernel
// refuses the subscription that would hear the unit, and the back end says what holds it,
// until it is let go.
TEST_F(AlsaHardware, AnInputAnotherProgramHoldsIsRefusedWithWhatHoldsItUntilItIsFree) {
    const midi::EndpointRef src = source_ref(hw_.client, hw_.port);
    ASSERT_TRUE(done(service_->disconnect_source(src)));
    snd_rawmidi_t* in = nullptr;
    if (const int err = snd_rawmidi_open(&in, nullptr, hw_.raw.c_str(), SND_RAWMIDI_NONBLOCK); err < 0)
        GTEST_SKIP() << hw_.raw << "'s input is held by another program already (" << snd_strerror(err) << ")";
    snd_seq_port_info_t* p = nullptr;
    snd_seq_port_info_alloca(&p);
    ASSERT_GE(snd_seq_get_any_port_info(peer_->handle(), hw_.client, hw_.port, p), 0);
    const std::string port_name = snd_seq_port_info_get_name(p);

    EXPECT_EQ(code_of(service_->connect_source(src)), -EAGAIN);
    EXPECT_EQ(service_->connect_refusal(), "the MIDI input of " + port_name +
                                               " is in use by another program: close it, or route through it");
    snd_rawmidi_close(in);
    EXPECT_TRUE(done(service_->connect_source(src)));
    EXPECT_EQ(service_->connect_refusal(), "");
    EXPECT_TRUE(send_identity_request()) << service_->last_error();
}

// Another program holds the card's raw output (amidi -p): neither the raw route nor the
// sequencer's (the kernel refuses the write subscription, -EAGAIN), and the failure says
// what holds it.
TEST_F(AlsaHardware, AnOutputAnotherProgramHoldsSaysWhatHoldsIt) {
    snd_rawmidi_t* out = nullptr;
    if (const int err = snd_rawmidi_open(nullptr, &out, hw_.raw.c_str(), SND_RAWMIDI_NONBLOCK); err < 0)
        GTEST_SKIP() << hw_.raw << " is held by another program already (" << snd_strerror(err) << ")";
    const int other = peer_->add_port("other program");
    ASSERT_GE(other, 0);
    EXPECT_EQ(peer_->subscribe(other, hw_.client, hw_.port), -EAGAIN);
    static const Bytes identity = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    request_.data = identity.data();
    request_.bytes_to_send = uint32_t(identity.size());
    request_.set_complete(false);
    ASSERT_TRUE(done(service_->send_sysex(&request_)));
    EXPECT_TRUE(becomes([&] {
        return service_->last_error().find(" is in use by another program: close it, or route through it") !=
               std::string::npos;
    })) << service_->last_error();
    EXPECT_FALSE(request_.complete());
    snd_rawmidi_close(out);
}

// The kernel's software ports, Midi Through and a virmidi card's, take a SysEx addressed
// to them with no subscription; a card's own MIDI port takes none without one (-ENODEV).
// The model of the kernel (tests/fake_alsa.h) keeps these rules.
TEST_F(AlsaBackend, SoftwarePortsOfTheKernelTakeADirectSysExACardsPortOnlyWithASubscription) {
    int through = -1, through_port = -1, virmidi = -1, virmidi_port = -1;
    if (!find_port(peer_->handle(), "Midi Through", "Midi Through Port-0", &through, &through_port))
        GTEST_SKIP() << "no Midi Through here (modprobe snd-seq-dummy)";
    if (!find_port(peer_->handle(), "Virtual Raw MIDI 0-0", "VirMIDI 0-0", &virmidi, &virmidi_port))
        GTEST_SKIP() << "no virmidi card here (modprobe snd-virmidi)";
    const int out = peer_->add_port("sender");
    ASSERT_GE(out, 0);
    const Bytes sysex = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    EXPECT_GE(peer_->send_sysex_to(out, through, through_port, sysex), 0);
    EXPECT_GE(peer_->send_sysex_to(out, virmidi, virmidi_port, sysex), 0);
    HardwarePort hw;
    std::string why;
    if (find_hardware_port(peer_->handle(), &hw, &why)) {
        EXPECT_EQ(peer_->send_sysex_to(out, hw.client, hw.port, sysex), -ENODEV);
    }
}

// A service without a client lists nothing and every call fails or does nothing.
void expect_inert(midi::Service& service) {
    EXPECT_EQ(service.number_of_destinations(), 0u);
    EXPECT_EQ(service.number_of_sources(), 0u);
    EXPECT_EQ(service.destination(0), 0u);
    EXPECT_EQ(service.source(0), 0u);
    EXPECT_EQ(service.endpoint_name(destination_ref(20, 0)), "");
    EXPECT_FALSE(service.connect_source(source_ref(20, 0)).ok());
    EXPECT_TRUE(done(service.disconnect_source(0)));
    EXPECT_TRUE(done(service.disconnect_source(source_ref(20, 0))));

    Bytes message = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    midi::SysexSendRequest request;
    request.destination = destination_ref(20, 0);
    request.data = message.data();
    request.bytes_to_send = uint32_t(message.size());
    request.set_complete(false);
    EXPECT_FALSE(service.send_sysex(&request).ok());
    EXPECT_FALSE(request.complete());
    EXPECT_FALSE(service.last_error().empty());
}

TEST(AlsaBackendWithoutClient, ListsNothingAndSendsNothing) {
    MainQueue queue;
    auto service = make_alsa_service(queue.poster());
    EXPECT_EQ(service->backend_name(), "ALSA sequencer");
    EXPECT_FALSE(service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {}).ok());
    expect_inert(*service);
}

TEST(AlsaBackendWithoutClient, MissingSequencerFailsTheClientWithTheReason) {
    if (sequencer_missing_reason().empty()) GTEST_SKIP() << "this machine has an ALSA sequencer";
    MainQueue queue;
    auto service = make_alsa_service(queue.poster());
    EXPECT_FALSE(service->client_create("my_midi_client", [](midi::EndpointRef) {}).ok());
    EXPECT_EQ(service->last_error().rfind("cannot open the ALSA sequencer: ", 0), 0u)
        << service->last_error();
    EXPECT_FALSE(service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {}).ok());
    expect_inert(*service);
}

TEST(DefaultMidiService, IsTheAlsaSequencerWhenItCanBeOpenedElseJack) {
    MainQueue queue;
    auto service = midi::open_default_service(queue.poster());
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->backend_name(),
              sequencer_missing_reason().empty() ? "ALSA sequencer" : "JACK");
}

}  // namespace

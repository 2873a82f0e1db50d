// The JACK back end against a private JACK server, with devices made from plain libjack.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "link/jack/jack_midi.h"
#include "tests/e2e/test_processes.h"
#include "tests/midi_status.h"

namespace {

using zelvar_test::connections_of;
using zelvar_test::JackMidiPeer;
using zelvar_test::PostQueue;
using zelvar_test::PrivateJackServer;
using Bytes = std::vector<uint8_t>;

Bytes sysex(size_t size, uint8_t seed) {
    Bytes m(size);
    m.front() = 0xF0;
    for (size_t i = 1; i + 1 < size; ++i) m[i] = static_cast<uint8_t>((seed + i * 7) & 0x7F);
    m.back() = 0xF7;
    return m;
}

// As the panel waits: test the flag, else sleep 100 µs.
bool wait_complete(const midi::SysexSendRequest& r, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!r.complete()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// A client with only a MIDI output port (a keyboard): not a device the panel can use.
struct OutputOnlyClient {
    jack_client_t* client = nullptr;
    explicit OutputOnlyClient(const std::string& server) {
        jack_status_t st{};
        client = jack_client_open(
            "keys", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &st,
            server.c_str());
        if (client) {
            jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            jack_activate(client);
        }
    }
    ~OutputOnlyClient() {
        if (client) jack_client_close(client);
    }
};

class JackBackendTest : public ::testing::Test {
protected:
    // How long the cycles run on after a release, shorter than the programs' own.
    static constexpr std::chrono::milliseconds kLinger{300};

    void SetUp() override { ASSERT_NO_THROW(server_ = std::make_unique<PrivateJackServer>()); }

    void open_service() {
        service_ = make_jack_service(posted_.poster(), server_->name(), midi::CallDeadlines{}, kLinger);
        ASSERT_TRUE(done(service_->client_create("my_midi_client",
                                          [this](midi::EndpointRef removed) {
                                              removals_.push_back(removed);
                                              notify_threads_.insert(std::this_thread::get_id());
                                          })));
        ASSERT_TRUE(done(service_->input_port_create("my_midi_in",
                                              [this](std::span<const midi::Packet> packets) {
                                                  std::lock_guard<std::mutex> lock(rx_mutex_);
                                                  read_threads_.insert(std::this_thread::get_id());
                                                  for (const midi::Packet& p : packets) rx_.emplace_back(p.data, p.data + p.length);
                                              })));
    }

    // With no server: the client and the port fail, and are kept for later.
    void open_service_expecting_failure() {
        service_ = make_jack_service(posted_.poster(), server_->name());
        EXPECT_FALSE(service_->client_create("my_midi_client", [this](midi::EndpointRef removed) { removals_.push_back(removed); }).ok());
        EXPECT_FALSE(service_->input_port_create("my_midi_in",
                                              [this](std::span<const midi::Packet> packets) {
                                                  std::lock_guard<std::mutex> lock(rx_mutex_);
                                                  for (const midi::Packet& p : packets) rx_.emplace_back(p.data, p.data + p.length);
                                              }).ok());
    }

    std::vector<Bytes> wait_read(size_t count, int timeout_ms) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(rx_mutex_);
                if (rx_.size() >= count || std::chrono::steady_clock::now() >= deadline)
                    return rx_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    size_t removals_of(midi::EndpointRef ref) const {
        return static_cast<size_t>(std::count(removals_.begin(), removals_.end(), ref));
    }

    // A send as the panel makes it: new ticket, hand over, wait for the flag.
    void send_and_wait(const Bytes& m) {
        request_.data = m.data();
        request_.bytes_to_send = static_cast<uint32_t>(m.size());
        request_.set_complete(false);
        ASSERT_TRUE(done(service_->send_sysex(&request_)));
        EXPECT_TRUE(wait_complete(request_, 2000)) << m.size() << "-byte message not completed";
    }

    // Destroyed in reverse order: the service first, the server last.
    std::unique_ptr<PrivateJackServer> server_;
    PostQueue posted_;
    std::vector<midi::EndpointRef> removals_;
    std::set<std::thread::id> notify_threads_;
    std::mutex rx_mutex_;
    std::vector<Bytes> rx_;
    std::set<std::thread::id> read_threads_;
    midi::SysexSendRequest request_;
    std::unique_ptr<midi::Service> service_;
};

TEST_F(JackBackendTest, ListsDevicesWithBothDirectionsInServerOrder) {
    JackMidiPeer unit(server_->name());
    OutputOnlyClient keys(server_->name());
    ASSERT_NE(keys.client, nullptr);
    JackMidiPeer other(server_->name(), "other box");
    open_service();
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(service_->backend_name(), "JACK");
    ASSERT_EQ(service_->number_of_destinations(), 2u);  // not the keyboard, not ourselves
    ASSERT_EQ(service_->number_of_sources(), 2u);
    std::set<midi::EndpointRef> refs;
    const char* names[] = {"zelvar HD", "other box"};
    for (uint32_t i = 0; i < 2; ++i) {
        midi::EndpointRef d = service_->destination(i), s = service_->source(i);
        EXPECT_NE(d, 0u);
        EXPECT_NE(s, 0u);
        refs.insert(d);
        refs.insert(s);
        EXPECT_EQ(service_->endpoint_name(d), names[i]);
        EXPECT_EQ(service_->endpoint_name(s), names[i]);
    }
    EXPECT_EQ(refs.size(), 4u);
    EXPECT_EQ(service_->destination(2), 0u);
    EXPECT_EQ(service_->source(2), 0u);
    EXPECT_EQ(service_->endpoint_name(0), "");
    EXPECT_EQ(service_->endpoint_name(4711), "");
}

TEST_F(JackBackendTest, SendsSysexWholeToTheChosenDeviceOnlyAndSetsTheFlag) {
    JackMidiPeer unit(server_->name());
    JackMidiPeer other(server_->name(), "other box");
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_destinations(), 2u);

    const std::string our_out = "my_midi_client:out";
    request_.destination = service_->destination(0);
    const Bytes sn_request = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    const Bytes frame = sysex(1004, 3);  // the longest firmware frame
    const Bytes short_one = sysex(8, 9);
    send_and_wait(sn_request);
    // Someone else wires our output to the other box: sends still go to the unit only.
    ASSERT_EQ(jack_connect(unit.client(), our_out.c_str(), other.input_port().c_str()), 0);
    send_and_wait(frame);
    send_and_wait(short_one);
    EXPECT_EQ(unit.received(3, 2000), (std::vector<Bytes>{sn_request, frame, short_one}));
    EXPECT_EQ(connections_of(unit.client(), our_out),
              std::vector<std::string>{unit.input_port()});
    ASSERT_TRUE(other.wait_sent(0, 1000));  // two more cycles of the other box
    EXPECT_TRUE(other.received(0, 0).empty());

    // Aimed at the other box, the next message goes there and only there.
    request_.destination = service_->destination(1);
    send_and_wait(short_one);
    EXPECT_EQ(other.received(1, 2000), std::vector<Bytes>{short_one});
    EXPECT_EQ(connections_of(unit.client(), our_out),
              std::vector<std::string>{other.input_port()});
    ASSERT_TRUE(unit.wait_sent(0, 1000));
    EXPECT_EQ(unit.received(0, 0).size(), 3u);
}

TEST_F(JackBackendTest, RefusesSendsAndConnectionsToUnknownEndpoints) {
    JackMidiPeer unit(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_destinations(), 1u);
    const midi::EndpointRef dst = service_->destination(0), src = service_->source(0);

    const Bytes m = sysex(6, 1);
    request_.data = m.data();
    request_.bytes_to_send = 6;
    for (midi::EndpointRef bad : {midi::EndpointRef{0}, src, midi::EndpointRef{4711}}) {
        request_.destination = bad;
        request_.set_complete(false);
        EXPECT_FALSE(service_->send_sysex(&request_).ok()) << "destination " << bad;
        EXPECT_FALSE(service_->last_error().empty());
        EXPECT_FALSE(service_->connect_source(bad == src ? dst : bad).ok()) << "source " << bad;
        EXPECT_TRUE(done(service_->disconnect_source(bad)));
    }
    EXPECT_FALSE(service_->send_sysex(nullptr).ok());
    request_.destination = dst;
    request_.bytes_to_send = 0;
    EXPECT_FALSE(service_->send_sysex(&request_).ok());
    EXPECT_FALSE(request_.complete());
    EXPECT_TRUE(unit.received(0, 0).empty());
}

TEST_F(JackBackendTest, LateCompletionDoesNotMarkTheNextMessageOnTheSameRequest) {
    JackMidiPeer unit(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_destinations(), 1u);
    request_.destination = service_->destination(0);

    const Bytes first = sysex(6, 1), second = sysex(6, 2);
    request_.data = first.data();
    request_.bytes_to_send = 6;
    request_.set_complete(false);
    ASSERT_TRUE(done(service_->send_sysex(&request_)));
    // The caller gave up on the first message and opens the next ticket before it went.
    request_.set_complete(false);
    ASSERT_EQ(unit.received(1, 2000), std::vector<Bytes>{first});
    EXPECT_FALSE(request_.complete());  // the first message's completion came too late

    request_.data = second.data();
    ASSERT_TRUE(done(service_->send_sysex(&request_)));
    EXPECT_TRUE(wait_complete(request_, 2000));
    EXPECT_EQ(unit.received(2, 2000), (std::vector<Bytes>{first, second}));
}

TEST_F(JackBackendTest, DeliversTheSourcesBytesOnTheInputThread) {
    JackMidiPeer unit(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_sources(), 1u);
    const midi::EndpointRef src = service_->source(0);
    ASSERT_TRUE(done(service_->connect_source(src)));
    EXPECT_TRUE(done(service_->connect_source(src)));  // already connected counts as success

    const std::vector<Bytes> sent = {
        {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0x12, 0xF7}, {0xF8}, {0xF1, 0x25}, sysex(1004, 5)};
    for (const Bytes& b : sent) ASSERT_TRUE(unit.send(b));
    EXPECT_EQ(wait_read(sent.size(), 2000), sent);
    {
        std::lock_guard<std::mutex> lock(rx_mutex_);
        ASSERT_EQ(read_threads_.size(), 1u);
        EXPECT_NE(*read_threads_.begin(), std::this_thread::get_id());
    }

    // Disconnected, the source's bytes no longer arrive; connected again, they do.
    EXPECT_TRUE(done(service_->disconnect_source(src)));
    ASSERT_TRUE(unit.wait_sent(unit.sent_count(), 1000));  // the disconnection is in effect
    ASSERT_TRUE(unit.send({0xF0, 0x01, 0xF7}));
    ASSERT_TRUE(unit.wait_sent(sent.size() + 1, 1000));
    EXPECT_TRUE(done(service_->disconnect_source(src)));  // not connected: fine
    ASSERT_TRUE(done(service_->connect_source(src)));
    ASSERT_TRUE(unit.wait_sent(unit.sent_count(), 1000));
    ASSERT_TRUE(unit.send({0xF0, 0x02, 0xF7}));
    std::vector<Bytes> expected = sent;
    expected.push_back({0xF0, 0x02, 0xF7});
    EXPECT_EQ(wait_read(expected.size(), 2000), expected);
}

TEST_F(JackBackendTest, ReportsEachEndpointOfAVanishedDeviceRemovedOnce) {
    auto unit = std::make_unique<JackMidiPeer>(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_destinations(), 1u);
    const midi::EndpointRef dst = service_->destination(0), src = service_->source(0);
    ASSERT_TRUE(done(service_->connect_source(src)));
    posted_.run_pending();
    ASSERT_TRUE(removals_.empty());

    unit.reset();
    EXPECT_TRUE(posted_.run_until([&] { return removals_of(src) && removals_of(dst); }, 5000));
    EXPECT_EQ(service_->number_of_destinations(), 0u);
    EXPECT_EQ(service_->source(0), 0u);
    posted_.run_pending();
    EXPECT_EQ(removals_of(src), 1u);
    EXPECT_EQ(removals_of(dst), 1u);
    EXPECT_EQ(removals_.size(), 2u);
    EXPECT_EQ(notify_threads_, std::set<std::thread::id>{std::this_thread::get_id()});

    // The unit comes back under the same port names: the same refs. A new device gets
    // refs never used before.
    unit = std::make_unique<JackMidiPeer>(server_->name());
    JackMidiPeer other(server_->name(), "other box");
    ASSERT_EQ(service_->number_of_destinations(), 2u);
    EXPECT_EQ(service_->destination(0), dst);
    EXPECT_EQ(service_->source(0), src);
    const std::set<midi::EndpointRef> all = {dst, src, service_->destination(1),
                                             service_->source(1)};
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.count(0), 0u);
}

// A unit that leaves and comes back under the same port names while the removal is still
// on its way to the main thread: the removal ends a connection made before it, not one
// made to the port that came back.
TEST_F(JackBackendTest, ARemovalOnItsWayEndsTheConnectionBeforeItNotOneMadeSince) {
    for (const bool connect_again : {false, true}) {
        SCOPED_TRACE(connect_again ? "connected again once back" : "connected before it left");
        removals_.clear();
        service_.reset();
        auto unit = std::make_unique<JackMidiPeer>(server_->name());
        open_service();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(service_->number_of_destinations(), 1u);
        const midi::EndpointRef src = service_->source(0);
        ASSERT_TRUE(done(service_->connect_source(src)));
        posted_.run_pending();

        unit.reset();
        ASSERT_EQ(service_->number_of_destinations(), 0u);  // the removal is posted, not yet run
        unit = std::make_unique<JackMidiPeer>(server_->name());
        ASSERT_EQ(service_->number_of_destinations(), 1u);
        ASSERT_EQ(service_->source(0), src);
        if (connect_again) {
            ASSERT_TRUE(done(service_->connect_source(src)));
        }
        posted_.run_pending();
        EXPECT_EQ(removals_of(src), connect_again ? 0u : 1u);
    }
}

// Whether the MIDI system may lose messages on a busy machine: yes on a server without
// real-time scheduling while the client is open; not before it opens nor after the server
// has gone; on a real-time server, as JACK says of it.
TEST_F(JackBackendTest, SaysWhetherTheServerMayLoseMessagesUnderLoad) {
    service_ = make_jack_service(posted_.poster(), server_->name());
    EXPECT_FALSE(service_->may_lose_messages_under_load());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(service_->may_lose_messages_under_load());
    server_->stop();
    EXPECT_TRUE(posted_.run_until([&] { return !service_->may_lose_messages_under_load(); }, 5000));
    service_.reset();

    PrivateJackServer realtime(64, 48000, true, true);
    JackMidiPeer peer(realtime.name());
    service_ = make_jack_service(posted_.poster(), realtime.name());
    ASSERT_TRUE(done(service_->client_create("my_midi_client", [](midi::EndpointRef) {})));
    EXPECT_EQ(service_->may_lose_messages_under_load(), jack_is_realtime(peer.client()) == 0);
    service_.reset();
}

TEST_F(JackBackendTest, ServerShutdownRemovesEveryEndpointAndLeavesNothingListed) {
    JackMidiPeer unit(server_->name());
    JackMidiPeer other(server_->name(), "other box");
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_destinations(), 2u);
    std::vector<midi::EndpointRef> refs;
    for (uint32_t i = 0; i < 2; ++i) {
        refs.push_back(service_->destination(i));
        refs.push_back(service_->source(i));
    }
    request_.destination = refs[0];

    server_->stop();
    EXPECT_TRUE(posted_.run_until(
        [&] {
            return std::all_of(refs.begin(), refs.end(),
                               [&](midi::EndpointRef r) { return removals_of(r) == 1; });
        },
        5000));
    // The devices' clients of the dead server go before anything here opens a client
    // again (listing does): libjack tears down what a process's clients of a dead server
    // share when the process opens a new client.
    unit.close();
    other.close();
    EXPECT_EQ(removals_.size(), 4u);
    EXPECT_EQ(service_->number_of_destinations(), 0u);
    EXPECT_EQ(service_->number_of_sources(), 0u);
    EXPECT_EQ(service_->destination(0), 0u);

    const Bytes m = sysex(6, 1);
    request_.data = m.data();
    request_.bytes_to_send = 6;
    request_.set_complete(false);
    EXPECT_FALSE(service_->send_sysex(&request_).ok());
    EXPECT_FALSE(service_->connect_source(refs[1]).ok());
    EXPECT_TRUE(done(service_->disconnect_source(refs[1])));
    EXPECT_NE(service_->last_error().find("shut down"), std::string::npos)
        << service_->last_error();
}

TEST_F(JackBackendTest, UndoesConnectionsToItsPortsThatItDidNotMake) {
    JackMidiPeer unit(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> said;
    service_->set_diagnostics([&](const std::string& m) { said.push_back(m); });
    ASSERT_EQ(service_->number_of_sources(), 1u);
    ASSERT_TRUE(done(service_->connect_source(service_->source(0))));
    request_.destination = service_->destination(0);
    send_and_wait({0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7});

    // Another client wires itself to both of our ports.
    JackMidiPeer rogue(server_->name(), "rogue");
    const std::string our_in = "my_midi_client:my_midi_in", our_out = "my_midi_client:out";
    ASSERT_EQ(jack_connect(rogue.client(), rogue.output_port().c_str(), our_in.c_str()), 0);
    ASSERT_EQ(jack_connect(rogue.client(), our_out.c_str(), rogue.input_port().c_str()), 0);
    EXPECT_TRUE(posted_.run_until(
        [&] {
            return said.size() >= 2 &&
                   connections_of(unit.client(), our_in) == std::vector<std::string>{unit.output_port()} &&
                   connections_of(unit.client(), our_out) == std::vector<std::string>{unit.input_port()};
        },
        5000));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("undid the connection from rogue:midi_out to " + our_in), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("undid the connection from " + our_out + " to rogue:midi_in"), std::string::npos)
        << said[1];

    // What the rogue sends now does not arrive; the unit's bytes do.
    ASSERT_TRUE(rogue.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x07, 0xF7}));
    ASSERT_TRUE(rogue.wait_sent(1, 1000));
    ASSERT_TRUE(unit.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7}));
    EXPECT_EQ(wait_read(1, 2000), (std::vector<Bytes>{{0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7}}));

    // Released, the unit's connections stay for a while, but none of its bytes reaches the
    // read procedure, nor counts as dropped; picked again meanwhile, it is taken up as it
    // is, without a change of the graph, and its bytes arrive again.
    const uint64_t dropped_before = service_->input_events_dropped();
    EXPECT_TRUE(done(service_->disconnect_source(service_->source(0))));
    EXPECT_EQ(connections_of(unit.client(), our_in), std::vector<std::string>{unit.output_port()});
    const uint64_t sent = unit.sent_count();
    ASSERT_TRUE(unit.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x05, 0xF7}));
    ASSERT_TRUE(unit.wait_sent(sent + 1, 1000));
    EXPECT_EQ(service_->input_events_dropped(), dropped_before);
    ASSERT_TRUE(done(service_->connect_source(service_->source(0))));
    ASSERT_TRUE(unit.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x06, 0xF7}));
    EXPECT_EQ(wait_read(2, 2000), (std::vector<Bytes>{{0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7},
                                                      {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x06, 0xF7}}));
    EXPECT_EQ(said.size(), 2u);  // nothing undone: it was the panel's own connection

    // Released for longer, the client stops its cycles: its ports take no connection at
    // all (JACK refuses them).
    EXPECT_TRUE(done(service_->disconnect_source(service_->source(0))));
    EXPECT_TRUE(posted_.run_until(
        [&] { return connections_of(unit.client(), our_in).empty() && connections_of(unit.client(), our_out).empty(); },
        5000));
    EXPECT_NE(jack_connect(rogue.client(), unit.output_port().c_str(), our_in.c_str()), 0);
    EXPECT_NE(jack_connect(rogue.client(), our_out.c_str(), rogue.input_port().c_str()), 0);
    EXPECT_TRUE(connections_of(unit.client(), our_in).empty());
}

// A foreign client wired to the panel's input is undone on the main thread, some cycles
// later; until then no byte of any cycle it feeds reaches the read procedure, whether the
// unit is connected beside it or not (the panel has sent to it, and so runs its cycles,
// without taking its bytes yet). Each case keeps the foreign connection for several cycles
// (the test runs the posted undo only at its end).
TEST_F(JackBackendTest, NoByteFromAPortButTheUnitsReachesTheReadProcedure) {
    JackMidiPeer unit(server_->name());
    JackMidiPeer rogue(server_->name(), "rogue");
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_sources(), 2u);
    const midi::EndpointRef src = service_->source(0);
    ASSERT_EQ(service_->endpoint_name(src), "zelvar HD");
    const std::string our_in = "my_midi_client:my_midi_in";
    // A fake status report, quarter frames, a line of the unit's own form.
    const std::vector<Bytes> foreign = {
        {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x07, 0xF7}, {0xF1, 0x25}, {0xF1, 0x31}, {0xF0, 0x2C, 0x5A, 0x56, 0x62, 0x00, 0xF7}};
    const Bytes hello = {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7};
    const Bytes beside = {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x03, 0xF7};
    const Bytes after = {0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x04, 0xF7};

    for (const bool unit_connected : {true, false}) {
        SCOPED_TRACE(unit_connected ? "beside the unit" : "with no source connected");
        {
            std::lock_guard<std::mutex> lock(rx_mutex_);
            rx_.clear();
        }
        std::vector<Bytes> expected;
        if (unit_connected) {
            ASSERT_TRUE(done(service_->connect_source(src)));
            ASSERT_TRUE(unit.send(hello));
            expected.push_back(hello);
            ASSERT_EQ(wait_read(1, 2000), expected);
        } else {
            request_.destination = service_->destination(0);
            send_and_wait({0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7});
        }
        const uint64_t dropped_before = service_->input_events_dropped();

        ASSERT_EQ(jack_connect(rogue.client(), rogue.output_port().c_str(), our_in.c_str()), 0);
        ASSERT_TRUE(rogue.wait_sent(rogue.sent_count(), 2000));  // the connection is in the graph
        uint64_t sent = rogue.sent_count();
        for (const Bytes& b : foreign) {  // one a cycle
            ASSERT_TRUE(rogue.send(b));
            ASSERT_TRUE(rogue.wait_sent(++sent, 2000));
        }
        uint64_t dropped = foreign.size();
        if (unit_connected) {
            // The unit's own bytes in such a cycle cannot be told from the others': lost too.
            ASSERT_TRUE(unit.send(beside));
            ASSERT_TRUE(unit.wait_sent(unit.sent_count() + 1, 2000));
            ++dropped;
        }
        EXPECT_EQ(service_->input_events_dropped() - dropped_before, dropped);

        // Undone, the input flows again: the unit's next bytes arrive, and nothing before.
        const std::vector<std::string> unit_only =
            unit_connected ? std::vector<std::string>{unit.output_port()} : std::vector<std::string>{};
        EXPECT_TRUE(posted_.run_until([&] { return connections_of(unit.client(), our_in) == unit_only; }, 5000));
        if (!unit_connected) {
            ASSERT_TRUE(done(service_->connect_source(src)));
        }
        ASSERT_TRUE(unit.wait_sent(unit.sent_count(), 2000));  // the graph has only the unit
        ASSERT_TRUE(unit.send(after));
        expected.push_back(after);
        EXPECT_EQ(wait_read(expected.size(), 2000), expected);
        EXPECT_EQ(service_->input_events_dropped() - dropped_before, dropped);

        EXPECT_TRUE(done(service_->disconnect_source(src)));
        posted_.run_pending();
        // Once the cycles have stopped, nothing is connected any more.
        EXPECT_TRUE(posted_.run_until([&] { return connections_of(unit.client(), our_in).empty(); }, 5000));
    }
}

// A server with a long period: on a loaded machine a short one runs late now and then by
// itself, and these tests need cycles that run late only when a client makes them.
class JackDeliveryFaultTest : public JackBackendTest {
protected:
    static constexpr int kPeriodFrames = 2048;
    void SetUp() override { ASSERT_NO_THROW(server_ = std::make_unique<PrivateJackServer>(kPeriodFrames)); }
    // A few cycles, for JACK's notices of what happened before to have arrived.
    void let_notices_arrive(JackMidiPeer& peer) {
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(peer.wait_sent(0, 2000));
    }
};

// Cycles that run late count when a message is on its way, and only then: a late cycle
// while nothing is in flight, traffic both ways and a new period with messages going
// count nothing.
TEST_F(JackDeliveryFaultTest, CyclesThatRunLateCountWhileAMessageIsOnItsWayAndOnlyThen) {
    JackMidiPeer unit(server_->name());
    open_service();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(service_->number_of_sources(), 1u);
    ASSERT_TRUE(done(service_->connect_source(service_->source(0))));
    request_.destination = service_->destination(0);
    const Bytes frame = sysex(1004, 3);
    send_and_wait(frame);
    let_notices_arrive(unit);
    ASSERT_FALSE(HasFatalFailure());

    // What our own set-up caused (the activation, our connections) came before this: a
    // quiet second with traffic both ways adds nothing.
    const uint64_t before = service_->delivery_faults();
    const auto quiet_until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    size_t messages = 0;
    while (std::chrono::steady_clock::now() < quiet_until) {
        send_and_wait(frame);
        ASSERT_TRUE(unit.send({0xF1, 0x25}));
        ++messages;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(unit.received(messages + 1, 2000).size(), messages + 1);
    EXPECT_EQ(wait_read(messages, 2000).size(), messages);
    EXPECT_EQ(service_->delivery_faults(), before);

    // A new period, with a message on its way in every cycle around it: the cycles' frame
    // times move on by the new one, which is no gap.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        while (sending.load()) send_and_wait(frame);
    });
    ASSERT_TRUE(unit.wait_sent(0, 2000));
    ASSERT_EQ(jack_set_buffer_size(unit.client(), kPeriodFrames / 2), 0);
    let_notices_arrive(unit);
    sending.store(false);
    sender.join();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(jack_get_buffer_size(unit.client()), jack_nframes_t(kPeriodFrames / 2));
    EXPECT_EQ(service_->delivery_faults(), before);

    // The unit's client sleeps past the period in a few cycles while nothing is on its way
    // (the last message's window and the notices' margin are over): nothing counts.
    const auto oversleep = std::chrono::microseconds(int64_t(3 * server_->period_us()));
    std::this_thread::sleep_for(std::chrono::microseconds(midi::kJackFaultNoticeMarginUs) +
                                std::chrono::microseconds(int64_t(4 * server_->period_us())));
    unit.oversleep(3, oversleep);
    ASSERT_TRUE(unit.wait_overslept(5000));
    let_notices_arrive(unit);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(service_->delivery_faults(), before);

    // The same with a message handed over as the cycles start to run late: counted.
    unit.oversleep(3, oversleep);
    send_and_wait(frame);
    ASSERT_TRUE(unit.wait_overslept(5000));
    let_notices_arrive(unit);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(service_->delivery_faults(), before);
}

// A server that goes away (stopped, or killed as in a crash) and starts again is taken up
// again when the devices are next listed; so is one that starts after the client.
TEST_F(JackBackendTest, AServerThatStopsAndStartsAgainIsTakenUpWhenTheDevicesAreListed) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "stopped");
        auto unit = std::make_unique<JackMidiPeer>(server_->name());
        if (!service_) open_service();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(service_->number_of_sources(), 1u);
        const midi::EndpointRef src = service_->source(0);
        ASSERT_TRUE(done(service_->connect_source(src)));

        if (killed)
            server_->kill();
        else
            server_->stop();
        EXPECT_TRUE(posted_.run_until([&] { return removals_of(src) > 0; }, 5000));
        unit.reset();  // a dead server's clients go before any new one opens
        EXPECT_EQ(service_->number_of_destinations(), 0u);

        server_->start();
        unit = std::make_unique<JackMidiPeer>(server_->name());
        ASSERT_EQ(service_->number_of_destinations(), 1u) << service_->last_error();
        EXPECT_EQ(service_->endpoint_name(service_->destination(0)), "zelvar HD");
        ASSERT_TRUE(done(service_->connect_source(service_->source(0))));
        request_.destination = service_->destination(0);
        const Bytes m = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
        send_and_wait(m);
        EXPECT_EQ(unit->received(1, 2000), std::vector<Bytes>{m});
        ASSERT_TRUE(unit->send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x03, 0xF7}));
        EXPECT_FALSE(wait_read(rx_.size() + 1, 2000).empty());
        EXPECT_EQ(rx_.back(), (Bytes{0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x03, 0xF7}));
        (void)service_->disconnect_source(service_->source(0));
        unit.reset();
        posted_.run_pending();
    }
}

TEST_F(JackBackendTest, AClientOpenedBeforeTheServerRunsFindsItOnceItRuns) {
    server_->stop();
    open_service_expecting_failure();
    EXPECT_EQ(service_->number_of_destinations(), 0u);
    // On a loaded machine (a sanitizer build beside other tests) the failing open may come
    // back after the back end's deadline: a later look at the list takes its answer up.
    for (int i = 0; i < 50 && service_->last_error().find("has not returned") != std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(service_->number_of_destinations(), 0u);
    }
    EXPECT_NE(service_->last_error().find("cannot connect to JACK server"), std::string::npos)
        << service_->last_error();

    server_->start();
    JackMidiPeer unit(server_->name());
    ASSERT_EQ(service_->number_of_destinations(), 1u) << service_->last_error();
    ASSERT_TRUE(done(service_->connect_source(service_->source(0))));
    ASSERT_TRUE(unit.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7}));
    EXPECT_EQ(wait_read(1, 2000), (std::vector<Bytes>{{0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7}}));
}

// Private servers take the same few names run after run: a server killed with SIGKILL
// (which leaves its slot in JACK's registry of at most 8) does not keep the next one from
// starting, however often it happens.
TEST(PrivateJackServerNames, ServersKilledWithSigkillDoNotKeepTheNextOneFromStarting) {
    std::string name;
    for (int run = 0; run < 3; ++run) {
        PrivateJackServer server;
        if (run == 0) name = server.name();
        ASSERT_EQ(server.name(), name);  // before the kill: a fresh name would leak a slot
        server.kill();
    }
    std::unique_ptr<PrivateJackServer> next;
    ASSERT_NO_THROW(next = std::make_unique<PrivateJackServer>());
    EXPECT_EQ(next->name(), name);
    EXPECT_NO_THROW(JackMidiPeer(next->name(), "after the crashes"));
    // Two at once take two names.
    PrivateJackServer second;
    EXPECT_NE(second.name(), next->name());
}

TEST(JackBackendWithoutServer, FailsCleanlyAndListsNothing) {
    PostQueue posted;
    midi::SysexSendRequest request;
    auto service =
        make_jack_service(posted.poster(), "zelvar-test-absent-" + std::to_string(getpid()));
    EXPECT_FALSE(service->client_create("my_midi_client", [](midi::EndpointRef) {}).ok());
    const std::string why = service->last_error();
    EXPECT_NE(why.find("cannot connect to JACK server"), std::string::npos) << why;

    EXPECT_FALSE(service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {}).ok());
    EXPECT_EQ(service->number_of_destinations(), 0u);
    EXPECT_EQ(service->number_of_sources(), 0u);
    EXPECT_EQ(service->destination(0), 0u);
    EXPECT_EQ(service->endpoint_name(1), "");
    const uint8_t m[] = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    request.destination = 1;
    request.data = m;
    request.bytes_to_send = sizeof m;
    EXPECT_FALSE(service->send_sysex(&request).ok());
    EXPECT_FALSE(request.complete());
    EXPECT_FALSE(service->connect_source(1).ok());
    EXPECT_TRUE(done(service->disconnect_source(1)));
    EXPECT_EQ(service->last_error(), why);  // the reason stays readable
    EXPECT_EQ(posted.run_pending(), 0u);
}

// The helpers the process-based tests stand on: lines in and out, and nothing left running.
TEST(TestProcesses, ChildTalksInLinesAndTakesItsWholeGroupAlong) {
    pid_t grandchild = 0;
    {
        zelvar_test::ChildOptions o;
        o.pipe_stdin = true;
        o.pipe_stdout = true;
        zelvar_test::ChildProcess child(
            {"sh", "-c", "sleep 30 & echo started $!; read x; echo got $x; wait"}, o);
        std::string line;
        ASSERT_TRUE(child.read_line(line, 5000));
        ASSERT_EQ(line.rfind("started ", 0), 0u) << line;
        grandchild = static_cast<pid_t>(std::stol(line.substr(8)));
        EXPECT_FALSE(child.wait_for_line("got", 50));  // nothing before the input
        ASSERT_TRUE(child.write_line("hello"));
        EXPECT_TRUE(child.wait_for_line("got hello", 5000));
        EXPECT_TRUE(child.running());
    }
    // The grandchild went with its group: gone, or a zombie waiting to be reaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto alive = [&] {
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        std::string pid, comm, state;
        return stat >> pid >> comm >> state && state != "Z";
    };
    while (alive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(alive()) << "sleep " << grandchild << " is still running";

    zelvar_test::ChildProcess quitter({"sh", "-c", "exit 3"});
    int status = quitter.wait_exit(5000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_THROW(zelvar_test::ChildProcess({"/nonexistent/zelvar-no-such-program"}),
                 std::runtime_error);
}

}  // namespace

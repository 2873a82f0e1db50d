// The ALSA back end against a model of the kernel (fake_alsa.h): which route a message
// takes, whether its send completes, what the delivery count says, and what the read
// procedure and the removal notice get, in the set-ups a Linux desktop has.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "link/alsa/alsa_midi.h"
#include "link/midi_bounded_calls.h"
#include "link/alsa/alsa_raw_midi.h"
#include "tests/bytes.h"
#include "tests/fake_alsa.h"
#include "tests/midi_status.h"

namespace {

using namespace std::chrono_literals;

// Not a timing requirement: how long a test waits for what should come at once before
// it calls it lost, so that a fault fails instead of hanging.
constexpr auto kGiveUpAfter = 10s;

// The back end's ports, in the order it makes them.
constexpr int kInPort = 1;
constexpr int kOutPort = 2;

// The numbering documented in alsa_midi.h.
midi::EndpointRef source_ref(int client, int port) { return 1u + midi::EndpointRef(client << 8 | port); }
midi::EndpointRef destination_ref(int client, int port) {
    return 0x01000000u + midi::EndpointRef(client << 8 | port);
}

bool eventually(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Message number i of a length: F0 2C 7F i ... F7.
Bytes frame(size_t length, int i) {
    Bytes m(length, 0x41);
    m.front() = 0xF0;
    m[1] = 0x2C;
    m[2] = 0x7F;
    m[3] = uint8_t(i & 0x7F);
    m.back() = 0xF7;
    return m;
}
const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");

size_t copies(const std::vector<Bytes>& list, const Bytes& m) {
    size_t n = 0;
    for (const Bytes& b : list) n += b == m;
    return n;
}

// The back end on the model, the unit it is connected to, and what reached the panel.
struct World {
    std::shared_ptr<FakeAlsa> alsa = std::make_shared<FakeAlsa>();
    int unit = -1;  // the unit's client (its port 0)
    int card = -1;  // the unit's card; -1: the unit is a program

    std::mutex mutex;
    std::deque<std::function<void()>> posted;  // the main thread's queue
    std::vector<midi::EndpointRef> removals;   // test thread only
    Bytes heard;                               // guarded by mutex

    std::unique_ptr<midi::Service> service;
    midi::SysexSendRequest request;
    std::atomic<int64_t> completed_at{-1};  // on the model's clock
    int64_t sent_at = 0;

    ~World() { service.reset(); }

    void start() {
        service = make_alsa_service(
            [this](std::function<void()> work) {
                std::lock_guard<std::mutex> lock(mutex);
                posted.push_back(std::move(work));
            },
            alsa);
        ASSERT_TRUE(done(service->client_create("my_midi_client", [this](midi::EndpointRef ref) { removals.push_back(ref); })));
        ASSERT_TRUE(done(service->input_port_create("my_midi_in",
                                             [this](std::span<const midi::Packet> packets) {
                                                 std::lock_guard<std::mutex> lock(mutex);
                                                 for (const midi::Packet& p : packets)
                                                     heard.insert(heard.end(), p.data, p.data + p.length);
                                             })));
    }

    // As the panel picks the unit: the list, then its source and destination by index.
    void connect() {
        const uint32_t n = service->number_of_destinations();
        for (uint32_t i = 0; i < n; ++i) {
            if (service->destination(i) != destination_ref(unit, 0)) continue;
            ASSERT_TRUE(done(service->connect_source(service->source(i))));
            request.destination = service->destination(i);
            return;
        }
        FAIL() << "the unit is not listed";
    }

    // Hands the message over and waits for its outcome: its completion, or, where none
    // is expected, the fault the back end counts for a message that did not go.
    bool send(const Bytes& message, bool completes = true) {
        const uint64_t faults = service->delivery_faults();
        request.data = message.data();
        request.bytes_to_send = uint32_t(message.size());
        request.set_complete(false);
        completed_at = -1;
        sent_at = alsa->now_us();
        EXPECT_TRUE(done(service->send_sysex(&request)));
        // The model's clock stands still once the sender is idle: read when the completion is
        // seen, it tells when the message was through.
        if (completes)
            eventually([&] {
                if (!request.complete()) return false;
                completed_at = alsa->now_us();
                return true;
            });
        else
            eventually([&] { return service->delivery_faults() > faults; });
        return request.complete();
    }

    // Runs the posted work until done() holds.
    bool run_until(const std::function<bool()>& done) {
        return eventually([&] {
            for (;;) {
                std::function<void()> work;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (posted.empty()) break;
                    work = std::move(posted.front());
                    posted.pop_front();
                }
                work();
            }
            return done();
        });
    }
    bool removed(midi::EndpointRef ref) const {
        return std::find(removals.begin(), removals.end(), ref) != removals.end();
    }
    Bytes heard_bytes() {
        std::lock_guard<std::mutex> lock(mutex);
        return heard;
    }
};

enum class Way { kRaw, kSequencer, kNowhere };

struct Case {
    const char* what;
    std::function<void(World&)> set_up;  // the unit and the world around it
    std::function<void(World&)> act;     // after the panel connected, before its messages
    int messages;                        // sent one after another, each 1004 bytes
    Way arrives;                         // where each arrives whole, once
    bool completes;
    uint64_t faults;                     // delivery_faults() at the end
    Bytes heard;                         // what the read procedure got
    bool removed;                        // the unit reported removed, source then destination
    std::function<void(World&)> check;   // what else the case must show
};

void program_unit(World& w) { w.unit = w.alsa->add_program("zelvar HD"); }
void card_unit(World& w) {
    w.card = 1;
    w.unit = w.alsa->plug_card(1, "zelvar HD");
}
void busy_card_unit(World& w) {
    card_unit(w);
    ASSERT_EQ(w.alsa->other_program_subscribes_to(w.unit, 0), 0);
}
void nothing(World&) {}
// A first message over the connection, so that its route is open.
void identity_request(World& w) { ASSERT_TRUE(w.send(kIdentityRequest)) << w.service->last_error(); }

const Case kCases[] = {
    {"a program's port: the sequencer", program_unit, nothing, 1, Way::kSequencer, true, 0, {}, false,
     [](World& w) { EXPECT_FALSE(w.alsa->subscribed(FakeAlsa::kPanel, kOutPort, w.unit, 0)); }},
    {"a card's port with its raw device free: the raw device, held for the connection", card_unit, nothing, 1,
     Way::kRaw, true, 0, {}, false,
     [](World& w) {
         EXPECT_EQ(w.alsa->open_raw_handles(), 1);
         EXPECT_FALSE(w.alsa->subscribed(FakeAlsa::kPanel, kOutPort, w.unit, 0));
     }},
    {"a card's port another program subscribed to: busy, so the sequencer with a subscription of its own",
     busy_card_unit, nothing, 1, Way::kSequencer, true, 0, {}, false,
     [](World& w) { EXPECT_TRUE(w.alsa->subscribed(FakeAlsa::kPanel, kOutPort, w.unit, 0)); }},
    {"a card's port no other program uses and that has no raw device of its name: subscribed before the first send",
     [](World& w) { w.unit = w.alsa->plug_card(1, "zelvar HD", false, "Synth"); }, nothing, 1, Way::kSequencer, true,
     0, {}, false, [](World& w) { EXPECT_TRUE(w.alsa->record().raw_open_threads.empty()); }},
    {"a MIDI 2.0 client's port: never a raw device",
     [](World& w) { w.unit = w.alsa->plug_card(1, "zelvar HD", true); }, nothing, 1, Way::kSequencer, true, 0, {},
     false, [](World& w) { EXPECT_TRUE(w.alsa->record().raw_open_threads.empty()); }},
    {"a virmidi card's port (a software port of the kernel's): the sequencer, whole, never its raw device",
     [](World& w) { w.unit = w.alsa->plug_virmidi(1); }, nothing, 2, Way::kSequencer, true, 0, {}, false,
     [](World& w) { EXPECT_TRUE(w.alsa->record().raw_open_threads.empty()); }},
    {"a card's port whose raw output another program holds: neither route, and the failure says what holds it",
     [](World& w) {
         card_unit(w);
         ASSERT_EQ(w.alsa->hold_raw_output(1, true), 0);
     },
     nothing, 1, Way::kNowhere, false, 1, {}, false,
     [](World& w) {
         EXPECT_EQ(w.service->last_error(),
                   "the MIDI output of zelvar HD MIDI 1 is in use by another program: close it, or route through it");
         EXPECT_FALSE(w.alsa->subscribed(FakeAlsa::kPanel, kOutPort, w.unit, 0));
     }},
    {"a run of frames through the sequencer to a card's port: each waits for the wire, none is cut", busy_card_unit,
     nothing, 6, Way::kSequencer, true, 0, {}, false, nullptr},
    {"a receiver whose input is full for a while: refused whole, sent again, arrives once", program_unit,
     [](World& w) { w.alsa->fill_input_of(w.unit, 3); }, 1, Way::kSequencer, true, 1, {}, false, nullptr},
    {"a receiver full past the wait: not complete, never sent late", program_unit,
     [](World& w) { w.alsa->fill_input_of(w.unit, 1 << 30); }, 1, Way::kNowhere, false, 1, {}, false,
     [](World& w) { EXPECT_NE(w.service->last_error().find("cannot send SysEx"), std::string::npos); }},
    {"a destination that has gone: not complete, and reported removed", program_unit,
     [](World& w) { w.alsa->remove_program(w.unit); }, 1, Way::kNowhere, false, 1, {}, true, nullptr},
    {"re-plugged under the same card number before the back end heard of it: the stale raw handle is opened "
     "once more",
     card_unit,
     [](World& w) {
         identity_request(w);
         w.alsa->unplug_card(1, false);
         w.alsa->plug_card(1, "zelvar HD");
     },
     1, Way::kRaw, true, 1, {}, false, [](World& w) { EXPECT_EQ(w.alsa->open_raw_handles(), 1); }},
    {"re-plugged under the same card number on the sequencer's route: the route stays, its subscription is made "
     "once more",
     busy_card_unit,
     [](World& w) {
         identity_request(w);
         w.alsa->unplug_card(1, false);
         w.alsa->plug_card(1, "zelvar HD");
     },
     1, Way::kSequencer, true, 1, {}, false, nullptr},
    {"the unit's card unplugged: its raw device closed, the removal reported", card_unit,
     [](World& w) {
         identity_request(w);
         w.alsa->unplug_card(1);
     },
     0, Way::kNowhere, true, 0, {}, true,
     [](World& w) { EXPECT_TRUE(eventually([&] { return w.alsa->open_raw_handles() == 0; })); }},
    {"released: the raw device is let go, so that another program may subscribe", card_unit,
     [](World& w) {
         identity_request(w);
         EXPECT_TRUE(done(w.service->disconnect_source(source_ref(w.unit, 0))));
     },
     0, Way::kNowhere, true, 0, {}, false,
     [](World& w) {
         EXPECT_TRUE(eventually([&] { return w.alsa->other_program_subscribes_to(w.unit, 0) == 0; }));
         EXPECT_EQ(w.alsa->open_raw_handles(), 0);
     }},
    {"released on the sequencer's route: its subscription is undone", busy_card_unit,
     [](World& w) {
         identity_request(w);
         EXPECT_TRUE(done(w.service->disconnect_source(source_ref(w.unit, 0))));
     },
     0, Way::kNowhere, true, 0, {}, false,
     [](World& w) {
         EXPECT_TRUE(eventually([&] { return !w.alsa->subscribed(FakeAlsa::kPanel, kOutPort, w.unit, 0); }));
     }},
    {"a message to another port: the last port's raw device is let go", card_unit,
     [](World& w) {
         identity_request(w);
         w.alsa->add_program("Keys", 131);
         w.request.destination = destination_ref(131, 0);
         identity_request(w);
     },
     0, Way::kNowhere, true, 0, {}, false, [](World& w) { EXPECT_EQ(w.alsa->open_raw_handles(), 0); }},
    {"an input overrun that swallowed the unit's exit: the list is taken again and the removal reported",
     program_unit,
     [](World& w) {
         w.alsa->hold_panel_input(true);
         w.alsa->remove_program(w.unit);
         w.alsa->overflow_panel_input();
         w.alsa->hold_panel_input(false);
     },
     0, Way::kNowhere, true, 0, {}, true,
     [](World& w) { EXPECT_EQ(w.service->input_events_dropped(), 1u); }},
    {"an input overrun while the unit's card came back under the same number: its lost subscription reports the "
     "removal",
     card_unit,
     [](World& w) {
         identity_request(w);
         w.alsa->hold_panel_input(true);
         w.alsa->unplug_card(1);
         w.alsa->plug_card(1, "zelvar HD");
         w.alsa->overflow_panel_input();
         w.alsa->hold_panel_input(false);
     },
     0, Way::kNowhere, true, 0, {}, true,
     [](World& w) { EXPECT_TRUE(eventually([&] { return w.alsa->open_raw_handles() == 0; })); }},
    {"a foreign sender: neither its events to the input port nor a subscription to it are heard", program_unit,
     [](World& w) {
         EXPECT_EQ(w.alsa->other_program_subscribes_to_panel(kInPort), -EPERM);
         ASSERT_EQ(w.alsa->send_from(FakeAlsa::kOtherProgram, 0, hex("F0 2C 5A 56 02 11 22 F7"), kInPort), 0);
         ASSERT_EQ(w.alsa->send_from(FakeAlsa::kOtherProgram, 0, hex("F1 25"), kInPort), 0);
         ASSERT_EQ(w.alsa->send_from(w.unit, 0, hex("F0 2C 5A 56 02 33 44 F7")), 0);
         ASSERT_EQ(w.alsa->send_from(w.unit, 0, hex("F1 31")), 0);
     },
     0, Way::kNowhere, true, 0, hex("F0 2C 5A 56 02 33 44 F7 F1 31"), false, nullptr},
    {"an event too large for the input buffer, which may not grow: dropped, and the input goes on",
     [](World& w) {
         w.alsa->set_panel_pool(2000, false);
         program_unit(w);
     },
     [](World& w) {
         ASSERT_EQ(w.alsa->send_from(w.unit, 0, frame(20000, 1)), 0);
         ASSERT_TRUE(eventually([&] { return w.service->input_events_dropped() == 1; }));
         ASSERT_EQ(w.alsa->send_from(w.unit, 0, kIdentityRequest), 0);
     },
     0, Way::kNowhere, true, 0, kIdentityRequest, false,
     [](World& w) { EXPECT_LT(w.alsa->record().panel_reads, 10); }},
    {"an event larger than the library's own buffer but within the input pool: heard whole",
     [](World& w) {
         w.alsa->set_panel_pool(2000, true);
         program_unit(w);
     },
     [](World& w) { ASSERT_EQ(w.alsa->send_from(w.unit, 0, frame(20000, 1)), 0); }, 0, Way::kNowhere, true, 0,
     frame(20000, 1), false, nullptr},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class AlsaBackendCases : public ::testing::TestWithParam<Case> {};

TEST_P(AlsaBackendCases, RouteResultAndInput) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    World w;
    c.set_up(w);
    ASSERT_NO_FATAL_FAILURE(w.start());
    ASSERT_NO_FATAL_FAILURE(w.connect());
    ASSERT_NO_FATAL_FAILURE(c.act(w));

    for (int i = 0; i < c.messages; ++i) {
        SCOPED_TRACE(i);
        const Bytes message = frame(1004, i);
        EXPECT_EQ(w.send(message, c.completes), c.completes) << w.service->last_error();
        if (c.completes) {
            // Within the wait the back end asks for, on its own clock.
            EXPECT_LE(w.completed_at - w.sent_at, w.service->send_deadline_us(uint32_t(message.size())));
        }
        const std::vector<Bytes> raw = w.card >= 0 ? w.alsa->raw_messages(w.card) : std::vector<Bytes>{};
        const std::vector<Bytes> sequencer = w.alsa->sequencer_messages(w.unit);
        EXPECT_EQ(copies(raw, message), c.arrives == Way::kRaw ? 1u : 0u);
        EXPECT_EQ(copies(sequencer, message), c.arrives == Way::kSequencer ? 1u : 0u);
        // Nothing arrives cut (the driver's silent drop).
        for (const Bytes& m : sequencer) EXPECT_EQ(m.back(), 0xF7);
    }
    if (!c.heard.empty()) eventually([&] { return w.heard_bytes().size() >= c.heard.size(); });
    EXPECT_EQ(w.heard_bytes(), c.heard);
    if (c.removed) {
        EXPECT_TRUE(w.run_until([&] { return w.removed(destination_ref(w.unit, 0)); }));
        EXPECT_TRUE(w.removed(source_ref(w.unit, 0)));
    }
    EXPECT_EQ(w.service->delivery_faults(), c.faults);
    if (c.check) c.check(w);

    const FakeAlsa::Record r = w.alsa->record();
    EXPECT_FALSE(r.blocking_open_of_busy_device);
    EXPECT_FALSE(r.wrote_non_blocking);
    for (std::thread::id id : r.raw_open_threads) EXPECT_NE(id, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Kernel, AlsaBackendCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case_" + std::to_string(info.index); });

// A card's input that another program holds (amidi -d): the subscription is refused, and
// the back end says what holds the unit, until it is free.
TEST(AlsaBackend, ACardWhoseInputAnotherProgramHoldsIsRefusedWithWhatHoldsIt) {
    World w;
    card_unit(w);
    ASSERT_EQ(w.alsa->hold_raw_input(1, true), 0);
    w.start();
    ASSERT_EQ(w.service->number_of_sources(), 1u);
    EXPECT_EQ(code_of(w.service->connect_source(source_ref(w.unit, 0))), -EAGAIN);
    EXPECT_EQ(w.service->connect_refusal(),
              "the MIDI input of zelvar HD MIDI 1 is in use by another program: close it, or route through it");
    EXPECT_FALSE(w.alsa->subscribed(w.unit, 0, FakeAlsa::kPanel, kInPort));
    // Another failure is no refusal.
    EXPECT_FALSE(w.service->connect_source(source_ref(77, 0)).ok());
    EXPECT_EQ(w.service->connect_refusal(), "");
    // Let go of: connected, and now the sequencer holds the input.
    ASSERT_EQ(w.alsa->hold_raw_input(1, false), 0);
    EXPECT_TRUE(done(w.service->connect_source(source_ref(w.unit, 0)))) << w.service->last_error();
    EXPECT_EQ(w.service->connect_refusal(), "");
    EXPECT_EQ(w.alsa->hold_raw_input(1, true), -EBUSY);
}

// What libasound would print on standard error reaches the program's diagnostics on the
// main thread, from whichever thread it came; once the service has gone, it does not.
TEST(AlsaBackend, LibasoundsOwnMessagesGoToTheDiagnosticsOnTheMainThread) {
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> said;
    auto service = make_alsa_service([&](std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(work));
    });
    service->set_diagnostics([&](const std::string& m) { said.push_back(m); });
    auto run_posted = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        while (!posted.empty()) {
            posted.front()();
            posted.pop_front();
        }
    };
    std::thread([] { snd_lib_error("rawmidi_hw.c", 352, "snd_rawmidi_hw_open", EBUSY, "open %s failed", "/dev/snd/midiC1D0"); })
        .join();
    EXPECT_TRUE(said.empty());  // not on the thread that said it
    run_posted();
    EXPECT_EQ(said, std::vector<std::string>{
                        "ALSA lib snd_rawmidi_hw_open: open /dev/snd/midiC1D0 failed: Device or resource busy"});
    service.reset();
    testing::internal::CaptureStderr();
    snd_lib_error("rawmidi_hw.c", 352, "snd_rawmidi_hw_open", EBUSY, "open %s failed", "/dev/snd/midiC2D0");
    const std::string printed = testing::internal::GetCapturedStderr();
    run_posted();
    EXPECT_EQ(said.size(), 1u);
    EXPECT_NE(printed.find("midiC2D0"), std::string::npos);  // libasound's own printing again
}

// The sender is told of a completion on the sender's thread, once the flag is set: of each
// message that went, never of one that did not.
struct CompletionNotices {
    explicit CompletionNotices(World& w) : world(w) {
        EXPECT_TRUE(world.service->set_send_completed_notice([this] {
            if (!world.request.complete()) ++told_before_complete;
            ++told;
        }));
    }
    ~CompletionNotices() { world.service->set_send_completed_notice({}); }
    World& world;
    std::atomic<int> told{0};
    std::atomic<int> told_before_complete{0};
};

TEST(AlsaBackend, AMessageToTheRawDeviceCompletesOnlyOnceDrained) {
    World w;
    card_unit(w);
    w.start();
    CompletionNotices notices(w);
    w.connect();
    w.alsa->hold_drains(true);
    Bytes message = frame(1004, 7);
    w.request.data = message.data();
    w.request.bytes_to_send = uint32_t(message.size());
    w.request.set_complete(false);
    ASSERT_TRUE(done(w.service->send_sysex(&w.request)));
    message.assign(message.size(), 0);  // the back end took a copy
    ASSERT_TRUE(eventually([&] { return w.alsa->drains_waiting() == 1; }));
    EXPECT_FALSE(w.request.complete());  // written, still in the driver
    EXPECT_EQ(notices.told, 0);
    w.alsa->hold_drains(false);
    EXPECT_TRUE(eventually([&] { return w.request.complete(); }));
    EXPECT_TRUE(eventually([&] { return notices.told == 1; }));
    EXPECT_EQ(notices.told_before_complete, 0);
    EXPECT_EQ(w.alsa->raw_messages(1), std::vector<Bytes>{frame(1004, 7)});
}

TEST(AlsaBackend, AMessageWhoseWaitRanOutBehindAStalledOneIsNeverSentLate) {
    World w;
    card_unit(w);
    w.start();
    CompletionNotices notices(w);
    w.connect();
    w.alsa->hold_drains(true);  // the device stalls in the middle of the first message
    const Bytes first = frame(1004, 1), second = frame(1004, 2);
    w.request.data = first.data();
    w.request.bytes_to_send = uint32_t(first.size());
    w.request.set_complete(false);
    ASSERT_TRUE(done(w.service->send_sysex(&w.request)));
    midi::SysexSendRequest next;
    next.destination = w.request.destination;
    next.data = second.data();
    next.bytes_to_send = uint32_t(second.size());
    next.set_complete(false);
    ASSERT_TRUE(done(w.service->send_sysex(&next)));
    ASSERT_TRUE(eventually([&] { return w.alsa->drains_waiting() == 1; }));
    // The panel's wait for the second runs out before the device moves again.
    w.alsa->sleep_us(w.service->send_deadline_us(uint32_t(second.size())));
    w.alsa->hold_drains(false);
    EXPECT_TRUE(eventually([&] { return w.request.complete(); }));
    EXPECT_TRUE(eventually([&] { return w.service->last_error().find("was not sent") != std::string::npos; }));
    EXPECT_FALSE(next.complete());
    EXPECT_EQ(w.alsa->raw_messages(1), std::vector<Bytes>{first});
    EXPECT_EQ(notices.told, 1);  // the first's completion alone
}

// A scheduled message goes on the queue for its instant while that is still ahead; one
// whose instant passed before its turn is missed: counted, never sent late.
TEST(AlsaBackend, AScheduledMessageWhoseInstantHasPassedIsMissed) {
    World w;
    program_unit(w);
    w.start();
    w.connect();
    const midi::EndpointRef to = w.request.destination;
    const Bytes play = hex("F0 7F 7F 06 02 F7"), stop = hex("F0 7F 7F 06 01 F7");
    ASSERT_TRUE(done(w.service->send_at(to, play, w.alsa->realtime_us() + 500000)));
    EXPECT_TRUE(eventually([&] { return w.service->scheduled_outcomes() == midi::ScheduledOutcomes{1, 0}; }));
    ASSERT_TRUE(done(w.service->send_at(to, stop, w.alsa->realtime_us() - 1000)));
    EXPECT_TRUE(eventually([&] { return w.service->scheduled_outcomes() == midi::ScheduledOutcomes{1, 1}; }));
    const std::vector<FakeAlsa::Scheduled> queued = w.alsa->scheduled();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].bytes, play);
}

TEST(AlsaBackend, EntriesComeFromTheListAsCountedAndPortNamesFindTheUnitAgain) {
    World w;
    w.alsa->add_program("zelvar HD", 140);
    w.start();
    ASSERT_EQ(w.service->number_of_destinations(), 1u);
    // A device comes up before the unit in the sequencer's order: the counted list holds.
    w.alsa->plug_card(1, "Keys");
    EXPECT_EQ(w.service->destination(0), destination_ref(140, 0));
    EXPECT_EQ(w.service->source(0), source_ref(140, 0));
    EXPECT_EQ(w.service->endpoint_name(destination_ref(140, 0)), "zelvar HD");
    EXPECT_EQ(w.service->endpoint_port_name(destination_ref(140, 0)), "zelvar HD:zelvar HD MIDI 1");
    EXPECT_EQ(w.service->endpoint_name(destination_ref(24, 0)), "");  // not in the counted list
    EXPECT_EQ(w.service->destination(1), 0u);
    // Counted again: both, by client number.
    ASSERT_EQ(w.service->number_of_sources(), 2u);
    EXPECT_EQ(w.service->destination(0), destination_ref(24, 0));
    EXPECT_EQ(w.service->source(1), source_ref(140, 0));
    EXPECT_EQ(w.service->endpoint_port_name(source_ref(24, 0)), "Keys:Keys MIDI 1");
    // The same device under another client number keeps its port name.
    w.alsa->remove_program(140);
    w.alsa->add_program("zelvar HD", 141);
    ASSERT_EQ(w.service->number_of_destinations(), 2u);
    EXPECT_EQ(w.service->endpoint_port_name(w.service->destination(1)), "zelvar HD:zelvar HD MIDI 1");
}

TEST(AlsaRawMidi, APortIsMappedToItsRawDeviceOnlyForTheCardsOwnMidiClient) {
    using alsa_raw::PortFacts;
    const alsa_lib::RawMidiInfo usb{"zelvar HD", "zelvar HD MIDI 1", false};
    const alsa_lib::RawMidiInfo unnamed{"UM-1", "", false};
    const alsa_lib::RawMidiInfo nameless{"", "", false};
    struct Case {
        PortFacts port;
        alsa_lib::RawMidiInfo info;
        std::string device;  // empty: not mapped
    } cases[] = {
        {{true, 1, 0, true, false, "zelvar HD MIDI 1"}, usb, "hw:1,0,0"},
        {{true, 2, 33, true, false, "zelvar HD MIDI 1"}, usb, "hw:2,1,1"},  // device 1, subdevice 1
        {{true, 0, 255, true, false, "zelvar HD MIDI 1"}, usb, "hw:0,7,31"},
        {{true, 1, 0, true, false, "UM-1"}, unnamed, "hw:1,0,0"},
        {{true, 1, 2, true, false, "UM-1-2"}, unnamed, "hw:1,0,2"},
        {{true, 3, 32, true, false, "MIDI 3-1"}, nameless, "hw:3,1,0"},
        {{true, 1, 0, true, false, "OPL3 FM Port"}, usb, ""},          // another client of the card
        {{true, 1, 0, true, false, "zelvar HD MIDI 1"}, {"zelvar HD", "zelvar HD MIDI 1", true}, ""},  // UMP device
        {{true, 1, 1, true, true, "zelvar HD MIDI 1"}, usb, ""},       // a MIDI 2.0 client
        {{false, 1, 0, true, false, "zelvar HD MIDI 1"}, usb, ""},     // a program's port
        {{true, -1, 0, true, false, "zelvar HD MIDI 1"}, usb, ""},     // no card
        {{true, 1, 0, false, false, "zelvar HD MIDI 1"}, usb, ""},     // not of hardware type
    };
    for (const Case& c : cases) {
        const std::optional<alsa_raw::RawAddress> raw = alsa_raw::raw_address_of(c.port);
        const std::string device = raw && alsa_raw::is_port_of(c.port, *raw, c.info) ? raw->text() : "";
        EXPECT_EQ(device, c.device) << c.port.name << " at " << c.port.port;
    }
}

}  // namespace

// A sequencer that does not answer its opening: the opening gives up at its deadline and
// says so, the service lists nothing, and the call left behind ends when released.
TEST(AlsaBackend, AnOpeningOfTheSequencerThatDoesNotReturnIsLeftBehind) {
    auto alsa = std::make_shared<FakeAlsa>();
    const int before = midi::calls_on_their_way();
    alsa->hold_seq_open(true);
    auto service = make_alsa_service([](std::function<void()>) {}, alsa);
    EXPECT_FALSE(service->client_create("my_midi_client", [](midi::EndpointRef) {}).ok());
    EXPECT_NE(service->last_error().find("snd_seq_open has not returned"), std::string::npos)
        << service->last_error();
    EXPECT_EQ(service->number_of_destinations(), 0u);
    EXPECT_EQ(service->status_text(),
              "The ALSA sequencer does not answer: restart the panel once the sound system answers again");
    EXPECT_EQ(midi::calls_on_their_way(), before + 1);
    service.reset();  // does not wait for the call
    alsa->hold_seq_open(false);
    for (int i = 0; i < 200 && midi::calls_on_their_way() > before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(midi::calls_on_their_way(), before);
}

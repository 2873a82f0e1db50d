// The link to the unit on its own, with no window: the SysEx assembler's byte rules, and
// UnitLink on the fake MIDI service (pick, a message in, sends, the loss, the release).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "link/sysex_assembler.h"
#include "unit/unit_link.h"
#include "unit/main_thread_queue.h"
#include "tests/fake_midi.h"
#include "tests/manual_timers.h"

namespace {

// What the assembler hands on, in order: "m:" and a message's bytes, "q:" and a
// quarter-frame byte.
std::vector<std::string> feed_all(midi::SysexAssembler& a, const std::vector<Bytes>& chunks) {
    std::vector<std::string> out;
    auto hex_of = [](std::span<const uint8_t> bytes) {
        std::string s;
        char b[4];
        for (uint8_t x : bytes) {
            std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", x);
            s += b;
        }
        return s;
    };
    for (const Bytes& c : chunks)
        a.feed(
            c, [&](std::span<const uint8_t> m) { out.push_back("m:" + hex_of(m)); },
            [&](uint8_t q) { out.push_back("q:" + hex_of(std::span<const uint8_t>(&q, 1))); });
    return out;
}

}  // namespace

TEST(SysexAssembler, ByteStreamsMakeTheseMessagesAndQuarterFrames) {
    const struct {
        const char* what;
        std::vector<Bytes> chunks;
        std::vector<std::string> out;
    } cases[] = {
        {"one message", {hex("F0 2C 5A 56 61 02 F7")}, {"m:F0 2C 5A 56 61 02 F7"}},
        {"split over chunks", {hex("F0 2C"), hex("5A 56"), hex("61 02 F7")}, {"m:F0 2C 5A 56 61 02 F7"}},
        {"two in one chunk", {hex("F0 01 F7 F0 02 F7")}, {"m:F0 01 F7", "m:F0 02 F7"}},
        {"real-time bytes inside are skipped", {hex("F0 2C F8 5A FE 56 F7")}, {"m:F0 2C 5A 56 F7"}},
        {"cut short by another status: dropped", {hex("F0 2C 5A 90 40 F7")}, {}},
        {"a new F0 restarts the message", {hex("F0 2C 5A F0 01 F7")}, {"m:F0 01 F7"}},
        {"stray F7 and data outside a message", {hex("F7 12 34 F7")}, {}},
        {"quarter frames under running status", {hex("F1 25 31"), hex("42")}, {"q:25", "q:31", "q:42"}},
        {"real time keeps the quarter frames' running status", {hex("F1 25 F8 31")}, {"q:25", "q:31"}},
        {"quarter frame then a message, in order", {hex("F1 07 F0 01 F7 F1 10")}, {"q:07", "m:F0 01 F7", "q:10"}},
        {"a message ends the quarter frames' status", {hex("F1 05 F0 01 F7 22")}, {"q:05", "m:F0 01 F7"}},
        {"a quarter frame status inside a message cuts it", {hex("F0 01 F1 02 F7")}, {"q:02"}},
    };
    for (const auto& c : cases) {
        midi::SysexAssembler a;
        EXPECT_EQ(feed_all(a, c.chunks), c.out) << c.what;
    }
}

TEST(SysexAssembler, AnOverlongMessageKeepsItsStartAndEndsWithItsLastByte) {
    midi::SysexAssembler a;
    Bytes m = {0xF0};
    for (int i = 1; i < 299; ++i) m.push_back(uint8_t(i & 0x7F));
    m.push_back(0xF7);
    std::vector<Bytes> got;
    a.feed(m, [&](std::span<const uint8_t> s) { got.emplace_back(s.begin(), s.end()); }, [](uint8_t) {});
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 256u);
    EXPECT_EQ(Bytes(got[0].begin(), got[0].begin() + 255), Bytes(m.begin(), m.begin() + 255));
    EXPECT_EQ(got[0][255], 0xF7);
    // The buffer is never cleared: a short message after it leaves the long one's bytes.
    EXPECT_EQ(feed_all(a, {hex("F0 01 F7")}), std::vector<std::string>{"m:F0 01 F7"});
    EXPECT_EQ(a.buffer()[3], m[3]);
    // A reset forgets an open message.
    feed_all(a, {hex("F0 01 02")});
    a.reset();
    EXPECT_EQ(feed_all(a, {hex("03 F7")}), std::vector<std::string>{});
}

// --- UnitLink on the fake MIDI service, no window

class UnitLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.add_devices({"Synth", "zelvar HD"});
        link = std::make_unique<midi::UnitLink>(midi::UnitLink::Seams{
            fake, timers,
            [this](unsigned) {
                clock_us += 100;
                fake.on_pause();
            },
            [this] { return clock_us.load(); }, queue.poster()});
        QObject::connect(link.get(), &midi::UnitLink::unit_connected, [this] { events.push_back("connected"); });
        QObject::connect(link.get(), &midi::UnitLink::unit_released, [this] { events.push_back("released"); });
        QObject::connect(link.get(), &midi::UnitLink::unit_lost, [this] { events.push_back("lost"); });
        QObject::connect(link.get(), &midi::UnitLink::log_line,
                         [this](const QString& t) { events.push_back("log " + t.toStdString()); });
        QObject::connect(link.get(), &midi::UnitLink::message_received, [this](const ReceivedMessage& m) {
            received.emplace_back(m.data, m.data + m.length);
        });
        link->set_quarter_frame_handler([this](uint8_t b, int64_t arrival_us) {
            quarter_frames.push_back(b);
            quarter_frame_arrivals.push_back(arrival_us);
        });
        fake.settled = [this] { return !link->messages_waiting(); };
        link->open();
    }

    FakeMidi fake;
    ManualTimers timers;
    MainThreadQueue queue;
    std::atomic<int64_t> clock_us{0};
    std::unique_ptr<midi::UnitLink> link;
    std::vector<std::string> events;
    std::vector<Bytes> received;
    std::vector<uint8_t> quarter_frames;
    std::vector<int64_t> quarter_frame_arrivals;
};

// Another zelvar program's client is no device: the list leaves it out, and a list
// position picks the device listed there, its destination and source together.
TEST_F(UnitLinkTest, OtherZelvarProgramsAreNotListed) {
    EXPECT_EQ(fake.client_name, "zelvar-panel");
    fake.devices.insert(fake.devices.begin(), {"zelvar-ctl", 1100, 2100, "zelvar-ctl:in"});
    fake.devices.insert(fake.devices.begin() + 2, {"zelvar-panel-01", 1101, 2101, "zelvar-panel-01:in"});
    EXPECT_EQ(link->device_names(), (std::vector<std::string>{"Synth", "zelvar HD"}));
    EXPECT_EQ(link->port_names(), (std::vector<std::string>{"Synth", "zelvar HD"}));
    ASSERT_TRUE(link->connect(1));
    EXPECT_EQ(link->source(), 2001u);
    EXPECT_EQ(link->destination(), 1001u);
    EXPECT_EQ(link->selected_device_index(), 1);
    link->release();
    ASSERT_TRUE(link->reconnect("zelvar HD"));
    EXPECT_EQ(link->source(), 2001u);
    EXPECT_EQ(link->destination(), 1001u);
}

TEST_F(UnitLinkTest, PickReceiveSendLoseAndRelease) {
    EXPECT_EQ(link->device_names(), (std::vector<std::string>{"Synth", "zelvar HD"}));
    EXPECT_EQ(midi::UnitLink::list_entry(1, "zelvar HD"), "1:  zelvar HD");
    // Not connected: nothing goes out, and messages in are not handed on.
    EXPECT_FALSE(link->send(hex("F0 2C 5A 56 01 F7")));
    EXPECT_FALSE(link->send_at(hex("F0 7F 7F 06 02 F7"), 1700000000000000));
    // A quarter frame comes with its packet's arrival, in microseconds.
    fake.arrival_ns = 1700000000123456789;
    fake.deliver(hex("F0 2C 5A 56 61 02 F7 F1 25"));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(quarter_frames, Bytes{0x25});
    EXPECT_EQ(quarter_frame_arrivals, std::vector<int64_t>{1700000000123456});
    EXPECT_TRUE(fake.sent.empty());

    // Pick entry 1: its source, its destination.
    ASSERT_TRUE(link->connect(1));
    EXPECT_TRUE(link->connected());
    EXPECT_EQ(link->selected_device_index(), 1);
    EXPECT_EQ(fake.connected, std::vector<midi::EndpointRef>{fake.devices[1].source});
    EXPECT_EQ(link->unit_port(), "zelvar HD");

    // A message in, split over two calls, reaches the main thread once, whole.
    fake.deliver({{hex("F0 2C 5A")}, {hex("56 61 02 F7")}});
    EXPECT_EQ(received, std::vector<Bytes>{hex("F0 2C 5A 56 61 02 F7")});

    // A send that completes, and one that never does: one log line once its deadline has
    // passed on the monotonic clock, as the main thread's looks at its flag find it.
    std::vector<bool> told;
    EXPECT_TRUE(link->send(hex("F0 2C 5A 56 01 F7"), [&](bool went) { told.push_back(went); }));
    fake.completion = FakeMidi::Completion::Never;
    EXPECT_TRUE(link->send(hex("F0 2C 5A 56 41 F7"), [&](bool went) { told.push_back(went); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, std::vector<bool>{true});
    clock_us += 99999;
    timers.advance(0.1);
    EXPECT_TRUE(link->sending());
    clock_us += 1;
    timers.advance(0.001);
    EXPECT_FALSE(link->sending());
    QCoreApplication::processEvents();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(fake.sent, (std::vector<Bytes>{hex("F0 2C 5A 56 01 F7"), hex("F0 2C 5A 56 41 F7")}));
    EXPECT_EQ(fake.sent_to, (std::vector<midi::EndpointRef>{fake.devices[1].destination, fake.devices[1].destination}));
    // A scheduled send goes to the unit with its instant, and waits for no completion.
    EXPECT_TRUE(link->send_at(hex("F0 7F 7F 06 02 F7"), 1700000000500000));
    EXPECT_EQ(fake.sent.back(), hex("F0 7F 7F 06 02 F7"));
    EXPECT_EQ(fake.sent_to.back(), fake.devices[1].destination);
    EXPECT_EQ(fake.scheduled_at_us, (std::vector<int64_t>{0, 0, 1700000000500000}));
    fake.completion = FakeMidi::Completion::AtOnce;

    // Another object's removal changes nothing; the unit's source going ends the
    // connection once.
    fake.remove(fake.devices[0].source);
    EXPECT_TRUE(link->connected());
    fake.remove(fake.devices[1].source);
    fake.remove(fake.devices[1].source);
    EXPECT_FALSE(link->connected());
    EXPECT_FALSE(link->send(hex("F0 2C 5A 56 01 F7")));
    EXPECT_EQ(fake.sent.size(), 3u);

    // Taken up again by its port, then released: the source disconnected once more.
    fake.completion = FakeMidi::Completion::AtOnce;
    ASSERT_TRUE(link->reconnect("zelvar HD"));
    EXPECT_TRUE(link->release());
    EXPECT_EQ(fake.disconnected, std::vector<midi::EndpointRef>{fake.devices[1].source});
    EXPECT_FALSE(link->release());  // nothing more to release
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "log error - my_send_sysex not completed after 100ms",
                                                "lost", "connected", "released"}));
}

TEST_F(UnitLinkTest, NothingSelectedOrASourceThatDoesNotConnectLeavesTheLinkDown) {
    EXPECT_FALSE(link->connect(-1));
    EXPECT_EQ(link->selected_device_index(), 255);
    fake.connect_result = -1;
    EXPECT_FALSE(link->connect(1));
    EXPECT_FALSE(link->reconnect("zelvar HD"));
    fake.connect_result = 0;
    EXPECT_FALSE(link->reconnect("zelvar HD:gone"));
    EXPECT_FALSE(link->connected());
    EXPECT_TRUE(events.empty());
}

TEST_F(UnitLinkTest, LostMessagesAreReportedAtMostOnceASecondWithTheirCount) {
    std::vector<uint64_t> lost;
    QObject::connect(link.get(), &midi::UnitLink::messages_lost_since, [&](uint64_t n) { lost.push_back(n); });
    ASSERT_TRUE(link->connect(1));
    fake.dropped_by_backend = 2;
    fake.deliver(hex("F0 01 F7"));
    EXPECT_EQ(lost, std::vector<uint64_t>{2});
    // Within the second: held back, then reported by the timer with both drops.
    fake.dropped_by_backend = 3;
    fake.deliver(hex("F0 02 F7"));
    fake.dropped_by_backend = 4;
    fake.deliver(hex("F0 03 F7"));
    EXPECT_EQ(lost, std::vector<uint64_t>{2});
    clock_us += 1000000;
    timers.advance(1.0);
    EXPECT_EQ(lost, (std::vector<uint64_t>{2, 2}));
    EXPECT_EQ(received.size(), 3u);
}

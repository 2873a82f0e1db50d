// What arrives on the MIDI input that is not a well-formed message from the unit changes
// nothing on the unit alone: its set-up, identity, log, sends and timers; a flood never
// stalls the input thread, and what it costs is said (the controls that stay as they are:
// tests/window/receive_robustness_test.cpp).
#include "link/sysex_queue.h"
#include "tests/core/unit_fixture.h"
#include "tests/misframed_messages.h"

using namespace core_test;
using zelvar_test::full_status_report;

namespace {

template <class T>
std::string text_of(const std::optional<T>& v) {
    return v ? std::to_string(int(*v)) : std::string("none");
}

// The whole set-up value as text: any change to it shows as a difference.
std::string describe(const unit::Setup& s) {
    std::string out = "profile " + text_of(s.profile) + " modified " + std::to_string(s.modified) + " hd " +
                      text_of(s.hd_code) + " protection " + text_of(s.protection) + " sync " + text_of(s.sync_state) +
                      "\nchoices";
    for (const auto& c : s.choices) out += " " + text_of(c);
    for (const auto& name : s.names) out += "\nname " + std::string(name.data());
    out += "\ntrims";
    for (const auto& t : s.trims) out += " " + text_of(t);
    if (s.tuning) out += "\ntuning " + std::to_string(s.tuning->vcxo) + " " + std::to_string(s.tuning->tcxo);
    return out + "\n";
}

class UnitReceiveRobustness : public UnitCore {
protected:
    void SetUp() override {
        UnitCore::SetUp();
        connect_current_unit();  // the read-out has sent its requests
    }

    // Everything a message could change on the unit: the log, what was sent, the decoded
    // values and the timers.
    std::string state() const {
        std::string out = "log " + log.join(" | ").toStdString() + "\n";
        out += "sent " + std::to_string(fake->sent.size()) + "\n";
        if (u->identity())
            out += "serial " + std::to_string(u->identity()->serial) + " firmware " +
                   std::to_string(u->identity()->firmware) + "\n";
        out += describe(u->setup());
        out += "timers " + std::to_string(timers->running()) + "\n";
        out += "time code " + std::to_string(int(u->time_code().generator_pull_down())) + " " +
               std::to_string(int(u->time_code().from_reader())) + "\n";
        return out;
    }
    int log_count(const char* line) const { return int(log.count(line)); }
};

TEST_F(UnitReceiveRobustness, MisframedAndShortMessagesChangeNothing) {
    zelvar_test::expect_misframed_messages_change_nothing([this](const Bytes& m) { receive(m); },
                                                          [this](double s) { timers->advance(s); },
                                                          [this] { return state(); });
    // A well-formed message after all this is taken as ever.
    receive(hex("F0 2C 5A 56 61 03 F7"));
    EXPECT_EQ(log.back(), "locked to external video reference");
}

TEST_F(UnitReceiveRobustness, AShortReplyIsLoggedToTheSystemLogAtMostOnceASecond) {
    testing::internal::CaptureStderr();
    receive(hex("F0 2C 5A 56 41 F7"));
    receive(hex("F0 2C 5A 56 57 51 F7"));  // within the same second: counted
    timers->now_us += 1000000;
    receive(hex("F0 2C 5A 56 61 F7"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("short status report from the unit ignored: 6 bytes, 27 expected"), std::string::npos) << err;
    EXPECT_EQ(err.find("short byte reply"), std::string::npos) << err;
    EXPECT_NE(err.find("short sync-state report from the unit ignored: 6 bytes, 7 expected (and 1 more short replies"),
              std::string::npos)
        << err;
}

TEST_F(UnitReceiveRobustness, TheInputThreadNeverWaitsForTheMainThread) {
    // The main thread runs no events while the messages arrive; the read procedure
    // returns from every packet list all the same.
    ASSERT_TRUE(fake->deliver_while_main_thread_busy({{hex("F0 2C 5A 56 61 02 F7")}, {hex("F0 2C 5A 56 61 03 F7")}}));
    EXPECT_EQ(log_count("locked to internal reference"), 0);
    receive(Bytes{});  // now the main thread takes them up, in order
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"locked to internal reference", "locked to external video reference"}));
}

TEST_F(UnitReceiveRobustness, MessagesThatFindTheQueueFullAreCountedInOneLineASecond) {
    receive(full_status_report());
    // The trims are known: only the settings are asked for again.
    for (const char* trim : {"F0 2C 5A 56 57 48 00 00 F7", "F0 2C 5A 56 57 79 00 00 F7", "F0 2C 5A 56 57 51 00 00 F7"})
        receive(hex(trim));
    fake->sent.clear();
    const int kQueued = int(SysexQueue::kSlots);
    std::vector<std::vector<Bytes>> flood(size_t(kQueued + 100), {hex("F0 2C 5A 56 61 05 F7")});
    ASSERT_TRUE(fake->deliver_while_main_thread_busy(flood));
    receive(Bytes{});
    EXPECT_EQ(log_count("locked to external audio reference"), kQueued);
    EXPECT_EQ(log_count("100 messages from the unit lost: the panel could not keep up"), 1);
    // What was lost may have been a change: the unit is asked for its settings again.
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kStatusRequest});

    // More losses within the second, in the queue and in the back end: no line yet, then
    // one line with their sum once the second is over.
    flood.assign(size_t(kQueued + 7), {hex("F0 2C 5A 56 61 06 F7")});
    fake->dropped_by_backend = 3;
    ASSERT_TRUE(fake->deliver_while_main_thread_busy(flood));
    receive(Bytes{});
    EXPECT_EQ(log_count("lost lock to external audio reference"), kQueued);
    EXPECT_EQ(log.filter("lost: the panel").size(), 1);
    timers->advance(1.0);
    EXPECT_EQ(log_count("10 messages from the unit lost: the panel could not keep up"), 1);
    EXPECT_EQ(log.filter("lost: the panel").size(), 2);
    EXPECT_EQ(fake->sent.size(), 2u);
}

TEST_F(UnitReceiveRobustness, MessagesOnTheirWayWhenTheUnitIsReleasedAreNotTaken) {
    ASSERT_TRUE(fake->deliver_while_main_thread_busy({{full_status_report()}, {hex("F0 2C 5A 56 61 02 F7")}}));
    u->open_device_list();
    receive(Bytes{});
    EXPECT_EQ(log_count("locked to internal reference"), 0);
    EXPECT_EQ(setup().profile, std::nullopt);
}

}  // namespace

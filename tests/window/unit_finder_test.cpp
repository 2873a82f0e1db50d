// The unit found by itself: at start (the unit last connected to, or --device NAME|#SERIAL)
// and when it is plugged in again, with the bytes of a user's pick; never once the user
// released it.
#include <QCoreApplication>
#include <QSettings>

#include "panel/unit_finder.h"
#include "tests/window/panel_fixture.h"

namespace {

class UnitFinderTest : public PanelTest {
protected:
    void SetUp() override {
        QSettings(QCoreApplication::applicationName()).remove("unit");
        PanelTest::SetUp();
    }
    void TearDown() override {
        next.reset();
        PanelTest::TearDown();
        QSettings(QCoreApplication::applicationName()).remove("unit");
    }
    // Another start of the panel, on a MIDI system that lists devices (ports as named).
    zelv& start_again(std::vector<FakeMidi::Device> devices) {
        next.reset();
        zelv::Platform platform = next_fakes.make();
        platform.sleep_us = [](unsigned) {};
        next_fakes.fake->devices = std::move(devices);
        next = std::make_unique<zelv>(std::move(platform));
        next_fakes.fake->settled = [this] { return !next->unit().link().messages_waiting(); };
        return *next;
    }
    FakeMidi& next_fake() { return *next_fakes.fake; }
    // The bytes a user's pick of the first entry sends, on a window of its own.
    std::vector<Bytes> bytes_of_a_users_pick() {
        fake->sent.clear();
        pick(0);
        std::vector<Bytes> sent = fake->sent;
        open_list();
        return sent;
    }

    zelvar_test::FakePlatform next_fakes;
    std::unique_ptr<zelv> next;
};

using Connection = unit::Unit::Connection;

}  // namespace

TEST_F(UnitFinderTest, AtStartAndOnPlugInTheUnitLastConnectedToIsConnectedAsAUserPicksIt) {
    const std::vector<Bytes> users_pick = bytes_of_a_users_pick();
    ASSERT_FALSE(users_pick.empty());
    pick(0);
    identify(712);
    z.reset();  // the panel ends; it remembers the unit
    const auto last = UnitFinder::remembered();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->port, "zelvar HD");
    EXPECT_EQ(last->serial, 712);

    // The next start: another device stands first now; the unit is found by its port.
    zelv& window = start_again({{"Synth", 1000, 2000, "Synth:port"}, {"zelvar HD", 1001, 2001, ""}});
    window.find_unit(QString());
    EXPECT_EQ(next_fake().sent, users_pick);
    EXPECT_EQ(next_fake().connected, std::vector<midi::EndpointRef>{2001});
    EXPECT_EQ(window.unit().connection(), Connection::identifying);
    EXPECT_EQ(zelvar_test::main_of(window).device_select()->currentText(), "1:  zelvar HD");
    next_fake().deliver(zelvar_test::identity_reply(712, 0x0A, "0301"));
    EXPECT_EQ(window.unit().connection(), Connection::identified);

    // Unplugged, and plugged in again (as new endpoints): connected at the next look.
    next_fake().devices.pop_back();
    next_fake().remove(2001);
    ASSERT_EQ(window.unit().connection(), Connection::none);
    next_fake().sent.clear();
    next_fakes.timers->advance(UnitFinder::kLookEverySeconds);
    EXPECT_TRUE(next_fake().sent.empty());
    next_fake().devices.push_back({"zelvar HD", 1005, 2005, ""});
    next_fakes.timers->advance(UnitFinder::kLookEverySeconds);
    EXPECT_EQ(next_fake().sent, users_pick);
    EXPECT_EQ(next_fake().connected.back(), 2005u);
    EXPECT_EQ(window.unit().connection(), Connection::identifying);
}

TEST_F(UnitFinderTest, AUnitTheUserReleasedIsNotTakenUpAgainNorAtTheNextStart) {
    pick(0);
    identify(712);
    open_list();  // the user releases it
    fake->sent.clear();
    z->find_unit(QString());
    timers->advance(5 * UnitFinder::kLookEverySeconds);
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(z->unit().connection(), Connection::none);

    zelv& window = start_again({{"zelvar HD", 1000, 2000, ""}});
    window.find_unit(QString());
    next_fakes.timers->advance(5 * UnitFinder::kLookEverySeconds);
    EXPECT_TRUE(next_fake().sent.empty());
    // Named on the command line, it is connected all the same.
    window.find_unit("zelvar HD");
    EXPECT_EQ(window.unit().connection(), Connection::identifying);
}

// --device: a name (as listed, or a port) or a serial number. For a serial number no port
// is known for, each device is tried in turn: one that does not answer, or answers with
// another serial number, is let go.
TEST_F(UnitFinderTest, TheDeviceNamedOnTheCommandLineIsConnectedAtStart) {
    const std::vector<FakeMidi::Device> devices = {{"Synth", 1000, 2000, "Synth:port"},
                                                   {"zelvar HD", 1001, 2001, "zelvar HD:one"},
                                                   {"zelvar HD", 1002, 2002, "zelvar HD:two"}};
    struct Case {
        const char* device;
        midi::EndpointRef connected;
    } cases[] = {{"zelvar HD", 2001}, {"zelvar HD:two", 2002}, {"Synth:port", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        zelv& window = start_again(devices);
        window.find_unit(c.device);
        EXPECT_EQ(next_fake().connected, std::vector<midi::EndpointRef>{c.connected});
    }

    zelv& window = start_again(devices);
    window.find_unit("#0713");
    EXPECT_EQ(next_fake().connected, std::vector<midi::EndpointRef>{2000});
    // The synthesizer says nothing: let go after its looks, the next device tried.
    next_fakes.timers->advance(UnitFinder::kLooksForAnIdentity * UnitFinder::kLookEverySeconds);
    EXPECT_EQ(next_fake().connected, (std::vector<midi::EndpointRef>{2000, 2001}));
    // Another unit: let go at once; the third is the one.
    next_fake().deliver(zelvar_test::identity_reply(712, 0x0A, "0301"));
    EXPECT_EQ(window.unit().connection(), Connection::none);
    EXPECT_EQ(zelvar_test::main_of(window).device_select()->currentIndex(), -1);
    next_fakes.timers->advance(UnitFinder::kLookEverySeconds);
    EXPECT_EQ(next_fake().connected, (std::vector<midi::EndpointRef>{2000, 2001, 2002}));
    next_fake().deliver(zelvar_test::identity_reply(713, 0x0A, "0301"));
    EXPECT_EQ(window.unit().connection(), Connection::identified);
    next_fakes.timers->advance(5 * UnitFinder::kLookEverySeconds);
    EXPECT_EQ(next_fake().connected.size(), 3u);
    EXPECT_EQ(UnitFinder::remembered()->port, "zelvar HD:two");
    // Its port is known now: the next start goes straight to it.
    start_again(devices).find_unit("#713");
    EXPECT_EQ(next_fake().connected, std::vector<midi::EndpointRef>{2002});
}

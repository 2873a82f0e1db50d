// The panel when the MIDI system misbehaves: a server that dies and comes back, a panel
// started before the server, a unit that is unplugged and plugged in again, a stranger on
// the panel's ports, and a flood.
#include <QAbstractButton>
#include <QLabel>

#include <jack/jack.h>

#include "tests/e2e/panel_fixture.h"

namespace {

// Picks the simulated unit in the list, as the user does, and waits for its answer.
void connect_to_unit(PanelOverMidi& t) {
    t.open_list();
    const int entry = t.unit_entry();
    ASSERT_GE(entry, 0) << "the simulated unit is not listed; the list holds " << zelvar_test::main_of(*t.panel).device_select()->count()
                        << " entries";
    t.pick(entry);
    ASSERT_TRUE(pump_until([&] { return zelvar_test::main_of(*t.panel).label("status_text_1")->text() == "zelvar HD connected"; }))
        << zelvar_test::main_of(*t.panel).label("status_text_1")->text().toStdString();
}

// The unit goes away and comes back under the same name (a USB re-plug; over JACK, a
// bridge that restarts): one pick in the list takes it up again.
void unplug_and_plug_in_again(PanelOverMidi& t) {
    t.start_sim();
    t.start_panel();
    connect_to_unit(t);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    t.sim->terminate();
    ASSERT_TRUE(pump_until([&] { return t.log_count("zelvar HD connection lost") == 1; }));

    t.start_sim();
    connect_to_unit(t);
    EXPECT_EQ(t.log_count("zelvar HD #0712 connected"), 2);
}

// Messages from the unit that were shown, and those the panel said it lost.
struct Accounting {
    int shown = 0;
    int lost = 0;
};
Accounting account(const QStringList& log, const QString& shown_line) {
    Accounting a;
    for (const QString& line : log) {
        if (line == shown_line) {
            ++a.shown;
        } else if (line.endsWith(" from the unit lost: the panel could not keep up")) {
            a.lost += line.section(QLatin1Char(' '), 0, 0).toInt();
        }
    }
    return a;
}

std::vector<std::string> connections_of(jack_client_t* client, const std::string& port) {
    std::vector<std::string> out;
    if (jack_port_t* p = jack_port_by_name(client, port.c_str()))
        if (const char** c = jack_port_get_all_connections(client, p)) {
            for (const char** i = c; *i; ++i) out.emplace_back(*i);
            jack_free(c);
        }
    return out;
}

}  // namespace

TEST_F(PanelOverJack, TheUnitPluggedInAgainIsPickedAgain) { unplug_and_plug_in_again(*this); }

TEST_F(PanelOverAlsa, TheUnitPluggedInAgainIsPickedAgain) { unplug_and_plug_in_again(*this); }

TEST_F(PanelOverJack, AServerKilledWhileConnectedAndStartedAgainCostsOnePickInTheList) {
    start_sim();
    start_panel();
    connect_to_unit(*this);
    ASSERT_FALSE(HasFatalFailure());

    server->kill();  // as in a crash: no clean-up
    ASSERT_TRUE(pump_until([&] { return log_count("zelvar HD connection lost") == 1; }));
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_NE(sim->wait_exit(5000), -1);  // the simulated unit went with its server
    open_list();
    EXPECT_EQ(zelvar_test::main_of(*panel).device_select()->count(), 0);

    server->start();
    start_sim();
    connect_to_unit(*this);
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 2);
}

TEST_F(PanelOverJack, APanelStartedBeforeTheServerFindsTheUnitOnceTheServerRuns) {
    server->stop();
    start_panel();
    open_list();
    EXPECT_EQ(zelvar_test::main_of(*panel).device_select()->count(), 0);

    server->start();
    start_sim();
    connect_to_unit(*this);
}

TEST_F(PanelOverJack, OnlyThePickedUnitTalksToThePanel) {
    start_sim();
    start_panel();
    connect_to_unit(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(read_out_done());
    const QStringList profiles_before = [&] {
        QStringList on;
        for (QAbstractButton* b : zelvar_test::video_of(*panel).user_profiles())
            if (b->isChecked()) on << b->objectName();
        return on;
    }();
    ASSERT_EQ(profiles_before, QStringList{"user_profile_1"});

    zelvar_test::JackMidiPeer rogue(server->name(), "rogue");
    const std::string our_in = "zelvar-panel:in";
    std::string said;  // the system log, as the panel writes it to stderr too
    testing::internal::CaptureStderr();
    ASSERT_EQ(jack_connect(rogue.client(), rogue.output_port().c_str(), our_in.c_str()), 0);
    const bool undone = pump_until([&] {
        said += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return said.find("undid the connection from rogue:midi_out to " + our_in) != std::string::npos;
    });
    said += testing::internal::GetCapturedStderr();
    EXPECT_TRUE(undone) << said;
    EXPECT_TRUE(pump_until([&] { return connections_of(rogue.client(), our_in) == std::vector<std::string>{"zelvar HD:midi_out"}; }));

    // A status report from the stranger (profile 4, and everything else changed) shows nowhere.
    ASSERT_TRUE(rogue.send(hex("F0 2C 5A 56 41 23 02 01 02 01 01 01 01 01 02 01 01 01 01 02 01 01 01 01 01 00 F7")));
    ASSERT_TRUE(rogue.wait_sent(1, 1000));
    pump_for(200);
    EXPECT_TRUE(zelvar_test::video_of(*panel).radio("user_profile_1")->isChecked());
    EXPECT_FALSE(zelvar_test::video_of(*panel).radio("user_profile_4")->isChecked());
}

// A device that floods the panel with well-formed reports: what fits the hand-off is all
// shown, what does not is counted and said, and the panel answers the unit afterwards.
TEST_F(PanelOverJack, AFloodIsShownOrCountedAndThePanelAnswersAfterIt) {
    zelvar_test::JackMidiPeer unit(server->name());
    start_panel();
    open_list();
    ASSERT_EQ(unit_entry(), 0);
    pick(0);
    ASSERT_EQ(unit.received(1, 2000).size(), 1u);  // the serial-number request
    const Bytes audio_locked = hex("F0 2C 5A 56 61 05 F7");
    const QString shown = "locked to external audio reference";

    // A burst that the hand-off holds whole: nothing lost, however slow the main thread.
    const int kBurst = int(SysexQueue::kSlots) - 56;
    for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(unit.send(audio_locked));
    ASSERT_TRUE(pump_until([&] { return account(log_messages(), shown).shown == kBurst; }, 10000));
    EXPECT_EQ(account(log_messages(), shown).lost, 0);

    // A flood as fast as JACK carries it: every message shown or counted as lost.
    const int kFlood = 5000;
    for (int i = 0; i < kFlood; ++i)
        while (!unit.send(audio_locked)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(unit.wait_sent(uint64_t(kBurst + kFlood), 20000));
    ASSERT_TRUE(pump_until(
        [&] {
            const Accounting a = account(log_messages(), shown);
            return a.shown + a.lost == kBurst + kFlood;
        },
        20000));
    const Accounting a = account(log_messages(), shown);
    EXPECT_GT(a.lost, 0);
    EXPECT_EQ(a.shown + a.lost, kBurst + kFlood);

    // Afterwards a change on the unit's front panel is answered with a status request.
    ASSERT_TRUE(unit.send(hex("F0 2C 5A 56 61 07 F7")));
    EXPECT_TRUE(pump_until([&] {
        const auto got = unit.received(0, 0);
        return !got.empty() && got.back() == hex("F0 2C 5A 56 40 F7");
    }));
}

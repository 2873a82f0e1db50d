// The unit and its features with no window at all, on the fake MIDI service and timers on
// the test's own clock: what goes to the unit, the set-up value its answers make, and the
// signals that say what changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/unit_fixture.h"

using namespace core_test;

// Walks one connection from end to end. The pick sends only the identity request, the reply moves
// the state from identifying to identified, and the read-out then asks for the values that the
// later replies put into the set-up.
TEST_F(UnitCore, PickIdentityAndReadOutFillTheSetUp) {
    pick();
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    EXPECT_EQ(u->connection(), Connection::identifying);
    receive(identity_reply(1541));
    EXPECT_EQ(connections.back(), Connection::identified);
    // The three fields are opcode, serial and firmware. Firmware 301 opens the settings tabs and
    // bars the firmware tab; a unit answering 300 gets the firmware tab alone, as the whole-update
    // test below shows.
    EXPECT_EQ(u->identity(), (protocol::Identity{0x0A, 1541, 301}));
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_TRUE(u->tab_may_be_selected(unit::Tab::video));
    EXPECT_FALSE(u->tab_may_be_selected(unit::Tab::firmware));
    EXPECT_TRUE(log.contains("zelvar HD #1541 connected"));

    // One message a 10 ms tick, in order; the twelfth tick ends the read-out.
    EXPECT_EQ(u->read_out(), unit::Unit::ReadOut::running);
    // Twelve ticks of 10 ms. A shorter advance would leave the read-out running and the last check
    // on it would fail.
    timers->advance(0.12);
    // The sent messages are not cleared after the pick, so the identity request still leads the
    // list, ahead of the source request and the read-out.
    std::vector<Bytes> expected = {kIdentityRequest, kSourceRequest};
    expected.insert(expected.end(), kReadOut.begin(), kReadOut.end());
    EXPECT_EQ(fake->sent, expected);
    EXPECT_EQ(u->read_out(), unit::Unit::ReadOut::idle);

    // The answers, as the unit gives them.
    changes.clear();
    // Name blocks start at 10 and lie 20 apart: 10 is profile 0, 30 is profile 1, and 50, used in
    // the recall test, is profile 2.
    receive(name_block(10, "Live Room"));
    receive(name_block(30, "Studio"));
    // Each pair is a place in the report and its value. Place 5 carries two facts: 0x01 is the
    // current profile, counted from 0, and 0x20 is the protection flag. Places 8 and 9 together
    // give the HD standard, 5 and 3 making choice 18.
    receive(status_report({{5, 0x01 | 0x20}, {8, 5}, {9, 3}, {14, 2}, {15, 2}, {16, 2}, {17, 2}}));
    receive(byte_reply(72, 12));
    receive(byte_reply(121, -3));
    receive(byte_reply(81, 5));
    EXPECT_EQ(setup().name(0), "Live Room");
    EXPECT_EQ(setup().name(1), "Studio");
    EXPECT_EQ(setup().profile, 1);
    EXPECT_EQ(setup().protection, true);
    EXPECT_EQ(setup().choice(Group::hd_standard), 18);  // hd_720p_50
    EXPECT_EQ(setup().hd_code, 22);
    EXPECT_EQ(setup().choice(Group::audio_reference), 8);  // ar_ext_word_96_pd
    EXPECT_EQ(setup().audio_source, protocol::AudioSource::external_word_clock);
    // 0 is a real choice here. A group whose choice is not known holds std::nullopt instead.
    EXPECT_EQ(setup().choice(Group::sd_standard), 0);
    // The trims stand in their own order, not by address: 72 fills the first, 121 the second and
    // 81 the third. The -3 shows that the sign survives the reply.
    EXPECT_EQ(setup().trims, (std::array<std::optional<int8_t>, 3>{12, -3, 5}));
    EXPECT_TRUE(changed(Parts::names));
    EXPECT_TRUE(changed(Parts(Parts::report) | Parts::profile));
    EXPECT_TRUE(changed(Parts::of(Trim::user_calibration)));
}

// A pick that does not connect says why. Only another program holding the device's input
// is for the user, and only that pick is made again once the list is opened again.
TEST_F(UnitCore, AFailedPickSaysWhyAndOnlyAHeldInputIsPickedAgain) {
    using midi::ConnectFault;
    const std::string held =
        "the MIDI input of Serial MIDI 1 is in use by another program: close it, or route through it";
    // A pick names a position in this list, so the list is opened first and must hold the one
    // device that position 0 stands for.
    ASSERT_EQ(u->open_device_list(), std::vector<std::string>{"zelvar HD"});
    const zelvar::Result<> none = u->pick(-1);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.problem().code, int(ConnectFault::kNothingSelected));

    // The error number and the reason together stand for a held input. The reason must reach both
    // the caller and the log word for word.
    fake->connect_result = -EAGAIN;
    fake->refusal = held;
    const zelvar::Result<> refused = u->pick(0);
    EXPECT_TRUE(midi::input_held(refused));
    EXPECT_EQ(refused.problem().text, held);
    EXPECT_TRUE(log.contains(QString::fromStdString(held)));
    EXPECT_EQ(u->connection(), Connection::none);
    // Free now: opening the list picks it again, once.
    fake->connect_result = 0;
    (void)u->open_device_list();
    const unit::Unit::PickedAgain again = u->pick_refused_again();
    EXPECT_EQ(again.position, 0);
    EXPECT_TRUE(again.picked);
    EXPECT_EQ(u->connection(), Connection::identifying);
    (void)u->open_device_list();
    // Position -1 means there was nothing to pick again. The list has been opened once more, but
    // the successful pick used up the remembered refusal.
    EXPECT_EQ(u->pick_refused_again().position, -1);

    // A failure the MIDI system gives no reason for is the MIDI system's, and not picked again.
    fake->connect_result = -1;
    fake->refusal.clear();
    const zelvar::Result<> failed = u->pick(0);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(midi::input_held(failed));
    EXPECT_EQ(failed.problem().code, int(ConnectFault::kNotConnected));
    (void)u->open_device_list();
    EXPECT_EQ(u->pick_refused_again().position, -1);
    fake->connect_result = 0;
    // Connecting would succeed now, so the failure can only come from the port name, which is not
    // among the listed devices.
    const zelvar::Result<> not_back = u->reconnect("zelvar HD:gone");
    ASSERT_FALSE(not_back);
    EXPECT_EQ(not_back.problem().code, int(ConnectFault::kNotListed));
}

// Covers the two ways a choice is shown: the HD standard waits for the unit's report, while the
// lock mode is held at once.
TEST_F(UnitCore, AChoiceGoesOutAndTheUnitsReportShowsIt) {
    connect_current_unit();
    receive(status_report());
    fake->sent.clear();
    changes.clear();
    u->settings().choose(Group::hd_standard, 18);  // hd_720p_50
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 42 04 03 F7"), hex("F0 2C 5A 56 44 03 05 F7"),
                                              kStatusRequest}));
    // Until the unit reports it, the group holds no choice.
    EXPECT_EQ(setup().choice(Group::hd_standard), std::nullopt);
    // Compares the whole list, so the click must give exactly one change signal, naming this group
    // and nothing else.
    EXPECT_EQ(changes, std::vector<Parts>{Parts::of(Group::hd_standard)});
    receive(status_report({{8, 5}, {9, 3}}));
    EXPECT_EQ(setup().choice(Group::hd_standard), 18);

    // Genlock mode keeps the click and offers Save.
    ASSERT_FALSE(u->settings().save_offered());
    u->settings().choose(Group::lock_mode, 1);
    // No report has come in since the click, so this value can only be the click itself.
    EXPECT_EQ(setup().choice(Group::lock_mode), 1);
    EXPECT_TRUE(u->settings().save_offered());
}

// Save with nothing to save it under says why, in the log and to the caller alike.
TEST_F(UnitCore, ASaveThatCannotGoSaysWhy) {
    const zelvar::Result<> unconnected = u->settings().save();
    ASSERT_FALSE(unconnected);
    EXPECT_EQ(unconnected.problem().text, "Profile not saved: no unit connected");
    connect_current_unit();
    // The unit is connected now but has sent no status report, so the second reason applies: there
    // is no profile number to save under.
    const zelvar::Result<> unknown = u->settings().save();
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.problem().text, "Profile not saved: the unit's current profile is not known yet");
    EXPECT_EQ(log.filter("Profile"), (QStringList{"Profile not saved: no unit connected",
                                                  "Profile not saved: the unit's current profile is not known yet"}));
    // The status request is the only message out; neither refused save sent a name or a save
    // command.
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kStatusRequest});
}

TEST_F(UnitCore, RecallThenANameSavedUnderTheRecalledProfile) {
    connect_current_unit();
    receive(name_block(50, "Dub Stage"));
    receive(status_report({{5, 0x01}}));
    fake->sent.clear();
    // Profiles count from 0 in the code and from 1 in the recall message and the log: recall(2)
    // sends 03, and the save below is logged as Profile 3. The known profile is dropped until a
    // report confirms the new one.
    u->settings().recall(2);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 46 03 F7"), kStatusRequest}));
    EXPECT_EQ(setup().profile, std::nullopt);
    // No profile known: a name lands nowhere.
    EXPECT_EQ(u->settings().rename("Nowhere"), unit::Settings::Rename::unchanged);
    receive(status_report({{5, 0x02}}));
    EXPECT_EQ(setup().profile, 2);

    EXPECT_EQ(u->settings().rename("Edit Bay 12!"), unit::Settings::Rename::waiting);
    EXPECT_EQ(u->settings().shown_name(), "Edit Bay 12!");
    EXPECT_EQ(setup().name(2), "Dub Stage");  // the unit learns the name at Save
    fake->sent.clear();
    ASSERT_TRUE(u->settings().save());
    run_completions();
    // Builds the expected name message: the command bytes, the name as nibble pairs, then F7 to
    // close it. The save command must follow it, and a status request comes last.
    Bytes name = hex("F0 2C 5A 56 52");
    const Bytes field = nibble_pairs(std::string("Edit Bay 12!"));
    name.insert(name.end(), field.begin(), field.end());
    name.push_back(0xF7);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{name, hex("F0 2C 5A 56 54 F7"), kStatusRequest}));
    EXPECT_EQ(setup().name(2), "Edit Bay 12!");
    EXPECT_TRUE(log.contains("Saved Profile 3: Edit Bay 12!"));
    EXPECT_FALSE(u->settings().name_waiting());
}

TEST_F(UnitCore, TrimsAndVarispeed) {
    connect_current_unit();
    receive(status_report());
    receive(byte_reply(121, 0));
    fake->sent.clear();
    // Address 121 is 0x79, so both messages carry 79 and then 00 05 for the value 5. Only the
    // command byte differs: 58 for the edit, 5A for the save.
    ASSERT_TRUE(u->calibration().edit_trim(Trim::hphase, 5));
    u->calibration().save_trim(Trim::hphase);
    run_completions();
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 58 79 00 05 F7"), hex("F0 2C 5A 56 5A 79 00 05 F7")}));
    EXPECT_EQ(setup().trim(Trim::hphase), 5);
    EXPECT_TRUE(log.contains("Saved H-Phase Offset"));

    std::vector<unit::Calibration::Varispeed> states;
    QObject::connect(&u->calibration(), &unit::Calibration::varispeed_changed,
                     [&](unit::Calibration::Varispeed s) { states.push_back(s); });
    fake->sent.clear();
    // The text is a rate in millihertz. 39999999 lies one below 40 kHz and is refused, giving
    // wrong_value and no message; 48000533 is 48,000.533 Hz and starts the varispeed.
    EXPECT_FALSE(u->calibration().start_varispeed("39999999"));
    EXPECT_TRUE(u->calibration().start_varispeed("48000533"));
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 5C 02 0B 0F 01 0E 00 00 05 F7"), kStatusRequest}));
    EXPECT_EQ(u->calibration().varispeed_milli_hz(), 48000533);
    using V = unit::Calibration::Varispeed;
    EXPECT_EQ(states, (std::vector<V>{V::wrong_value, V::running}));
}

// The jam needs the frame rate, which comes from the HD standard in the status report, so a jam
// asked for before any report has to wait.
TEST_F(UnitCore, AJamWaitsForTheStandardThenLocatesAndPlays) {
    connect_current_unit();
    u->time_code().jam_to_system_time();
    // Three seconds without a report must not bring a second request; the full list of messages
    // below would show it.
    timers->advance(3.0);
    receive(status_report({{5, 0x01}, {8, 2}, {9, 2}}));  // 1080p 24
    // The locate message is MIDI Machine Control: 0A 00 02 00 00 is hour, minute, second, frame
    // and subframe. The hour byte also holds the frame rate in its upper bits, and 24 fps is 0
    // there, so hour 10 stays 0A. The last message is the play command.
    next_firing_at(10, 0, 0, 980);
    timers->advance(1.0);
    // Asked once for the report, then located to 10:00:02 at 24 fps and started.
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{kStatusRequest, hex("F0 7F 7F 06 44 06 01 0A 00 02 00 00 F7"),
                                              hex("F0 2C 5A 56 3E 02 F7"), hex("F0 7F 7F 06 02 F7")}));
    EXPECT_TRUE(log.contains("Jam Sync to Systemtime waits for the unit's status report"));
    // The log is a QStringList, whose contains() compares whole entries, so the longer waiting
    // line above does not satisfy this check.
    EXPECT_TRUE(log.contains("Jam Sync to Systemtime"));
}

TEST_F(UnitCore, AWholeUpdateEndsOnTheSettingsTabWithTheUnitPickedAgain) {
    // The process number in the name keeps test processes running side by side from overwriting
    // each other's image.
    image_path = ::testing::TempDir() + "zelvar-core-image-" + std::to_string(getpid()) + ".dat";
    zelvar_test::write_file(image_path, zelvar_test::make_test_image({40, 10, 1000}));
    u->firmware_update().set_image_source(QString::fromStdString(image_path));
    u->firmware_update().set_expected_sha256({});
    pick();
    receive(identity_reply(712, 0x0A, "0300"));  // older firmware: the firmware tab alone
    EXPECT_EQ(u->tabs(), unit::Unit::Tabs::firmware_only);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::firmware);
    fake->sent.clear();

    u->start_update(/*unverified_allowed=*/true);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{hex("F0 2C 5A 56 0B F7")});
    // The acknowledgement sends the update through the firmware ID erase, in which the unit's
    // restart is expected. That is why removing the device below does not stop the update.
    receive(hex("F0 2C 5A 56 0C F7"));
    timers->advance(0.2);
    fake->remove(fake->devices[0].source);  // the unit restarts
    timers->advance(5.6);
    // Cleared just before the tick that takes the unit up again, so the identity request is the
    // only message that tick may send.
    fake->sent.clear();
    timers->advance(0.1);  // taken up again and asked who it is
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    receive(identity_reply(712, 0x02, "\x7F\x7F\x7F\x7F"));
    EXPECT_EQ(u->firmware_update().step(), firmware::UpdateStep::kUnitWithoutFirmware);
    // 0.1 s until the header goes out, then 5.6 s for the code flash erase. The loop then steps by
    // 1 ms, the pace of the line frames, and stops as soon as writing ends.
    timers->advance(0.1 + 5.6);
    while (u->firmware_update().step() == firmware::UpdateStep::kWriting) timers->advance(0.001);
    ASSERT_EQ(u->firmware_update().step(), firmware::UpdateStep::kFinalPause);
    fake->sent.clear();
    timers->advance(3.0);
    EXPECT_EQ(fake->sent, std::vector<Bytes>{kIdentityRequest});
    changes.clear();
    // The answer carries the same serial, 712, and the image's firmware, 301, which together end
    // the update as done.
    receive(identity_reply(712, 0x0A, "0301"));
    EXPECT_TRUE(log.contains("zelvar HD #0712 updated to firmware 3.01"));
    EXPECT_EQ(u->firmware_update().step(), firmware::UpdateStep::kIdle);
    EXPECT_EQ(u->tabs(), unit::Unit::Tabs::settings);
    EXPECT_EQ(tabs_shown.back(), unit::Tab::video);
    EXPECT_EQ(u->identity(), (protocol::Identity{0x0A, 712, 301}));
    EXPECT_TRUE(changed(Parts::cleared));
    // Picked again as the user picks it, and no loss reported for it.
    EXPECT_TRUE(u->link().connected());
    // Identifying, not identified: the new pick has asked the unit again and no answer has been
    // given, though the identity from the update is already held.
    EXPECT_EQ(u->connection(), unit::Unit::Connection::identifying);
    EXPECT_EQ(log.count("zelvar HD connection lost"), 1);  // the restart's
}

TEST_F(UnitCore, TheLossOfTheUnitLeavesNothingOfIt) {
    connect_current_unit();
    receive(name_block(30, "Studio"));
    receive(status_report({{5, 0x01}, {8, 1}, {9, 3}}));
    receive(byte_reply(121, 5));
    // The name can wait only because the report above made profile 1 known. It is never saved, so
    // the loss has to report it.
    ASSERT_EQ(u->settings().rename("Studio B"), unit::Settings::Rename::waiting);
    changes.clear();
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(u->connection(), Connection::none);
    EXPECT_FALSE(u->link().connected());
    EXPECT_TRUE(changed(Parts::cleared));
    EXPECT_EQ(setup().profile, std::nullopt);
    EXPECT_EQ(setup().hd_code, std::nullopt);
    // Compares with a freshly made value, so a choice left over in any group fails here, not only
    // in the groups the report set.
    EXPECT_EQ(setup().choices, decltype(setup().choices){});
    EXPECT_EQ(setup().trim(Trim::hphase), std::nullopt);
    EXPECT_EQ(setup().name(1), "");
    // Takes the log from the loss to its end, so these two lines must come in this order with
    // nothing after them. Profile 2 is index 1, counted from 1 for the user.
    EXPECT_EQ(log.mid(log.indexOf("zelvar HD connection lost")),
              (QStringList{"zelvar HD connection lost",
                           "Profile 2 name \"Studio B\" not saved: the connection to the unit ended"}));
    // Nothing goes to a unit that is gone.
    fake->sent.clear();
    u->settings().choose(Group::sd_standard, 1);
    EXPECT_TRUE(fake->sent.empty());
}

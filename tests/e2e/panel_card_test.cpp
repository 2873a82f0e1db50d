// The panel and the simulated unit on two serial MIDI cards joined by a cable, as a USB
// MIDI interface with the unit on its far side: the panel writes the card's raw device
// and hears its sequencer port, the simulator sits behind the other card. Only a real
// kernel has such cards: scripts/alsa_vm.sh -u gives them (ZELVAR_TEST_ALSA_CABLE names
// their sequencer clients; ZELVAR_TEST_ALSA_UNPLUG, as "driver folder:device", where the
// near card's device is unbound from its driver and bound again); elsewhere these tests
// say that they were skipped and why.
#include <alsa/asoundlib.h>

#include <QAbstractButton>
#include <QLabel>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/alsa_cards.h"
#include "tests/e2e/panel_fixture.h"

namespace {

using zelvar_test::Address;
using zelvar_test::card_ports;
using zelvar_test::program_port;
using zelvar_test::route;

// Writes the device's name to the driver's bind or unbind file; true when taken.
bool driver_file(const std::string& unplug, const std::string& file) {
    const size_t colon = unplug.rfind(':');
    std::ofstream out(unplug.substr(0, colon) + "/" + file);
    out << unplug.substr(colon + 1) << std::flush;
    return bool(out);
}

class PanelOverACard : public PanelOverAlsa {
protected:
    void SetUp() override {
        PanelOverAlsa::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* cable = std::getenv("ZELVAR_TEST_ALSA_CABLE");
        if (!cable || !*cable) GTEST_SKIP() << "no two MIDI cards joined by a cable here (scripts/alsa_vm.sh -u has them)";
        card_name_ = cable;
        ASSERT_GE(snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
        snd_seq_set_client_name(seq_, "cable test");
        ASSERT_NO_FATAL_FAILURE(find_cards());
        start_sim();
        ASSERT_NO_FATAL_FAILURE(put_unit_behind_far_card());
        start_panel();
    }
    void TearDown() override {
        PanelOverAlsa::TearDown();
        if (seq_) snd_seq_close(seq_);
    }

    void find_cards() {
        const std::vector<Address> cards = card_ports(seq_, card_name_);
        ASSERT_GE(cards.size(), 2u) << "the cable's two cards (\"" << card_name_ << "\") are not both here";
        near_ = cards[0];
        far_ = cards[1];
        snd_seq_client_info_t* c = nullptr;
        snd_seq_client_info_alloca(&c);
        ASSERT_GE(snd_seq_get_any_client_info(seq_, near_.client, c), 0);
        near_raw_ = "hw:" + std::to_string(snd_seq_client_info_get_card(c)) + ",0,0";
        snd_seq_port_info_t* p = nullptr;
        snd_seq_port_info_alloca(&p);
        ASSERT_GE(snd_seq_get_any_port_info(seq_, near_.client, near_.port, p), 0);
        near_port_name_ = snd_seq_port_info_get_name(p);
    }
    // The simulator hears what reaches the far card and answers through it.
    void put_unit_behind_far_card() {
        const Address unit = program_port(seq_, "zelvar HD");
        ASSERT_GE(unit.client, 0) << "the simulator's client is not there";
        ASSERT_EQ(route(seq_, far_, unit), 0);
        ASSERT_EQ(route(seq_, unit, far_), 0);
    }
    // The list position of the near card (the first of the two of that name).
    int near_entry() const {
        for (int i = 0; i < zelvar_test::main_of(*panel).device_select()->count(); ++i)
            if (zelvar_test::main_of(*panel).device_select()->itemText(i) == QStringLiteral("%1:  %2").arg(i).arg(QString::fromStdString(card_name_)))
                return i;
        return -1;
    }
    void pick_near_card() {
        open_list();
        const int entry = near_entry();
        ASSERT_GE(entry, 0) << "the card is not listed";
        pick(entry);
    }
    bool connected() {
        return pump_until([&] { return zelvar_test::main_of(*panel).label("status_text_1")->text() == "zelvar HD connected"; });
    }

    std::string card_name_;
    snd_seq_t* seq_ = nullptr;
    Address near_, far_;
    std::string near_raw_, near_port_name_;
};

// Picked over the card: identified, read out, and a setting reaches the unit.
TEST_F(PanelOverACard, PickReadOutAndASettingOverTheCardsRawDevice) {
    ASSERT_NO_FATAL_FAILURE(pick_near_card());
    ASSERT_TRUE(connected()) << zelvar_test::main_of(*panel).label("status_text_1")->text().toStdString();
    EXPECT_TRUE(read_out_done());
    zelvar_test::video_of(*panel).radio("hd_720p_59")->click();
    EXPECT_TRUE(pump_until([&] { return unit("3") == "5"; })) << "item 3 is " << unit("3");
    EXPECT_EQ(panel->unit().link().delivery_faults(), 0u);
}

// Another program holds the card's input: the window says what holds the unit, and once
// it is free the list's next opening picks the unit by itself.
TEST_F(PanelOverACard, AnInputAnotherProgramHoldsIsSaidAndTheUnitPickedOnceItIsFree) {
    snd_rawmidi_t* in = nullptr;
    ASSERT_EQ(snd_rawmidi_open(&in, nullptr, near_raw_.c_str(), SND_RAWMIDI_NONBLOCK), 0);
    ASSERT_NO_FATAL_FAILURE(pick_near_card());
    const QString held = QString::fromStdString("the MIDI input of " + near_port_name_ +
                                                " is in use by another program: close it, or route through it");
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_2")->text(), held);
    EXPECT_EQ(log_count(held), 1);
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_TRUE(trace().empty());  // the unit was never asked

    snd_rawmidi_close(in);
    open_list();
    EXPECT_EQ(zelvar_test::main_of(*panel).device_select()->currentIndex(), near_entry());
    EXPECT_TRUE(connected()) << zelvar_test::main_of(*panel).label("status_text_1")->text().toStdString();
}

// The near card unplugged while the panel holds its raw device (its device unbound from
// the driver, as a USB interface goes) and plugged in again under the same card number:
// the loss is logged, and the card picked again takes the unit up.
TEST_F(PanelOverACard, TheCardUnpluggedAndPluggedInAgain) {
    const char* unplug = std::getenv("ZELVAR_TEST_ALSA_UNPLUG");
    if (!unplug || !*unplug) GTEST_SKIP() << "no card here that can be unplugged (ZELVAR_TEST_ALSA_UNPLUG)";
    ASSERT_NO_FATAL_FAILURE(pick_near_card());
    ASSERT_TRUE(connected());
    ASSERT_TRUE(driver_file(unplug, "unbind"));
    EXPECT_TRUE(pump_until([&] { return log_count("zelvar HD connection lost") == 1; }));
    EXPECT_EQ(zelvar_test::main_of(*panel).label("status_text_1")->text(), "zelvar HD not connected");

    ASSERT_TRUE(driver_file(unplug, "bind"));
    ASSERT_TRUE(pump_until([&] { return card_ports(seq_, card_name_).size() >= 2; }));
    ASSERT_NO_FATAL_FAILURE(find_cards());
    ASSERT_NO_FATAL_FAILURE(pick_near_card());
    EXPECT_TRUE(connected()) << zelvar_test::main_of(*panel).label("status_text_1")->text().toStdString();
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 2);
}

}  // namespace

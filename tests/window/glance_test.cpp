// What the window shows at a glance: the lock indicators, the modified profile, the
// title, why the device list is empty, the update button without an image, and the log
// pane that follows its newest line.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

#include <unistd.h>

#include "link/alsa/alsa_midi.h"
#include "link/jack/jack_midi.h"
#include "tests/fake_alsa.h"
#include "tests/window/panel_fixture.h"

using Glance = PanelTest;

namespace {

enum class Tone { neutral, locked, lost };

Tone tone_of(const QLabel* label) {
    const QColor c = label->palette().color(QPalette::WindowText);
    if (c == label->parentWidget()->palette().color(QPalette::WindowText)) return Tone::neutral;
    return c.red() > c.green() ? Tone::lost : Tone::locked;
}

Bytes sync_state(uint8_t code) { return {0xF0, 0x2C, 0x5A, 0x56, 0x61, code, 0xF7}; }

}  // namespace

// Each row: the status report's references, then the lock events in order, and what the
// two indicators say and in which colour after them.
TEST_F(Glance, LockEventsShowAsAWordAndAColourUntilLockReturns) {
    const struct {
        const char* what;
        std::map<int, uint8_t> report;  // status report positions
        std::vector<uint8_t> events;
        const char* video;
        Tone video_tone;
        const char* audio;
        Tone audio_tone;
    } rows[] = {
        {"internal, nothing reported", {{6, 1}}, {}, "Video: internal reference", Tone::neutral,
         "Audio: follows the video reference", Tone::neutral},
        {"PAL, not reported yet", {{6, 2}}, {}, "Video: External PAL, lock not reported yet", Tone::neutral,
         "Audio: follows the video reference", Tone::neutral},
        {"PAL locked", {{6, 2}}, {3}, "Video: locked to External PAL", Tone::locked,
         "Audio: follows the video reference", Tone::neutral},
        {"tri-level lost", {{6, 4}}, {3, 4}, "Video: lost lock to External tri-level", Tone::lost,
         "Audio: follows the video reference", Tone::neutral},
        // A loss stays through other events (a change on the unit) until lock returns.
        {"loss stays", {{6, 3}}, {4, 7}, "Video: lost lock to External NTSC", Tone::lost,
         "Audio: follows the video reference", Tone::neutral},
        {"lock returns", {{6, 3}}, {4, 7, 3}, "Video: locked to External NTSC", Tone::locked,
         "Audio: follows the video reference", Tone::neutral},
        {"internal after a loss", {{6, 2}}, {4, 2}, "Video: locked to internal reference", Tone::locked,
         "Audio: follows the video reference", Tone::neutral},
        {"word clock lost", {{14, 2}}, {5, 6}, "Video: internal reference", Tone::neutral,
         "Audio: lost lock to word clock", Tone::lost},
        {"LTC locked", {{14, 4}}, {5}, "Video: internal reference", Tone::neutral, "Audio: locked to LTC", Tone::locked},
        {"word clock 1:1 not reported", {{14, 3}}, {}, "Video: internal reference", Tone::neutral,
         "Audio: word clock, lock not reported yet", Tone::neutral},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        connect_unit();
        identify();
        receive(status_report(r.report));
        for (uint8_t code : r.events) receive(sync_state(code));
        EXPECT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), r.video);
        EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("video_lock_text")), r.video_tone);
        EXPECT_EQ(zelvar_test::main_of(*z).label("audio_lock_text")->text(), r.audio);
        EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("audio_lock_text")), r.audio_tone);
    }
    // The unit released: nothing is known of a lock.
    open_list();
    EXPECT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), "Video: no unit");
    EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("video_lock_text")), Tone::neutral);
    EXPECT_EQ(zelvar_test::main_of(*z).label("audio_lock_text")->text(), "Audio: no unit");
}

TEST_F(Glance, TheModifiedFlagMarksTheCurrentProfile) {
    const struct {
        uint8_t profile_bits, modified_bit;
        const char* mark;
        int marked_button;  // -1: none
    } rows[] = {
        {0x01, 0x01, "Profile 2 modified: not saved", 1},
        {0x01, 0x00, "", -1},
        {0x03, 0x01, "Profile 4 modified: not saved", 3},
        {0x00, 0x7E, "", -1},  // only bit 0 of the byte says so
    };
    connect_unit();
    identify();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mark);
        receive(status_report({{5, r.profile_bits}, {25, r.modified_bit}}));
        EXPECT_EQ(zelvar_test::video_of(*z).label("profile_modified_text")->text(), r.mark);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zelvar_test::video_of(*z).user_profiles()[size_t(i)]->accessibleDescription().isEmpty(), i != r.marked_button) << i;
    }
    receive(status_report({{5, 0x02}, {25, 0x01}}));
    open_list();
    EXPECT_EQ(zelvar_test::video_of(*z).label("profile_modified_text")->text(), "");
}

// The mark's coming and going moves none of the Video tab's groups under the user's hand.
TEST_F(Glance, TheModifiedMarkMovesNoGroup) {
    z->resize(1150, 740);
    z->show();
    connect_unit();
    identify();
    receive(status_report({{5, 0x03}, {25, 0x00}}));
    QApplication::processEvents();
    const QRect unmarked = zelvar_test::video_of(*z).box("group_video_reference")->geometry();
    receive(status_report({{5, 0x03}, {25, 0x01}}));
    QApplication::processEvents();
    ASSERT_EQ(zelvar_test::video_of(*z).label("profile_modified_text")->text(), "Profile 4 modified: not saved");
    EXPECT_EQ(zelvar_test::video_of(*z).box("group_video_reference")->geometry(), unmarked);
}

TEST_F(Glance, TheTitleCarriesTheProgramAndTheConnection) {
    EXPECT_EQ(z->windowTitle(), "zelvar HD Panel — not connected");
    pick(0);
    EXPECT_EQ(z->windowTitle(), "zelvar HD Panel — connecting");
    identify(712);
    EXPECT_EQ(z->windowTitle(), "zelvar HD Panel — #0712 connected");
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(z->windowTitle(), "zelvar HD Panel — not connected");
}

// Where the device list is, the window says what keeps it empty, for each back end.
TEST(EmptyDeviceList, TheWindowSaysWhyWhereTheListIs) {
    auto jack_without_server = [] {
        zelv::Platform p;
        p.midi = midi::make_jack_service([](std::function<void()> f) { f(); },
                                         "zelvar-absent-" + std::to_string(getpid()));
        return p;
    };
    auto alsa_with = [](int open_error) {
        auto alsa = std::make_shared<FakeAlsa>();
        alsa->seq_open_error = open_error;
        zelv::Platform p;
        p.midi = make_alsa_service([](std::function<void()> f) { f(); }, alsa);
        return p;
    };
    const struct {
        const char* what;
        std::function<zelv::Platform()> platform;
        QString shown;
    } rows[] = {
        {"no JACK server", jack_without_server,
         QString("No JACK server \"zelvar-absent-%1\" is running: start it, then open the list again").arg(getpid())},
        {"no ALSA sequencer", [&] { return alsa_with(-ENOENT); },
         "The ALSA sequencer cannot be opened: load the snd-seq module (modprobe snd-seq), then restart the panel"},
        {"an ALSA sequencer with no devices", [&] { return alsa_with(0); }, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        zelv z(r.platform());
        EXPECT_EQ(zelvar_test::main_of(z).label("status_text_2")->text(), r.shown);
        zelvar_test::main_of(z).device_select()->showPopup();  // opening the list asks again
        zelvar_test::main_of(z).device_select()->hidePopup();
        EXPECT_EQ(zelvar_test::main_of(z).device_select()->count(), 0);
        EXPECT_EQ(zelvar_test::main_of(z).label("status_text_2")->text(), r.shown);
    }
}

TEST_F(Glance, TheLogFollowsItsNewestLineUnlessScrolledUp) {
    z->resize(1150, 740);
    z->show();
    QApplication::processEvents();
    for (int i = 0; i < 300; ++i) zelvar_test::log_of(*z).pane().add_line(QString::number(i));
    QScrollBar* bar = zelvar_test::log_of(*z).text_view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(bar->maximum() / 2);  // the user reads further up
    const int reading = bar->value();
    zelvar_test::log_of(*z).pane().add_line("while reading");
    EXPECT_EQ(bar->value(), reading);
    bar->setValue(bar->maximum());  // back at the end: it follows again
    zelvar_test::log_of(*z).pane().add_line("at the end");
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A loss of lock is over once its reference is no longer the one chosen; reported again
// with the same reference, it stays.
TEST_F(Glance, ALossEndsWhenItsReferenceIsNoLongerChosen) {
    connect_unit();
    identify();
    receive(status_report({{6, 2}, {14, 2}}));  // PAL; audio on word clock, which video follows
    receive(sync_state(6));
    receive(status_report({{6, 2}, {14, 2}}));
    EXPECT_EQ(zelvar_test::main_of(*z).label("audio_lock_text")->text(), "Audio: lost lock to word clock");
    receive(status_report({{6, 2}, {14, 1}}));
    EXPECT_EQ(zelvar_test::main_of(*z).label("audio_lock_text")->text(), "Audio: follows the video reference");
    EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("audio_lock_text")), Tone::neutral);

    receive(sync_state(4));
    receive(status_report({{6, 2}}));
    EXPECT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), "Video: lost lock to External PAL");
    EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("video_lock_text")), Tone::lost);
    receive(status_report({{6, 4}}));
    EXPECT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), "Video: External tri-level, lock not reported yet");
    EXPECT_EQ(tone_of(zelvar_test::main_of(*z).label("video_lock_text")), Tone::neutral);
    // Video following the audio's word clock is another reference too.
    receive(sync_state(4));
    receive(status_report({{6, 4}, {14, 2}}));
    EXPECT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), "Video: the audio reference, lock not reported yet");
}

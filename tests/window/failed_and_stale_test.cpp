// What did not happen is not shown as done: writes that did not complete, a byte reply
// lost on the way, and what the window knew of a unit before it was released.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <functional>
#include <utility>

#include "tests/window/panel_fixture.h"

namespace {

const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");


// A report of profile 2 with the audio reference following video and the given flags and
// HD standard (group, position).
Bytes report(uint8_t flags = 0x01, uint8_t hd_group = 1, uint8_t hd_position = 3) {
    return status_report({{5, flags}, {8, hd_group}, {9, hd_position}});
}
constexpr uint8_t kVarispeedRunning = 0x41;

}  // namespace

class FailedAndStale;

struct FailedAndStaleRow {
    const char* id;
    // Run on a unit with the current firmware, its read-out sent and unanswered, and one
    // status report in (profile 2 "Studio", 1080i 50).
    std::function<void(FailedAndStale&)> steps;
    QStringList logged;      // lines the log holds
    QStringList not_logged;  // lines it must not hold
    std::vector<std::pair<const char*, QString>> texts;  // label or field by name: its text
    std::vector<const char*> enabled;  // controls that are usable at the end
    std::vector<Bytes> sent;  // what went out after the steps last cleared the record; empty: not checked
};

// Rows print as their names.
static void PrintTo(const FailedAndStaleRow& row, std::ostream* os) { *os << row.id; }

class FailedAndStale : public PanelTest, public ::testing::WithParamInterface<FailedAndStaleRow> {
public:
    void SetUp() override {
        PanelTest::SetUp();
        connect_unit();
        identify();
        timers->advance(0.2);
        receive(name_block(30, "Studio"));
        receive(report());
        fake->sent.clear();
    }
    using PanelTest::fake;
    using PanelTest::pick;
    using PanelTest::receive;
    using PanelTest::identify;
    using PanelTest::timers;
    using PanelTest::z;
    using PanelTest::next_firing_at;
    using PanelTest::let_time_pass_ms;

    void start_varispeed(const char* milli_hz) {
        zelvar_test::audio_of(*z).field("edit_vari_text")->setText(milli_hz);
        zelvar_test::audio_of(*z).button("set_vari_button")->click();
    }
};

namespace {

const FailedAndStaleRow kRows[] = {
    {"TrimAndProfileWritesThatDidNotComplete",
     [](FailedAndStale& t) {
         t.receive(byte_reply(121, 5));
         zelvar_test::video_of(*t.z).field("edit_profile_name")->setText("Studio B");
         zelvar_test::video_of(*t.z).field("edit_profile_name")->setModified(true);
         emit zelvar_test::video_of(*t.z).field("edit_profile_name")->editingFinished();
         t.fake->completion = FakeMidi::Completion::Never;
         t.fake->sent.clear();
         zelvar_test::calibration_of(*t.z).button("save_hphase_button")->click();
         zelvar_test::video_of(*t.z).button("save_profile_button")->click();
         t.let_time_pass_ms(200);  // both deadlines
     },
     {"error - my_send_sysex not completed after 100ms", "H-Phase Offset not saved: the write of 5 did not reach the unit",
      "Profile 2 not saved: the name \"Studio B\" did not reach the unit"},
     {"Saved H-Phase Offset", "Saved Profile 2: Studio B"},
     {{"user_profile_2", "2: Studio B"}},
     {"save_profile_button"},  // the name still waits: Save can be tried again
     // The name did not go: the save that would store it is not sent.
     {hex("F0 2C 5A 56 5A 79 00 05 F7"),
      hex("F0 2C 5A 56 52 05 03 07 04 07 05 06 04 06 09 06 0F 02 00 04 02 00 00 00 00 00 00 00 00 F7")}},

    {"LostByteReplyIsAskedForAgain",
     [](FailedAndStale& t) {
         t.receive(byte_reply(72, 12));
         t.receive(byte_reply(81, -3));  // the H-phase offset's reply was lost
         t.fake->dropped_by_backend = 1;
         t.fake->sent.clear();
         t.receive(report());  // the next message the panel takes up counts the loss
         t.receive(byte_reply(121, 5));
     },
     {"1 message from the unit lost: the panel could not keep up"},
     {},
     {{"text_hphase", "5"}},
     {"stepper_hphase", "save_hphase_button"},
     {kStatusRequest, hex("F0 2C 5A 56 56 79 F7")}},

    {"VarispeedOfTheUnitBeforeARepick",
     [](FailedAndStale& t) {
         t.start_varispeed("48000533");
         t.receive(report(kVarispeedRunning));
         t.pick(0);
         t.receive(report(kVarispeedRunning));  // this unit runs a varispeed of its own
     },
     {},
     {},
     {{"label_vari_1", "Enter word clock frequency"}, {"label_vari_2", "in milli Hertz i.e. 48000533"}},
     {},
     {}},

    {"VarispeedReleasedThenStartedOnTheUnit",
     [](FailedAndStale& t) {
         t.start_varispeed("48000533");
         zelvar_test::audio_of(*t.z).button("release_vari_button")->click();
         t.receive(report(kVarispeedRunning));
     },
     {},
     {},
     {{"label_vari_1", "Enter word clock frequency"}, {"label_vari_2", "in milli Hertz i.e. 48000533"}},
     {},
     {}},

    {"VarispeedStartThatDidNotReachTheUnit",
     [](FailedAndStale& t) {
         t.fake->completion = FakeMidi::Completion::Never;
         t.start_varispeed("48000533");
         t.fake->completion = FakeMidi::Completion::AtOnce;
         t.let_time_pass_ms(100);  // the word's deadline; then the status request goes
         t.receive(report(kVarispeedRunning));
     },
     {"Word clock varispeed not started: 48000533 mHz did not reach the unit"},
     {},
     {{"label_vari_1", "error: not sent to the unit"}, {"label_vari_2", "word clock not started"}},
     {},
     {}},

    {"JamAfterARepickWaitsForTheNewUnitsStandard",
     [](FailedAndStale& t) {
         t.pick(0);
         t.identify();
         t.timers->advance(0.2);  // the read-out asks; no report has come yet
         t.fake->sent.clear();
         zelvar_test::timecode_of(*t.z).button("jam_systime_button")->click();
         t.timers->advance(3.0);
         t.receive(report(0x01, 2, 2));  // 1080p 24
         t.next_firing_at(10, 0, 0, 980);
         t.timers->advance(1.0);
     },
     {"Jam Sync to Systemtime waits for the unit's status report", "Jam Sync to Systemtime"},
     {},
     {},
     {},
     // Asked once for the report, then located to 10:00:02 at 24 fps (the last unit's
     // 1080i 50 would have been 25 fps) and started.
     {kStatusRequest, hex("F0 7F 7F 06 44 06 01 0A 00 02 00 00 F7"), hex("F0 2C 5A 56 3E 02 F7"),
      hex("F0 7F 7F 06 02 F7")}},
};

QString text_of(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(w)) return field->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return title_of(button);
    return QStringLiteral("(no text)");
}

}  // namespace

TEST_P(FailedAndStale, TheLogAndLabelsSayWhatHappened) {
    const FailedAndStaleRow& row = GetParam();
    row.steps(*this);
    const QStringList log = log_messages();
    for (const QString& line : row.logged) EXPECT_TRUE(log.contains(line)) << line.toStdString();
    for (const QString& line : row.not_logged) EXPECT_FALSE(log.contains(line)) << line.toStdString();
    for (const auto& [name, text] : row.texts) {
        QWidget* w = z->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(text_of(w), text) << name;
    }
    for (const char* name : row.enabled) {
        QWidget* w = z->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(w->isEnabled()) << name;
    }
    if (!row.sent.empty()) {
        EXPECT_EQ(fake->sent, row.sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedAndStale, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FailedAndStaleRow>& info) { return std::string(info.param.id); });

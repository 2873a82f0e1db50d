// The window at start-up (its size among it), its reset, the event log and the help alerts.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include "panel/window_placement.h"
#include "tests/window/panel_fixture.h"
#include "tests/pump_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/socket.h>
#include <sys/un.h>

using Window = PanelTest;

using unit::Group;

namespace {

// What reset_all_views decides, for comparison.
QStringList reset_state(zelv& z) {
    QStringList s;
    for (QRadioButton* b : z.findChildren<QRadioButton*>())
        if (b->objectName().left(7) != "mmc_fo_") s << b->objectName() + (b->isChecked() ? " on" : " off") + " " + b->text();
    s << QString("save %1 protect %2 name '%3'")
             .arg(zelvar_test::video_of(z).button("save_profile_button")->isEnabled())
             .arg(zelvar_test::calibration_of(z).check_box("config_protect_cb")->isEnabled())
             .arg(zelvar_test::video_of(z).field("edit_profile_name")->text());
    return s;
}

}  // namespace

TEST_F(Window, StartsNeutral) {
    for (QRadioButton* b : z->findChildren<QRadioButton*>())
        EXPECT_EQ(b->isChecked(), b->objectName() == "mmc_fo_25") << b->objectName().toStdString();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zelvar_test::video_of(*z).user_profiles()[size_t(i)]->text(), QString("%1:").arg(i + 1));
    for (Group vo : {Group::outputs_1_3, Group::output_4, Group::output_5, Group::output_6}) {
        const ButtonGroup* g = &zelvar_test::group_of(*z, vo);
        EXPECT_EQ((*g)[0]->text(), "SD");
        EXPECT_EQ((*g)[1]->text(), "HD");
    }
    EXPECT_FALSE(zelvar_test::video_of(*z).button("save_profile_button")->isEnabled());
    EXPECT_FALSE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isEnabled());
    EXPECT_EQ(log_messages(), QStringList{"Application started"});
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not connected");
    EXPECT_FALSE(z->unit().link().connected());
    // Settings tabs open, the firmware tab shut.
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 0);
    EXPECT_FALSE(zelvar_test::main_of(*z).tab_view()->isTabEnabled(3));
    EXPECT_TRUE(zelvar_test::main_of(*z).tab_view()->isTabEnabled(1));
}

TEST_F(Window, EachSettingsGroupIsTheButtonsOfItsPrefixOneAChoiceInTheirOrder) {
    // As the window opens, button i of a group is titled as the group's choice i: the
    // catalogue and the layout agree. The video reference has one button more, the one
    // that follows the audio reference. No button is in two groups.
    QSet<const QAbstractButton*> seen;
    for (const protocol::GroupRow& row : protocol::kGroups) {
        SCOPED_TRACE(row.key);
        const ButtonGroup& buttons = zelvar_test::group_of(*z, row.group);
        ASSERT_EQ(buttons.size(), row.values.size() + (row.group == Group::video_reference ? 1 : 0));
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_FALSE(seen.contains(buttons[i])) << buttons[i]->objectName().toStdString();
            seen << buttons[i];
            if (i < row.values.size()) {
                EXPECT_EQ(title_of(buttons[i]), QString::fromUtf8(row.values[i].title));
            }
        }
    }
    EXPECT_EQ(zelvar_test::group_of(*z, Group::video_reference).back(), zelvar_test::video_of(*z).radio("video_follow_audio"));
}

TEST_F(Window, OpensAtTheSizeItIsDesignedForWhateverTabIsShown) {
    // The size the layout file gives the window, before its layouts have had a say. A tab
    // whose controls need more height than that would make every tab open taller, too tall
    // for a small screen.
    const QSize designed = z->size();
    z->show();
    for (int i = 0; i < zelvar_test::main_of(*z).tab_view()->count(); ++i) {
        zelvar_test::main_of(*z).tab_view()->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE(zelvar_test::main_of(*z).tab_view()->tabText(i).toStdString());
        EXPECT_EQ(z->width(), designed.width());
        EXPECT_EQ(z->height(), designed.height());
        EXPECT_LE(z->minimumSize().height(), designed.height());
    }
}

TEST_F(Window, ResetTwiceIsResetOnce) {
    for (QRadioButton* b : z->findChildren<QRadioButton*>()) b->setChecked(true);
    zelvar_test::video_of(*z).radio("vo_4_hd")->setText("1080i 50");
    zelvar_test::video_of(*z).button("save_profile_button")->setEnabled(true);
    zelvar_test::calibration_of(*z).check_box("config_protect_cb")->setEnabled(true);
    zelvar_test::reset_all_views(*z);
    const QStringList once = reset_state(*z);
    zelvar_test::reset_all_views(*z);
    EXPECT_EQ(reset_state(*z), once);
    EXPECT_FALSE(zelvar_test::video_of(*z).radio("vo_4_hd")->isChecked());
    EXPECT_EQ(zelvar_test::video_of(*z).radio("vo_4_hd")->text(), "HD");
    EXPECT_FALSE(zelvar_test::calibration_of(*z).check_box("config_protect_cb")->isEnabled());
}

TEST_F(Window, ClickingARadioButtonLeavesItAloneOnInItsGroup) {
    // Genlock mode keeps the click (the other setting groups clear theirs).
    zelvar_test::video_of(*z).radio("lock_syncs_only")->setChecked(true);
    zelvar_test::video_of(*z).radio("lock_subcarrier")->click();
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::lock_mode)), QStringList{"lock_subcarrier"});
    zelvar_test::video_of(*z).radio("lock_subcarrier")->click();  // a second click keeps it on
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::lock_mode)), QStringList{"lock_subcarrier"});
}

TEST_F(Window, LogLinesAreTimeStampedAppendedAndEndInOneLineFeed) {
    zelvar_test::log_of(*z).pane().add_line("first");
    zelvar_test::log_of(*z).pane().add_line("second");
    const QString text = zelvar_test::log_of(*z).text_view()->toPlainText();
    const QRegularExpression line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d   (Application started|first|second)$)");
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last line feed
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(line.match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(log_messages(), (QStringList{"Application started", "first", "second"}));
}

TEST_F(Window, ClearingTheLogLeavesExactlyLogsDeleted) {
    zelvar_test::log_of(*z).pane().add_line("something");
    zelvar_test::log_of(*z).button("clear_log_button")->click();
    EXPECT_EQ(log_messages(), QStringList{"logs deleted"});
    EXPECT_TRUE(zelvar_test::log_of(*z).text_view()->toPlainText().endsWith("   logs deleted\n"));
}

TEST_F(Window, TheLogKeepsTheNewestLines) {
    for (int i = 0; i < 10005; ++i) zelvar_test::log_of(*z).pane().add_line(QString::number(i));
    const QStringList m = log_messages();
    EXPECT_EQ(m.size(), 10000);
    EXPECT_EQ(m.first(), "5");
    EXPECT_EQ(m.last(), "10004");
}

// The menu bar: Quit on Ctrl+Q; F1 the help of the tab shown; About with the version,
// the licence and the address. The main buttons have mnemonics, which their spoken names
// leave out.
TEST_F(Window, TheMenusQuitHelpAndTellAboutTheProgram) {
    QMap<QString, QAction*> actions;
    for (QAction* a : z->menuBar()->actions())
        for (QAction* entry : a->menu()->actions())
            if (!entry->isSeparator()) actions[entry->text().remove('&')] = entry;
    // File: the set-up files and the measurements, as their buttons offer them, and Quit.
    QMenu* file = z->findChild<QMenu*>("file_menu");
    ASSERT_NE(file, nullptr);
    QStringList entries;
    for (QAction* entry : file->actions())
        if (!entry->isSeparator()) entries << entry->text().remove('&');
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("Back up set-up\u2026"), QString::fromUtf8("Restore set-up\u2026"),
                                    QString::fromUtf8("Save measurements\u2026"), "Quit"}));
    emit file->aboutToShow();
    EXPECT_FALSE(actions[QString::fromUtf8("Back up set-up\u2026")]->isEnabled());  // no unit
    EXPECT_FALSE(actions[QString::fromUtf8("Restore set-up\u2026")]->isEnabled());
    EXPECT_TRUE(actions[QString::fromUtf8("Save measurements\u2026")]->isEnabled());
    ASSERT_TRUE(actions.contains("Quit"));
    EXPECT_EQ(actions["Quit"]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    ASSERT_TRUE(actions.contains("Help for this tab"));
    EXPECT_EQ(actions["Help for this tab"]->shortcut(), QKeySequence(Qt::Key_F1));

    QString seen_title, seen_text;
    auto shown_by = [&](QAction* action) {
        seen_title.clear();
        QTimer::singleShot(0, [&] {
            auto* alert = z->findChild<QMessageBox*>();
            seen_title = alert->text();
            seen_text = alert->informativeText();
            alert->done(0);
        });
        action->trigger();
        return seen_title;
    };
    zelvar_test::main_of(*z).tab_view()->setCurrentWidget(zelvar_test::audio_of(*z).widget("tab_audio"));
    EXPECT_EQ(shown_by(actions["Help for this tab"]), "Help: Word Clock Varispeed");
    EXPECT_EQ(shown_by(actions["Firmware update"]), "Help: Firmware 3.0");
    const QString address = seen_text.section('\n', -1).remove("-- ").remove(" --");
    EXPECT_EQ(shown_by(actions["About zelvar HD Panel"]), "About zelvar HD Panel");
    EXPECT_TRUE(QRegularExpression("^zelvar HD Panel \\d+\\.\\d+").match(seen_text).hasMatch()) << seen_text.toStdString();
    EXPECT_TRUE(seen_text.contains("GPL-3.0-or-later"));
    EXPECT_EQ(seen_text.section('\n', -1), address);

    z->show();
    actions["Quit"]->trigger();
    EXPECT_FALSE(z->isVisible());

    for (QPushButton* b : {zelvar_test::video_of(*z).button("save_profile_button"), zelvar_test::firmware_of(*z).button("update_button"), zelvar_test::log_of(*z).button("clear_log_button"),
                           zelvar_test::timecode_of(*z).button("mmc_play_button"), zelvar_test::audio_of(*z).button("set_vari_button")})
        EXPECT_FALSE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->objectName().toStdString();
}

TEST_F(Window, HelpAlertsShowTheirTitleAndText) {
    struct Seen {
        QString title, text;
    } seen;
    auto read_and_close = [&] {
        QTimer::singleShot(0, [&] {
            seen = {z->findChild<QMessageBox*>()->text(), z->findChild<QMessageBox*>()->informativeText()};
            z->findChild<QMessageBox*>()->done(0);
        });
    };
    // The Help menu's entries, which are there on every tab (the firmware tab's own button
    // is shut with its tab).
    auto help_entry = [&](const QString& text) {
        for (QAction* a : z->menuBar()->findChildren<QAction*>())
            if (a->text() == text) return a;
        ADD_FAILURE() << "no Help entry " << text.toStdString();
        return static_cast<QAction*>(nullptr);
    };
    read_and_close();
    help_entry("Word clock &varispeed")->trigger();
    EXPECT_EQ(seen.title, "Help: Word Clock Varispeed");
    const QStringList vari = seen.text.split('\n');
    ASSERT_EQ(vari.size(), 7);
    EXPECT_EQ(vari[5], "90001 frames / 90000 frames * 48000 Hz = 48000533 mHz");
    EXPECT_FALSE(seen.text.endsWith('\n'));

    read_and_close();
    help_entry("&Firmware update")->trigger();
    EXPECT_EQ(seen.title, "Help: Firmware 3.0");
    const QStringList fw = seen.text.split('\n');
    ASSERT_EQ(fw.size(), 10);
    // What a Linux user does: the unit on USB, its MIDI device picked in the panel's list.
    EXPECT_EQ(fw[0], "To update your zelvar firmware to version 3.0 you first have to connect the unit to this "
                     "computer via USB and pick its MIDI device, \"zelvar HD\", in the panel's device list.");
    EXPECT_EQ(fw[1], "Connect -> Update Firmware.");
    EXPECT_EQ(fw[2], "Your current settings will be copied into new user profile 4: User FW21.");
    EXPECT_EQ(fw[3], "");
    EXPECT_EQ(fw[4], "After the firmware update your zelvar HD restarts; the panel lists its MIDI device again and "
                     "connects to it by itself.");
    for (const QString& line : fw) {
        EXPECT_FALSE(line.contains("MAC")) << line.toStdString();
        EXPECT_FALSE(line.contains("Apple")) << line.toStdString();
    }
    EXPECT_EQ(fw[6], "-- zelvar HD 3.0 update documentation --");
    EXPECT_TRUE(fw[9].startsWith("-- ") && fw[9].endsWith(" --") && fw[9].size() > 6) << fw[9].toStdString();
}

TEST_F(Window, AfterAReleaseTheNextUnitStartsFromTheNeutralWindow) {
    auto controls = [this] {
        QStringList s;
        for (QRadioButton* b : z->findChildren<QRadioButton*>())
            s << QString("%1 %2 %3 '%4'").arg(b->objectName()).arg(b->isChecked()).arg(b->isEnabled()).arg(b->text());
        return s;
    };
    const QStringList neutral = controls();
    pick(0);
    // An external word clock (video reference follows it, sample rates disabled), then
    // a running varispeed (output titles), with every other item at 1.
    receive(status_report({{5, 0x40}, {14, 2}}));
    ASSERT_FALSE(zelvar_test::video_of(*z).radio("video_internal")->isEnabled());
    ASSERT_FALSE(zelvar_test::audio_of(*z).radio("sr_48")->isEnabled());
    ASSERT_EQ(title_of(zelvar_test::audio_of(*z).radio("wc_16_x1")), "x1: varispeed");
    open_list();
    EXPECT_EQ(controls(), neutral);
}

// The size, place and log pane height of the window closed last are the next window's,
// on a screen they still fit; on one they no longer fit, the next opens at its own size.
TEST_F(Window, KeepsItsSizePlaceAndLogPaneHeightForTheNextStart) {
    const QSize designed = z->size();
    const QRect placed(120, 90, 1300, 860);
    z->show();
    z->setGeometry(placed);
    QApplication::processEvents();
    const QList<int> sizes = zelvar_test::main_of(*z).log_splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    zelvar_test::main_of(*z).log_splitter()->setSizes({sizes[0] - 150, sizes[1] + 150});
    QApplication::processEvents();
    const int log_height = zelvar_test::log_of(*z).box("group_event_log")->height();
    ASSERT_NE(log_height, sizes[1]);
    ASSERT_TRUE(z->close());

    auto next_window = [](zelvar_test::FakePlatform& fakes) {
        zelv::Platform platform = fakes.make();
        platform.sleep_us = [](unsigned) {};
        return std::make_unique<zelv>(std::move(platform));
    };
    zelvar_test::FakePlatform next_fakes;
    const std::unique_ptr<zelv> next = next_window(next_fakes);
    next->restore_window_layout({QRect(0, 0, 1920, 1080)}, true);
    next->show();
    QApplication::processEvents();
    EXPECT_EQ(next->geometry(), placed);
    EXPECT_EQ(zelvar_test::log_of(*next).box("group_event_log")->height(), log_height);

    zelvar_test::FakePlatform small_fakes;
    const std::unique_ptr<zelv> on_a_small_screen = next_window(small_fakes);
    on_a_small_screen->restore_window_layout({QRect(0, 0, 1280, 800)}, true);
    EXPECT_EQ(on_a_small_screen->size(), designed);

    // 2560×1440 at a scale of 2, less a panel: the window and its frame within the area.
    zelvar_test::FakePlatform scaled_fakes;
    const std::unique_ptr<zelv> on_a_scaled_screen = next_window(scaled_fakes);
    on_a_scaled_screen->restore_window_layout({QRect(0, 40, 1280, 680)}, true);
    EXPECT_EQ(on_a_scaled_screen->size(), QSize(designed.width(), 680 - window_placement::kFrameAllowance.height()));
}

// Where the window cannot place itself (Wayland) its size alone is restored and saved:
// the place kept is the one saved where it could (an X11 session), and a size that fits
// on a screen is restored wherever the saved place was.
TEST(WindowPlacement, WaylandKeepsTheSizeAndLeavesThePlaceSavedUnderX11) {
    using namespace window_placement;
    EXPECT_TRUE(places_itself("xcb"));
    EXPECT_TRUE(places_itself("offscreen"));
    EXPECT_FALSE(places_itself("wayland"));
    EXPECT_FALSE(places_itself("wayland-egl"));

    const QRect under_x11(1980, 90, 1300, 860);  // on a second screen
    const QRect on_wayland(0, 0, 1200, 800);     // where Qt reports a Wayland window
    EXPECT_EQ(to_save(under_x11, on_wayland, true), on_wayland);
    EXPECT_EQ(to_save(under_x11, on_wayland, false), QRect(1980, 90, 1200, 800));
    EXPECT_EQ(to_save(QRect(), on_wayland, false), on_wayland);

    const QList<QRect> one_screen{QRect(0, 0, 1920, 1080)};
    EXPECT_EQ(to_restore(under_x11, one_screen, true), std::nullopt);
    EXPECT_EQ(to_restore(under_x11, one_screen, false), under_x11);
    EXPECT_EQ(to_restore(QRect(0, 0, 2000, 800), one_screen, false), std::nullopt);
    EXPECT_EQ(to_restore(QRect(), one_screen, false), std::nullopt);
}

// The unit's loss and a lock loss reach the desktop too while the window is in the
// background; while it is active, the window alone says them. Locks never do.
TEST_F(Window, LossesGoToTheDesktopWhileTheWindowIsInTheBackground) {
    QStringList notices;
    z->use_desktop_notifier([&notices](const QString& text) { notices << text; });
    connect_unit();
    identify();
    timers->advance(1.0);
    receive(status_report({{6, 2}}));
    ASSERT_FALSE(z->isActiveWindow());
    for (const char* event : {"F0 2C 5A 56 61 03 F7", "F0 2C 5A 56 61 04 F7", "F0 2C 5A 56 61 05 F7",
                              "F0 2C 5A 56 61 06 F7", "F0 2C 5A 56 61 07 F7"})
        receive(hex(event));
    EXPECT_EQ(notices, (QStringList{"Video: lost lock to External PAL", "Audio: lost lock to external audio reference"}));

    notices.clear();
    z->show();
    z->activateWindow();
    QApplication::setActiveWindow(z.get());
    ASSERT_TRUE(z->isActiveWindow());
    for (const char* event : {"F0 2C 5A 56 61 03 F7", "F0 2C 5A 56 61 04 F7", "F0 2C 5A 56 61 06 F7"})
        receive(hex(event));
    EXPECT_EQ(notices, QStringList{});

    // Another window takes the focus: the unit's loss reaches the desktop.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(z->isActiveWindow());
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(notices, QStringList{"zelvar HD connection lost"});
}

// A session bus that takes the connection and never answers: the notices wait for it on
// a thread of their own while the window goes on answering. (Run in a child process of
// its own, whose bus is the hung one from the start.)
TEST_F(Window, AHungSessionBusCostsTheWindowNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [this] {
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath("hung-bus"));
        const int bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        // Listening is enough: a connection is taken into the backlog and nothing answers.
        if (bus < 0 || ::bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(bus, 16) != 0)
            std::_Exit(2);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).constData(), 1);

        connect_unit();
        identify();
        timers->advance(1.0);
        receive(status_report({{6, 2}}));
        for (const char* event : {"F0 2C 5A 56 61 03 F7", "F0 2C 5A 56 61 04 F7", "F0 2C 5A 56 61 05 F7",
                                  "F0 2C 5A 56 61 06 F7", "F0 2C 5A 56 61 07 F7"})
            receive(hex(event));
        fake->remove(fake->devices[0].source);
        const bool waiting = zelvar_test::pump_until([] { return desktop::notice_on_its_way(); });
        // The window answers while the notices wait: its events run, a tab is picked.
        bool answered = true;
        for (int i = 0; i < 20 && answered; ++i) {
            bool ran = false;
            QTimer::singleShot(0, z.get(), [&ran] { ran = true; });
            answered = zelvar_test::pump_until([&ran] { return ran; });
        }
        const bool still_waiting = desktop::notice_on_its_way();
        std::fprintf(stderr, "notices waiting %d, window answered %d, still waiting %d\n", waiting, answered,
                     still_waiting);
        std::fflush(stderr);
        // The bus's clean-up at the end would wait for it.
        std::_Exit(waiting && answered && still_waiting ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "notices waiting 1, window answered 1, still waiting 1");
}

// What a screen reader learns from the real window, through Qt's accessibility
// interface, and what the keyboard alone reaches.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

#include "panel/accessibility.h"
#include "panel/stepper.h"
#include "tests/window/panel_fixture.h"

using Accessibility = PanelTest;
using Role = QAccessible::Role;

using unit::Group;

namespace {

QAccessibleInterface* ax(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString name_of(QObject* o) { return ax(o)->text(QAccessible::Name); }

// Controls the user works with: they take the keyboard focus by Tab. The field inside
// a spin box or a combo box belongs to its owner.
QList<QWidget*> controls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                            qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        if (w->objectName().startsWith("Scroll") || qobject_cast<QTabWidget*>(w)) continue;  // tab bar parts
        out << w;
    }
    return out;
}

void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &up);
}

}  // namespace

TEST_F(Accessibility, EachControlTellsItsRoleAndItsNameInContext) {
    const struct {
        QWidget* control;
        Role role;
        const char* name;
    } rows[] = {
        {zelvar_test::main_of(*z).device_select(), Role::ComboBox, "MIDI device"},
        {zelvar_test::video_of(*z).radio("user_profile_1"), Role::RadioButton, "User profiles, 1"},
        {zelvar_test::video_of(*z).field("edit_profile_name"), Role::EditableText, "User profiles, Name"},
        {zelvar_test::video_of(*z).button("save_profile_button"), Role::Button, "User profiles, Save profile"},
        {zelvar_test::video_of(*z).radio("video_ext_tri"), Role::RadioButton, "Video reference, External tri-level"},
        {zelvar_test::video_of(*z).radio("hd_1080i_50"), Role::RadioButton, "HD standard, 1080i 50"},
        {zelvar_test::video_of(*z).radio("sd_std_bw_30"), Role::RadioButton, "SD standard, B&W 30"},
        {zelvar_test::video_of(*z).radio("vo_13_sd"), Role::RadioButton, "Video outputs, Outputs 1–3, SD"},
        {zelvar_test::video_of(*z).radio("vo_4_hd"), Role::RadioButton, "Video outputs, Output 4, HD"},
        {zelvar_test::audio_of(*z).radio("ar_ext_word_48_pd"), Role::RadioButton, "Audio reference, Word clock 48 kHz pull-down"},
        {zelvar_test::audio_of(*z).radio("wc_78_pilot"), Role::RadioButton, "Word clock outputs 7–8, Pilot"},
        {zelvar_test::audio_of(*z).radio("spdif_x2"), Role::RadioButton, "S/PDIF output, x2"},
        {zelvar_test::audio_of(*z).button("varispeed_help_button"), Role::Button, "Word clock varispeed, help"},
        {zelvar_test::timecode_of(*z).check_box("system_time_auto_jam"), Role::CheckBox, "System time, Jam automatically"},
        {zelvar_test::timecode_of(*z).stepper("stepper_minutes"), Role::SpinBox, "Generator, Minutes"},
        {zelvar_test::timecode_of(*z).button("mmc_jam_ltc_button"), Role::Button, "Generator, Jam to LTC reader"},
        {zelvar_test::timecode_of(*z).radio("mmc_fo_DF"), Role::RadioButton, "Generator frame format, 29.97 DF"},
        {zelvar_test::firmware_of(*z).button("firmware_help_button"), Role::Button, "Firmware, help"},
        {zelvar_test::firmware_of(*z).button("update_button"), Role::Button, "Firmware, Update firmware"},
        {zelvar_test::firmware_of(*z).bar("update_bar"), Role::ProgressBar, "Firmware, progress"},
        {zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Role::SpinBox, "Phase offsets, H-phase offset"},
        {zelvar_test::calibration_of(*z).check_box("config_protect_cb"), Role::CheckBox, "Configuration protection, Protect the unit's configuration"},
        {zelvar_test::main_of(*z).label("status_text_1"), Role::StatusBar, "zelvar HD not connected"},
        {zelvar_test::log_of(*z).text_view(), Role::EditableText, "Event log"},
        {zelvar_test::log_of(*z).button("clear_log_button"), Role::Button, "Event log, Clear log"},
        {zelvar_test::main_of(*z).tab_view()->tabBar(), Role::PageTabList, "Tabs"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.control->objectName().toStdString());
        ASSERT_NE(ax(r.control), nullptr);
        EXPECT_EQ(ax(r.control)->role(), r.role);
        EXPECT_EQ(name_of(r.control), QString::fromUtf8(r.name));
    }
}

// Every control, the ones still to come included: a name a listener can tell apart
// from every other, and each radio button a radio button that says whether it is on.
TEST_F(Accessibility, EveryControlHasANameOfItsOwnAndEveryRadioButtonIsOne) {
    QSet<QString> seen;
    for (QWidget* w : controls(z.get())) {
        const QString name = name_of(w);
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString() << " has no accessible name";
        EXPECT_FALSE(seen.contains(name)) << w->objectName().toStdString() << ": '" << name.toStdString()
                                          << "' is another control's name too";
        seen.insert(name);
    }
    zelvar_test::video_of(*z).radio("hd_1080p_25")->setChecked(true);
    for (QRadioButton* b : z->findChildren<QRadioButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(ax(b)->role(), Role::RadioButton);
        EXPECT_TRUE(ax(b)->state().checkable);
        EXPECT_EQ(ax(b)->state().checked, b->isChecked());
    }
    EXPECT_TRUE(ax(zelvar_test::video_of(*z).radio("hd_1080p_25"))->state().checked);
}

TEST_F(Accessibility, ButtonNamesFollowTheTitlesTheProgramGivesThem) {
    // The unit's report titles the HD outputs and the profile buttons.
    connect_unit();
    receive(name_block(30, "Foley & ADR"));
    receive(status_report({{5, 1}, {8, 1}, {9, 3}}));  // profile 2, 1080i 50
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).radio("vo_4_hd")), "Video outputs, Output 4, 1080i 50");
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).radio("user_profile_2")), "User profiles, 2: Foley & ADR");
    zelvar_test::reset_all_views(*z);
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).radio("vo_4_hd")), "Video outputs, Output 4, HD");
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).radio("user_profile_2")), "User profiles, 2");
}

// Pressing a radio button from a screen reader is a click: the group's behaviour holds.
TEST_F(Accessibility, PressingARadioButtonIsAClick) {
    connect_unit();
    identify();
    timers->advance(1.0);
    auto sent_by = [&](const std::function<void()>& act) {
        zelvar_test::video_of(*z).radio("hd_1080i_48")->setChecked(true);
        fake->sent.clear();
        act();
        return std::pair(fake->sent, on(zelvar_test::group_of(*z, Group::hd_standard)));
    };
    QAccessibleActionInterface* action = ax(zelvar_test::video_of(*z).radio("hd_720p_60"))->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    const auto pressed = sent_by([&] { action->doAction(QAccessibleActionInterface::pressAction()); });
    const auto clicked = sent_by([&] { zelvar_test::video_of(*z).radio("hd_720p_60")->click(); });
    EXPECT_FALSE(clicked.first.empty());
    EXPECT_EQ(pressed, clicked);
    // A control that is switched off takes no press.
    zelvar_test::video_of(*z).radio("hd_720p_60")->setEnabled(false);
    EXPECT_TRUE(sent_by([&] { action->doAction(QAccessibleActionInterface::pressAction()); }).first.empty());
    EXPECT_FALSE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(Accessibility, ATabTheGateClosesIsUnavailable) {
    QAccessibleInterface* bar = ax(zelvar_test::main_of(*z).tab_view()->tabBar());
    ASSERT_EQ(bar->childCount(), zelvar_test::main_of(*z).tab_view()->count());
    auto tab = [&](int i) { return bar->child(i); };
    auto unavailable = [&] {
        QList<int> out;
        for (int i = 0; i < bar->childCount(); ++i)
            if (tab(i)->state().disabled) out << i;
        return out;
    };
    EXPECT_EQ(tab(3)->role(), Role::PageTab);
    EXPECT_EQ(tab(3)->text(QAccessible::Name), zelvar_test::main_of(*z).tab_view()->tabText(3));
    EXPECT_EQ(bar->indexOfChild(tab(3)), 3);
    EXPECT_EQ(unavailable(), QList<int>{3});  // current firmware: all but the firmware tab
    EXPECT_TRUE(tab(0)->state().selected);
    // A closed tab cannot be chosen through it either.
    EXPECT_TRUE(tab(3)->actionInterface()->actionNames().isEmpty());
    tab(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 0);
    tab(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 1);
    EXPECT_TRUE(tab(1)->state().selected);

    // A unit that answers from its boot loader: the firmware tab alone.
    pick();
    identify(712, 0x02);
    QList<int> others;
    for (int i = 0; i < bar->childCount(); ++i)
        if (i != 3) others << i;
    EXPECT_EQ(unavailable(), others);
    EXPECT_TRUE(tab(3)->state().selected);
}

// The connection line is the window's one status bar, the other report lines are
// labels; each says its text.
TEST_F(Accessibility, TheConnectionLineIsTheStatusBarAndTheOtherLinesAreLabels) {
    EXPECT_EQ(ax(zelvar_test::main_of(*z).label("status_text_1"))->text(QAccessible::Description), "Connection");
    pick();
    EXPECT_EQ(name_of(zelvar_test::main_of(*z).label("status_text_1")), zelvar_test::main_of(*z).label("status_text_1")->text());
    EXPECT_EQ(name_of(zelvar_test::main_of(*z).label("status_text_1")), "zelvar HD not found 03");
    identify(712);
    EXPECT_EQ(name_of(zelvar_test::main_of(*z).label("status_text_1")), "zelvar HD connected");
    EXPECT_EQ(name_of(zelvar_test::main_of(*z).label("status_text_2")).trimmed(), "Serial: 0712 Firmware: 0301");
    QStringList status_bars;
    for (QWidget* w : z->findChildren<QWidget*>())
        if (QAccessibleInterface* i = ax(w); i && i->role() == Role::StatusBar) status_bars << w->objectName();
    EXPECT_EQ(status_bars, QStringList{"status_text_1"});
    for (QLabel* line : {zelvar_test::main_of(*z).label("status_text_2"), zelvar_test::timecode_of(*z).label("mtc_status_text_1"), zelvar_test::firmware_of(*z).label("update_text_01"), zelvar_test::audio_of(*z).label("label_vari_1"),
                         zelvar_test::audio_of(*z).label("label_vari_2")})
        EXPECT_EQ(ax(line)->role(), Role::StaticText) << line->objectName().toStdString();
}

// What a screen reader reads of the device list and of the containers: the list's choice
// (or its hint) as its text, each page named as its tab and unavailable while the tab is
// closed, a group box with no name, as its caption is in each of its controls' names.
TEST_F(Accessibility, TheDeviceListSaysItsChoiceAndEachPageItsTab) {
    QAccessibleInterface* list = ax(zelvar_test::main_of(*z).device_select());
    auto list_text = [list] {
        QAccessibleTextInterface* text = list->textInterface();
        return text ? text->text(0, text->characterCount()) : QString("no text");
    };
    EXPECT_EQ(list_text(), "Choose the unit");
    connect_unit();
    identify();
    EXPECT_EQ(list_text(), "0:  zelvar HD");
    EXPECT_EQ(list->text(QAccessible::Value), "0:  zelvar HD");
    EXPECT_EQ(name_of(zelvar_test::main_of(*z).device_select()), "MIDI device");
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->object(), zelvar_test::main_of(*z).device_select()->view());

    QTabWidget* tabs = zelvar_test::main_of(*z).tab_view();
    for (int i = 0; i < tabs->count(); ++i) {
        QAccessibleInterface* page = ax(tabs->widget(i));
        EXPECT_EQ(page->role(), Role::Pane) << i;
        EXPECT_EQ(page->text(QAccessible::Name), tabs->tabText(i).remove('&')) << i;
        EXPECT_EQ(page->state().disabled, !tabs->isTabEnabled(i)) << i;
    }
    EXPECT_FALSE(tabs->isTabEnabled(tabs->indexOf(&zelvar_test::firmware_of(*z).tab())));
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).box("group_user_profiles")), "");
    EXPECT_EQ(name_of(zelvar_test::video_of(*z).radio("user_profile_1")).section(',', 0, 0), "User profiles");
}

// What is said without a key press: for each change, the text of the notification
// object, which is shown anew with it once the pause after the change is over. (Qt 6.4
// hands its accessibility events, the hook of installUpdateHandler included, only to a
// bridge that a screen reader has switched on, so the events themselves are not seen
// here.)
TEST_F(Accessibility, ChangesAreAnnouncedWithoutAKeyPress) {
    auto own_timers = std::make_unique<ManualTimers>();
    ManualTimers* pauses = own_timers.get();
    z->use_window_timers(std::move(own_timers));
    z->show();
    QLabel* announcer = z->findChild<QLabel*>("a11y_announcer");
    ASSERT_NE(announcer, nullptr);
    auto shown = [&]() -> QString {
        if (!announcer->isVisible()) return {};
        const QString text = announcer->text();
        announcer->hide();  // heard
        return text;
    };
    auto said = [&]() -> QString {
        pauses->advance(a11y::Announcer::kAnnouncementPause);
        return shown();
    };
    pick();
    EXPECT_EQ(said(), "");  // the request alone is not a connection
    identify(712);
    // Not while the window still takes in the change: after the pause.
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(said(), "zelvar HD #0712 connected");
    ASSERT_NE(announcer, nullptr);
    EXPECT_EQ(ax(announcer)->role(), Role::Notification);
    EXPECT_EQ(name_of(announcer), "zelvar HD #0712 connected");
    EXPECT_FALSE(announcer->focusPolicy() & Qt::TabFocus);
    timers->advance(1.0);
    receive(status_report({{6, 2}}));
    receive(hex("F0 2C 5A 56 61 03 F7"));
    EXPECT_EQ(said(), "Video: locked to External PAL");
    receive(hex("F0 2C 5A 56 61 04 F7"));
    EXPECT_EQ(said(), "Video: lost lock to External PAL");
    receive(hex("F0 2C 5A 56 61 07 F7"));  // a change on the unit: no lock event
    EXPECT_EQ(said(), "");
    receive(hex("F0 2C 5A 56 61 06 F7"));
    EXPECT_EQ(said(), "Audio: lost lock to external audio reference");
    // Changes within one pause are said together, in their order.
    receive(hex("F0 2C 5A 56 61 05 F7"));
    receive(hex("F0 2C 5A 56 61 03 F7"));
    EXPECT_EQ(said(), "Audio: locked to external audio reference. Video: locked to External PAL");
    // A refused image is said; the steps of an update are not.
    z->unit().firmware_update().set_image_source("/nonexistent/zelvar-image.dat");
    z->unit().start_update();
    EXPECT_TRUE(said().startsWith("Firmware image refused, nothing was sent"));
    fake->remove(fake->devices[0].source);
    EXPECT_EQ(said(), "zelvar HD connection lost");
}

// Tab walks the controls of the open tab in the order of the layout, row by row, one
// stop a radio group, and comes back to the start: no control is left out and none
// keeps the keyboard.
TEST_F(Accessibility, TabWalksTheWindowInTheOrderOfTheLayoutOneStopAGroup) {
    connect_unit();
    identify();
    timers->advance(1.0);
    receive(status_report({{5, 1}, {8, 1}, {9, 3}}));  // profile 2, 1080i 50
    z->show();
    z->activateWindow();
    QApplication::setActiveWindow(z.get());
    zelvar_test::main_of(*z).device_select()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), zelvar_test::main_of(*z).device_select()) << "no keyboard focus on the offscreen platform";
    QStringList walked;
    for (int i = 0; i < 200; ++i) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        if (f == zelvar_test::main_of(*z).device_select()) break;
        walked << f->objectName();
    }
    ASSERT_EQ(walked.last(), "clear_log_button") << walked.join(' ').toStdString();
    auto follows = [&](const char* a, const char* b) {
        const qsizetype i = walked.indexOf(a);
        return i >= 0 && i + 1 < walked.size() && walked[i + 1] == b;
    };
    // The group's stop is the button that is on, else its first.
    EXPECT_TRUE(follows("qt_tabwidget_tabbar", "user_profile_2")) << walked.join(' ').toStdString();
    EXPECT_TRUE(follows("user_profile_2", "edit_profile_name"));
    EXPECT_TRUE(walked.contains("hd_1080i_50"));
    EXPECT_TRUE(follows("myTextView", "clear_log_button"));  // Tab leaves the log
    // One stop for each radio group of the Video tab.
    for (const ButtonGroup* g :
         {&zelvar_test::group_of(*z, Group::video_reference), &zelvar_test::video_of(*z).user_profiles(), &zelvar_test::group_of(*z, Group::sd_standard),
          &zelvar_test::group_of(*z, Group::hd_standard), &zelvar_test::group_of(*z, Group::lock_mode), &zelvar_test::group_of(*z, Group::black_burst),
          &zelvar_test::group_of(*z, Group::outputs_1_3), &zelvar_test::group_of(*z, Group::output_4), &zelvar_test::group_of(*z, Group::output_5),
          &zelvar_test::group_of(*z, Group::output_6)}) {
        int stops = 0;
        for (QAbstractButton* b : *g) stops += int(walked.count(b->objectName()));
        EXPECT_EQ(stops, 1) << (*g)[0]->objectName().toStdString();
    }
    EXPECT_LT(walked.size(), 25) << walked.join(' ').toStdString();

    // The arrows move the focus within the group, past a button that cannot be used, and
    // choose nothing: nothing goes to the unit. Space chooses.
    fake->sent.clear();
    zelvar_test::video_of(*z).radio("hd_1080i_50")->setFocus();
    press(zelvar_test::video_of(*z).radio("hd_1080i_50"), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), zelvar_test::video_of(*z).radio("hd_1080i_59"));
    press(zelvar_test::video_of(*z).radio("hd_1080i_59"), Qt::Key_Left);
    press(zelvar_test::video_of(*z).radio("hd_1080i_50"), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), zelvar_test::video_of(*z).radio("hd_1080i_48"));
    EXPECT_EQ(on(zelvar_test::group_of(*z, Group::hd_standard)), QStringList{"hd_1080i_50"});
    EXPECT_TRUE(fake->sent.empty());
    zelvar_test::video_of(*z).radio("video_ext_pal")->setEnabled(false);
    zelvar_test::video_of(*z).radio("video_internal")->setFocus();
    press(zelvar_test::video_of(*z).radio("video_internal"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), zelvar_test::video_of(*z).radio("video_ext_ntsc"));
    press(zelvar_test::video_of(*z).radio("hd_1080i_48"), Qt::Key_Space);
    EXPECT_FALSE(fake->sent.empty());
}

// Ctrl+Tab moves to the next tab that the gate leaves open; a stepper's keys change its
// value and send it, as its arrows do.
TEST_F(Accessibility, KeysChangeTabsAndStepValues) {
    connect_unit();
    identify();
    timers->advance(1.0);
    z->show();
    QApplication::setActiveWindow(z.get());
    press(zelvar_test::main_of(*z).tab_view()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 1);
    zelvar_test::main_of(*z).tab_view()->setCurrentIndex(2);
    press(zelvar_test::main_of(*z).tab_view()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 4);  // past the closed firmware tab
    // From anywhere in the window: the device list, where the focus lands after a pick, and
    // the log; back with Ctrl+Shift+Tab.
    zelvar_test::main_of(*z).device_select()->setFocus();
    press(zelvar_test::main_of(*z).device_select(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 0);
    press(zelvar_test::main_of(*z).device_select(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 4);
    press(zelvar_test::main_of(*z).device_select(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 2);  // past the closed firmware tab
    zelvar_test::log_of(*z).text_view()->setFocus();
    press(zelvar_test::log_of(*z).text_view(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(zelvar_test::main_of(*z).tab_view()->currentIndex(), 4);

    receive(hex("F0 2C 5A 56 57 79 00 00 F7"));  // the unit's H-phase value makes the trim usable
    zelvar_test::calibration_of(*z).stepper("stepper_hphase")->setFocus();
    fake->sent.clear();
    press(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Qt::Key_Up);
    EXPECT_EQ(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 1);
    press(zelvar_test::calibration_of(*z).stepper("stepper_hphase"), Qt::Key_PageDown);
    EXPECT_LT(zelvar_test::calibration_of(*z).stepper("stepper_hphase")->value(), 0);
    EXPECT_EQ(fake->sent.size(), 2u);  // each step goes out as a live value
}

// The device list opens on the keyboard, and Enter in it picks the unit.
TEST_F(Accessibility, TheUnitIsPickedWithTheKeyboardAlone) {
    z->show();
    QApplication::setActiveWindow(z.get());
    zelvar_test::main_of(*z).device_select()->setFocus();
    press(zelvar_test::main_of(*z).device_select(), Qt::Key_Down);
    QAbstractItemView* list = zelvar_test::main_of(*z).device_select()->view();
    ASSERT_TRUE(list->isVisible()) << "Down does not open the device list";
    ASSERT_EQ(zelvar_test::main_of(*z).device_select()->count(), 1);
    list->setCurrentIndex(list->model()->index(0, 0));
    fake->sent.clear();
    press(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(zelvar_test::main_of(*z).label("status_text_1")->text(), "zelvar HD not found 03");
    // The choice reported a second time (by the list and by the key that closed it):
    // one identity request, and one "connected" once the unit answers it.
    emit zelvar_test::main_of(*z).device_select()->activated(0);
    EXPECT_EQ(std::count(fake->sent.begin(), fake->sent.end(), hex("F0 2C 5A 56 01 F7")), 1);
    identify();
    EXPECT_EQ(log_count("zelvar HD #0712 connected"), 1) << log_messages().join('|').toStdString();
}

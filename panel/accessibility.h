// What assistive technology (a screen reader) learns about the window.
//
// - Every button tells its role as it is: a radio button whose group the panel switches
//   off from code is still a radio button (Qt calls a radio button that is not
//   auto-exclusive a check box).
// - Every control has a name that is understood out of context: its group's caption,
//   the caption of its row, and its own title ("HD standard, 1080i 50"). A button's name
//   follows its title when the program changes it (profile names, output titles).
// - A tab that the gate closes is reported unavailable.
// - The connection line is the window's status bar, whose name is its text; the other
//   lines that report what the unit and the panel do are labels.
// - A change of the connection, a lock event and an update's end are announced without a
//   key press: a notification object whose text changes, shown anew and raised as an alert
//   (Qt 6.4 has no announcement of its own).
// - The keyboard's tab order follows the layout; a radio group is one Tab stop (its button
//   that is on, else the one last reached), the arrows move the focus within it and choose
//   nothing, Space chooses.
#pragma once

#include <QString>

#include <vector>

class QAbstractButton;
class QWidget;

namespace a11y {

// Installs the panel's accessible interfaces. Called once, before the first window is
// built: Qt keeps the first interface it makes for a control.
void install();

// Names every control of the window that has no name of its own, makes the tab order
// follow the layout, and lets Tab leave the log pane. After the window is built.
void prepare_window(QWidget* window);

// Makes the buttons one Tab stop whose arrows move the focus within them. After
// prepare_window.
void make_radio_group(const std::vector<QAbstractButton*>& buttons);

// Says text to a listener at once, whatever has the focus.
void announce(QWidget* window, const QString& text);

// The name of a control: its group's caption, its row's caption and its own title,
// each once ("Video outputs, Output 4, 1080i 50").
QString name_in_context(const QWidget* control);

}  // namespace a11y

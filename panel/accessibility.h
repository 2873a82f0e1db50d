// What assistive technology (a screen reader) learns about the window.
//
// - Every button tells its role as it is: a radio button whose group the panel switches
//   off from code is still a radio button (Qt calls a radio button that is not
//   auto-exclusive a check box).
// - Every control has a name that is understood out of context: its group's caption,
//   the caption of its row, and its own title ("HD standard, 1080i 50"). A button's name
//   follows its title when the program changes it (profile names, output titles).
// - A tab that the gate closes is reported unavailable.
// - The status lines are status bars whose name is their text, announced as it changes.
// - The keyboard's tab order follows the layout.
#pragma once

#include <QString>

class QWidget;

namespace a11y {

// Installs the panel's accessible interfaces. Called once, before the first window is
// built: Qt keeps the first interface it makes for a control.
void install();

// Names every control of the window that has no name of its own, makes the tab order
// follow the layout, and lets Tab leave the log pane. After the window is built.
void prepare_window(QWidget* window);

// The name of a control: its group's caption, its row's caption and its own title,
// each once ("Video outputs, Output 4, 1080i 50").
QString name_in_context(const QWidget* control);

}  // namespace a11y

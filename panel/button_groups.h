// The window's groups of buttons and the small steps every tab takes with them.
//
// A settings group is the radio buttons whose object names begin with its row's prefix
// (protocol/groups.h), in the layout's order: button i is choice i. Each tab finds the
// groups whose buttons it holds, so a new group is its row and its box in the tab's layout.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "unit/setup.h"

namespace unit {
class Settings;
}

class QAbstractButton;
class QObject;
class QWidget;

using ButtonGroup = std::vector<QAbstractButton*>;

// The settings groups whose buttons are on one tab; the catalogue's other groups are empty.
class SettingsGroups {
public:
    SettingsGroups() = default;
    explicit SettingsGroups(const QWidget* tab);
    const ButtonGroup& operator[](unit::Group group) const { return groups_[size_t(group)]; }
    // The groups with buttons on the tab, in the catalogue's order.
    const std::vector<unit::Group>& held() const { return held_; }
    // Each held group's click chooses its value on the unit's settings, and then the group
    // is shown as the core has it (wire_radio_group).
    void wire(QObject* context, unit::Settings& settings, std::function<void(unit::Group)> show) const;
    // Each held group's buttons off, each with its choice's title from the catalogue.
    void reset() const;

private:
    std::array<ButtonGroup, unit::kGroupCount> groups_;
    std::vector<unit::Group> held_;
};

// Every button of the group off.
void switch_group_off(const ButtonGroup& group);
// The button on (none: nullptr) and the group's others off.
void switch_on_alone(const ButtonGroup& group, QAbstractButton* button);
// The group's button for a choice, or none.
QAbstractButton* button_at(const ButtonGroup& group, std::optional<int> index);
// A button's title as given: an "&" shows as itself, not as a shortcut mark.
void set_title(QAbstractButton* button, const QString& title);
QString title_of(const QAbstractButton* button);

// A click on a radio button leaves it alone on in its group, runs the group's action,
// and then shows the group as the core has it. The buttons are not auto-exclusive, so
// that the program can switch the whole group off.
void wire_radio_group(QObject* context, const ButtonGroup& group, std::function<void(int index)> action,
                      std::function<void()> show_after);

// "End editing": no control of the widget's window keeps the keyboard focus.
void end_editing(const QWidget* in_window);
// Ends editing in this field alone: it gives up the keyboard focus if it has it.
void end_editing_in(QWidget* field);
// Whether the field has the keyboard focus of its window.
bool is_being_edited(const QWidget* field);

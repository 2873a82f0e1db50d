/*
 * Collects a tab's radio buttons into settings groups and keeps each group's display in step with
 * the unit. A click lights its button alone, passes the button's index to the settings, then
 * redraws the group through the caller's show function. Helpers switch groups, escape titles and
 * handle keyboard focus.
 */
#include "panel/button_groups.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QWidget>

#include "panel/window_text.h"
#include "protocol/groups.h"
#include "unit/settings.h"

SettingsGroups::SettingsGroups(const QWidget* tab) {
    const QList<QRadioButton*> radio_buttons = tab->findChildren<QRadioButton*>();
    for (const protocol::GroupRow& row : protocol::kGroups) {
        // A button's index is its place in findChildren order, so that order must match the row's
        // values. A name prefix must not also begin another group's button names.
        ButtonGroup& buttons = groups_[size_t(row.group)];
        for (QRadioButton* b : radio_buttons)
            if (b->objectName().startsWith(QLatin1String(row.buttons))) buttons.push_back(b);
        if (!buttons.empty()) held_.push_back(row.group);
    }
}

void SettingsGroups::wire(QObject* context, unit::Settings& settings,
                          std::function<void(unit::Group)> show) const {
    for (const unit::Group group : held_)
        wire_radio_group(
            context, (*this)[group], [&settings, group](int index) { settings.choose(group, index); },
            [show, group] { show(group); });
}

void SettingsGroups::reset() const {
    for (const unit::Group group : held_) {
        const ButtonGroup& buttons = (*this)[group];
        const protocol::GroupRow& row = protocol::row_of(group);
        switch_group_off(buttons);
        for (size_t i = 0; i < buttons.size() && i < row.values.size(); ++i)
            set_title(buttons[i], window_text("Settings", row.values[i].title));
    }
}

void switch_group_off(const ButtonGroup& group) {
    for (QAbstractButton* b : group) b->setChecked(false);
}

// A null button leaves the whole group off. setChecked emits no clicked signal, so showing a
// choice never sends one.
void switch_on_alone(const ButtonGroup& group, QAbstractButton* button) {
    for (QAbstractButton* b : group)
        if (b != button) b->setChecked(false);
    if (button) button->setChecked(true);
}

// No index, or one out of range, gives null: index 4 in a group of four lights nothing.
QAbstractButton* button_at(const ButtonGroup& group, std::optional<int> index) {
    return (index && *index >= 0 && *index < int(group.size())) ? group[size_t(*index)] : nullptr;
}

void set_title(QAbstractButton* button, const QString& title) {
    // Qt reads a single & as a shortcut mark, so "A&B" is stored as "A&&B".
    button->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString title_of(const QAbstractButton* button) {
    return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void wire_radio_group(QObject* context, const ButtonGroup& group, std::function<void(int index)> action,
                      std::function<void()> show_after) {
    for (size_t i = 0; i < group.size(); ++i) {
        QAbstractButton* b = group[i];
        // Not auto-exclusive, so that the program can switch the whole group off; screen
        // readers still hear a radio button (panel/accessibility.cpp).
        b->setAutoExclusive(false);
        // The handler keeps a reference to group, which must outlive the connection and stay in
        // place.
        QObject::connect(b, &QAbstractButton::clicked, context, [&group, b, i, action, show_after] {
            // Clicking a lit button has just toggled it off; this relights it.
            switch_on_alone(group, b);
            if (action) action(int(i));
            if (show_after) show_after();
        });
    }
}

void end_editing(const QWidget* in_window) {
    if (QWidget* w = in_window->window()->focusWidget()) w->clearFocus();
}

void end_editing_in(QWidget* field) {
    if (is_being_edited(field)) field->clearFocus();
}

// The window remembers its focus widget while inactive, so a half-typed field still counts.
bool is_being_edited(const QWidget* field) { return field->window()->focusWidget() == field; }

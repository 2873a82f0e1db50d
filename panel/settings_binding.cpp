// The settings groups and the profiles bound to the core's settings feature: a click in a
// group becomes choose(), a profile button recall(), the name field rename() and Save
// save(); the group then shows what the set-up holds.
//
// Every action is connected to a signal that only the user's own input raises
// (clicked, Stepper::edited, a line edit's editing finished after the user changed
// it), so a value that a report from the unit puts into a control never runs an
// action and never goes back to the unit.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include "panel/zelv.h"

void zelv::bind_settings() {
    unit::Settings* settings = &unit_->settings();
    // Radio groups: a click leaves the clicked button alone on, asks the feature, and the
    // group shows the set-up's choice again.
    for (size_t g = 0; g < unit::kGroupCount; ++g) {
        const auto group = unit::Group(g);
        wire_radio_group(
            groups[group], [settings, group](int index) { settings->choose(group, index); },
            [this, group] { show_group(group); });
    }
    // A profile button recalls its profile; the group shows none until the report.
    wire_radio_group(
        groups.user_profiles, [settings](int index) { settings->recall(index); },
        [this] { switch_group_off(groups.user_profiles); });

    // Profiles: the name field's action runs when the user has changed its text and
    // ends the edit (Enter, or the field gives up the keyboard).
    connect(ui.edit_profile_name, &QLineEdit::editingFinished, this, [this] {
        if (!ui.edit_profile_name->isModified()) return;
        ui.edit_profile_name->setModified(false);
        rename_profile();
    });
    connect(ui.save_profile_button, &QAbstractButton::clicked, this, [this, settings] {
        if (settings->save().ok()) end_editing();
    });
    connect(settings, &unit::Settings::save_offered_changed, ui.save_profile_button, &QPushButton::setEnabled);
}

void zelv::rename_profile() {
    using Rename = unit::Settings::Rename;
    const Rename result = unit_->settings().rename(ui.edit_profile_name->text());
    if (result == Rename::unchanged) return;
    const int profile = *unit_->setup().profile;
    const QString name = unit_->settings().shown_name();
    // The field shows what Save would store: a longer entry visibly cut to 12
    // characters, or the name shown before a refused one.
    if (result != Rename::reverted) ui.edit_profile_name->setText(name);
    // The profile's button shows the name that waits, or the stored one again.
    if (result != Rename::refused)
        set_title(groups.user_profiles[size_t(profile)], QStringLiteral("%1: %2").arg(profile + 1).arg(name));
}

// The Video tab's settings groups and profiles bound to the core's settings feature: a
// click in a group becomes choose(), a profile button recall(), the name field rename()
// and Save save(); the group then shows what the set-up holds.
//
// Every action is connected to a signal that only the user's own input raises
// (clicked, a line edit's editing finished after the user changed it), so a value that
// a report from the unit puts into a control never runs an action and never goes back
// to the unit.
//
// A status report is the one thing that switches a setting button on, besides the
// click itself. Each group shows exactly the choice the set-up holds: the other buttons
// of the group go off first, so a change made on the unit's own front panel never leaves
// two choices on. A choice the panel does not know leaves its group with no button on.
//
// Editing ends in the profile name field alone, which a change of profile refreshes: a
// report (a change on the unit's front panel, say) never takes the keyboard from another
// field while the user types.
#include "panel/video_tab.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panel/steady_size.h"
#include "panel/window_text.h"
#include "protocol/groups.h"
#include "protocol/tables.h"
#include "ui_video_tab.h"
#include "unit/unit.h"

namespace {

// The mark beside the Save button for a modified profile (0-3).
QString modified_mark(int profile) { return VideoTab::tr("Profile %1 modified: not saved").arg(profile + 1); }

}  // namespace

VideoTab::VideoTab(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::VideoTab>()) {
    ui_->setupUi(this);
    groups_ = SettingsGroups(this);
    user_profiles_ = {ui_->user_profile_1, ui_->user_profile_2, ui_->user_profile_3, ui_->user_profile_4};
    keep_room_for_the_modified_mark();
}

VideoTab::~VideoTab() = default;

void VideoTab::bind(unit::Unit& unit) {
    unit_ = &unit;
    bind_settings();
    // Back up and restore of the set-up (panel/setup_files.cpp).
    bind_setup_files();
}

void VideoTab::bind_settings() {
    unit::Settings* settings = &unit_->settings();
    // Radio groups: a click leaves the clicked button alone on, asks the feature, and the
    // group shows the set-up's choice again.
    groups_.wire(this, *settings, [this](unit::Group group) { show_group(unit_->setup(), group); });
    // A profile button recalls its profile; the group shows none until the report.
    wire_radio_group(
        this, user_profiles_, [settings](int index) { settings->recall(index); },
        [this] { switch_group_off(user_profiles_); });

    // Profiles: the name field's action runs when the user has changed its text and
    // ends the edit (Enter, or the field gives up the keyboard).
    connect(ui_->edit_profile_name, &QLineEdit::editingFinished, this, [this] {
        if (!ui_->edit_profile_name->isModified()) return;
        ui_->edit_profile_name->setModified(false);
        rename_profile();
    });
    connect(ui_->save_profile_button, &QAbstractButton::clicked, this, [this, settings] {
        if (settings->save().ok()) end_editing(this);
    });
    connect(settings, &unit::Settings::save_offered_changed, ui_->save_profile_button, &QPushButton::setEnabled);
}

void VideoTab::rename_profile() {
    using Rename = unit::Settings::Rename;
    const Rename result = unit_->settings().rename(ui_->edit_profile_name->text());
    if (result == Rename::unchanged) return;
    const int profile = *unit_->setup().profile;
    const QString name = unit_->settings().shown_name();
    // The field shows what Save would store: a longer entry visibly cut to 12
    // characters, or the name shown before a refused one.
    if (result != Rename::reverted) ui_->edit_profile_name->setText(name);
    // The profile's button shows the name that waits, or the stored one again.
    if (result != Rename::refused)
        set_title(user_profiles_[size_t(profile)], QStringLiteral("%1: %2").arg(profile + 1).arg(name));
}

void VideoTab::show_setup(const unit::Setup& setup, unit::Parts parts) {
    using unit::Parts;
    if (parts.has(Parts::cleared)) {
        reset();
    } else if (parts.has(Parts::report)) {
        show_status_report(setup, parts.has(Parts::profile));
    } else {
        for (const unit::Group group : groups_.held())
            if (parts.has(Parts::of(group))) show_group(setup, group);
    }
    if (parts.has(Parts(Parts::report) | Parts::profile | Parts::cleared)) show_modified(setup);
}

void VideoTab::show_group(const unit::Setup& setup, unit::Group group) {
    const ButtonGroup& buttons = groups_[group];
    if (group == unit::Group::video_reference && setup.audio_source == protocol::AudioSource::external_word_clock) {
        switch_on_alone(buttons, ui_->video_follow_audio);
        return;
    }
    switch_on_alone(buttons, button_at(buttons, setup.choice(group)));
}

void VideoTab::show_profiles(const unit::Setup& setup) {
    // Titles, the current profile's button and the name field: only a change of the
    // current profile refreshes them, so an edit in progress is not disturbed.
    for (int i = 0; i < 4; ++i)
        set_title(user_profiles_[size_t(i)], QStringLiteral("%1: %2").arg(i + 1).arg(setup.name(i)));
    switch_on_alone(user_profiles_, button_at(user_profiles_, setup.profile));
    ui_->edit_profile_name->setText(setup.name(*setup.profile));
    end_editing_in(ui_->edit_profile_name);
}

void VideoTab::show_status_report(const unit::Setup& setup, bool profile_changed) {
    using unit::Group;
    if (profile_changed && setup.profile) show_profiles(setup);
    // Save: a report that leaves nothing to save ends the name's editing too.
    if (!unit_->settings().save_offered()) end_editing_in(ui_->edit_profile_name);
    // The SD and HD titles of the video outputs.
    const std::optional<int> sd = setup.choice(Group::sd_standard);
    const QString sd_title = sd ? window_text("Settings", protocol::kSdTitles[size_t(*sd)]) : QString();
    for (QAbstractButton* b : {ui_->vo_13_sd, ui_->vo_4_sd, ui_->vo_5_sd, ui_->vo_6_sd}) set_title(b, sd_title);
    const std::optional<int> hd = setup.choice(Group::hd_standard);
    const QString hd_title = hd ? QString::fromLatin1(protocol::kHdTitles[size_t(*hd)]) : QString();
    for (QAbstractButton* b : {ui_->vo_13_hd, ui_->vo_4_hd, ui_->vo_5_hd, ui_->vo_6_hd}) set_title(b, hd_title);
    // Video reference: while it follows an external word clock, its own four buttons
    // cannot be chosen.
    const bool follows_audio = setup.audio_source == protocol::AudioSource::external_word_clock;
    ui_->video_follow_audio->setEnabled(follows_audio);
    for (QAbstractButton* b : {ui_->video_internal, ui_->video_ext_pal, ui_->video_ext_ntsc, ui_->video_ext_tri})
        b->setEnabled(!follows_audio);
    // Every group's choice.
    for (const unit::Group group : groups_.held()) show_group(setup, group);
}

void VideoTab::reset() {
    // Profiles.
    const char* profile_titles[4] = {"1:", "2:", "3:", "4:"};
    for (int i = 0; i < 4; ++i) {
        user_profiles_[i]->setChecked(false);
        set_title(user_profiles_[i], QString::fromLatin1(profile_titles[i]));
    }
    // No name waits for Save: the button is off and the name field empty.
    ui_->save_profile_button->setEnabled(false);
    ui_->edit_profile_name->setText(QString());
    // Every settings group off, each button with its choice's title (the video outputs'
    // bare SD and HD).
    groups_.reset();
    // What the last unit's reports enabled, disabled and titled goes back to neutral too,
    // so the next unit starts from the window as it opened: the video reference buttons
    // as for an audio reference that follows video.
    for (QAbstractButton* b : {ui_->video_internal, ui_->video_ext_pal, ui_->video_ext_ntsc, ui_->video_ext_tri})
        b->setEnabled(true);
    ui_->video_follow_audio->setEnabled(false);
}

// The mark's room is kept while it is empty: else the tab's groups move aside each time
// the mark comes and goes.
void VideoTab::keep_room_for_the_modified_mark() {
    QStringList marks{QString()};
    for (int profile = 0; profile < int(user_profiles_.size()); ++profile) marks << modified_mark(profile);
    keep_size_of_widest(ui_->profile_modified_text, marks);
}

void VideoTab::show_modified(const unit::Setup& setup) {
    const bool modified = setup.modified && setup.profile;
    ui_->profile_modified_text->setText(modified ? modified_mark(*setup.profile) : QString());
    // The mark is on the current profile's button too, for a listener.
    for (size_t i = 0; i < user_profiles_.size(); ++i)
        user_profiles_[i]->setAccessibleDescription(modified && int(i) == *setup.profile ? tr("modified, not saved")
                                                                                          : QString());
}

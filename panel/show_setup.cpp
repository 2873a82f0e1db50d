// The unit's set-up in the widgets: each change of the set-up value (unit/setup.h) shows
// in the controls it touched.
//
// A status report is the one thing that switches a setting button on, besides the
// click itself. Each group shows exactly the choice the set-up holds: the other buttons
// of the group go off first, so a change made on the unit's own front panel never leaves
// two choices on. A choice the panel does not know leaves its group with no button on.
//
// Editing ends in the profile name field alone, which a change of profile refreshes: a
// report (a change on the unit's front panel, say) never takes the keyboard from another
// field while the user types.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panel/zelv.h"
#include "protocol/tables.h"

namespace {

// The group's button for a choice, or none.
QAbstractButton* button_at(const ButtonGroup& group, std::optional<int> index) {
    return (index && *index >= 0 && *index < int(group.size())) ? group[size_t(*index)] : nullptr;
}

// The sample rate follows word clock 1:1, or the varispeed sets it: no rate can be chosen.
bool sample_rate_set_elsewhere(const unit::Setup& setup) {
    return setup.choice(unit::Group::audio_reference) == 9 || setup.varispeed_running;
}

}  // namespace

// --- the groups and titles

void zelv::switch_group_off(const ButtonGroup& group) {
    for (QAbstractButton* b : group) b->setChecked(false);
}

void zelv::switch_on_alone(const ButtonGroup& group, QAbstractButton* button) {
    for (QAbstractButton* b : group)
        if (b != button) b->setChecked(false);
    if (button) button->setChecked(true);
}

void zelv::set_title(QAbstractButton* button, const QString& title) {
    button->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString zelv::title_of(const QAbstractButton* button) {
    return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void zelv::end_editing() {
    if (QWidget* w = focusWidget()) w->clearFocus();
}

void zelv::end_editing(QWidget* field) {
    if (focusWidget() == field) field->clearFocus();
}

void zelv::show_setup(unit::Parts parts) {
    using unit::Parts;
    if (parts.has(Parts::cleared)) {
        reset_all_views();
    } else if (parts.has(Parts::report)) {
        show_status_report(parts.has(Parts::profile));
    } else {
        for (size_t g = 0; g < unit::kGroupCount; ++g)
            if (parts.has(Parts::of(unit::Group(g)))) show_group(unit::Group(g));
    }
    if (parts.has(Parts(Parts::report) | Parts::sync_state | Parts::cleared)) show_lock();
    if (parts.has(Parts(Parts::report) | Parts::profile | Parts::cleared)) show_modified();
    if (parts.has(Parts::tuning)) show_tuning();
    for (size_t t = 0; t < unit::kTrimCount; ++t)
        if (parts.has(Parts::of(unit::Trim(t))) && !parts.has(Parts::cleared)) show_trim(unit::Trim(t));
}

void zelv::show_group(unit::Group group) {
    const unit::Setup& setup = unit_->setup();
    const ButtonGroup& buttons = groups[group];
    if (group == unit::Group::video_reference && setup.audio_source == protocol::AudioSource::external_word_clock) {
        switch_on_alone(buttons, ui.video_follow_audio);
        return;
    }
    if (group == unit::Group::sample_rate && sample_rate_set_elsewhere(setup)) {
        switch_group_off(buttons);
        return;
    }
    switch_on_alone(buttons, button_at(buttons, setup.choice(group)));
}

void zelv::show_profiles() {
    // Titles, the current profile's button and the name field: only a change of the
    // current profile refreshes them, so an edit in progress is not disturbed.
    const unit::Setup& setup = unit_->setup();
    for (int i = 0; i < 4; ++i)
        set_title(groups.user_profiles[size_t(i)], QStringLiteral("%1: %2").arg(i + 1).arg(setup.name(i)));
    switch_on_alone(groups.user_profiles, button_at(groups.user_profiles, setup.profile));
    ui.edit_profile_name->setText(setup.name(*setup.profile));
    end_editing(ui.edit_profile_name);
}

void zelv::show_status_report(bool profile_changed) {
    using unit::Group;
    const unit::Setup& setup = unit_->setup();
    if (profile_changed && setup.profile) show_profiles();
    // Save: a report that leaves nothing to save ends the name's editing too.
    if (!unit_->settings().save_offered()) end_editing(ui.edit_profile_name);
    // Configuration protection.
    ui.config_protect_cb->setChecked(setup.protection.value_or(false));
    ui.config_protect_cb->setEnabled(true);
    // A frequency that the user is typing stays.
    if (!setup.varispeed_running && focusWidget() != ui.edit_vari_text) ui.edit_vari_text->setText(QString());
    // The SD and HD titles of the video outputs.
    const std::optional<int> sd = setup.choice(Group::sd_standard);
    const QString sd_title = sd ? QString::fromLatin1(protocol::kSdTitles[size_t(*sd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_sd, ui.vo_4_sd, ui.vo_5_sd, ui.vo_6_sd}) set_title(b, sd_title);
    const std::optional<int> hd = setup.choice(Group::hd_standard);
    const QString hd_title = hd ? QString::fromLatin1(protocol::kHdTitles[size_t(*hd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_hd, ui.vo_4_hd, ui.vo_5_hd, ui.vo_6_hd}) set_title(b, hd_title);
    // Video reference: while it follows an external word clock, its own four buttons
    // cannot be chosen.
    const bool follows_audio = setup.audio_source == protocol::AudioSource::external_word_clock;
    ui.video_follow_audio->setEnabled(follows_audio);
    for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
        b->setEnabled(!follows_audio);
    // Sample rate, and the rates the outputs carry.
    protocol::OutputTitles titles = protocol::kNoTitles;
    if (sample_rate_set_elsewhere(setup)) {
        titles = setup.varispeed_running ? protocol::kVarispeedTitles : protocol::kExtWordTitles;
        for (QAbstractButton* b : groups[Group::sample_rate]) b->setEnabled(false);
        // Says why the sample rates cannot be chosen now.
        ui.group_sample_rate->setTitle(setup.varispeed_running ? QStringLiteral("Sample rate: set by the varispeed")
                                                               : QStringLiteral("Sample rate: follows word clock 1:1"));
    } else {
        ui.group_sample_rate->setTitle(QStringLiteral("Sample rate"));
        if (const std::optional<int> k = setup.choice(Group::sample_rate))
            titles = protocol::kSampleRateTitles[size_t(*k)];
        for (QAbstractButton* b : groups[Group::sample_rate]) b->setEnabled(true);
    }
    const QString x1 = QString::fromLatin1(titles.x1), x2 = QString::fromLatin1(titles.x2),
                  x4 = QString::fromLatin1(titles.x4);
    for (QAbstractButton* b : {ui.wc_16_x1, ui.wc_78_x1, ui.aes_x1, ui.spdif_x1}) set_title(b, x1);
    for (QAbstractButton* b : {ui.wc_16_x2, ui.wc_78_x2, ui.aes_x2, ui.spdif_x2}) set_title(b, x2);
    for (QAbstractButton* b : {ui.wc_16_x4, ui.wc_78_x4}) set_title(b, x4);
    // Every group's choice.
    for (size_t g = 0; g < unit::kGroupCount; ++g) show_group(Group(g));
}

void zelv::show_tuning() {
    const std::optional<protocol::Tuning>& tuning = unit_->setup().tuning;
    if (!tuning) return;
    // The TCXO from serial number 1541 on; before it, the VCXO alone.
    const int32_t serial = unit_->identity() ? unit_->identity()->serial : 0;
    if (serial < 1541) {
        ui.label_user_cal_1->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tuning->vcxo)));
        ui.label_user_cal_2->setText(QString());
    } else {
        ui.label_user_cal_1->setText(QString::asprintf("TCXO calibration: 0x%08X", unsigned(tuning->tcxo)));
        ui.label_user_cal_2->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tuning->vcxo)));
    }
}

void zelv::show_trim(unit::Trim trim) {
    struct Controls {
        Stepper* stepper;
        QPushButton* save;
    };
    const Controls controls[] = {{ui.stepper_subcarrier, ui.save_subcarrier_button},
                                 {ui.stepper_hphase, ui.save_hphase_button},
                                 {ui.stepper_user_cal, ui.save_user_cal_button}};
    const auto& [stepper, save] = controls[size_t(trim)];
    const std::optional<int8_t> value = unit_->setup().trim(trim);
    // Each trim's stepper is its own field; setting it runs no action. With the unit's
    // value known, the trim and its Save button can be used.
    stepper->setValue(value.value_or(0));
    if (!value) return;
    stepper->setEnabled(true);
    save->setEnabled(true);
    if (trim == unit::Trim::user_calibration) show_user_offset();
}

void zelv::show_user_offset() {
    const int32_t serial = unit_->identity() ? unit_->identity()->serial : 0;
    const int8_t value = unit_->setup().trim(unit::Trim::user_calibration).value_or(0);
    const float ppm = float(value) * protocol::user_cal_step(serial);
    ui.label_user_cal_3->setText(QString::asprintf("user offset:  %.3f ppm", double(ppm)));
}

void zelv::reset_all_views() {
    // Profiles.
    const char* profile_titles[4] = {"1:", "2:", "3:", "4:"};
    for (int i = 0; i < 4; ++i) {
        groups.user_profiles[i]->setChecked(false);
        set_title(groups.user_profiles[i], QString::fromLatin1(profile_titles[i]));
    }
    // No name waits for Save: the button is off and the name field empty.
    ui.save_profile_button->setEnabled(false);
    ui.edit_profile_name->setText(QString());
    // Every settings group off, each button with its choice's title (the video outputs'
    // bare SD and HD, the outputs' bare multiples).
    for (const protocol::GroupRow& row : protocol::kGroups) {
        const ButtonGroup& buttons = groups[row.group];
        switch_group_off(buttons);
        for (size_t i = 0; i < buttons.size() && i < row.values.size(); ++i)
            set_title(buttons[i], QString::fromUtf8(row.values[i].title));
    }
    // The protection box waits for the next unit's status report.
    ui.config_protect_cb->setEnabled(false);
    // What the last unit's reports enabled, disabled and titled goes back to neutral too,
    // so the next unit starts from the window as it opened: the video reference buttons
    // as for an audio reference that follows video, the sample rate buttons enabled, the
    // output buttons with their bare multiples.
    for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
        b->setEnabled(true);
    ui.video_follow_audio->setEnabled(false);
    for (QAbstractButton* b : groups[unit::Group::sample_rate]) b->setEnabled(true);
    ui.group_sample_rate->setTitle(QStringLiteral("Sample rate"));
    // The trims wait for the next unit's values: until its read-out has reported them,
    // there is nothing for them to change.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.stepper_subcarrier, ui.save_subcarrier_button, ui.stepper_hphase,
                                                      ui.save_hphase_button, ui.stepper_user_cal, ui.save_user_cal_button})
        w->setEnabled(false);
}

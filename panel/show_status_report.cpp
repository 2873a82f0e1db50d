// The status report: the unit's whole current configuration, turned into the window.
//
// It is the one place that switches a setting button on. Each group it covers shows
// exactly the reported choice: the other buttons of the group go off first, so a
// change made on the unit's own front panel never leaves two choices on. A value the
// panel does not know leaves its group with no choice.
//
// Editing ends in the profile name field alone, which the profile step refreshes: a
// report (a change on the unit's front panel, say) never takes the keyboard from
// another field while the user types.
#include <QAbstractButton>
#include <QGroupBox>

#include "panel/zelv.h"
#include "protocol/replies.h"
#include "protocol/tables.h"

namespace {

// The group's button for a reported choice, or none.
QAbstractButton* button_at(const ButtonGroup& group, std::optional<int> index) {
    return (index && *index >= 0 && *index < int(group.size())) ? group[size_t(*index)] : nullptr;
}
template <class Choice>
QAbstractButton* button_at(const ButtonGroup& group, std::optional<Choice> choice) {
    return choice ? button_at(group, std::optional<int>(int(*choice))) : nullptr;
}

}  // namespace

void zelv::status_report(const protocol::StatusReport& report) {
    // Profile: only a change of the current profile refreshes titles, buttons and
    // the name field, so an edit in progress is not disturbed. A name typed for the
    // profile that was current is not filed under another one.
    const int profile = report.profile;
    if (profile != current_profile) {
        drop_waiting_name(QStringLiteral("the unit changed to Profile %1").arg(profile + 1));
        current_profile = profile;
        for (int i = 0; i < 4; ++i)
            set_title(groups.user_profiles[size_t(i)], QStringLiteral("%1: %2").arg(i + 1).arg(profile_name(i)));
        switch_on_alone(groups.user_profiles, groups.user_profiles[size_t(profile)]);
        ui.edit_profile_name->setText(profile_name(profile));
        end_editing(ui.edit_profile_name);
    }
    // Save button.
    if (report.modified || save_profile_name == 1) {
        ui.save_profile_button->setEnabled(true);
    } else {
        end_editing(ui.edit_profile_name);
        ui.save_profile_button->setEnabled(false);
    }
    // Lock mode.
    switch_on_alone(groups.lock_mode, report.subcarrier_lock ? ui.lock_subcarrier : ui.lock_syncs_only);
    // Black burst.
    switch_on_alone(groups.black_burst, report.usa_black_burst ? ui.black_usa : ui.black_japan);
    // Configuration protection.
    ui.config_protect_cb->setChecked(report.protection);
    ui.config_protect_cb->setEnabled(true);
    // Varispeed.
    if (!report.varispeed_running) {
        word_varispeed = 0;
        show_vari_prompt();
        // A frequency that the user is typing stays.
        if (focusWidget() != ui.edit_vari_text) ui.edit_vari_text->setText(QString());
    } else {
        // The running texts again: a report that answered an earlier request may have
        // put the prompt back after the varispeed was started.
        word_varispeed = 1;
        if (settings.vari_milli_hz != 0) show_vari_running();
    }
    // Video reference (video_follow_audio goes with the audio reference below).
    switch_on_alone(groups.video_reference, button_at(groups.video_reference, report.video_reference));
    // SD standard and the SD titles of the video outputs.
    const std::optional<int> sd = report.sd_standard;
    switch_on_alone(groups.sd_std, button_at(groups.sd_std, sd));
    const QString sd_title = sd ? QString::fromLatin1(protocol::kSdTitles[size_t(*sd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_sd, ui.vo_4_sd, ui.vo_5_sd, ui.vo_6_sd}) set_title(b, sd_title);
    // HD standard (a jam waits for it) and the HD titles of the video outputs.
    selected_hd_std = report.hd_code;
    const std::optional<int> hd = report.hd_standard;
    switch_on_alone(groups.hd_std, button_at(groups.hd_std, hd));
    const QString hd_title = hd ? QString::fromLatin1(protocol::kHdTitles[size_t(*hd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_hd, ui.vo_4_hd, ui.vo_5_hd, ui.vo_6_hd}) set_title(b, hd_title);
    // Video outputs.
    switch_on_alone(groups.vo_13, button_at(groups.vo_13, report.outputs_1_3));
    switch_on_alone(groups.vo_4, button_at(groups.vo_4, report.output_4));
    switch_on_alone(groups.vo_5, button_at(groups.vo_5, report.output_5));
    QAbstractButton* vo_6 = nullptr;
    if (report.output_6 == protocol::VideoOutput::sd) vo_6 = ui.vo_6_sd;
    if (report.output_6 == protocol::VideoOutput::hd) vo_6 = ui.vo_6_hd;
    if (report.output_6 == protocol::VideoOutput::black) vo_6 = ui.vo_6_black;
    switch_on_alone(groups.vo_6, vo_6);
    // Audio reference, and the video reference that follows an external word clock.
    if (report.audio_source == protocol::AudioSource::external_word_clock) {
        ui.video_follow_audio->setEnabled(true);
        switch_on_alone(groups.video_reference, ui.video_follow_audio);
        for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
            b->setEnabled(false);
    } else {
        ui.video_follow_audio->setEnabled(false);
        for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
            b->setEnabled(true);
    }
    switch_on_alone(groups.audio_reference, button_at(groups.audio_reference, report.audio_reference));
    // Sample rate and the rates the outputs carry.
    protocol::OutputTitles titles = protocol::kNoTitles;
    if (ui.ar_ext_word_1_1->isChecked() || word_varispeed == 1) {
        titles = word_varispeed == 1 ? protocol::kVarispeedTitles : protocol::kExtWordTitles;
        switch_group_off(groups.sample_rate);
        for (QAbstractButton* b : groups.sample_rate) b->setEnabled(false);
        // Says why the sample rates cannot be chosen now.
        ui.group_sample_rate->setTitle(word_varispeed == 1 ? QStringLiteral("Sample rate: set by the varispeed")
                                                           : QStringLiteral("Sample rate: follows word clock 1:1"));
    } else {
        ui.group_sample_rate->setTitle(QStringLiteral("Sample rate"));
        const std::optional<int> k = report.sample_rate;
        if (k) titles = protocol::kSampleRateTitles[size_t(*k)];
        switch_on_alone(groups.sample_rate, button_at(groups.sample_rate, k));
        for (QAbstractButton* b : groups.sample_rate) b->setEnabled(true);
    }
    // Output titles.
    const QString x1 = QString::fromLatin1(titles.x1), x2 = QString::fromLatin1(titles.x2),
                  x4 = QString::fromLatin1(titles.x4);
    set_title(ui.wc_16_x1, x1);
    set_title(ui.wc_16_x2, x2);
    set_title(ui.wc_16_x4, x4);
    set_title(ui.wc_78_x1, x1);
    set_title(ui.wc_78_x2, x2);
    set_title(ui.wc_78_x4, x4);
    set_title(ui.aes_x1, x1);
    set_title(ui.aes_x2, x2);
    set_title(ui.spdif_x1, x1);
    set_title(ui.spdif_x2, x2);
    // Word clock outputs.
    switch_on_alone(groups.wc_16, button_at(groups.wc_16, report.word_clock_1_6));
    switch_on_alone(groups.wc_78, button_at(groups.wc_78, report.word_clock_7_8));
    // AES and S/PDIF.
    switch_on_alone(groups.aes, button_at(groups.aes, report.aes));
    switch_on_alone(groups.spdif, button_at(groups.spdif, report.spdif));
}

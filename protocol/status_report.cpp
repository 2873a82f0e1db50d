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
#include "protocol/tables.h"

namespace {

QAbstractButton* button_at(const ButtonGroup& group, int index) {
    return (index >= 0 && index < int(group.size())) ? group[size_t(index)] : nullptr;
}

// Value v = 1..n selects button v - 1 of the group.
QAbstractButton* button_for_value(const ButtonGroup& group, int value) { return button_at(group, value - 1); }

}  // namespace

void zelv::status_report() {
    const uint8_t* p = rx_message.data;
    const int flags = p[5];

    // 1. Profile: only a change of the current profile refreshes titles, buttons and
    // the name field, so an edit in progress is not disturbed. A name typed for the
    // profile that was current is not filed under another one.
    const int profile = flags & 3;
    if (profile != current_profile) {
        drop_waiting_name(QStringLiteral("the unit changed to Profile %1").arg(profile + 1));
        current_profile = profile;
        for (int i = 0; i < 4; ++i)
            set_title(groups.user_profiles[size_t(i)], QStringLiteral("%1: %2").arg(i + 1).arg(profile_name(i)));
        switch_on_alone(groups.user_profiles, groups.user_profiles[size_t(profile)]);
        ui.edit_profile_name->setText(profile_name(profile));
        end_editing(ui.edit_profile_name);
    }
    // 2. Save button.
    if ((p[25] & 1) || save_profile_name == 1) {
        ui.save_profile_button->setEnabled(true);
    } else {
        end_editing(ui.edit_profile_name);
        ui.save_profile_button->setEnabled(false);
    }
    // 3. Lock mode.
    switch_on_alone(groups.lock_mode, (flags & 0x08) ? ui.lock_subcarrier : ui.lock_syncs_only);
    // 4. Black burst.
    switch_on_alone(groups.black_burst, (flags & 0x04) ? ui.black_usa : ui.black_japan);
    // 5. Configuration protection.
    ui.config_protect_cb->setChecked((flags & 0x20) != 0);
    ui.config_protect_cb->setEnabled(true);
    // 6. Varispeed.
    if ((flags & 0x40) == 0) {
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
    // 7. Video reference (video_follow_audio is step 11's).
    switch_on_alone(groups.video_reference, (p[6] >= 1 && p[6] <= 4) ? groups.video_reference[p[6] - 1] : nullptr);
    // 8. SD standard and the SD titles of the video outputs.
    const int sd = protocol::sd_index(p[7]);
    switch_on_alone(groups.sd_std, button_at(groups.sd_std, sd));
    const QString sd_title = sd >= 0 ? QString::fromLatin1(protocol::kSdTitles[size_t(sd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_sd, ui.vo_4_sd, ui.vo_5_sd, ui.vo_6_sd}) set_title(b, sd_title);
    // 9. HD standard (a jam waits for it) and the HD titles of the video outputs.
    selected_hd_std = protocol::selected_hd_std_of(p[8], p[9]);
    const int hd = protocol::hd_index(p[8], p[9]);
    switch_on_alone(groups.hd_std, button_at(groups.hd_std, hd));
    const QString hd_title = hd >= 0 ? QString::fromLatin1(protocol::kHdTitles[size_t(hd)]) : QString();
    for (QAbstractButton* b : {ui.vo_13_hd, ui.vo_4_hd, ui.vo_5_hd, ui.vo_6_hd}) set_title(b, hd_title);
    // 10. Video outputs.
    switch_on_alone(groups.vo_13, button_for_value(groups.vo_13, p[10]));
    switch_on_alone(groups.vo_4, button_for_value(groups.vo_4, p[11]));
    switch_on_alone(groups.vo_5, button_for_value(groups.vo_5, p[12]));
    QAbstractButton* vo_6 = p[13] == 1 ? ui.vo_6_sd : p[13] == 2 ? ((flags & 0x10) ? ui.vo_6_black : ui.vo_6_hd) : nullptr;
    switch_on_alone(groups.vo_6, vo_6);
    // 11. Audio reference, and the video reference that follows an external word clock.
    if (p[14] == 2) {
        ui.video_follow_audio->setEnabled(true);
        switch_on_alone(groups.video_reference, ui.video_follow_audio);
        for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
            b->setEnabled(false);
    } else {
        ui.video_follow_audio->setEnabled(false);
        for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
            b->setEnabled(true);
    }
    const int j = protocol::audio_reference_index(p[14], p[15], p[16], p[17], p[18]);
    switch_on_alone(groups.audio_reference, button_at(groups.audio_reference, j));
    // 12. Sample rate and the rates the outputs carry.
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
        const int k = protocol::sample_rate_index(p[19], p[20]);
        if (k >= 0) titles = protocol::kSampleRateTitles[size_t(k)];
        switch_on_alone(groups.sample_rate, button_at(groups.sample_rate, k));
        for (QAbstractButton* b : groups.sample_rate) b->setEnabled(true);
    }
    // 13. Output titles.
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
    // 14. Word clock outputs.
    switch_on_alone(groups.wc_16, button_for_value(groups.wc_16, p[21]));
    switch_on_alone(groups.wc_78, button_for_value(groups.wc_78, p[22]));
    // 15. AES and S/PDIF.
    switch_on_alone(groups.aes, button_for_value(groups.aes, p[23]));
    switch_on_alone(groups.spdif, button_for_value(groups.spdif, p[24]));
}

// The video settings: video reference, genlock mode, SD standard, black burst, HD
// standard and the four video output groups.
//
// A click sends the chosen button's setting messages and leaves its group with no
// choice; the status report that the panel then asks for shows what the unit holds.
// Genlock mode and black burst keep the click and enable the profile Save button.
#include <QAbstractButton>
#include <QPushButton>

#include "panel/zelv.h"

void zelv::video_reference_select() {
    // While the video reference follows the audio reference, nothing changes here.
    if (ui.video_follow_audio->isChecked()) return;
    // The four others; video_follow_audio is neither read nor cleared.
    const ButtonGroup own = {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri};
    send_settings(protocol::numbered_commands(1, take_choice(own)));
}

void zelv::video_lock_select() {
    send_settings(protocol::lock_mode_commands(ui.lock_syncs_only->isChecked(), ui.lock_subcarrier->isChecked()));
    ui.save_profile_button->setEnabled(true);
}

void zelv::sd_std_select() { send_settings(protocol::numbered_commands(2, take_choice(groups.sd_std))); }

void zelv::sd_black_select() {
    send_settings(protocol::black_burst_commands(ui.black_japan->isChecked()));
    ui.save_profile_button->setEnabled(true);
}

void zelv::hd_std_select() { send_settings(protocol::hd_std_commands(take_choice(groups.hd_std))); }

void zelv::vo_13_select() { send_settings(protocol::numbered_commands(5, take_choice(groups.vo_13))); }

void zelv::vo_4_select() { send_settings(protocol::numbered_commands(6, take_choice(groups.vo_4))); }

void zelv::vo_5_select() { send_settings(protocol::numbered_commands(7, take_choice(groups.vo_5))); }

void zelv::vo_6_select() { send_settings(protocol::vo_6_commands(take_choice(groups.vo_6))); }

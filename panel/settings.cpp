// What the settings handlers share: the actions of the settings controls, taking a
// group's choice, sending setting messages and asking for the status report after them.
//
// Every action is connected to a signal that only the user's own input raises
// (clicked, Stepper::edited, a line edit's editing finished after the user changed
// it), so a value that a report from the unit puts into a control never runs an
// action and never goes back to the unit.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "panel/zelv.h"

void zelv::wire_settings() {
    // Radio groups: a click leaves the clicked button alone on, then runs the action.
    const std::pair<const ButtonGroup*, void (zelv::*)()> radio_groups[] = {
        {&groups.video_reference, &zelv::video_reference_select},
        {&groups.user_profiles, &zelv::profile_select},
        {&groups.sd_std, &zelv::sd_std_select},
        {&groups.hd_std, &zelv::hd_std_select},
        {&groups.lock_mode, &zelv::video_lock_select},
        {&groups.black_burst, &zelv::sd_black_select},
        {&groups.vo_13, &zelv::vo_13_select},
        {&groups.vo_4, &zelv::vo_4_select},
        {&groups.vo_5, &zelv::vo_5_select},
        {&groups.vo_6, &zelv::vo_6_select},
        {&groups.audio_reference, &zelv::audio_reference_select},
        {&groups.sample_rate, &zelv::sample_rate_select},
        {&groups.wc_16, &zelv::wc_16_select},
        {&groups.wc_78, &zelv::wc_78_select},
        {&groups.aes, &zelv::aes_select},
        {&groups.spdif, &zelv::spdif_select},
    };
    for (const auto& [group, action] : radio_groups)
        wire_radio_group(*group, [this, action = action] { (this->*action)(); });

    // Varispeed: the buttons, and Enter in the frequency field.
    connect(ui.set_vari_button, &QAbstractButton::clicked, this, [this] { set_vari(); });
    connect(ui.edit_vari_text, &QLineEdit::returnPressed, this, [this] { set_vari(); });
    connect(ui.release_vari_button, &QAbstractButton::clicked, this, [this] { release_vari(); });

    // Trims and protection.
    connect(ui.stepper_user_cal, &Stepper::edited, this, [this] { edit_user_cal(); });
    connect(ui.stepper_hphase, &Stepper::edited, this, [this] { edit_hphase(); });
    connect(ui.stepper_subcarrier, &Stepper::edited, this, [this] { edit_subcarrier(); });
    connect(ui.save_user_cal_button, &QAbstractButton::clicked, this, [this] { save_user_cal(); });
    connect(ui.save_hphase_button, &QAbstractButton::clicked, this, [this] { save_hphase(); });
    connect(ui.save_subcarrier_button, &QAbstractButton::clicked, this, [this] { save_subcarrier(); });
    connect(ui.config_protect_cb, &QAbstractButton::clicked, this, [this] { config_protect(); });

    // Profiles: the name field's action runs when the user has changed its text and
    // ends the edit (Enter, or the field gives up the keyboard).
    connect(ui.edit_profile_name, &QLineEdit::editingFinished, this, [this] {
        if (!ui.edit_profile_name->isModified()) return;
        ui.edit_profile_name->setModified(false);
        edit_profile_name();
    });
    connect(ui.save_profile_button, &QAbstractButton::clicked, this, [this] { save_profile(); });
}

int zelv::take_choice(const ButtonGroup& group) {
    int last_on = -1;
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i]->isChecked()) last_on = int(i);
    switch_group_off(group);
    return last_on;
}

void zelv::send_settings(const protocol::SettingCommands& commands) {
    if (commands.empty()) return;
    for (const protocol::SettingCommand& c : commands) {
        uint8_t(&message)[8] = c.opcode == protocol::kSetItem ? cmd.cmd_zelv_mstatus_set : cmd.cmd_zelv_mstatus_edit;
        message[5] = c.item;
        message[6] = c.value;
        send_template(message);
    }
    ask_for_status();
}

void zelv::ask_for_status() {
    // The unit reports a change made with its own controls, not one the panel sent: the
    // panel asks itself, so the group shows the unit's choice within one round trip.
    send_template(cmd.cmd_zelv_mstatus_sense);
}

bool zelv::send_memory_byte(uint8_t (&message)[9], uint8_t address, uint8_t value) {
    message[5] = address;
    protocol::put_nibble_pair(&message[6], value);
    return send_template(message);
}

void zelv::read_memory_byte(uint8_t address) {
    cmd.cmd_zelv_read_1_ee[5] = address;
    send_template(cmd.cmd_zelv_read_1_ee);
}

// Block replies (profile names, tuning block), byte replies (the three trims) and
// sync-state reports.
#include <QPushButton>

#include "panel/zelv.h"
#include "protocol/tables.h"

void zelv::block_reply() {
    // Block byte k travels as the nibble pair at positions 6 + 2k and 7 + 2k.
    auto block_byte = [this](int k) { return protocol::nibble_pair_value(rx_message.data[6 + 2 * k], rx_message.data[7 + 2 * k]); };
    int entry;
    switch (rx_message.data[5]) {
        case protocol::kAddrName1: entry = 0; break;
        case protocol::kAddrName2: entry = 1; break;
        case protocol::kAddrName3: entry = 2; break;
        case protocol::kAddrName4: entry = 3; break;
        case protocol::kAddrTuning: {
            tune_vcxo = block_byte(0) * 256 + block_byte(1);
            tune_tcxo = 0;
            for (int k = 4; k <= 7; ++k) tune_tcxo = tune_tcxo * 256 + block_byte(k);
            if (serial_number < 1541) {
                ui.label_user_cal_1->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tune_vcxo)));
                ui.label_user_cal_2->setText(QString());
            } else {
                ui.label_user_cal_1->setText(QString::asprintf("TCXO calibration: 0x%08X", unsigned(tune_tcxo)));
                ui.label_user_cal_2->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tune_vcxo)));
            }
            return;
        }
        default: return;
    }
    // A profile name; the profile buttons take it up with the next change of profile.
    for (int k = 0; k < 12; ++k) setup_names[entry][k] = char(block_byte(k));
    setup_names[entry][12] = 0;
}

void zelv::byte_reply() {
    const int8_t value = protocol::signed_nibble_pair(rx_message.data[6], rx_message.data[7]);
    // Each trim's stepper is its own field; setting it runs no action. With the unit's
    // value known, the trim and its Save button can be used.
    auto take = [value](Stepper* stepper, QPushButton* save) {
        stepper->setValue(value);
        stepper->setEnabled(true);
        save->setEnabled(true);
    };
    switch (rx_message.data[5]) {
        case protocol::kAddrHPhase:
            take(ui.stepper_hphase, ui.save_hphase_button);
            hphase = value;
            break;
        case protocol::kAddrUserCal:
            take(ui.stepper_user_cal, ui.save_user_cal_button);
            user_calibration = value;
            show_user_offset();
            break;
        case protocol::kAddrSubcarrier:
            take(ui.stepper_subcarrier, ui.save_subcarrier_button);
            subcarrier = value;
            break;
        default: break;
    }
}

void zelv::sync_state_report() {
    const int code = rx_message.data[5];
    log_line(QString::fromLatin1(protocol::sync_state_text(code)));
    // A change made on the unit itself: ask for the whole status again.
    if (code == 7 || code == 8) ask_for_status();
}

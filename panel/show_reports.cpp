// Block replies (profile names, tuning block), byte replies (the three trims) and
// sync-state reports.
#include <QPushButton>

#include <optional>

#include "panel/zelv.h"
#include "protocol/replies.h"
#include "protocol/tables.h"

void zelv::block_reply(const protocol::BlockReply& block) {
    if (block.address == protocol::kAddrTuning) {
        const protocol::Tuning tuning = protocol::tuning_of(block);
        tune_vcxo = tuning.vcxo;
        tune_tcxo = tuning.tcxo;
        // The TCXO from serial number 1541 on; before it, the VCXO alone.
        if (serial_number < 1541) {
            ui.label_user_cal_1->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tune_vcxo)));
            ui.label_user_cal_2->setText(QString());
        } else {
            ui.label_user_cal_1->setText(QString::asprintf("TCXO calibration: 0x%08X", unsigned(tune_tcxo)));
            ui.label_user_cal_2->setText(QString::asprintf("VCXO calibration: 0x%04X", unsigned(tune_vcxo)));
        }
        return;
    }
    const std::optional<int> entry = protocol::name_entry_at(block.address);
    if (!entry) return;
    // A profile name; the profile buttons take it up with the next change of profile.
    for (size_t k = 0; k < 12; ++k) setup_names[*entry][k] = char(block.bytes[k]);
    setup_names[*entry][12] = 0;
}

void zelv::byte_reply(const protocol::ByteReply& reply) {
    const int8_t value = reply.value;
    // Each trim's stepper is its own field; setting it runs no action. With the unit's
    // value known, the trim and its Save button can be used.
    auto take = [value](Stepper* stepper, QPushButton* save) {
        stepper->setValue(value);
        stepper->setEnabled(true);
        save->setEnabled(true);
    };
    switch (reply.address) {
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

void zelv::sync_state_report(const protocol::SyncState& report) {
    log_line(QString::fromLatin1(protocol::sync_state_text(report.code)));
    // A change made on the unit itself: ask for the whole status again.
    if (report.changed_on_unit()) ask_for_status();
}

// The three trims (user calibration, H-phase offset, subcarrier phase) and the
// configuration protection. A stepper change takes the value into use at once (a live
// value, not stored); Save stores the value the stepper shows.
#include <QCheckBox>
#include <QLabel>

#include "panel/zelv.h"

bool zelv::edit_trim(Stepper* stepper, uint8_t address, int8_t& value) {
    // Not connected: nothing goes out, and the stepper keeps showing the value the
    // panel holds.
    if (!unit_connected()) {
        stepper->setValue(value);
        return false;
    }
    // The low 8 bits, signed.
    value = int8_t(uint8_t(stepper->value() & 0xFF));
    // The stepper is its own field.
    stepper->setValue(value);
    // The live value.
    send_memory_byte(cmd.cmd_zelv_simulate_ee, address, uint8_t(value));
    return true;
}

void zelv::save_trim(uint8_t address, int8_t value, const QString& trim) {
    // Nothing without a unit.
    if (!unit_connected()) return;
    // The value the stepper shows, stored.
    const bool stored = send_memory_byte(cmd.cmd_zelv_write_1_ee, address, uint8_t(value));
    // The trim's log line: saved only when the write went out whole.
    if (stored)
        log_line(QStringLiteral("Saved %1").arg(trim));
    else
        log_line(QStringLiteral("%1 not saved: the write of %2 did not reach the unit").arg(trim).arg(value));
}

void zelv::read_unknown_trims() {
    const std::pair<Stepper*, uint8_t> trims[] = {{ui.stepper_subcarrier, protocol::kAddrSubcarrier},
                                                  {ui.stepper_hphase, protocol::kAddrHPhase},
                                                  {ui.stepper_user_cal, protocol::kAddrUserCal}};
    // A trim's stepper is enabled by the byte reply that reports its value, and disabled
    // again when the connection ends (its own state, whatever its tab's).
    for (const auto& [stepper, address] : trims) {
        if (stepper->isEnabledTo(stepper->parentWidget())) continue;
        read_memory_byte(address);
    }
}

void zelv::show_user_offset() {
    const float ppm = float(user_calibration) * protocol::user_cal_step(serial_number);
    ui.label_user_cal_3->setText(QString::asprintf("user offset:  %.3f ppm", double(ppm)));
}

void zelv::edit_user_cal() {
    // The offset in ppm.
    if (edit_trim(ui.stepper_user_cal, protocol::kAddrUserCal, user_calibration)) show_user_offset();
}

void zelv::save_user_cal() {
    save_trim(protocol::kAddrUserCal, user_calibration, QStringLiteral("User Calibration"));
}

void zelv::edit_hphase() { edit_trim(ui.stepper_hphase, protocol::kAddrHPhase, hphase); }

void zelv::save_hphase() { save_trim(protocol::kAddrHPhase, hphase, QStringLiteral("H-Phase Offset")); }

void zelv::edit_subcarrier() { edit_trim(ui.stepper_subcarrier, protocol::kAddrSubcarrier, subcarrier); }

void zelv::save_subcarrier() {
    save_trim(protocol::kAddrSubcarrier, subcarrier, QStringLiteral("Subcarrier Phase"));
}

void zelv::config_protect() {
    // The box's state is the value.
    const uint8_t value = ui.config_protect_cb->isChecked() ? 1 : 0;
    // 2, 3. The live value, then the stored one: both always agree.
    send_memory_byte(cmd.cmd_zelv_simulate_ee, protocol::kAddrProtection, value);
    send_memory_byte(cmd.cmd_zelv_write_1_ee, protocol::kAddrProtection, value);
    // No log line; the box shows what the unit now holds once its report is in.
    ask_for_status();
}

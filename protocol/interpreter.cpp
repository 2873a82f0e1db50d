// The interpretation of every message from the unit, the identity handshake, the
// timed read-out of the unit's set-up, and the tab gate.
#include <QTabBar>

#include <string>

#include "log/system_log.h"
#include "panel/zelv.h"

namespace {
constexpr int kSettingsTab = 0;
constexpr int kFirmwareTab = 3;
}  // namespace

void zelv::interpret_message() {
    const uint8_t* m = rx_message.data;
    // 1. Device messages, by opcode; a reply shorter than its layout is ignored.
    if (m[1] == protocol::kManufacturer && m[2] == protocol::kFamily1 && m[3] == protocol::kFamily2) {
        const protocol::ReplyLayout* layout = protocol::reply_layout(m[4]);
        if (layout && rx_message.length < layout->length) {
            short_reply_ignored(*layout);
            return;
        }
        switch (m[4]) {
            case 0x02:
            case 0x08:
            case 0x0A: identity_reply(); break;
            case 0x0C: update_->acknowledged(); break;
            case 0x41: status_report(); break;
            case 0x51: block_reply(); break;
            case 0x57: byte_reply(); break;
            case 0x61: sync_state_report(); break;
            default: break;
        }
    }
    // 2. Every message, whatever its header, that is long enough to be the MMC timecode
    // source response (F0 7F 00 07 46 01 vv F7) or the MTC full-frame message
    // (F0 7F 7F 01 01 hh mm ss ff F7): a shorter one would be read past its F7.
    if (rx_message.length >= protocol::kMmcSourceResponseLength) mmc_response_check();
    if (rx_message.length >= protocol::kMtcFullFrameLength) mtc_full_frame_check();
}

void zelv::short_reply_ignored(const protocol::ReplyLayout& layout) {
    // One line a second at most; the lines between are counted into the next one.
    const int64_t now = monotonic_us_();
    if (short_reply_logged_at_us_ >= 0 && now - short_reply_logged_at_us_ < 1000000) {
        ++short_replies_unlogged_;
        return;
    }
    std::string line = std::string("short ") + layout.name + " from the unit ignored: " +
                       std::to_string(rx_message.length) + " bytes, " + std::to_string(layout.length) + " expected";
    if (short_replies_unlogged_ > 0)
        line += " (and " + std::to_string(short_replies_unlogged_) + " more short replies since the last such line)";
    system_log(line);
    short_reply_logged_at_us_ = now;
    short_replies_unlogged_ = 0;
}

void zelv::identity_reply() {
    // A firmware update that waits for its unit takes the reply first: another device's
    // answer changes nothing, and after the image the answer ends the update.
    const int32_t serial = protocol::four_digit_number(&rx_message.data[5]);
    const int32_t firmware = protocol::four_digit_number(&rx_message.data[9]);
    if (update_->identity_taken(serial, firmware, rx_message.data[4])) return;
    // 1.
    serial_number = serial;
    firmware_version = firmware;
    identity_opcode = rx_message.data[4];
    // 2.
    ui.status_text_1->setText(QStringLiteral("zelvar HD connected"));
    const QString connected = QString::asprintf("zelvar HD #%04d connected", serial_number);
    // 3. A unit without firmware.
    if (firmware_version == protocol::kNoFirmware) {
        ui.status_text_2->setText(QString::asprintf("Serial: %04d Firmware: deleted\n", serial_number));
        log_line(connected);
        // A firmware update that waits for exactly this unit goes on from here.
        if (!update_->unit_without_firmware_identified()) {
            bios_or_old_response = 1;
            select_tab(kFirmwareTab);
        }
        return;
    }
    // 4.
    ui.status_text_2->setText(
        QString::asprintf("Serial: %04d Firmware: %04d\n", serial_number, firmware_version));
    log_line(connected);
    if (rx_message.data[4] == 0x0A && firmware_version == protocol::kCarriedFirmware) {
        // Full operation.
        bios_or_old_response = 0;
        select_tab(kSettingsTab);
        ui.mtc_status_text_1->setText(QString());
        ui.mtc_status_text_2->setText(QString());
        stop_timer(tc.timer_mtc_time_out);
        tc.timer_mtc_time_out = schedule(0.05, true, &zelv::timer_mtc_time_out_callback);
        tc.mtc_time_out = 0;
        tc.st_jam_state = 0;
        send_template(cmd.cmd_mmc_tc_source_sense);
        stop_timer(timer_read_setup);
        timer_read_setup = schedule(0.01, true, &zelv::timer_read_setup_callback);
        read_setup_count = 0;
    } else {
        bios_or_old_response = 1;
        select_tab(kFirmwareTab);
    }
}

void zelv::timer_read_setup_callback() {
    auto read_block = [this](uint8_t address) {
        cmd.cmd_zelv_read_12_ee[5] = address;
        send_template(cmd.cmd_zelv_read_12_ee);
    };
    auto read_byte = [this](uint8_t address) {
        cmd.cmd_zelv_read_1_ee[5] = address;
        send_template(cmd.cmd_zelv_read_1_ee);
    };
    // The names come before the status report, which titles the profile buttons.
    switch (read_setup_count) {
        case 0: read_block(protocol::kAddrName1); break;
        case 1: read_block(protocol::kAddrName2); break;
        case 2: read_block(protocol::kAddrName3); break;
        case 3: read_block(protocol::kAddrName4); break;
        case 4: send_template(cmd.cmd_zelv_word_vari_release); break;
        case 5: send_template(cmd.cmd_zelv_mstatus_sense); break;
        case 6: read_byte(protocol::kAddrSubcarrier); break;
        case 7: read_byte(protocol::kAddrHPhase); break;
        case 8: read_byte(protocol::kAddrUserCal); break;
        case 9: read_block(protocol::kAddrTuning); break;
        case 10:
            cmd.cmd_zelv_report_sync_state[5] = 1;
            send_template(cmd.cmd_zelv_report_sync_state);
            break;
        default:
            stop_timer(timer_read_setup);
            return;
    }
    ++read_setup_count;
}

bool zelv::tabView_shouldSelectTabViewItem(int index) const {
    return index == kFirmwareTab ? bios_or_old_response == 1 : bios_or_old_response == 0;
}

void zelv::select_tab(int index) {
    if (tabView_shouldSelectTabViewItem(index)) ui.my_tab_view->setCurrentIndex(index);
    // The tabs that may not be selected are disabled, so the user meets the same gate.
    for (int i = 0; i < ui.my_tab_view->count(); ++i)
        ui.my_tab_view->setTabEnabled(i, tabView_shouldSelectTabViewItem(i));
}

void zelv::tabView_didSelectTabViewItem(int index) {
    if (index == kSettingsTab && current_profile <= 3) send_template(cmd.cmd_zelv_mstatus_sense);
}

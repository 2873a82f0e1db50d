// The interpretation of every message from the unit, the identity handshake, the
// timed read-out of the unit's set-up, and the tab gate.
#include <QTabBar>

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "log/system_log.h"
#include "panel/zelv.h"
#include "protocol/replies.h"

namespace {
constexpr int kSettingsTab = 0;
constexpr int kFirmwareTab = 3;
}  // namespace

namespace {
// One handler per kind of reply, for std::visit.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;  // for compilers without aggregate deduction
}  // namespace

void zelv::interpret_message(const ReceivedMessage& message) {
    // Device replies by opcode, and the universal time code messages by their header.
    const std::optional<protocol::Reply> reply =
        protocol::decode(std::span<const uint8_t>(message.data, message.length));
    if (!reply) return;
    std::visit(Overloaded{
                   [this](const protocol::Identity& r) { identity_reply(r); },
                   [this](const protocol::UpdateAcknowledged&) { update_->acknowledged(); },
                   [this](const protocol::StatusReport& r) { status_report(r); },
                   [this](const protocol::BlockReply& r) { block_reply(r); },
                   [this](const protocol::ByteReply& r) { byte_reply(r); },
                   [this](const protocol::SyncState& r) { sync_state_report(r); },
                   [this](const protocol::TimecodeSource& r) { timecode_->source_reported(r); },
                   [this](const protocol::FullFrame& r) { timecode_->full_frame(r); },
                   [this](const protocol::ShortReply& r) { short_reply_ignored(r); },
               },
               *reply);
}

void zelv::short_reply_ignored(const protocol::ShortReply& reply) {
    // One line a second at most; the lines between are counted into the next one.
    const int64_t now = monotonic_us_();
    if (short_reply_logged_at_us_ >= 0 && now - short_reply_logged_at_us_ < 1000000) {
        ++short_replies_unlogged_;
        return;
    }
    std::string line = std::string("short ") + reply.name + " from the unit ignored: " +
                       std::to_string(reply.length) + " bytes, " + std::to_string(reply.expected) + " expected";
    if (short_replies_unlogged_ > 0)
        line += " (and " + std::to_string(short_replies_unlogged_) + " more short replies since the last such line)";
    system_log(line);
    short_reply_logged_at_us_ = now;
    short_replies_unlogged_ = 0;
}

void zelv::identity_reply(const protocol::Identity& identity) {
    // A firmware update that waits for its unit takes the reply first: another device's
    // answer changes nothing, and after the image the answer ends the update.
    if (update_->identity_taken(identity.serial, identity.firmware, identity.opcode)) return;
    // The unit's identity, kept for the other features.
    serial_number = identity.serial;
    firmware_version = identity.firmware;
    identity_opcode = identity.opcode;
    ui.status_text_1->setText(QStringLiteral("zelvar HD connected"));
    const QString connected = QString::asprintf("zelvar HD #%04d connected", serial_number);
    // A unit without firmware.
    if (identity.no_firmware()) {
        ui.status_text_2->setText(QString::asprintf("Serial: %04d Firmware: deleted\n", serial_number));
        log_line(connected);
        // A firmware update that waits for exactly this unit goes on from here.
        if (!update_->unit_without_firmware_identified()) {
            bios_or_old_response = 1;
            select_tab(kFirmwareTab);
        }
        return;
    }
    ui.status_text_2->setText(
        QString::asprintf("Serial: %04d Firmware: %04d\n", serial_number, firmware_version));
    log_line(connected);
    if (identity.current()) {
        // Full operation: the settings tab, the time code source and the read-out.
        bios_or_old_response = 0;
        select_tab(kSettingsTab);
        timecode_->current_unit_connected();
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
    auto read_byte = [this](uint8_t address) { read_memory_byte(address); };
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

bool zelv::tab_may_be_selected(int index) const {
    return index == kFirmwareTab ? bios_or_old_response == 1 : bios_or_old_response == 0;
}

void zelv::select_tab(int index) {
    if (tab_may_be_selected(index)) ui.my_tab_view->setCurrentIndex(index);
    // The tabs that may not be selected are disabled, so the user meets the same gate.
    for (int i = 0; i < ui.my_tab_view->count(); ++i)
        ui.my_tab_view->setTabEnabled(i, tab_may_be_selected(i));
}

void zelv::tab_selected(int index) {
    if (index == kSettingsTab && current_profile <= 3) send_template(cmd.cmd_zelv_mstatus_sense);
}

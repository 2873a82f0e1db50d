// The device link: the device list, picking the unit, releasing it, noticing its
// loss, and taking it up again after a firmware update.
#include "log/system_log.h"
#include "panel/zelv.h"

namespace {
// Completion is observed through the request's flag alone.
void myCompletionProc(midi::SysexSendRequest*) {}

// A position is kept in 8 bits and 255 means "none": the list offers no more entries
// than the positions 0 to 254.
constexpr uint32_t kMaxListEntries = 255;
}  // namespace

void zelv::comboBoxWillPopUp() {
    // 1. The notice comes from device_select alone (its own signal).
    // 2. A running varispeed ends.
    send_template(cmd.cmd_zelv_word_vari_release);
    // 3. The unit stops its sync-state reports.
    cmd.cmd_zelv_report_sync_state[5] = 0;
    send_template(cmd.cmd_zelv_report_sync_state);
    // 4.
    midi_->disconnect_source(midi_source);
    // 5.
    if (zelv_connected_flag == 1) log_line(QStringLiteral("zelvar HD connection released"));
    // 6.
    zelv_connected_flag = 0;
    forget_unit(QStringLiteral("the connection to the unit ended"));
    // 7.
    ui.device_select->setCurrentIndex(-1);
    reset_all_views();
    // 8.
    ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
    ui.status_text_2->setText(QString());
    // 9.
    ui.device_select->clear();
    // 10.
    const uint32_t n = midi_->number_of_destinations();
    show_midi_status();
    if (n == 0) {
        ui.device_select->setCurrentIndex(-1);
        return;
    }
    // 11. "index:  name"
    for (uint32_t i = 0; i < n && i < kMaxListEntries; ++i) {
        const midi::EndpointRef dest = midi_->destination(i);
        ui.device_select->addItem(
            QStringLiteral("%1:  %2").arg(i).arg(QString::fromStdString(midi_->endpoint_name(dest))));
    }
    // A combo box selects its first entry when filled; the list opens with no choice.
    ui.device_select->setCurrentIndex(-1);
}

void zelv::device_select() {
    // Nothing of a unit connected before carries over to this connection.
    forget_unit(QStringLiteral("another connection started"));
    // 1.
    selected_device_index = uint8_t(ui.device_select->currentIndex());
    // 2.
    if (selected_device_index == 255) {
        system_log("no MIDI devices present");
        return;
    }
    // 3.
    midi_source = midi_->source(selected_device_index);
    // 4.
    if (midi_->connect_source(midi_source) != 0) {
        system_log("error MIDIPortConnectSource");
        return;
    }
    // 5.
    const midi::EndpointRef destination = midi_->destination(selected_device_index);
    // 6. The request is aimed at the destination under the send lock (a send from the
    // MIDI input thread may be in flight); only then may sends go out.
    {
        std::lock_guard<std::mutex> request(send_mutex_);
        my_send_sysex.destination = destination;
        my_send_sysex.completionProc = myCompletionProc;
        my_send_sysex.completionRefCon = nullptr;
        my_send_sysex.set_complete(true);
    }
    zelv_connected_flag = 1;
    // 7.
    send_template(cmd.cmd_zelv_sn_sense);
    // 8.
    ui.status_text_1->setText(QStringLiteral("zelvar HD not found 03"));
    ui.status_text_2->setText(QString());
    // 9.
    stop_timer(timer_read_setup);
    timecode_->device_selected();
    update_->connection_made();
}

void zelv::show_midi_status() {
    const std::string status = midi_->status_text();
    if (!status.empty()) ui.status_text_2->setText(QString::fromStdString(status));
    // Said once for as long as it lasts; the line names the call that keeps it so.
    if (!status.empty() && status != midi_status_logged_)
        system_log("no MIDI devices: " + midi_->backend_name() + ": " + midi_->last_error());
    midi_status_logged_ = status;
}

void zelv::forget_unit(const QString& why) {
    drop_waiting_name(why);
    current_profile = 255;
    // The frequency was the last unit's; the next report with a varispeed running shows
    // no frequency that this panel did not start on the unit it reports for.
    settings.vari_milli_hz = 0;
    show_vari_prompt();
    // A jam waits for the next unit's own HD standard.
    selected_hd_std.reset();
}

void zelv::myMIDINotifyProc(const midi::Notification& message) {
    if (message.messageID == midi::kObjectRemoved && message.object == midi_source && global_zelv)
        global_zelv->midi_object_removed();
}

void zelv::midi_object_removed() {
    if (zelv_connected_flag == 0) return;
    zelv_connected_flag = 0;
    ui.device_select->clear();
    ui.device_select->setCurrentIndex(-1);
    reset_all_views();
    ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
    ui.status_text_2->setText(QString());
    log_line(QStringLiteral("zelvar HD connection lost"));
    forget_unit(QStringLiteral("the connection to the unit ended"));
    // A firmware update that needs the unit now stops.
    update_->unit_lost();
}

bool zelv::midi_reconnect(const std::string& port) {
    // 1. The unit's port, wherever the list has it now: a device that came up meanwhile
    // may stand at the unit's old position. Not listed: not back yet.
    const uint32_t n = midi_->number_of_destinations();
    uint32_t index = 0;
    while (index < n && index < kMaxListEntries &&
           midi_->endpoint_port_name(midi_->destination(index)) != port)
        ++index;
    if (index == n || index == kMaxListEntries) return false;
    selected_device_index = uint8_t(index);
    midi_source = midi_->source(selected_device_index);
    if (midi_->connect_source(midi_source) != 0) {
        system_log("error MIDIPortConnectSource");
        return false;
    }
    // 2. The request's other fields stay as the last selection set them.
    {
        std::lock_guard<std::mutex> request(send_mutex_);
        my_send_sysex.destination = midi_->destination(selected_device_index);
    }
    // 3.
    zelv_connected_flag = 1;
    // 4.
    ui.status_text_1->setText(QStringLiteral("zelvar HD not found 03"));
    ui.status_text_2->setText(QString());
    // 5. The identity request.
    send_template(cmd.cmd_zelv_sn_sense);
    return true;
}

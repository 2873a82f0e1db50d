// The firmware update sequence: the image read and checked, the firmware ID erased, the
// restarted unit taken up again, the code flash erased, the image written line by line.
//
// Every way out of the sequence ends in state 0 with the controls enabled and a unit that
// a fresh update can reach: a refused image sends nothing; a unit that does not come
// back without firmware within 15 s, that leaves while it is being written, or that does
// not take a frame stops the sequence with a message that says what to do next.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <cstring>

#include "firmware/image.h"
#include "firmware/image_file.h"
#include "firmware/sha256.h"
#include "panel/zelv.h"

#ifndef ZELVAR_FIRMWARE_SHA256
#define ZELVAR_FIRMWARE_SHA256 ""
#endif

namespace {

constexpr double kAcknowledgeWait = 0.2;  // state 1
constexpr double kEraseTick = 0.1;        // states 21 and 51, and the pause of state 5
constexpr double kWriteTick = 0.001;      // state 6
constexpr double kFinalPause = 3.0;       // state 7
constexpr double kLoaderTick = 1.0;       // state 3: one look a second ...
constexpr int kLoaderTimeout = 15;        // ... for 15 s
constexpr int32_t kEraseDone = 110;       // the waiting phases' progress counter at the end
constexpr int kWritingAttempts = 3;       // the image is written at most so often
constexpr int kCheckTimeout = 5;          // state 8: seconds the unit has to say its firmware

const QString kTryAgain = QStringLiteral("Pick the unit in the device list and click Update firmware to try again.");

// Where an installed panel keeps the maker's image: share/zelvar-panel beside the bin
// directory that holds the program, so that a relocated installation finds it too.
QString installed_image_path(const QString& data_dir) {
    const QString dir = data_dir.isEmpty()
                            ? QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelvar-panel")
                            : data_dir;
    return QDir::cleanPath(dir + QStringLiteral("/ZF0301.dat"));
}

// Which image the tab will write, for the engineer to see before the click: its path,
// where the name came from, its header as text (the maker's header names the image; a
// test image says that it is one), its size and SHA-256 to compare with the maker's
// published digest; or why the file cannot be used, in the words the click uses.
QString image_source_text(const QString& path, bool from_command_line, const firmware::ImageFile& file) {
    QString text = QStringLiteral("Image: %1").arg(path);
    if (from_command_line) text += QStringLiteral(" (named by --firmware-image, not the installed image)");
    if (!file.ok())
        return text + QStringLiteral("\nThis file %1. No update can be made until the maker's image is there.")
                          .arg(file.problem);
    QString header;
    for (char c : file.bytes.left(firmware::kHeaderLength)) header += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('.');
    text += QStringLiteral("\nHeader: %1").arg(header.trimmed());
    const QString size = QString::fromStdString(firmware::thousands(file.size));
    if (!file.whole())
        return text + QStringLiteral("\nSize: %1 bytes, more than the %2 an image may have")
                          .arg(size, QString::fromStdString(firmware::thousands(firmware::kImageLimit)));
    return text + QStringLiteral("\nSize: %1 bytes\nSHA-256: %2")
                      .arg(size, QString::fromStdString(firmware::sha256_hex(file.data())));
}

}  // namespace

void zelv::update_setup(const QString& firmware_image, const QString& installed_data_dir) {
    update.image_from_command_line = !firmware_image.isEmpty();
    update.image_path = update.image_from_command_line ? firmware_image : installed_image_path(installed_data_dir);
    update.expected_sha256 = ZELVAR_FIRMWARE_SHA256;
    // The tab shows the file as it is at the start; the click reads it again.
    ui.update_image_text->setText(image_source_text(update.image_path, update.image_from_command_line,
                                                    firmware::read_image_file(update.image_path)));
    connect(ui.update_button, &QAbstractButton::clicked, this, [this] { update_firmware(); });
}

void zelv::start_update_timer(double seconds, bool repeats) {
    // Exactly one update timer at any time: the old one stops before the new one runs.
    stop_timer(timer_update);
    timer_update = schedule(seconds, repeats, &zelv::timer_update_callback);
}

void zelv::update_stopped(const QString& why) {
    stop_timer(timer_update);
    update_state = 0;
    ui.update_text_01->setText(why);
    ui.update_bar->setValue(0);
    log_line(why);
    ui.device_select->setEnabled(true);
    ui.update_button->setEnabled(true);
}

bool zelv::load_update_image() {
    auto refuse = [this](const QString& why) {
        const QString text = QStringLiteral("Firmware image refused, nothing was sent: %1").arg(why);
        ui.update_text_01->setText(text);
        ui.update_bar->setValue(0);
        log_line(text);
        return false;
    };
    // The file as it is now, on the tab as well.
    const firmware::ImageFile file = firmware::read_image_file(update.image_path);
    ui.update_image_text->setText(image_source_text(update.image_path, update.image_from_command_line, file));
    if (file.missing)
        return refuse(QStringLiteral("%1 %2. The maker's image ZF0301.dat belongs in the installation's "
                                     "share/zelvar-panel folder, or name an image with --firmware-image FILE.")
                          .arg(update.image_path, file.problem));
    if (!file.ok()) return refuse(QStringLiteral("%1 %2.").arg(update.image_path, file.problem));

    const std::span<const uint8_t> image = file.data();
    const firmware::ImageCheck check = firmware::check_image(image, file.size, update.expected_sha256);
    if (!check.ok())
        return refuse(QStringLiteral("%1 in %2. The unit is unchanged; use an intact copy of the maker's image.")
                          .arg(QString::fromStdString(firmware::describe(check, update.expected_sha256)),
                               update.image_path));
    update.update_data.assign(image.begin(), image.end());
    return true;
}

void zelv::update_firmware() {
    if (update_state != 0) return;
    // 1. Read the image once, and check it before anything is sent.
    if (!load_update_image()) return;
    log_line(QStringLiteral("Firmware image %1: %2").arg(update.image_path, firmware::size_and_sha256(update.update_data)));
    if (zelv_connected_flag == 0) {
        const QString text = QStringLiteral("No unit connected, nothing was sent. %1").arg(kTryAgain);
        ui.update_text_01->setText(text);
        ui.update_bar->setValue(0);
        log_line(text);
        return;
    }
    // 2. The lines: one per carriage return.
    update.update_read = 0;
    update.firmware_lines =
        firmware::count_lines(update.update_data);
    // The unit this update is for: it is found again by its port and its serial number.
    update.unit_serial = serial_number;
    update.unit_port = midi_->endpoint_port_name(my_send_sysex.destination);
    update.unit_was_loader = identity_opcode == 0x02 || firmware_version == protocol::kNoFirmware;
    update.attempt = 1;
    // 3. The sequence runs; the controls wait for its end.
    update_state = 1;
    ui.device_select->setEnabled(false);
    ui.update_button->setEnabled(false);
    ui.update_bar->setValue(0);
    // 4. The update request.
    if (!send_template(cmd.cmd_zelv_update)) {
        update_stopped(QStringLiteral("Update stopped: the update request did not reach zelvar HD. %1").arg(kTryAgain));
        return;
    }
    // 5. The unit has 0.2 s to acknowledge it.
    start_update_timer(kAcknowledgeWait, false);
}

void zelv::update_acknowledged() {
    if (update_state == 1) {
        update_state = 2;  // the pending one-shot of state 1 moves on to the erase
        return;
    }
    // Too late, or no update asked for: nothing restarts.
    log_line(update_state == 0 ? QStringLiteral("update acknowledgement from zelvar HD while no update runs: ignored")
                               : QStringLiteral("late update acknowledgement from zelvar HD: ignored"));
}

void zelv::update_loader_identified() {
    update_state = 5;
    start_update_timer(kEraseTick, false);
}

void zelv::update_identity_while_waiting(int32_t firmware) { update.answered_firmware = firmware; }

bool zelv::update_identity_taken(int32_t serial, int32_t firmware, uint8_t opcode) {
    if (update_state != 3 && update_state != 8) return false;
    // Only the unit the update started with: another device that answers (one that came
    // up where the unit was in the list, say) is not written to.
    if (serial != update.unit_serial) {
        log_line(QString::asprintf("identity of #%04d ignored: the firmware update waits for zelvar HD #%04d", serial,
                                   update.unit_serial));
        return true;
    }
    const bool current = opcode == 0x0A && firmware == protocol::kCarriedFirmware;
    if (update_state == 3) {
        if (!current) return false;  // the usual handling; state 3 goes on waiting
        // Back with the firmware the update would write: nothing to do.
        stop_timer(timer_update);
        update_state = 0;
        ui.update_text_01->setText(QStringLiteral("zelvar HD already has firmware 3.01: no update needed"));
        ui.update_bar->setValue(0);
        ui.device_select->setEnabled(true);
        ui.update_button->setEnabled(true);
        log_line(QString::asprintf("zelvar HD #%04d came back with firmware 3.01: the update ends, none is needed",
                                   serial));
        return false;  // the usual handling: full operation
    }
    // State 8: the unit says which firmware it has now.
    serial_number = serial;
    firmware_version = firmware;
    identity_opcode = opcode;
    if (current) {
        ui.update_text_01->setText(QStringLiteral("Firmware update done"));
        ui.update_bar->setValue(ui.update_bar->maximum());  // a done update fills the bar
        log_line(QString::asprintf("zelvar HD #%04d updated to firmware 3.01", serial));
        update_finished(QStringLiteral("Firmware update done"),
                        QStringLiteral("Updated to firmware 3.01: pick the unit in the list"));
        return true;
    }
    const QString reported = firmware == protocol::kNoFirmware
                                 ? QStringLiteral("no firmware")
                                 : QString::asprintf("firmware %02d.%02d", firmware / 100, firmware % 100);
    update_stopped(QString::asprintf("Update stopped: zelvar HD #%04d still reports ", serial) + reported +
                   QStringLiteral(": the update did not take. %1").arg(kTryAgain));
    return true;
}

void zelv::update_unit_lost() {
    // While the firmware ID is erased the unit restarts and leaves: that is expected, and
    // state 3 takes it up again. In the other steps the unit must stay.
    switch (update_state) {
        case 1:
            update_stopped(QStringLiteral("Update stopped: zelvar HD left the MIDI set-up before it acknowledged "
                                          "the update request. %1").arg(kTryAgain));
            break;
        case 5:
        case 51:
            update_stopped(QStringLiteral("Update stopped: zelvar HD left the MIDI set-up while its code flash was "
                                          "being erased. %1").arg(kTryAgain));
            break;
        case 6:
            update_stopped(QStringLiteral("Update stopped: zelvar HD left the MIDI set-up while line %1 of %2 was "
                                          "being written. %3")
                               .arg(update.firmware_done + 1)
                               .arg(update.firmware_lines)
                               .arg(kTryAgain));
            break;
        case 7:
        case 8:
            // The image went out, but no unit has said that it took it.
            update_stopped(QString::asprintf("Update stopped: zelvar HD #%04d left the MIDI set-up after the image "
                                             "was written and did not answer: connect it to check its firmware.",
                                             update.unit_serial));
            break;
        default: break;
    }
}

void zelv::start_code_flash_erase() {
    stop_timer(timer_update);
    ui.update_text_01->setText(QStringLiteral("Erasing code flash"));
    uint8_t* frame = update.cmd_zelv_program;
    frame[0] = 0xF0;
    frame[1] = 0x2C;
    std::memcpy(frame + 2, update.update_data.data(), firmware::kHeaderLength);
    frame[2 + firmware::kHeaderLength] = 0xF7;
    // Counted from before the header: a fault while it is on its way counts too.
    update.delivery_faults_at_header = midi_->delivery_faults();
    if (!send_midi(frame, int32_t(firmware::kHeaderLength + 3))) {
        // Sent again after an interruption: the interruption may have been the unit leaving.
        update_stopped(update.attempt > 1 ? QStringLiteral("Update stopped: the image's header did not reach zelvar HD "
                                                           "again after the interruption; it may have left the MIDI "
                                                           "set-up. %1")
                                                .arg(kTryAgain)
                                          : QStringLiteral("Update stopped: the image's header did not reach zelvar "
                                                           "HD. %1")
                                                .arg(kTryAgain));
        return;
    }
    update_state = 51;
    update.progress = 0;
    start_update_timer(kEraseTick, true);
}

bool zelv::writing_interrupted() {
    if (midi_->delivery_faults() == update.delivery_faults_at_header) return false;
    if (update.attempt >= kWritingAttempts) {
        update_stopped(QStringLiteral("Update stopped: the MIDI system interrupted the writing %1 times, so the image "
                                      "may not have reached zelvar HD whole. %2")
                           .arg(kWritingAttempts)
                           .arg(kTryAgain));
        return true;
    }
    ++update.attempt;
    log_line(QStringLiteral("Writing interrupted by the MIDI system: starting again, attempt %1 of %2")
                 .arg(update.attempt)
                 .arg(kWritingAttempts));
    ui.update_bar->setValue(0);
    start_code_flash_erase();
    return true;
}

void zelv::update_finished(const QString& status, const QString& status_line_2) {
    stop_timer(timer_update);
    // The tab gate admits tab 0 once the flag is 0.
    update_state = 0;
    bios_or_old_response = 0;
    select_tab(0);
    reset_all_views();
    ui.device_select->setEnabled(true);
    ui.update_button->setEnabled(true);
    // The user picks the updated unit again; the status line says so.
    midi_object_removed();
    ui.update_text_01->setText(status);
    ui.status_text_2->setText(status_line_2);
}

void zelv::timer_update_callback() {
    switch (update_state) {
        case 1:
            // No acknowledgement within 0.2 s. A boot loader does not answer the request:
            // its code flash is erased at once. A unit with firmware that does not answer
            // is not written to.
            if (!update.unit_was_loader) {
                update_stopped(QStringLiteral("Update stopped: zelvar HD did not answer the update request. %1")
                                   .arg(kTryAgain));
                return;
            }
            start_code_flash_erase();
            break;
        case 5:
            start_code_flash_erase();
            break;
        case 2:
            // Start of the firmware-ID erase.
            ui.update_text_01->setText(QStringLiteral("Erasing firmware ID"));
            update_state = 21;
            update.progress = 0;
            ui.update_bar->setValue(0);
            start_update_timer(kEraseTick, true);
            break;
        case 21:
        case 51:
            // Waiting: the bar climbs by 2 a tick up to 110.
            if (update.progress <= kEraseDone - 1) {
                update.progress += 2;
                ui.update_bar->setValue(update.progress);
            } else if (update_state == 21) {
                update_state = 3;  // the timer runs on: its next tick takes the unit up again
                update.loader_wait = 0;  // the wait for the restarted unit starts here, and only here
                update.answered_firmware = -1;
            } else {
                // The header may not have arrived whole: it goes again.
                if (writing_interrupted()) return;
                // Start of the writing phase.
                update_state = 6;
                ui.update_text_01->setText(QStringLiteral("Writing firmware 3.01 to flash"));
                update.progress = 0;
                ui.update_bar->setValue(0);
                update.update_read = firmware::kFirstDataLine;
                update.firmware_done = 1;
                update.cmd_zelv_program[2] = 0x7F;
                start_update_timer(kWriteTick, true);
            }
            break;
        case 3:
            if (update.loader_wait == 0) {
                // The restarted unit is taken up again and asked who it is; its answer
                // without firmware moves on to state 5.
                stop_timer(timer_update);
                midi_reconnect(update.unit_port);
                start_update_timer(kLoaderTick, true);
            } else if (update.loader_wait >= kLoaderTimeout) {
                QString why;
                if (update.answered_firmware >= 0)
                    why = QString::asprintf("zelvar HD answered with firmware %04d instead of restarting without "
                                            "firmware.",
                                            update.answered_firmware);
                else if (zelv_connected_flag == 0)
                    why = QStringLiteral("zelvar HD did not come back on the MIDI set-up after erasing its firmware ID.");
                else
                    why = QStringLiteral("zelvar HD did not answer after erasing its firmware ID.");
                update_stopped(QStringLiteral("Update stopped: %1 %2").arg(why, kTryAgain));
                return;
            } else if (zelv_connected_flag == 0) {
                midi_reconnect(update.unit_port);  // not back yet, or gone again: look again
            } else if (update.answered_firmware < 0) {
                send_template(cmd.cmd_zelv_sn_sense);  // no answer yet: ask again
            }
            ++update.loader_wait;
            break;
        case 6: {
            // A frame before this one may have been lost or doubled: start again.
            if (writing_interrupted()) return;
            // 1. One line into the frame, after F0 2C 7F.
            const std::span<const uint8_t> image(update.update_data);
            const firmware::Line line = firmware::next_line(image, update.update_read);
            if (!line.ended_by_cr) {
                // A checked image always ends its lines; never read or send past it.
                update_stopped(QStringLiteral("Update stopped: the image ends inside line %1. %2")
                                   .arg(update.firmware_done + 1)
                                   .arg(kTryAgain));
                return;
            }
            uint8_t* frame = update.cmd_zelv_program;
            std::memcpy(frame + 3, image.data() + update.update_read, line.length);
            // 2. The frame goes out; a frame the unit did not get is not counted.
            frame[line.length + 3] = 0xF7;
            if (!send_midi(frame, int32_t(line.length + 4))) {
                update_stopped(QStringLiteral("Update stopped: line %1 of %2 did not reach zelvar HD. %3")
                                   .arg(update.firmware_done + 1)
                                   .arg(update.firmware_lines)
                                   .arg(kTryAgain));
                return;
            }
            update.update_read += uint32_t(line.length + 1);
            // 3. The bar shows the percentage of handled lines, plus one.
            const uint32_t percent = firmware::percentage(update.firmware_done, update.firmware_lines);
            if (int32_t(percent) != update.progress) {
                update.progress = int32_t(percent);
                ui.update_bar->setValue(int(percent) + 1);
            }
            // 4. After the last line: the final pause. "Done" waits for the unit to say
            // that it has the new firmware.
            ++update.firmware_done;
            if (update.firmware_done == update.firmware_lines) {
                ui.update_text_01->setText(QStringLiteral("Image written: waiting for zelvar HD to take it"));
                update_state = 7;
                start_update_timer(kFinalPause, false);
            }
            break;
        }
        case 7:
            // The last frames were on their way during the pause too.
            if (writing_interrupted()) return;
            // The unit is asked which firmware it has now, once a second until it says.
            update_state = 8;
            update.check_wait = 0;
            ui.update_text_01->setText(QStringLiteral("Image written: asking zelvar HD for its firmware"));
            send_template(cmd.cmd_zelv_sn_sense);
            start_update_timer(kLoaderTick, true);
            break;
        case 8:
            if (++update.check_wait >= kCheckTimeout) {
                log_line(QString::asprintf("zelvar HD #%04d did not answer: connect it to check its firmware",
                                           update.unit_serial));
                update_finished(QStringLiteral("Image written, but zelvar HD did not answer: connect it to check "
                                               "its firmware."),
                                QString());
                return;
            }
            send_template(cmd.cmd_zelv_sn_sense);
            break;
        default: break;
    }
}

void zelv::closeEvent(QCloseEvent* event) {
    // Once the image is written (the final pause and the check after it), closing leaves
    // the unit as the image made it.
    if (update_state != 0 && update_state != 7 && update_state != 8) {
        QMessageBox ask(QMessageBox::Warning, QStringLiteral("Firmware update running"),
                        QStringLiteral("A firmware update is running. Closing the window stops it, and the unit "
                                       "may be left without firmware until it is updated again."),
                        QMessageBox::NoButton, this);
        ask.setInformativeText(QStringLiteral("Close the window anyway?"));
        QPushButton* close = ask.addButton(QStringLiteral("Close and stop the update"), QMessageBox::DestructiveRole);
        ask.addButton(QStringLiteral("Keep updating"), QMessageBox::RejectRole);
        ask.setDefaultButton(qobject_cast<QPushButton*>(ask.buttons().last()));
        ask.exec();
        if (ask.clickedButton() != close) {
            event->ignore();
            return;
        }
        stop_timer(timer_update);
    }
    QMainWindow::closeEvent(event);
}

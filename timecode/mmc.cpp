// The generator's transport over MIDI machine control (play, stop, locate, jam to the
// LTC reader), the locate time and the frame format, and the unit's reports on its time
// code: the MMC timecode source response and the MTC full-frame message.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "panel/stepper.h"
#include "panel/zelv.h"
#include "protocol/replies.h"

void zelv::connect_timecode_controls() {
    connect(ui.mmc_play_button, &QAbstractButton::clicked, this, [this] { mmc_play_button(); });
    connect(ui.mmc_stop_button, &QAbstractButton::clicked, this, [this] { mmc_stop_button(); });
    connect(ui.mmc_locate_button, &QAbstractButton::clicked, this, [this] { mmc_locate_button(); });
    connect(ui.mmc_jam_ltc_button, &QAbstractButton::clicked, this, [this] { mmc_jam_ltc_button(); });
    connect(ui.jam_systime_button, &QAbstractButton::clicked, this, [this] { jam_systime_button(); });
    connect(ui.system_time_auto_jam, &QAbstractButton::clicked, this, [this] { auto_jam_checkbox(); });
    wire_radio_group(groups.mmc_format, [this] { mmc_format(); });
    tc.handoff.on_main_thread([this] { mtc_display_refresh(); });

    // The locate time: one stepper with its own field for each of hours, minutes, seconds.
    connect(ui.stepper_hours, &Stepper::edited, this, [this](int v) { edit_hours(v); });
    connect(ui.stepper_minutes, &Stepper::edited, this, [this](int v) { edit_minutes(v); });
    connect(ui.stepper_seconds, &Stepper::edited, this, [this](int v) { edit_seconds(v); });
}

void zelv::mmc_play_button() {
    // 1. The pull flags first: the pull-down formats run at 23.98 or 29.97 fps.
    cmd.cmd_zelv_pull_flags[5] = timecode::pull_flags_value(tc.mmc_format);
    send_template(cmd.cmd_zelv_pull_flags);
    // 2.
    send_template(cmd.cmd_mmc_play);
}

void zelv::mmc_stop_button() {
    // 1.
    send_template(cmd.cmd_mmc_stop);
    // 2. The generator's full-frame answer is labelled with its own rates.
    if (tc.mtc_time_out <= 4 && tc.mtc_from_reader == 0) tc.full_from_generator = 1;
}

void zelv::edit_hours(int value) {
    tc.edit_locate[0] = uint8_t(value);
    ui.stepper_hours->setValue(tc.edit_locate[0]);
}

void zelv::edit_minutes(int value) {
    tc.edit_locate[1] = uint8_t(value);
    ui.stepper_minutes->setValue(tc.edit_locate[1]);
}

void zelv::edit_seconds(int value) {
    tc.edit_locate[2] = uint8_t(value);
    ui.stepper_seconds->setValue(tc.edit_locate[2]);
}

void zelv::mmc_format() {
    // The last button found on wins; with none on, the format stays.
    for (size_t i = 0; i < groups.mmc_format.size(); ++i)
        if (groups.mmc_format[i]->isChecked()) tc.mmc_format = uint8_t(i);
}

void zelv::mmc_locate_button() {
    // 1. The hour byte with the format's rate code; a pull-down format is taken as the
    // generator's state ahead of the unit's report.
    cmd.cmd_mmc_locate[7] = timecode::locate_hour_byte(tc.edit_locate[0], tc.mmc_format);
    if (timecode::is_pull_down_format(tc.mmc_format)) tc.generator_pd = 1;
    // 2. Frames and subframes stay 0.
    cmd.cmd_mmc_locate[8] = uint8_t(tc.edit_locate[1] & 0x3F);
    cmd.cmd_mmc_locate[9] = uint8_t(tc.edit_locate[2] & 0x3F);
    // 3.
    send_template(cmd.cmd_mmc_locate);
    // 4.
    if (tc.mtc_from_reader == 0) tc.full_from_generator = 1;
}

void zelv::mmc_jam_ltc_button() {
    send_template(cmd.cmd_mmc_jam);
    tc.mmc_jam_flag = 1;
}

void zelv::mmc_source_response(const protocol::TimecodeSource& source) {
    // The unit's answer to the timecode source request.
    if (source.origin == protocol::TimecodeSource::Origin::generator) {
        // The generator, under MMC control.
        ui.mtc_status_text_1->setText(QStringLiteral("MMC controlled"));
        ui.mtc_status_text_2->setText(QStringLiteral("MTC and LTC Generator"));
        tc.mtc_from_reader = 0;
        if (tc.mmc_jam_flag == 1) {
            log_line(QStringLiteral("Jam Sync to LTC Reader"));
            tc.mmc_jam_flag = 0;
        }
    } else if (source.origin == protocol::TimecodeSource::Origin::ltc_reader) {
        // The LTC reader, converted to MTC.
        ui.mtc_status_text_1->setText(QStringLiteral("LTC Reader to"));
        ui.mtc_status_text_2->setText(QStringLiteral("MTC conversion"));
        tc.mtc_from_reader = 1;
        tc.mmc_jam_flag = 0;
    }
    // Whatever the source, the generator's pull-down as reported.
    tc.generator_pd = source.pull_down ? 1 : 0;
}

void zelv::mtc_full_frame(const protocol::FullFrame& frame) {
    const int r = frame.rate_code;
    const char* label;
    if (tc.full_from_generator == 1) {
        // The generator's answer to a locate or stop.
        label = timecode::rate_label(r, false, tc.generator_pd == 1);
        if (r == 0 || r == 3) tc.generator_pd = 0;
        tc.full_from_generator = 0;
    } else {
        // Any other: the reader's.
        label = timecode::rate_label(r, true, false);
    }
    tc.format_string = label;
    // Greyed while no MTC runs (a stopped or located generator's position).
    ui.mtc_reader_label->setEnabled(tc.mtc_time_out <= 4);
    ui.mtc_reader_label->setText(QString::fromStdString(
        timecode::mtc_reader_text(frame.hours, frame.minutes, frame.seconds, frame.frames, label)));
}

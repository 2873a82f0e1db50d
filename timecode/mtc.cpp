// MIDI time code from the unit: quarter-frame assembly (on the MIDI input thread), the
// hand-off of each complete sequence to the main thread, its display, and the time-out
// that notices when MTC stops.
#include <QLabel>

#include "panel/zelv.h"

void zelv::mtc_quarter_frame(uint8_t b) {
    uint8_t* t = tc.midiQuarterTime;
    // Piece number in the high nibble; the low piece of each element replaces it, the
    // high piece adds its bits to whatever the element holds.
    switch (b >> 4) {
        case 0:
            t[3] = b & 0x0F;
            systime_sample();
            break;
        case 1:
            t[3] = uint8_t(t[3] + ((b << 4) & 0x30));
            if (t[3] == 0 || t[3] == 1) systime_measurement(t[3]);
            break;
        case 2: t[2] = b & 0x0F; break;
        case 3: t[2] = uint8_t(t[2] + ((b << 4) & 0x30)); break;
        case 4: t[1] = b & 0x0F; break;
        case 5: t[1] = uint8_t(t[1] + ((b << 4) & 0x30)); break;
        case 6: t[0] = b & 0x0F; break;
        case 7: {
            t[0] = uint8_t(t[0] + ((b << 4) & 0x10));
            const int r = (b >> 1) & 3;
            // 1. The rate label.
            tc.format_string = timecode::rate_label(r, tc.mtc_from_reader == 1, tc.generator_pd == 1);
            // 2. The display, while connected.
            if (zelv_connected_flag == 1) mtcInterpreter();
            // 3. and 4. MTC is back after an absence: the unit is asked for its source again.
            if (tc.mtc_time_out.exchange(0) == 5) send_template(cmd.cmd_mmc_tc_source_sense);
            break;
        }
        default: break;
    }
}

void zelv::mtcInterpreter() {
    // One consistent copy of the sequence, with the measurement waiting to be shown;
    // the MIDI input thread does not wait for the window.
    timecode::Sequence s;
    for (int i = 0; i < 4; ++i) s.time[i] = tc.midiQuarterTime[i];
    s.label = tc.format_string;
    if (tc.display_systime_flag == 1) {
        s.has_status = true;
        s.status = tc.systime_status;
        tc.display_systime_flag = 0;
    }
    tc.handoff.put(s);
}

void zelv::mtc_display_refresh() {
    timecode::Sequence waiting[timecode::MtcHandOff::kDepth];
    const int count = tc.handoff.take(waiting);
    // A sequence that was on its way when the unit was released is not shown.
    if (zelv_connected_flag == 0) return;
    for (int i = 0; i < count; ++i) {
        const timecode::Sequence& s = waiting[i];
        // 1. The time as assembled, three blanks, the rate label; running time code is
        // shown in full colour.
        ui.mtc_reader_label->setEnabled(true);
        ui.mtc_reader_label->setText(
            QString::fromStdString(timecode::mtc_reader_text(s.time[0], s.time[1], s.time[2], s.time[3], s.label)));
        // 2. The measurement, when one is to be shown.
        if (s.has_status)
            ui.system_time_status->setText(QString::fromStdString(timecode::measurement_text(s.status)));
    }
}

void zelv::timer_mtc_time_out_callback() {
    // The read and the increment are one step: a piece 7 that clears the count in
    // between is never undone.
    uint8_t before = tc.mtc_time_out.load();
    while (before <= 4 && !tc.mtc_time_out.compare_exchange_weak(before, uint8_t(before + 1))) {
    }
    // 1. The fifth tick without a sequence: MTC is absent.
    if (before == 4) {
        ui.mtc_status_text_1->setText(QString());
        ui.mtc_status_text_2->setText(QString());
        tc.generator_pd = 0;
        tc.mtc_from_reader = 0;
        ui.system_time_status->setText(QStringLiteral("MTC not present"));
        // The last time stays, greyed: from across the room it must not pass for
        // running time code.
        ui.mtc_reader_label->setEnabled(false);
    }
}

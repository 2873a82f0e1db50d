// The computer's clock beside the unit's time code: the once-a-second display, the
// measurement of the MTC against it, and the jam sync of the generator to it.
#include <QCheckBox>
#include <QLabel>

#include "panel/zelv.h"

namespace {
// Moves the jam state from `from` to `to`, unless a new request came in meanwhile.
void jam_step(std::atomic<uint8_t>& state, uint8_t from, uint8_t to) { state.compare_exchange_strong(from, to); }
}  // namespace

void zelv::timer_systime_callback() {
    // The jam state is read once: the interval and the jam step both go by it.
    const uint8_t state = tc.st_jam_state;
    // 1. The current time.
    const timecode::TimeOfDay now = clock_();
    // 2. and 3. The shown (rounded) time and the next firing, from this firing's
    // milliseconds, so that lateness is taken out at the next firing.
    const timecode::SystimeFiring firing = timecode::systime_firing(now, state == 1);
    tc.timer_systime = schedule(firing.interval_us / 1e6, false, &zelv::timer_systime_callback);
    const timecode::Hms shown = firing.shown;
    // The wait for the unit's report is told once per request: the mark goes once no
    // request is pending.
    if (state != 1) tc.jam_wait_logged = 0;
    // 4.
    ui.system_time_label->setText(QString::asprintf("%02d:%02d:%02d", shown.hours, shown.minutes, shown.seconds));
    // 5. One jam step while a unit is connected.
    if (zelv_connected_flag == 0) return;
    switch (state) {
        case 1: {
            if (tc.mtc_from_reader != 0) {
                jam_step(tc.st_jam_state, 1, 0);
                break;
            }
            // The frame rate is the connected unit's: until its first status report has
            // named its HD standard, the request waits (the state stays 1, so each
            // firing still comes early enough to locate), says so once, and asks for
            // the report.
            if (!selected_hd_std) {
                if (tc.jam_wait_logged == 0) {
                    tc.jam_wait_logged = 1;
                    log_line(QStringLiteral("Jam Sync to Systemtime waits for the unit's status report"));
                    if (!update_->running()) ask_for_status();
                }
                break;
            }
            // Locate: the next second, at the rate of the unit's HD standard.
            const auto bits = timecode::jam_rate_bits(*selected_hd_std);
            if (!bits) {
                jam_step(tc.st_jam_state, 1, 0);
                break;
            }
            const timecode::Hms target = timecode::next_second(shown);
            cmd.cmd_mmc_locate[7] = uint8_t(target.hours | *bits);
            cmd.cmd_mmc_locate[8] = uint8_t(target.minutes);
            cmd.cmd_mmc_locate[9] = uint8_t(target.seconds);
            cmd.cmd_mmc_locate[10] = 0;
            tc.generator_pd = 0;
            send_template(cmd.cmd_mmc_locate);
            tc.full_from_generator = 1;
            jam_step(tc.st_jam_state, 1, 2);
            break;
        }
        case 2:
            // Start, 20 ms before the located second.
            cmd.cmd_zelv_pull_flags[5] = 2;
            send_template(cmd.cmd_zelv_pull_flags);
            send_template(cmd.cmd_mmc_play);
            log_line(QStringLiteral("Jam Sync to Systemtime"));
            jam_step(tc.st_jam_state, 2, 3);
            break;
        default: {
            // The automatic and daily requests.
            const bool may_jam = tc.mtc_from_reader == 0 && zelv_connected_flag == 1 && !update_->running();
            if (may_jam && tc.auto_jam_flag == 1 && tc.mtc_time_out == 5) {
                tc.st_jam_state = 1;
                tc.st_jam_error_count = 0;
            }
            if (may_jam && ui.system_time_daily_jam->isChecked() && shown.hours == tc.daily_jam[0] &&
                shown.minutes == tc.daily_jam[1] && shown.seconds == 0) {
                tc.st_jam_state = 1;
                tc.st_jam_error_count = 0;
            }
            break;
        }
    }
}

void zelv::jam_systime_button() {
    if (tc.mtc_from_reader == 0) tc.st_jam_state = 1;
}

void zelv::auto_jam_checkbox() { tc.auto_jam_flag = ui.system_time_auto_jam->isChecked() ? 1 : 0; }

void zelv::systime_sample() {
    // The system time when piece 0 is handled (not the packet's time stamp).
    const timecode::TimeOfDay now = clock_();
    tc.milli = uint16_t(now.milli);
    tc.seconds = uint8_t(now.seconds);
    tc.minutes = uint8_t(now.minutes);
    tc.hours = uint8_t(now.hours);
}

void zelv::systime_measurement(uint8_t f) {
    // The frames belong to the sequence now arriving; seconds, minutes and hours still
    // to the one before, whose next second this sequence has just begun.
    const uint8_t* t = tc.midiQuarterTime;
    const timecode::Hms previous{t[0] & 0x1F, t[1], t[2]};
    const timecode::TimeOfDay sample{tc.hours, tc.minutes, tc.seconds, tc.milli};
    // 1.-5. The result.
    tc.systime_status = timecode::measure(f, previous, sample);
    // 6. The error count, and the automatic jam after four results of more than a second.
    if (tc.systime_status.kind != timecode::Measurement::kOff) {
        tc.st_jam_error_count = 0;
    } else {
        if (tc.st_jam_error_count <= 3) ++tc.st_jam_error_count;
        if (tc.auto_jam_flag == 1 && !update_->running() && tc.st_jam_error_count >= 4 && tc.mtc_from_reader == 0) {
            tc.st_jam_state = 1;
            tc.st_jam_error_count = 0;
        }
    }
    // 7. The display request: frame-1 results only after a frame-1 result before.
    if (f == 0) {
        tc.display_systime_flag = 1;
        tc.midi_quarter_phase = 0;
    } else {
        if (tc.midi_quarter_phase == 1) tc.display_systime_flag = 1;
        tc.midi_quarter_phase = 1;
    }
}

#include "timecode/timecode_feature.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/window_text.h"

namespace timecode {

Timecode::Timecode(TimecodeLink& link, TimerService& timers, Seams seams, QObject* parent)
    : QObject(parent), link_(link), timers_(timers), seams_(std::move(seams)) {
    if (!seams_.clock) seams_.clock = system_time_of_day;
    if (!seams_.update_running) seams_.update_running = [] { return false; };
    if (!seams_.hd_standard) seams_.hd_standard = [] { return std::optional<uint8_t>(); };
}

Timecode::~Timecode() {
    stop_timer(timer_time_out_);
    stop_timer(timer_systime_);
}

void Timecode::start() {
    jam_state_ = JamState::kIdle;
    auto_jam_ = false;
    firing_instant_us_ = 0;
    timer_systime_ = timers_.schedule(0.1, false, [this] { system_time_firing(); });
}

void Timecode::jam_handed_over(uint32_t messages) {
    jam_sent_before_ = link_.scheduled_sent();
    jam_handed_ = messages;
}

void Timecode::schedule_firing(const TimeOfDay& now, int64_t interval_us) {
    const int64_t early_us = link_.schedule_lead_us() + kTimerSlackUs;
    firing_instant_us_ = now.realtime_us ? now.realtime_us + interval_us : 0;
    timer_systime_ = timers_.schedule(double(std::max<int64_t>(interval_us - early_us, 0)) / 1e6, false,
                                      [this] { system_time_firing(); });
}

// --- MTC: quarter frames, the hand-off, the display and the time-out

void Timecode::quarter_frame(uint8_t b, int64_t arrival_us) {
    uint8_t* t = quarter_time_;
    // Piece number in the high nibble; the low piece of each element replaces it, the
    // high piece adds its bits to whatever the element holds.
    switch (b >> 4) {
        case 0:
            t[3] = b & 0x0F;
            take_sample(arrival_us);
            break;
        case 1:
            t[3] = uint8_t(t[3] + ((b << 4) & 0x30));
            if (t[3] == 0 || t[3] == 1) measure_at(t[3]);
            break;
        case 2: t[2] = b & 0x0F; break;
        case 3: t[2] = uint8_t(t[2] + ((b << 4) & 0x30)); break;
        case 4: t[1] = b & 0x0F; break;
        case 5: t[1] = uint8_t(t[1] + ((b << 4) & 0x30)); break;
        case 6: t[0] = b & 0x0F; break;
        case 7: {
            t[0] = uint8_t(t[0] + ((b << 4) & 0x10));
            const int r = (b >> 1) & 3;
            // The rate label, then the display while connected.
            format_string_ = timecode::rate_label(r, from_reader_, generator_pd_);
            if (link_.connected()) hand_over();
            // MTC is back after an absence: the unit is asked for its source again.
            if (mtc_time_out_.exchange(0) == 5) send(protocol::mmc_timecode_source_request());
            break;
        }
        default: break;
    }
}

void Timecode::hand_over() {
    // One consistent copy of the sequence, with the measurement waiting to be shown;
    // the MIDI input thread does not wait for the main thread.
    Sequence s;
    for (int i = 0; i < 4; ++i) s.time[i] = quarter_time_[i];
    s.label = format_string_;
    if (measurement_to_show_) {
        s.has_status = true;
        s.status = measurement_;
        s.sampled_at = sample_;
        for (int i = 0; i < 4; ++i) s.measured_time[i] = quarter_time_[i];
        measurement_to_show_ = false;
    }
    // The first sequence to wait wakes the main thread; a newer one only replaces it.
    if (handed_over_.put(s) && seams_.post_to_main_thread)
        seams_.post_to_main_thread([this] { show_handed_over(); });
}

void Timecode::show_handed_over() {
    const std::optional<Sequence> waiting = handed_over_.take();
    // A sequence that was on its way when the unit was released is not shown.
    if (!waiting || !link_.connected()) return;
    // MTC is back after an absence: the count runs again.
    if (watching_mtc_ && !timer_time_out_) start_time_out_ticks();
    const Sequence& s = *waiting;
    // The time as assembled, three blanks, the rate label; running time code is shown in
    // full colour.
    emit time_code_greyed(false);
    emit time_code_shown(QString::fromStdString(mtc_reader_text(s.time[0], s.time[1], s.time[2], s.time[3], s.label)));
    emit rate_label_shown(QString::fromLatin1(s.label ? s.label : ""));
    if (s.has_status) {
        emit system_time_status(QString::fromStdString(measurement_text(s.status)));
        emit measurement_shown(s);
    }
}

void Timecode::current_unit_connected() {
    emit source_shown(QString(), QString());
    watching_mtc_ = true;
    mtc_time_out_ = 0;
    start_time_out_ticks();
    jam_state_ = JamState::kIdle;
    send(protocol::mmc_timecode_source_request());
}

void Timecode::device_selected() {
    watching_mtc_ = false;
    stop_timer(timer_time_out_);
}

void Timecode::start_time_out_ticks() {
    stop_timer(timer_time_out_);
    timer_time_out_ = timers_.schedule(0.05, true, [this] { time_out_tick(); });
}

void Timecode::time_out_tick() {
    // The read and the increment are one step: a piece 7 that clears the count in
    // between is never undone.
    uint8_t before = mtc_time_out_.load();
    while (before <= 4 && !mtc_time_out_.compare_exchange_weak(before, uint8_t(before + 1))) {
    }
    // The fifth tick without a sequence: MTC is absent.
    if (before == 4) {
        emit source_shown(QString(), QString());
        generator_pd_ = false;
        from_reader_ = false;
        emit mtc_not_present();
        emit system_time_status(QString::fromLatin1(kMtcNotPresentText));
        // The last time stays, greyed: from across the room it must not pass for
        // running time code.
        emit time_code_greyed(true);
    }
    // Absent, the count stays where it is: the ticks rest until a sequence comes.
    if (before >= 4) stop_timer(timer_time_out_);
}

// --- MMC transport and the unit's reports

void Timecode::play() {
    // The pull flags first: the pull-down formats run at 23.98 or 29.97 fps.
    send(protocol::pull_flags(pull_flags_value(format_)));
    send(protocol::mmc_play());
}

void Timecode::stop() {
    send(protocol::mmc_stop());
    // The generator's full-frame answer is labelled with its own rates.
    if (mtc_time_out_ <= 4 && !from_reader_) full_from_generator_ = true;
}

uint8_t Timecode::set_locate(int field, int value) {
    if (field < 0 || field > 2) return 0;
    edit_locate_[field] = uint8_t(value);
    return edit_locate_[field];
}

void Timecode::set_format(uint8_t format) {
    if (format <= kFo29) format_ = format;
}

void Timecode::locate(uint8_t frames) {
    // The hour byte with the format's rate code; a pull-down format is taken as the
    // generator's state ahead of the unit's report.
    if (is_pull_down_format(format_)) generator_pd_ = true;
    // Subframes 0, and the frames 0 unless given.
    send(protocol::mmc_locate(locate_hour_byte(edit_locate_[0], format_), uint8_t(edit_locate_[1] & 0x3F),
                              uint8_t(edit_locate_[2] & 0x3F), uint8_t(frames & 0x1F)));
    if (!from_reader_) full_from_generator_ = true;
}

void Timecode::jam_to_ltc_reader() {
    send(protocol::mmc_jam());
    ltc_jam_pending_ = true;
}

void Timecode::source_reported(const protocol::TimecodeSource& source) {
    if (source.origin == protocol::TimecodeSource::Origin::generator) {
        // The generator, under MMC control.
        emit source_shown(QStringLiteral(WINDOW_TEXT("Timecode", "MMC controlled")),
                          QStringLiteral(WINDOW_TEXT("Timecode", "MTC and LTC Generator")));
        from_reader_ = false;
        if (ltc_jam_pending_) {
            emit log_line(QStringLiteral("Jam Sync to LTC Reader"));
            ltc_jam_pending_ = false;
        }
    } else if (source.origin == protocol::TimecodeSource::Origin::ltc_reader) {
        // The LTC reader, converted to MTC.
        emit source_shown(QStringLiteral(WINDOW_TEXT("Timecode", "LTC Reader to")),
                          QStringLiteral(WINDOW_TEXT("Timecode", "MTC conversion")));
        from_reader_ = true;
        ltc_jam_pending_ = false;
    }
    // Whatever the source, the generator's pull-down as reported.
    generator_pd_ = source.pull_down;
}

void Timecode::full_frame(const protocol::FullFrame& frame) {
    const int r = frame.rate_code;
    const char* label;
    if (full_from_generator_) {
        // The generator's answer to a locate or stop.
        label = timecode::rate_label(r, false, generator_pd_);
        if (r == 0 || r == 3) generator_pd_ = false;
        full_from_generator_ = false;
    } else {
        // Any other: the reader's.
        label = timecode::rate_label(r, true, false);
    }
    format_string_ = label;
    // Greyed while no MTC runs (a stopped or located generator's position).
    emit time_code_greyed(mtc_time_out_ > 4);
    emit time_code_shown(
        QString::fromStdString(mtc_reader_text(frame.hours, frame.minutes, frame.seconds, frame.frames, label)));
    emit rate_label_shown(QString::fromLatin1(label));
}

// --- the system clock, the measurement and the jam

void Timecode::system_time_firing() {
    // The jam's last messages, which have had their instants: when not all of them went
    // (one missed its instant, or was not sent at all), the jam starts again from its
    // locate, at this firing, for a later second.
    if (jam_handed_ != 0) {
        const bool all_went = link_.scheduled_sent() - jam_sent_before_ >= jam_handed_;
        jam_handed_ = 0;
        if (!all_went && (jam_state_ == JamState::kLocated || jam_state_ == JamState::kDone))
            jam_state_ = JamState::kRequested;
    }
    // The jam state is read once: the interval and the jam step both go by it.
    const JamState state = jam_state_;
    const TimeOfDay now = seams_.clock();
    // The instant this firing was aimed at, and whether a message for it handed over now
    // still reaches the unit in time. After a step of the system clock (or at the first
    // firing) it is the instant the firing came early for.
    const int64_t lead_us = link_.schedule_lead_us();
    int64_t instant = firing_instant_us_;
    const int64_t on_time = now.realtime_us + lead_us + kTimerSlackUs;
    if (instant == 0 || std::abs(instant - on_time) > kClockStepUs) instant = on_time;
    const bool instant_reachable = now.realtime_us != 0 && instant - now.realtime_us >= lead_us;
    // The shown (rounded) time and the next firing, from this firing's milliseconds, so
    // that lateness (and the firing's lead) is taken out at the next firing.
    const SystimeFiring firing = systime_firing(now, state == JamState::kRequested);
    schedule_firing(now, firing.interval_us);
    const Hms shown = firing.shown;
    // The wait for the unit's report is told once per request: the mark goes once no
    // request is pending.
    if (state != JamState::kRequested) jam_wait_logged_ = false;
    emit system_time_shown(QString::fromStdString(system_time_text(shown)));
    // One jam step while a unit is connected.
    if (!link_.connected()) return;
    switch (state) {
        case JamState::kRequested: {
            if (from_reader_) {
                jam_step(JamState::kRequested, JamState::kIdle);
                break;
            }
            // The frame rate is the connected unit's: until its first status report has
            // named its HD standard, the request waits (the state stays requested, so
            // each firing still comes early enough to locate), says so once, and asks
            // for the report.
            const std::optional<uint8_t> hd = seams_.hd_standard();
            if (!hd) {
                if (!jam_wait_logged_) {
                    jam_wait_logged_ = true;
                    emit log_line(QStringLiteral("Jam Sync to Systemtime waits for the unit's status report"));
                    if (!seams_.update_running()) send(protocol::status_request());
                }
                break;
            }
            // Locate: the next second, at the rate of the unit's HD standard.
            const auto bits = jam_rate_bits(*hd);
            if (!bits) {
                jam_step(JamState::kRequested, JamState::kIdle);
                break;
            }
            // A firing too late to place the locate at its instant leaves the jam to the
            // next one.
            if (!instant_reachable) break;
            const Hms target = next_second(shown);
            generator_pd_ = false;
            jam_handed_over(1);
            send_at(protocol::mmc_locate(uint8_t(target.hours | *bits), uint8_t(target.minutes),
                                         uint8_t(target.seconds), 0),
                    instant);
            full_from_generator_ = true;
            jam_step(JamState::kRequested, JamState::kLocated);
            break;
        }
        case JamState::kLocated:
            // Too late to play 20 ms before the located second: the jam starts again from
            // its locate, for a later second, rather than play late.
            if (!instant_reachable) {
                jam_step(JamState::kLocated, JamState::kRequested);
                break;
            }
            // Start, 20 ms before the located second: the pull flags, then play, at that
            // instant.
            jam_handed_over(2);
            send_at(protocol::pull_flags(2), instant);
            send_at(protocol::mmc_play(), instant);
            emit log_line(QStringLiteral("Jam Sync to Systemtime"));
            emit jammed_to_system_time(now.realtime_us ? earlier_by(now, now.realtime_us - instant) : now);
            jam_step(JamState::kLocated, JamState::kDone);
            break;
        default: {
            // The automatic and daily requests.
            const bool may_jam = !from_reader_ && link_.connected() && !seams_.update_running();
            if (may_jam && auto_jam_ && mtc_time_out_ == 5) {
                jam_state_ = JamState::kRequested;
                jam_error_count_ = 0;
            }
            if (may_jam && daily_jam_ && shown == daily_jam_at_) {
                jam_state_ = JamState::kRequested;
                jam_error_count_ = 0;
            }
            break;
        }
    }
}

void Timecode::jam_to_system_time() {
    if (!from_reader_) jam_state_ = JamState::kRequested;
}

void Timecode::set_auto_jam(bool on) { auto_jam_ = on; }

void Timecode::set_daily_jam(bool on) { daily_jam_ = on; }

void Timecode::take_sample(int64_t arrival_us) {
    // The system time at which piece 0 arrived: the clock read now, moved to the arrival's
    // stamp (when the back end gave one). The stamp may lie ahead of the clock: an audio
    // cycle's frames are dated on the cycle's own time line, whose later frames are still
    // to come while the cycle is processed.
    const TimeOfDay now = seams_.clock();
    const bool stamped = arrival_us != 0 && now.realtime_us != 0 && arrival_us <= now.realtime_us + kArrivalAheadUs;
    sample_ = stamped ? earlier_by(now, now.realtime_us - arrival_us) : now;
}

void Timecode::measure_at(uint8_t f) {
    // The frames belong to the sequence now arriving; seconds, minutes and hours still
    // to the one before, whose next second this sequence has just begun.
    const uint8_t* t = quarter_time_;
    const Hms previous{t[0] & 0x1F, t[1], t[2]};
    measurement_ = measure(f, previous, sample_);
    // The error count, and the automatic jam after four results of more than a second.
    if (measurement_.kind != Measurement::kOff) {
        jam_error_count_ = 0;
    } else {
        if (jam_error_count_ <= 3) ++jam_error_count_;
        if (auto_jam_ && !seams_.update_running() && jam_error_count_ >= 4 && !from_reader_) {
            jam_state_ = JamState::kRequested;
            jam_error_count_ = 0;
        }
    }
    // The display request: frame-1 results only after a frame-1 result before.
    if (f == 0) {
        measurement_to_show_ = true;
        last_measured_at_frame_1_ = false;
    } else {
        if (last_measured_at_frame_1_) measurement_to_show_ = true;
        last_measured_at_frame_1_ = true;
    }
}

}  // namespace timecode

// The unit's time code as a feature of its own: MTC quarter frames assembled on the MIDI
// input thread and handed to the main thread, the time-out that notices when MTC stops,
// the unit's time code source and full frames, the MMC transport of its generator, the
// once-a-second system time with the measurement of MTC against it, and the jam sync of
// the generator to the system time (now, automatic and daily).
//
// QtCore only: it runs on the link, timers and clock it is given, is told what the unit
// says, and says what changed through its signals. It touches no widget.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/timers.h"
#include "protocol/commands.h"
#include "protocol/replies.h"
#include "timecode/latest_sequence.h"
#include "timecode/timecode_math.h"

namespace timecode {

// What the time code needs of the link to the unit. Both are called from the main thread
// and from the MIDI input thread (the source request when MTC comes back).
class TimecodeLink {
public:
    virtual ~TimecodeLink() = default;
    // Queues one message for the connected unit (true) and waits for nothing; from the
    // MIDI input thread too. Sends nothing while no unit is connected (false).
    virtual bool send(std::span<const uint8_t> bytes) = 0;
    // Hands one message over to reach the connected unit at target_us (microseconds of
    // CLOCK_REALTIME); true when it was taken. Main thread.
    virtual bool send_at(std::span<const uint8_t> bytes, int64_t target_us) = 0;
    // How long before its instant a message must be handed to send_at.
    virtual int64_t schedule_lead_us() const = 0;
    // How many of the messages handed to send_at so far were sent for their instants; one
    // not counted well after its instant missed it (it is never sent late). Main thread.
    virtual uint64_t scheduled_sent() const = 0;
    virtual bool connected() const = 0;
};

// The jam to the system time.
enum class JamState : uint8_t {
    kIdle,       // no jam asked for
    kRequested,  // the next firing locates (or abandons the jam)
    kLocated,    // the locate went; the next firing, 20 ms before its second, plays
    kDone,       // the play went; behaves as idle
};

class Timecode : public QObject {
    Q_OBJECT
public:
    struct Seams {
        // The local time of day, read on the main thread and on the MIDI input thread.
        std::function<TimeOfDay()> clock;
        // Whether a firmware update runs: no automatic or daily jam then. From any thread.
        std::function<bool()> update_running;
        // The HD standard code the unit's last status report gave on this connection.
        std::function<std::optional<uint8_t>()> hd_standard;
        // The program's way onto the main thread (its MainThreadQueue's poster), called on
        // the MIDI input thread; must be given. Work still queued when the time code goes
        // must not run (the unit's poster drops it).
        std::function<void(std::function<void()>)> post_to_main_thread;
    };

    Timecode(TimecodeLink& link, TimerService& timers, Seams seams, QObject* parent = nullptr);
    ~Timecode() override;

    // Main thread, once the window listens: the system-time timer's first firing, 0.1 s on.
    void start();
    // How much earlier than its instant the system-time timer fires, beyond the link's
    // lead: what a main-thread timer may come late by and the jam still make its instant.
    static constexpr int64_t kTimerSlackUs = 5000;
    // A firing further than this from the instant it was aimed at follows a step of the
    // system clock.
    static constexpr int64_t kClockStepUs = 1000000;
    // An arrival stamp further ahead of the clock than this is not taken: the quarter
    // frame counts as arriving when it is handled.
    static constexpr int64_t kArrivalAheadUs = 100000;

    // --- what the unit says and does
    // MIDI input thread: each data byte under the running status F1, in arrival order,
    // with its arrival in microseconds of CLOCK_REALTIME (0: not known, taken as now).
    void quarter_frame(uint8_t b, int64_t arrival_us = 0);
    // A unit with the current firmware was identified: the source texts go, the time-out
    // count starts again on a timer of its own, a pending jam is dropped and the unit is
    // asked for its time code source.
    void current_unit_connected();
    // The user picked a device: the time-out timer stops (until a current unit is connected).
    void device_selected();
    // The answer to the source request (MMC response).
    void source_reported(const protocol::TimecodeSource& source);
    // An MTC full-frame message.
    void full_frame(const protocol::FullFrame& frame);
    // Main thread: shows the newest sequence the input thread handed over.
    void show_handed_over();

    // --- the user's clicks
    void play();
    void stop();
    // frames: the locate's frame (the window's locate has none: 0).
    void locate(uint8_t frames = 0);
    void jam_to_ltc_reader();
    // The locate time: hours, minutes or seconds (field 0, 1, 2); the low 8 bits of
    // value are kept. Returns what is kept, for the field to show.
    uint8_t set_locate(int field, int value);
    // The frame format, 0-5 as MmcFormat.
    void set_format(uint8_t format);
    void jam_to_system_time();
    void set_auto_jam(bool on);
    void set_daily_jam(bool on);

    // --- state, for the window and tests
    bool mtc_absent() const { return mtc_time_out_.load() == 5; }
    // Time-out ticks since the last complete sequence, 0-5 (5: MTC absent).
    int mtc_time_out_ticks() const { return mtc_time_out_.load(); }
    bool from_reader() const { return from_reader_.load(); }
    bool generator_pull_down() const { return generator_pd_.load(); }
    // The rate label of the last complete sequence or full frame; null before any.
    const char* rate_label() const { return format_string_.load(); }
    JamState jam_state() const { return jam_state_.load(); }
    int jam_error_count() const { return jam_error_count_.load(); }
    bool auto_jam() const { return auto_jam_.load(); }
    bool full_frame_from_generator() const { return full_from_generator_; }
    bool ltc_jam_pending() const { return ltc_jam_pending_; }
    uint8_t format() const { return format_; }
    std::array<uint8_t, 3> locate_time() const { return {edit_locate_[0], edit_locate_[1], edit_locate_[2]}; }
    // The time code being assembled (hours, minutes, seconds, frames). The MIDI input
    // thread's own: read it only while no bytes arrive.
    std::array<uint8_t, 4> assembled() const { return {quarter_time_[0], quarter_time_[1], quarter_time_[2], quarter_time_[3]}; }
    const TimerRef& system_time_timer() const { return timer_systime_; }

signals:
    // The read-out: "hh:mm:ss:ff", three blanks, the rate label; and whether it is greyed
    // (a stopped generator's position, or the last time once MTC is absent).
    void time_code_shown(const QString& text);
    void time_code_greyed(bool greyed);
    // The rate label of the time code just shown.
    void rate_label_shown(const QString& label);
    // The two lines that name the unit's time code source; empty when unknown.
    void source_shown(const QString& line_1, const QString& line_2);
    // MTC has stopped arriving ("MTC not present" follows in system_time_status).
    void mtc_not_present();
    // The system time, "hh:mm:ss", once a second.
    void system_time_shown(const QString& text);
    // The line under it: the measurement's error text, or "MTC not present".
    void system_time_status(const QString& text);
    // The sequence whose measurement was just shown: its status, the system time taken at
    // its piece 0 and the MTC time it measured.
    void measurement_shown(const timecode::Sequence& sequence);
    // Play went to the unit for the system time `at` (its instant): the generator now
    // follows the system time.
    void jammed_to_system_time(const timecode::TimeOfDay& at);
    void log_line(const QString& text);

private:
    bool send(std::span<const uint8_t> message) { return link_.send(message); }
    bool send_at(std::span<const uint8_t> message, int64_t target_us) { return link_.send_at(message, target_us); }
    void time_out_tick();
    void start_time_out_ticks();
    void system_time_firing();
    // Schedules the next firing, aimed at the instant `interval_us` after now, early by
    // the link's lead and the slack.
    void schedule_firing(const TimeOfDay& now, int64_t interval_us);
    // The jam hands `messages` scheduled messages over now, for the next firing to check.
    void jam_handed_over(uint32_t messages);
    void take_sample(int64_t arrival_us);
    void measure_at(uint8_t f);
    void hand_over();
    // Moves the jam from `from` to `to`, unless a new request came in meanwhile.
    void jam_step(JamState from, JamState to) { jam_state_.compare_exchange_strong(from, to); }

    TimecodeLink& link_;
    TimerService& timers_;
    Seams seams_;

    // Shared by the MIDI input thread and the main thread; each is read and written whole.
    std::atomic<uint8_t> mtc_time_out_{0};  // ticks since the last piece 7; 5: MTC absent
    std::atomic<bool> from_reader_{false};  // the unit converts its LTC reader input to MTC
    std::atomic<bool> generator_pd_{false};  // the generator runs at a pull-down rate
    std::atomic<JamState> jam_state_{JamState::kIdle};
    std::atomic<uint8_t> jam_error_count_{0};  // consecutive "> 1 second" results, stops at 4
    std::atomic<bool> auto_jam_{false};
    std::atomic<const char*> format_string_{nullptr};

    // MIDI input thread only: the time code being assembled, the system time taken at the
    // last piece 0, and the last measurement with its display request.
    uint8_t quarter_time_[4] = {};
    TimeOfDay sample_;
    bool last_measured_at_frame_1_ = false;
    Measurement measurement_;
    bool measurement_to_show_ = false;

    // Main thread only.
    uint8_t format_ = kFo25;
    uint8_t edit_locate_[3] = {};
    bool ltc_jam_pending_ = false;
    bool full_from_generator_ = false;
    bool daily_jam_ = false;
    const Hms daily_jam_at_{3, 0, 0};
    // Once a jam request waiting for the unit's first status report has said so.
    bool jam_wait_logged_ = false;
    // The instant (CLOCK_REALTIME) the pending firing of the system-time timer is aimed at;
    // 0: none (the first firing). Its jam step sends for that instant.
    int64_t firing_instant_us_ = 0;
    // The jam's messages last handed over (its locate, or its pull flags and play), and how
    // many scheduled messages had been sent before them: the next firing sees whether they
    // all went.
    uint32_t jam_handed_ = 0;
    uint64_t jam_sent_before_ = 0;
    // Runs while a current unit is connected and MTC is not known absent: once it is, the
    // timer rests until the next sequence is shown, so an idle panel is not woken 20 times a
    // second for nothing.
    TimerRef timer_time_out_;
    bool watching_mtc_ = false;  // from current_unit_connected to device_selected
    TimerRef timer_systime_;

    // The newest complete sequence, by value, from the MIDI input thread to the main
    // thread; one wake-up is posted while it waits.
    LatestSequence handed_over_;
};

}  // namespace timecode

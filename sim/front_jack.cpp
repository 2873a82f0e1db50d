// The JACK front: one client with one MIDI input port "midi_in" and one MIDI output
// port "midi_out".
//
// The process callback runs in real time: it never locks, allocates or waits. It moves
// each incoming event into the input ring buffer (a record: arrival time, length,
// bytes) and wakes the worker thread with a semaphore; the worker hands the bytes to
// the input function. Outgoing messages come through the output ring buffer (a record:
// length, bytes); the callback copies each into its own fixed buffer and writes it to
// the port. A message larger than what the port buffer can take in one cycle is
// written in pieces over several events (the panel joins SysEx pieces).
//
// A late cycle, when armed: the next callback with incoming events marks them late in
// their records and then sleeps three periods before it returns.
//
// Time code: plans come through a third ring; the callback maps its cycle onto the system
// clock and writes each quarter frame that falls in the cycle at its own frame offset,
// after the cycle's other messages (never inside an unfinished SysEx message).
//
// The cycle is mapped onto the system clock by JACK's own estimates of its frames' times
// (jack_get_cycle_times) and the offset of CLOCK_REALTIME from JACK's clock: each incoming
// event's arrival is the time of its frame, to the microsecond, whenever the callback ran.
//
// The client is opened on a thread of its own, waited for up to a deadline: a server that
// has stopped answering, or a lock that a killed JACK process left held in JACK's shared
// memory, keeps jack_client_open from returning at all. Past the deadline the start fails
// and says so; the call is left to itself (a client it brings late it closes again), and
// every start fails at once while it has not returned, as a new open would only wait
// behind it.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/jack/jack_cycle_times.h"
#include "sim/front_midi.h"

namespace sim {

namespace {

constexpr size_t kInputRing = 1 << 18;
constexpr size_t kOutputRing = 1 << 18;
constexpr size_t kMaxOutMessage = 1 << 16;

constexpr size_t kPlanRing = 64 * sizeof(TimecodePlan);

struct InputHeader {
    uint64_t nanoseconds;
    int64_t realtime_ns;
    uint32_t length;
    uint32_t late_cycle;  // 1: the event came in a cycle that ran late on purpose
};

// How long a late cycle overruns, in periods.
constexpr int kLateCyclePeriods = 3;

constexpr auto kOpenDeadline = std::chrono::seconds(5);
constexpr const char* kOpenStuck =
    "jack_client_open has not returned after 5 s: the JACK server does not answer; its clients may be stuck, "
    "and restarting the JACK server clears it";

// An open that has passed its deadline and not returned yet, in this process.
std::atomic<bool> open_left_behind{false};

// jack_client_open on a thread of its own, waited for up to the deadline. False when it
// has not returned by then (or an earlier one is still on its way).
bool open_within_deadline(const std::string& name, jack_options_t options, const std::string& server,
                          jack_client_t*& client, jack_status_t& status) {
    if (open_left_behind.load()) return false;
    struct Call {
        std::mutex mutex;
        std::condition_variable returned_cv;
        bool returned = false, abandoned = false;
        jack_client_t* client = nullptr;
        jack_status_t status{};
    };
    auto call = std::make_shared<Call>();
    try {
        std::thread([call, name, options, server] {
            jack_status_t st{};
            jack_client_t* c = jack_client_open(name.c_str(), options, &st, server.c_str());
            bool abandoned;
            {
                std::lock_guard<std::mutex> lock(call->mutex);
                abandoned = call->abandoned;
                call->client = c;
                call->status = st;
                call->returned = true;
            }
            call->returned_cv.notify_all();
            if (!abandoned) return;
            if (c) jack_client_close(c);
            open_left_behind.store(false);
        }).detach();
    } catch (const std::system_error&) {
        status = JackFailure;
        return true;
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    if (!call->returned_cv.wait_for(lock, kOpenDeadline, [&] { return call->returned; })) {
        call->abandoned = true;
        open_left_behind.store(true);
        return false;
    }
    client = call->client;
    status = call->status;
    return true;
}

uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

class JackFront final : public Front {
public:
    JackFront(const FrontOptions& options, InputFunction input)
        : options_(options), input_(std::move(input)), pending_(kMaxOutMessage) {
        sem_init(&wake_, 0, 0);
    }

    ~JackFront() override {
        stop();
        if (in_ring_) jack_ringbuffer_free(in_ring_);
        if (out_ring_) jack_ringbuffer_free(out_ring_);
        if (plan_ring_) jack_ringbuffer_free(plan_ring_);
        sem_destroy(&wake_);
    }

    bool start(std::string& error) override {
        in_ring_ = jack_ringbuffer_create(kInputRing);
        out_ring_ = jack_ringbuffer_create(kOutputRing);
        plan_ring_ = jack_ringbuffer_create(kPlanRing);
        if (!in_ring_ || !out_ring_ || !plan_ring_) {
            error = "cannot create the JACK ring buffers";
            return false;
        }
        jack_ringbuffer_mlock(in_ring_);
        jack_ringbuffer_mlock(out_ring_);

        int flags = JackNoStartServer | JackUseExactName;
        if (!options_.server.empty()) flags |= JackServerName;
        jack_status_t status{};
        // A busy server now and then refuses a client for a moment (a communication error,
        // not a name in use): tried again, a few times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            status = {};
            if (!open_within_deadline(options_.name, static_cast<jack_options_t>(flags), options_.server, client_,
                                      status)) {
                error = kOpenStuck;
                return false;
            }
            if (client_ || !(status & JackServerError) || (status & (JackNameNotUnique | JackServerFailed))) break;
        }
        if (!client_) {
            if (status & (JackNameNotUnique | JackServerError))
                error = "the JACK server refused a client named '" + options_.name +
                        "' (is one running already? --name chooses another name)";
            else if (status & JackServerFailed)
                error = "cannot connect to the JACK server" +
                        (options_.server.empty() ? std::string() : " '" + options_.server + "'");
            else {
                char code[16];
                std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
                error = std::string("cannot open a JACK client (status ") + code + ")";
            }
            return false;
        }
        jack_set_process_callback(client_, &JackFront::process_entry, this);
        jack_on_shutdown(client_, &JackFront::shutdown_entry, this);

        worker_ = std::thread([this] { work(); });
        if (jack_activate(client_) != 0) {
            error = "cannot activate the JACK client";
            stop();
            return false;
        }
        // The ports come after the activation: whoever sees them (the panel, after the unit
        // restarted for a firmware update) finds a unit that already runs and answers.
        jack_port_t* in = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_port_t* out = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (!in || !out) {
            error = "cannot register the JACK MIDI ports";
            stop();
            return false;
        }
        out_port_.store(out, std::memory_order_release);
        in_port_.store(in, std::memory_order_release);
        return true;
    }

    bool send(std::span<const uint8_t> message, std::string& error) override {
        if (message.empty()) return true;
        if (message.size() > kMaxOutMessage) {
            error = "message of " + std::to_string(message.size()) + " bytes is too long to send";
            return false;
        }
        const auto length = static_cast<uint32_t>(message.size());
        const size_t need = sizeof length + message.size();
        // The callback drains the ring every cycle; wait a little if it is full.
        for (int tries = 0; jack_ringbuffer_write_space(out_ring_) < need; ++tries) {
            if (tries >= 2000 || server_gone_.load()) {
                error = "output queue full: the JACK server does not take messages";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Length first, then the bytes; the callback takes a record only when it is whole.
        jack_ringbuffer_write(out_ring_, reinterpret_cast<const char*>(&length), sizeof length);
        jack_ringbuffer_write(out_ring_, reinterpret_cast<const char*>(message.data()), message.size());
        return true;
    }

    void set_timecode(const TimecodePlan& plan) override {
        // The callback takes the newest plan; a full ring (a stalled server) waits a little.
        for (int tries = 0; jack_ringbuffer_write_space(plan_ring_) < sizeof plan; ++tries) {
            if (tries >= 200 || server_gone_.load()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        jack_ringbuffer_write(plan_ring_, reinterpret_cast<const char*>(&plan), sizeof plan);
    }

    void set_late_cycle(bool armed) override { late_cycle_armed_.store(armed, std::memory_order_release); }

    void stop() override {
        if (client_) {
            jack_deactivate(client_);
            close_client();
        }
        if (worker_.joinable()) {
            stopping_.store(true);
            sem_post(&wake_);
            worker_.join();
        }
    }

private:
    void close_client() {
        jack_client_close(client_);
        client_ = nullptr;
    }

    static int process_entry(jack_nframes_t frames, void* self) {
        static_cast<JackFront*>(self)->process(frames);
        return 0;
    }

    static void shutdown_entry(void* self) {
        // Called when the server goes away. Only flag and notify: no other work here.
        auto* front = static_cast<JackFront*>(self);
        front->server_gone_.store(true);
        if (front->options_.failure_fd >= 0) {
            const char byte = 'J';
            [[maybe_unused]] ssize_t n = write(front->options_.failure_fd, &byte, 1);
        }
    }

    // The cycle on the system clock: when its first frame and the next cycle's first
    // frame fall, in nanoseconds of CLOCK_REALTIME, from JACK's estimates.
    struct Cycle {
        midi::CycleTimes times;
        int64_t start_ns, end_ns;
        int64_t time_of(jack_nframes_t offset) const {
            return midi::realtime_of_frame(times, times.first_frame + offset) * 1000;
        }
        jack_nframes_t offset_of(int64_t t) const {
            const midi::FramePlace p = midi::place_at(times, t / 1000);
            if (p.past) return 0;
            return p.cycles_ahead > 0 ? times.frames - 1 : p.offset;
        }
    };
    Cycle cycle(jack_nframes_t frames) {
        Cycle c;
        c.times = midi::jack_cycle_times(client_, frames, realtime_offset_);
        c.start_ns = c.time_of(0);
        c.end_ns = c.time_of(frames);
        return c;
    }

    // Real-time: no locks, no allocation, no waiting (but the late cycle's).
    void process(jack_nframes_t frames) {
        jack_port_t* const in_port = in_port_.load(std::memory_order_acquire);
        jack_port_t* const out_port = out_port_.load(std::memory_order_acquire);
        if (!in_port || !out_port) return;  // the ports are being registered
        const Cycle c = cycle(frames);
        void* in = jack_port_get_buffer(in_port, frames);
        const uint32_t count = jack_midi_get_event_count(in);
        const bool late = count > 0 && late_cycle_armed_.load(std::memory_order_acquire) &&
                          late_cycle_armed_.exchange(false, std::memory_order_acq_rel);
        if (count > 0) {
            const uint64_t now = monotonic_ns();
            bool wrote = false;
            for (uint32_t i = 0; i < count; ++i) {
                jack_midi_event_t ev;
                if (jack_midi_event_get(&ev, in, i) != 0) continue;
                const InputHeader header{now, c.time_of(ev.time), static_cast<uint32_t>(ev.size), late ? 1u : 0u};
                if (jack_ringbuffer_write_space(in_ring_) < sizeof header + ev.size) {
                    dropped_in_.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                jack_ringbuffer_write(in_ring_, reinterpret_cast<const char*>(&header), sizeof header);
                jack_ringbuffer_write(in_ring_, reinterpret_cast<const char*>(ev.buffer), ev.size);
                wrote = true;
            }
            if (wrote) sem_post(&wake_);
        }

        void* out = jack_port_get_buffer(out_port, frames);
        jack_midi_clear_buffer(out);
        bool wrote_any = false;
        for (;;) {
            if (pending_length_ == 0 && !take_pending()) break;
            const size_t remaining = pending_length_ - pending_offset_;
            const size_t room = jack_midi_max_event_size(out);
            if (room == 0) break;
            // Try a whole message in a fresh cycle before cutting it into pieces.
            if (remaining > room && wrote_any) break;
            const size_t n = remaining < room ? remaining : room;
            jack_midi_data_t* dst = jack_midi_event_reserve(out, 0, n);
            if (!dst) break;
            std::memcpy(dst, pending_.data() + pending_offset_, n);
            wrote_any = true;
            pending_offset_ += n;
            if (pending_offset_ == pending_length_) pending_length_ = pending_offset_ = 0;
        }
        const bool sysex_unfinished = pending_length_ != 0 && pending_offset_ != 0;
        if (!sysex_unfinished) write_quarter_frames(out, c);
        if (late) overrun(c);
    }

    // The one wait in the callback, asked for: the cycle ends periods too late.
    static void overrun(const Cycle& c) {
        const int64_t ns = (c.end_ns - c.start_ns) * kLateCyclePeriods;
        timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
        while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        }
    }

    // The quarter frames of the plan that fall in this cycle, each at its own offset.
    void write_quarter_frames(void* out, const Cycle& c) {
        TimecodePlan newest;
        bool fresh = false;
        while (jack_ringbuffer_read_space(plan_ring_) >= sizeof newest) {
            jack_ringbuffer_read(plan_ring_, reinterpret_cast<char*>(&newest), sizeof newest);
            fresh = true;
        }
        if (fresh) {
            plan_ = newest;
            next_q_ = first_quarter_frame_at(plan_, c.start_ns);
        }
        if (!plan_.running) return;
        next_q_ = catch_up_quarter_frame(plan_, next_q_, c.start_ns);
        for (;;) {
            const int64_t t = quarter_frame_time(plan_, next_q_);
            if (t >= c.end_ns) break;
            jack_midi_data_t* dst = jack_midi_event_reserve(out, c.offset_of(t), 2);
            if (!dst) break;  // the rest in the next cycle
            dst[0] = 0xF1;
            dst[1] = quarter_frame_byte(plan_, next_q_);
            ++next_q_;
        }
    }

    // Moves the next whole output record into pending_. Real-time safe.
    bool take_pending() {
        uint32_t length = 0;
        if (jack_ringbuffer_read_space(out_ring_) < sizeof length) return false;
        jack_ringbuffer_peek(out_ring_, reinterpret_cast<char*>(&length), sizeof length);
        if (jack_ringbuffer_read_space(out_ring_) < sizeof length + length) return false;
        jack_ringbuffer_read_advance(out_ring_, sizeof length);
        jack_ringbuffer_read(out_ring_, reinterpret_cast<char*>(pending_.data()), length);
        pending_length_ = length;
        pending_offset_ = 0;
        return length > 0;
    }

    void work() {
        std::vector<uint8_t> bytes;
        size_t reported_drops = 0;
        while (!stopping_.load()) {
            if (sem_wait(&wake_) != 0 && errno == EINTR) continue;
            for (;;) {
                InputHeader header{};
                const size_t avail = jack_ringbuffer_read_space(in_ring_);
                if (avail < sizeof header) break;
                jack_ringbuffer_peek(in_ring_, reinterpret_cast<char*>(&header), sizeof header);
                if (avail < sizeof header + header.length) break;  // the rest is on its way
                jack_ringbuffer_read_advance(in_ring_, sizeof header);
                bytes.resize(header.length);
                jack_ringbuffer_read(in_ring_, reinterpret_cast<char*>(bytes.data()), header.length);
                if (!bytes.empty())
                    input_(bytes, static_cast<double>(header.nanoseconds) / 1e9, header.realtime_ns,
                           header.late_cycle != 0);
            }
            const size_t drops = dropped_in_.load(std::memory_order_relaxed);
            if (drops != reported_drops) {
                std::fprintf(stderr, "zelvar-sim: %zu incoming MIDI events lost (input queue full)\n",
                             drops - reported_drops);
                reported_drops = drops;
            }
        }
    }

    FrontOptions options_;
    InputFunction input_;
    jack_client_t* client_ = nullptr;
    std::atomic<jack_port_t*> in_port_{nullptr};
    std::atomic<jack_port_t*> out_port_{nullptr};
    jack_ringbuffer_t* in_ring_ = nullptr;
    jack_ringbuffer_t* out_ring_ = nullptr;
    jack_ringbuffer_t* plan_ring_ = nullptr;
    sem_t wake_{};
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> server_gone_{false};
    std::atomic<size_t> dropped_in_{0};
    std::atomic<bool> late_cycle_armed_{false};

    // Owned by the process callback.
    std::vector<uint8_t> pending_;
    size_t pending_length_ = 0;
    size_t pending_offset_ = 0;
    TimecodePlan plan_;
    int64_t next_q_ = 0;
    midi::RealtimeOffset realtime_offset_;
};

}  // namespace

std::unique_ptr<Front> make_jack_front(const FrontOptions& options, InputFunction input) {
    return std::make_unique<JackFront>(options, std::move(input));
}

double monotonic_seconds() { return static_cast<double>(monotonic_ns()) / 1e9; }

int64_t realtime_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace sim

#include "link/jack/jack_midi.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "link/in_flight_window.h"
#include "link/jack/jack_cycle_times.h"
#include "link/jack/jack_port_pairing.h"
#include "link/midi_bounded_calls.h"
#include "protocol/window_text.h"

namespace midi {

namespace {

constexpr const char* kOutputPortName = "out";

// Ring sizes: room for many firmware frames (up to 1004 bytes) and bursts of input.
constexpr size_t kInputRingBytes = 1u << 16;
constexpr size_t kSendRingBytes = 1u << 16;
constexpr int32_t kMaxPacketsPerList = 256;

// How long a connection change may take to reach the process cycles before we go on.
constexpr auto kConnectSettleTimeout = std::chrono::milliseconds(100);
// A busy server's refusal of a client is tried again so often, after this pause.
constexpr int kOpenAttempts = 3;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(50);

// One event in the input ring: this header, then `length` bytes.
struct InputEventHeader {
    uint64_t time_ns;  // CLOCK_REALTIME, of the event's frame
    uint32_t length;
};

// One message in the scheduled ring, and in the process cycles' own list of those due.
struct ScheduledMessage {
    int64_t target_us;    // CLOCK_REALTIME
    uint64_t order;       // the hand-over's count: messages due at the same instant keep it
    uint32_t generation;  // the output connection the message was queued for
    uint32_t length;
    uint8_t bytes[Service::kMaxScheduledBytes];
};
constexpr size_t kScheduledRingMessages = 64;
// The process cycles hold so many scheduled messages not yet due; the rest wait in the ring.
constexpr size_t kScheduledHeld = 16;
// What a cycle writes reaches the unit one cycle later: the unit's client, which feeds our
// input port and is fed by our output port, runs before ours in each cycle (the output
// connection is made after the input one, and JACK breaks the loop at the later
// connection), so it takes our events in the next cycle; a driver's port plays them in the
// next period.
constexpr uint32_t kDeliveryCycles = 1;
// A scheduled message whose frame has passed by no more than this still goes, at the first
// frame of the cycle; one passed by more is missed, never sent late.
constexpr uint32_t kScheduledLateFrames = 1;
// How far ahead of the system clock the frames of the cycle being processed may lie: JACK
// dates a cycle by its estimate of the period's start, and on a busy server without
// real-time scheduling the cycle's frames are dated up to several milliseconds after the
// time it runs at.
constexpr int64_t kCycleAheadUs = 10000;

// CLOCK_MONOTONIC in microseconds: what the in-flight window is stamped and judged by. A
// clock read only (vDSO): real-time safe.
int64_t monotonic_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// One message in the send ring: this header, then `length` bytes.
struct SendHeader {
    SysexSendRequest* request;
    uint64_t ticket;
    uint32_t length;
    uint32_t generation;  // the output connection the message was queued for
};

enum class State { kNoClient, kOpen, kFailed, kShutDown };

using Keeper = ClientKeeper<jack_client_t*>;

// Where the device list is, while a call that opens or closes the client has not returned.
constexpr const char* kNoAnswerText = WINDOW_TEXT(
    "MIDI", "The JACK server does not answer: its clients may be stuck; restarting the JACK server clears it");
// Where the device list is, while no server answers the client's opening.
constexpr const char* kNoServerText =
    WINDOW_TEXT("MIDI", "No JACK server is running: start one, then open the list again");
// For the log, after the call that has not returned.
constexpr const char* kNoAnswerCauses =
    " (a JACK server that does not answer, or a lock that a killed JACK process left held in JACK's shared memory)";

std::string describe_open_failure(jack_status_t status, const std::string& server_name) {
    std::string server = server_name.empty() ? std::string("JACK server")
                                             : "JACK server \"" + server_name + "\"";
    if (status & JackServerFailed) return "cannot connect to " + server;
    if (status & JackVersionError) return "client protocol version does not match the " + server;
    if (status & JackShmFailure) return "cannot attach to the shared memory of the " + server;
    if (status & JackInitFailure) return "cannot initialise the JACK client";
    if (status & JackServerError) return "communication error with the " + server;
    char buf[96];
    std::snprintf(buf, sizeof buf, "cannot open a JACK client (status 0x%x)",
                  static_cast<unsigned>(status));
    return buf;
}

class JackCore : public std::enable_shared_from_this<JackCore> {
public:
    JackCore(MainThreadPoster post, std::string server_name, CallDeadlines deadlines,
             std::chrono::milliseconds cycles_linger)
        : post_(std::move(post)),
          server_name_(std::move(server_name)),
          cycles_linger_(cycles_linger),
          keeper_(deadlines),
          in_data_(kInputRingBytes),
          packets_(kMaxPacketsPerList) {
        sem_init(&in_sem_, 0, 0);
    }

    // After close_for_good, once no call on its way holds the core any more: a client
    // still active uses the rings and the callbacks until its close has returned.
    ~JackCore() {
        stop_input_thread();
        if (in_ring_) jack_ringbuffer_free(in_ring_);
        if (scheduled_ring_) jack_ringbuffer_free(scheduled_ring_);
        if (send_ring_) jack_ringbuffer_free(send_ring_);
        sem_destroy(&in_sem_);
    }

    // The service goes: the client is stopped and closed, waited for up to the close
    // deadline; a call that has not returned by then is left to itself (it holds the core
    // until it returns) and said once. Nothing reaches the panel from here on.
    void close_for_good() {
        {
            std::lock_guard<std::mutex> lock(api_mutex_);
            if (closed_for_good_) return;
            closed_for_good_ = true;
            closing_.store(true);
            // A close that does not return in time, or an open still on its way (which
            // closes what it brings late itself).
            zelvar::Result<> closed = close_client_locked();
            if (const zelvar::Result<> left = keeper_.leave(close_step()); !left && closed) closed = left;
            if (!closed && diagnostics_)
                diagnostics_("JACK: " + closed.problem().text + ": left to itself, not waited for");
            removed_ = nullptr;
            diagnostics_ = nullptr;
        }
        stop_input_thread();
    }

    Status client_create(const std::string& name, RemovalProc removed) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (state_ != State::kNoClient) return fail("the JACK client was already created");
        client_name_ = name;
        removed_ = std::move(removed);

        in_ring_ = jack_ringbuffer_create(kInputRingBytes);
        send_ring_ = jack_ringbuffer_create(kSendRingBytes);
        scheduled_ring_ = jack_ringbuffer_create(kScheduledRingMessages * sizeof(ScheduledMessage) + 1);
        if (!in_ring_ || !send_ring_ || !scheduled_ring_) {
            state_ = State::kFailed;
            return fail("cannot allocate the MIDI ring buffers");
        }
        jack_ringbuffer_mlock(in_ring_);
        jack_ringbuffer_mlock(send_ring_);
        jack_ringbuffer_mlock(scheduled_ring_);
        state_ = State::kFailed;  // until the client is open
        return open_client_locked();
    }

    Status input_port_create(const std::string& name, ReadProc read) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (state_ == State::kNoClient) return fail("no JACK client has been created");
        if (read_) return fail("the input port was already created");
        // Kept: when no server is there yet, or the server goes and comes back, the port
        // is made (again) as soon as the client opens.
        in_port_request_ = name;
        read_ = std::move(read);
        input_thread_ = std::thread([this] { input_loop(); });
        if (!open_locked()) return not_open();
        return register_ports_locked();
    }

    // Called on the MIDI input thread after the process callback has marked sends
    // complete: after every one.
    bool set_send_completed_notice(std::function<void()> notice) {
        std::lock_guard<std::mutex> lock(notice_mutex_);
        send_completed_notice_ = std::move(notice);
        return true;
    }

    // Sets where the back end says what it did on its own (connections it undid).
    void set_diagnostics(DiagnosticProc diagnostics) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        diagnostics_ = std::move(diagnostics);
    }

    uint32_t number_of_destinations() {
        std::lock_guard<std::mutex> lock(api_mutex_);
        // The list is asked for when the user opens it: the moment to take up a server
        // that has started since the client failed to open, or come back since it shut
        // down.
        reopen_if_closed_locked();
        rescan_locked();
        return static_cast<uint32_t>(devices_.size());
    }
    uint32_t number_of_sources() { return number_of_destinations(); }

    EndpointRef destination(uint32_t index) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        return index < devices_.size() ? devices_[index].destination : 0;
    }
    EndpointRef source(uint32_t index) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        return index < devices_.size() ? devices_[index].source : 0;
    }

    std::string endpoint_name(EndpointRef ref) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        auto it = endpoints_.find(ref);
        return it == endpoints_.end() ? std::string() : it->second.display_name;
    }

    std::string endpoint_port_name(EndpointRef ref) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        auto it = endpoints_.find(ref);
        return it == endpoints_.end() ? std::string() : it->second.port;
    }

    Status connect_source(EndpointRef ref) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (!open_locked()) return not_open();
        if (in_port_name_.empty()) return fail("no input port to connect a source to");
        const Endpoint* e = find_endpoint(ref, true);
        if (!e) return fail("unknown MIDI source " + std::to_string(ref));
        if (Status s = run_cycles_locked(true); !s) return s;
        stop_cycles_due_ns_.store(0, std::memory_order_relaxed);
        jack_port_t* in = in_port_.load();
        if (!released_source_.empty()) {
            if (released_source_ == e->port && only_feeds(in, e->port.c_str())) {
                // The unit let go a moment ago, its input connection still there: it is
                // taken up as it is, and the next send goes without a change of the graph.
                released_source_.clear();
                allowed_source_ = e->port;
                publish_allowed_source_locked();
                endpoints_[ref].connected_at = ++notice_count_;
                return {};
            }
            let_released_source_go_locked();
        }
        // The one source the input port may be connected to: the process cycles take
        // input only while it is the port's only connection; any other connection is
        // undone (undo_foreign_connections_locked). Told to the cycles before the
        // connection is made, so that none of them drops the unit's first bytes.
        allowed_source_ = e->port;
        publish_allowed_source_locked();
        const int r = connect_ports_locked(e->port, in_port_name_, e->port);
        if (r != 0 && r != EEXIST) {
            allowed_source_.clear();
            publish_allowed_source_locked();
            return fail("cannot connect " + e->port + " to " + in_port_name_, r);
        }
        // Back once the process cycles run with the connection: the unit's answer to the
        // first message sent after this cannot be lost to a late graph change.
        settle([&] { return jack_port_connected_to(in, e->port.c_str()) != 0; });
        // The output is connected (again) by the next send, after the input: so JACK runs the
        // unit's client before ours in each cycle (see kDeliveryCycles).
        disconnect_output_locked();
        endpoints_[ref].connected_at = ++notice_count_;
        return {};
    }

    // The unit is let go at once: from here on none of its bytes is taken (nor counted
    // lost). Its connections and the process cycles stay for cycles_linger_, so that the
    // messages sent last reach it and a unit picked again is taken up without waiting for
    // the server; then the MIDI input thread stops the cycles, and every connection goes
    // with them (stop_lingering_cycles).
    Status disconnect_source(EndpointRef ref) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        jack_port_t* in = in_port_.load();
        if (!open_locked() || !in) return {};
        const Endpoint* e = find_endpoint(ref, true);
        if (!e) return {};
        if (allowed_source_ == e->port) {
            released_source_ = allowed_source_;
            allowed_source_.clear();
            publish_allowed_source_locked();
            stop_cycles_later_locked();
            return {};
        }
        if (released_source_ == e->port) return {};  // let go already
        disconnect_from_input_locked(e->port);
        return {};
    }

    Status send_sysex(SysexSendRequest* req) {
        if (!req) return fail("no send request");
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (!open_locked()) return not_open();
        jack_port_t* out = out_port_.load();
        if (!out) return fail("no output port to send from");
        const Endpoint* e = find_endpoint(req->destination, false);
        if (!e || !e->listed)
            return fail("unknown MIDI destination " + std::to_string(req->destination));
        const uint32_t n = req->bytes_to_send;
        if (n == 0 || !req->data) return fail("empty SysEx message");
        if (sizeof(SendHeader) + n > kSendRingBytes)
            return fail("SysEx message of " + std::to_string(n) + " bytes is too long");

        if (Status s = connect_output_locked(out, e->port); !s) return s;

        if (jack_ringbuffer_write_space(send_ring_) < sizeof(SendHeader) + n)
            return fail("the send queue is full");
        in_flight_.queued();  // in flight from here: before the cycles can see it
        SendHeader h{req, req->ticket(), n, generation_};
        jack_ringbuffer_write(send_ring_, reinterpret_cast<const char*>(&h), sizeof h);
        jack_ringbuffer_write(send_ring_, reinterpret_cast<const char*>(req->data), n);
        return {};
    }

    Status send_at(EndpointRef destination, std::span<const uint8_t> bytes, int64_t target_us) {
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (!open_locked()) return not_open();
        jack_port_t* out = out_port_.load();
        if (!out) return fail("no output port to send from");
        const Endpoint* e = find_endpoint(destination, false);
        if (!e || !e->listed) return fail("unknown MIDI destination " + std::to_string(destination));
        if (bytes.empty() || bytes.size() > Service::kMaxScheduledBytes)
            return fail("a scheduled message of " + std::to_string(bytes.size()) + " bytes");
        if (Status s = connect_output_locked(out, e->port); !s) return s;
        if (jack_ringbuffer_write_space(scheduled_ring_) < sizeof(ScheduledMessage))
            return fail("the scheduled send queue is full");
        in_flight_.queued();
        ScheduledMessage m{target_us, ++scheduled_count_, generation_, uint32_t(bytes.size()), {}};
        std::copy(bytes.begin(), bytes.end(), m.bytes);
        jack_ringbuffer_write(scheduled_ring_, reinterpret_cast<const char*>(&m), sizeof m);
        return {};
    }

    // A message must be in the ring before the cycle that writes it starts: the delivery
    // cycles and the one in which its frame falls, and one more for the lateness of a
    // cycle's start, at the period last seen; and kCycleAheadUs, as far as the frames being
    // processed may run ahead of the system clock.
    int64_t schedule_lead_us() const {
        const int64_t period = period_us_.load(std::memory_order_relaxed);
        return (kDeliveryCycles + 2) * (period > 0 ? period : 21333) + kCycleAheadUs;
    }

    std::string last_error() const {
        std::lock_guard<std::mutex> lock(error_mutex_);
        return last_error_;
    }
    // While a call that opens or closes the client has not returned (as the last look at
    // it found).
    zelvar::WindowText status_text() const {
        if (stuck_.load()) return zelvar::WindowText("MIDI", kNoAnswerText);
        if (no_server_.load())
            return server_name_.empty()
                       ? zelvar::WindowText("MIDI", kNoServerText)
                       : WINDOW_TEXT_OF("MIDI", "No JACK server \"%1\" is running: start it, then open the list again")
                             .arg(server_name_);
        return {};
    }
    uint64_t input_events_dropped() const { return input_dropped_.load(std::memory_order_relaxed); }
    ScheduledOutcomes scheduled_outcomes() const {
        return {scheduled_sent_.load(std::memory_order_acquire), scheduled_missed_.load(std::memory_order_acquire)};
    }
    uint64_t delivery_faults() const { return delivery_faults_.load(std::memory_order_relaxed); }
    // The server runs without real-time scheduling, as the client that is open found it
    // (a server's scheduling is set when it starts).
    bool may_lose_messages_under_load() const {
        return client_.load() && !server_gone_.load() && !stuck_.load() && !server_realtime_.load();
    }

private:
    struct Endpoint {
        std::string port;
        std::string display_name;
        bool is_source = false;
        bool listed = false;  // in the device list of the last scan
        // When the panel's input was last connected to it, counted in notices (below).
        uint64_t connected_at = 0;
    };
    struct ListedDevice {
        EndpointRef destination;
        EndpointRef source;
    };

    // ---- the client ----------------------------------------------------------------------

    // Opens the client on the server, with its callbacks, and the ports asked for so far.
    // The libjack calls run on a thread of their own (open_and_start), waited for up to
    // the open deadline; past it the client counts as not open, and a later call takes up
    // what they bring late.
    Status open_client_locked() {
        late_close_over_locked();  // one still on its way keeps the open from starting
        const Keeper::Opened opened = keeper_.open(open_step(), close_step());
        const bool stuck = !opened && opened.problem().code == int(CallFault::kStuck);
        stuck_.store(stuck);
        if (!opened) {
            state_ = state_ == State::kShutDown ? State::kShutDown : State::kFailed;
            if (stuck) return fail_stuck_locked(opened.problem().text);
            return fail(opened.problem().text + shutdown_reason_);
        }
        client_.store(opened.value());
        state_ = State::kOpen;
        cycles_running_ = false;
        shutdown_reason_.clear();
        if (read_) return register_ports_locked();
        return {};
    }

    // On a thread of its own, with no lock of the core held: opens the client and sets its
    // callbacks. Of the core it writes only atomics. The client is not activated here: it
    // runs process cycles only while it talks to a unit (run_cycles_locked).
    Keeper::Opened open_with_callbacks(const std::string& name, CallProgress& progress) {
        jack_status_t status{};
        jack_client_t* client = nullptr;
        progress.now_in("jack_client_open");
        // A server that is busy (starting, or taking another client) now and then refuses a
        // client for a moment with a communication error: tried again, a few times. No
        // server at all fails at once and is not tried again.
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(kOpenRetryPause);
            status = {};
            if (server_name_.empty()) {
                client = jack_client_open(name.c_str(), JackNoStartServer, &status);
            } else {
                client = jack_client_open(name.c_str(),
                                          static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                          &status, server_name_.c_str());
            }
            if (client || !(status & JackServerError) || (status & JackServerFailed)) break;
        }
        no_server_.store(!client && (status & JackServerFailed));
        if (!client) return zelvar::Problem{describe_open_failure(status, server_name_)};
        auto close_again = [&](const char* why) {
            progress.now_in("jack_client_close");
            jack_client_close(client);
            client_.store(nullptr);
            return Keeper::Opened(zelvar::Problem{why});
        };
        client_.store(client);
        if (jack_set_process_callback(client, &JackCore::process_cb, this) != 0 ||
            jack_set_port_registration_callback(client, &JackCore::port_registration_cb, this) != 0 ||
            jack_set_client_registration_callback(client, &JackCore::client_registration_cb, this) != 0 ||
            jack_set_port_rename_callback(client, &JackCore::port_rename_cb, this) != 0 ||
            jack_set_port_connect_callback(client, &JackCore::port_connect_cb, this) != 0 ||
            jack_set_xrun_callback(client, &JackCore::xrun_cb, this) != 0 ||
            jack_set_graph_order_callback(client, &JackCore::graph_order_cb, this) != 0 ||
            jack_set_buffer_size_callback(client, &JackCore::buffer_size_cb, this) != 0)
            return close_again("cannot set the JACK client's callbacks");
        jack_on_info_shutdown(client, &JackCore::info_shutdown_cb, this);
        server_realtime_.store(jack_is_realtime(client) != 0);
        server_gone_.store(false);
        return client;
    }

    // The steps hold the core: a call left to itself may still have a client whose
    // callbacks use it.
    Keeper::OpenStep open_step() {
        std::shared_ptr<JackCore> self = shared_from_this();
        return [self, name = client_name_](CallProgress& progress) { return self->open_with_callbacks(name, progress); };
    }
    Keeper::CloseStep close_step() {
        std::shared_ptr<JackCore> self = shared_from_this();
        return [self](jack_client_t* client, CallProgress& progress) {
            if (!self->server_gone_.load()) {
                progress.now_in("jack_deactivate");
                jack_deactivate(client);
            }
            progress.now_in("jack_client_close");
            jack_client_close(client);
        };
    }

    // A client whose close was left to itself is gone once that close has returned. False
    // while it has not.
    bool late_close_over_locked() {
        if (close_left_ && !keeper_.stuck()) {
            close_left_ = false;
            client_.store(nullptr);
        }
        return !close_left_;
    }

    // Starts the client's process cycles (jack_activate), or stops them (jack_deactivate),
    // bounded as opening and closing are. They run only while the panel talks to a unit:
    // an active client is woken by the server every period, which is all the CPU an idle
    // panel would cost. A stopped client is not connected to anything and JACK takes no
    // connection to its ports, nor does it tell it of changes in the graph; the device list
    // reads the graph when it is counted, as before.
    Status run_cycles_locked(bool run) {
        // One still on its way (or an open or close): nothing else goes to the server.
        if (keeper_.stuck()) return fail_stuck_locked(keeper_.stuck_text());
        stuck_.store(false);  // what was on its way has returned
        if (cycles_running_ == run) return {};
        jack_client_t* client = client_.load();
        if (!client) return not_open();
        if (!run) {
            // Every connection of our ports goes with the cycles: what was written last
            // reaches the unit first.
            wait_delivered_locked();
            released_source_.clear();
            publish_allowed_source_locked();
            stop_cycles_due_ns_.store(0, std::memory_order_relaxed);
            ++generation_;
            active_generation_.store(generation_, std::memory_order_release);
            connected_port_.clear();
        } else {
            new_cycle_count_.store(true);  // the first cycle has no predecessor
        }
        auto result = std::make_shared<std::atomic<int>>(0);
        std::shared_ptr<JackCore> self = shared_from_this();
        auto step = [self, run, result](jack_client_t* c, CallProgress& progress) {
            if (run) {
                progress.now_in("jack_activate");
                result->store(jack_activate(c));
            } else if (!self->server_gone_.load()) {
                progress.now_in("jack_deactivate");
                result->store(jack_deactivate(c));
            }
        };
        if (const zelvar::Result<> ran = keeper_.run(client, step); !ran) {
            // Stuck: what it does once it returns is what was asked for; until then nothing
            // else reaches the server from here.
            cycles_running_ = run;
            return fail_stuck_locked(ran.problem().text);
        }
        if (result->load() != 0)
            return fail(run ? "cannot activate the JACK client" : "cannot deactivate the JACK client");
        cycles_running_ = run;
        return {};
    }

    Status fail_stuck_locked(const std::string& what) {
        stuck_.store(true);
        return fail(what + kNoAnswerCauses);
    }

    Status register_ports_locked() {
        jack_port_t* in = jack_port_register(client_, in_port_request_.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                             JackPortIsInput, 0);
        if (!in) return fail("cannot register the MIDI input port \"" + in_port_request_ + "\"");
        jack_port_t* out = jack_port_register(client_, kOutputPortName, JACK_DEFAULT_MIDI_TYPE,
                                              JackPortIsOutput, 0);
        if (!out) {
            jack_port_unregister(client_, in);
            return fail(std::string("cannot register the MIDI output port \"") +
                        kOutputPortName + "\"");
        }
        in_port_name_ = jack_port_name(in);
        out_port_name_ = jack_port_name(out);
        out_port_.store(out, std::memory_order_release);
        in_port_.store(in, std::memory_order_release);
        return {};
    }

    // A client that failed to open, or whose server shut down, is opened again if a
    // server is there now.
    void reopen_if_closed_locked() {
        if (state_ == State::kOpen && server_gone_.load()) shut_down_locked();  // not yet taken up
        if ((state_ == State::kFailed || state_ == State::kShutDown) && in_ring_ && send_ring_ && !closed_for_good_)
            (void)open_client_locked();  // a failure is kept for last_error
    }

    // The server is gone: every listed endpoint is reported removed, the client closed.
    void shut_down_locked() {
        for (auto& [ref, e] : endpoints_) {
            if (e.listed) post_removed(ref);
            e.listed = false;
        }
        devices_.clear();
        (void)close_client_locked();
        connected_port_.clear();
        allowed_source_.clear();
        released_source_.clear();
        publish_allowed_source_locked();
        stop_cycles_due_ns_.store(0, std::memory_order_relaxed);
        in_port_name_.clear();
        out_port_name_.clear();
        state_ = State::kShutDown;
        shutdown_reason_ = " (after " + last_error() + ")";
    }

    // Main thread: undoes every connection to the panel's ports but its own: the input
    // from the unit's source, the output to the unit's destination. Only the unit picked
    // in the list talks to the panel, and the panel talks only to it.
    void undo_foreign_connections_locked() {
        if (!open_locked()) return;
        // A connection JACK has told us of reaches the graph the port queries read at the
        // start of a later cycle: wait (bounded) until each new one to our ports shows.
        std::vector<std::pair<jack_port_id_t, jack_port_id_t>> reported;
        {
            std::lock_guard<std::mutex> lock(reported_mutex_);
            reported.swap(reported_connections_);
        }
        for (const auto& [a, b] : reported) {
            jack_port_t* pa = jack_port_by_id(client_, a);
            jack_port_t* pb = jack_port_by_id(client_, b);
            if (!pa || !pb) continue;
            jack_port_t* ours = jack_port_is_mine(client_, pa) ? pa : jack_port_is_mine(client_, pb) ? pb : nullptr;
            if (!ours) continue;
            const std::string other = jack_port_name(ours == pa ? pb : pa);
            settle([&] { return jack_port_connected_to(ours, other.c_str()) != 0; });
        }
        auto undo = [&](jack_port_t* port, const std::string& allowed, bool is_input) {
            if (!port) return;
            const char** connections = jack_port_get_all_connections(client_, port);
            if (!connections) return;
            for (const char** c = connections; *c; ++c) {
                if (allowed == *c) continue;
                const std::string other = *c;
                const int r = is_input ? jack_disconnect(client_, other.c_str(), in_port_name_.c_str())
                                       : jack_disconnect(client_, out_port_name_.c_str(), other.c_str());
                if (r != 0 || !diagnostics_) continue;
                diagnostics_(is_input ? "JACK: undid the connection from " + other + " to " + in_port_name_ +
                                            ": only the unit picked in the device list may talk to the panel"
                                      : "JACK: undid the connection from " + out_port_name_ + " to " + other +
                                            ": the panel talks only to the unit picked in the device list");
            }
            jack_free(connections);
        };
        undo(in_port_.load(), allowed_source_.empty() ? released_source_ : allowed_source_, true);
        undo(out_port_.load(), connected_port_, false);
    }

    // Tells the process cycles which source the input port may take bytes from (none
    // when allowed_source_ is empty). The names live in allowed_names_, which only grows,
    // so a cycle holding one never sees it change or go.
    void publish_allowed_source_locked() {
        auto name_of = [this](const std::string& port) {
            return port.empty() ? nullptr : allowed_names_.insert(port).first->c_str();
        };
        allowed_source_rt_.store(name_of(allowed_source_), std::memory_order_release);
        released_source_rt_.store(name_of(released_source_), std::memory_order_release);
    }

    // ---- errors -----------------------------------------------------------------------

    // The failure in words, with JACK's code (-1: none); kept as the last one too.
    zelvar::Problem fail(const std::string& why, int code = -1) {
        std::lock_guard<std::mutex> lock(error_mutex_);
        last_error_ = why;
        return {why, code != 0 ? code : -1};
    }
    // While the server is there and our client is open.
    bool open_locked() const { return state_ == State::kOpen && !server_gone_.load(); }
    // The reason the client could not be opened or was lost, as it was kept.
    zelvar::Problem not_open() {
        if (state_ == State::kNoClient) return fail("no JACK client has been created");
        std::lock_guard<std::mutex> lock(error_mutex_);
        return {last_error_, -1};
    }

    // ---- endpoints ----------------------------------------------------------------------

    const Endpoint* find_endpoint(EndpointRef ref, bool source) const {
        auto it = endpoints_.find(ref);
        if (it == endpoints_.end() || it->second.is_source != source) return nullptr;
        return &it->second;
    }

    EndpointRef ref_for(const std::string& port, bool is_source) {
        auto it = ref_by_port_.find(port);
        EndpointRef ref;
        if (it != ref_by_port_.end()) {
            ref = it->second;
        } else {
            ref = next_ref_++;
            ref_by_port_.emplace(port, ref);
            endpoints_[ref].port = port;
        }
        endpoints_[ref].is_source = is_source;
        return ref;
    }

    // Lists the MIDI ports, pairs them into devices and reports listed endpoints that are
    // gone. Main thread (or whichever thread the panel lists devices on).
    void rescan_locked() {
        if (!open_locked()) {
            devices_.clear();  // the removals follow from on_server_shutdown
            return;
        }
        std::vector<jack_pairing::PortInfo> ports;
        if (const char** names = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, 0)) {
            std::vector<char> a1(jack_port_name_size() + 1), a2(jack_port_name_size() + 1);
            for (const char** n = names; *n; ++n) {
                jack_port_t* p = jack_port_by_name(client_, *n);
                if (!p || jack_port_is_mine(client_, p)) continue;
                int flags = jack_port_flags(p);
                if (!(flags & (JackPortIsInput | JackPortIsOutput))) continue;
                jack_pairing::PortInfo info;
                info.name = *n;
                info.is_input = (flags & JackPortIsInput) != 0;
                a1[0] = a2[0] = '\0';
                char* aliases[2] = {a1.data(), a2.data()};
                int count = jack_port_get_aliases(p, aliases);
                for (int i = 0; i < count && i < 2; ++i)
                    if (aliases[i][0]) info.aliases.emplace_back(aliases[i]);
                ports.push_back(std::move(info));
            }
            jack_free(names);
        }

        std::vector<ListedDevice> listed;
        std::set<EndpointRef> present;
        for (const jack_pairing::Device& d : jack_pairing::pair_midi_ports(ports)) {
            EndpointRef dst = ref_for(d.destination_port, false);
            EndpointRef src = ref_for(d.source_port, true);
            endpoints_[dst].display_name = d.display_name;
            endpoints_[src].display_name = d.display_name;
            present.insert(dst);
            present.insert(src);
            listed.push_back({dst, src});
        }
        for (auto& [ref, e] : endpoints_) {
            bool now = present.count(ref) != 0;
            if (e.listed && !now) post_removed(ref);
            e.listed = now;
        }
        devices_ = std::move(listed);
        // The unit the panel talked to has gone, and its connections with it: the cycles
        // stop a while later (a unit that restarts is back before that), unless the panel
        // connects again.
        for (std::string* source : {&allowed_source_, &released_source_}) {
            if (source->empty()) continue;
            const auto it = ref_by_port_.find(*source);
            if (it != ref_by_port_.end() && present.count(it->second)) continue;
            source->clear();
            publish_allowed_source_locked();
            stop_cycles_later_locked();
        }
    }

    // The removal reaches the panel on the main thread, later. A port that has come back
    // under its name meanwhile has the same ref: when the panel has connected to it since
    // the removal was seen, the removal is about the port before, and that connection is
    // not ended by it.
    void post_removed(EndpointRef ref) {
        if (!may_post()) return;
        const uint64_t seen_at = ++notice_count_;
        std::weak_ptr<JackCore> weak = weak_from_this();
        post_([weak, ref, seen_at] {
            auto self = weak.lock();
            if (!self || self->closing_.load() || !self->removed_) return;
            {
                std::lock_guard<std::mutex> lock(self->api_mutex_);
                const auto it = self->endpoints_.find(ref);
                if (it != self->endpoints_.end() && it->second.listed && it->second.connected_at > seen_at) return;
            }
            self->removed_(ref);
        });
    }

    // Once the service is going, nothing is posted: the main thread's queue may be gone
    // while a client whose close was left to itself still calls back.
    bool may_post() const { return post_ && !closing_.load(); }

    // ---- sending ---------------------------------------------------------------------

    // Connects our output port to `port` and to nothing else. After a new connection, waits
    // until the server's current graph (the one the process cycles run with) holds it, so
    // that no queued message is written into a cycle that still has the old connections;
    // messages queued for an older connection are dropped by the process callback.
    void disconnect_output_locked() {
        jack_port_t* out = out_port_.load();
        if (!out || jack_port_connected(out) == 0) return;
        wait_delivered_locked();
        ++generation_;
        active_generation_.store(generation_, std::memory_order_release);
        connected_port_.clear();
        jack_port_disconnect(client_, out);
    }

    Status connect_output_locked(jack_port_t* out, const std::string& port) {
        auto connected_only_there = [&] {
            return jack_port_connected(out) == 1 && jack_port_connected_to(out, port.c_str());
        };
        if (connected_port_ == port && connected_only_there()) return {};
        if (Status s = run_cycles_locked(true); !s) return s;
        if (jack_port_connected(out) != 0) wait_delivered_locked();
        ++generation_;
        active_generation_.store(generation_, std::memory_order_release);
        connected_port_.clear();
        jack_port_disconnect(client_, out);
        const int r = connect_ports_locked(out_port_name_, port, port);
        if (r != 0 && r != EEXIST) return fail("cannot connect " + out_port_name_ + " to " + port, r);
        connected_port_ = port;

        settle(connected_only_there);
        return {};
    }

    // Connects port `from` to port `to`. A device that has just come up may list its ports
    // a moment before its client is active, and JACK refuses connections to them until
    // then: tried again meanwhile, while the device's port is there, for a bounded time.
    int connect_ports_locked(const std::string& from, const std::string& to, const std::string& device_port) {
        const auto deadline = std::chrono::steady_clock::now() + kConnectSettleTimeout;
        int r;
        while ((r = jack_connect(client_, from.c_str(), to.c_str())) != 0 && r != EEXIST &&
               std::chrono::steady_clock::now() < deadline && jack_port_by_name(client_, device_port.c_str()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return r;
    }

    // Waits (bounded) until a connection change shows in the server's current graph: JACK
    // applies it at the start of a later cycle, after jack_connect has returned.
    template <class Pred>
    static void settle(Pred in_effect) {
        const auto deadline = std::chrono::steady_clock::now() + kConnectSettleTimeout;
        while (!in_effect() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    // Waits (bounded) until what the process cycles wrote last has reached the unit: the
    // unit takes a cycle's events in the next cycle (kDeliveryCycles), before ours runs.
    // Before any change that takes our output from it; at once when nothing is on its way.
    void wait_delivered_locked() {
        if (!cycles_running_ || server_gone_.load()) return;
        const uint64_t written = last_written_cycle_.load(std::memory_order_acquire);
        if (written == 0) return;
        settle([&] { return cycle_count_.load(std::memory_order_acquire) >= written + kDeliveryCycles; });
    }

    // The cycles of a unit let go (or gone) stop after cycles_linger_, on the MIDI input
    // thread (there is one wherever a source can be allowed: it comes with the input
    // port), unless the panel connects again before then.
    void stop_cycles_later_locked() {
        const auto due = std::chrono::steady_clock::now() + cycles_linger_;
        stop_cycles_due_ns_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count(),
                                  std::memory_order_relaxed);
        sem_post(&in_sem_);  // the input thread sets its wait by it
    }

    // The MIDI input thread, once the linger is over: stops the cycles of a unit let go.
    void stop_lingering_cycles() {
        std::lock_guard<std::mutex> lock(api_mutex_);
        const int64_t due = stop_cycles_due_ns_.load(std::memory_order_relaxed);
        if (closed_for_good_ || due == 0) return;
        if (std::chrono::steady_clock::now().time_since_epoch() < std::chrono::nanoseconds(due)) return;
        stop_cycles_due_ns_.store(0, std::memory_order_relaxed);
        if (!allowed_source_.empty() || !open_locked()) return;
        (void)run_cycles_locked(false);
    }

    // A unit let go whose connections still stand is disconnected now (another unit is
    // picked): the messages sent last reach it first.
    void let_released_source_go_locked() {
        disconnect_from_input_locked(released_source_);
        released_source_.clear();
        publish_allowed_source_locked();
    }

    // Disconnects port `source` from our input, back once the cycles run without it.
    void disconnect_from_input_locked(const std::string& source) {
        jack_port_t* in = in_port_.load();
        if (in && jack_port_connected_to(in, source.c_str()) &&
            jack_disconnect(client_, source.c_str(), in_port_name_.c_str()) == 0)
            settle([&] { return jack_port_connected_to(in, source.c_str()) == 0; });
    }

    // ---- the real-time process callback -------------------------------------------------

    static int process_cb(jack_nframes_t nframes, void* arg) {
        static_cast<JackCore*>(arg)->process(nframes);
        return 0;
    }

    void process(jack_nframes_t nframes) {
        cycle_count_.store(cycle_count_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        in_flight_.cycle_started();
        const CycleTimes cycle = cycle_times(nframes);
        note_cycle(cycle.first_frame, nframes);
        if (jack_port_t* in = in_port_.load(std::memory_order_acquire)) take_input(in, nframes, cycle);
        if (jack_port_t* out = out_port_.load(std::memory_order_acquire)) write_output(out, nframes, cycle);
        in_flight_.cycle_ended(monotonic_us());
    }

    CycleTimes cycle_times(jack_nframes_t nframes) {
        const CycleTimes c = jack_cycle_times(client_, nframes, realtime_offset_);
        period_us_.store(c.span_us(), std::memory_order_relaxed);
        return c;
    }

    // A cycle that does not start where the previous one ended follows skipped or late
    // cycles that JACK may not have told us of as an xrun; counted when a message was on
    // its way then (InFlightWindow::cycle_fault_touches). The first cycle, and the first
    // after a new period (the buffer size callback), have nothing to compare with; the
    // cycle after a change of the period is continuous when it moved on by either period.
    void note_cycle(jack_nframes_t cycle_start, jack_nframes_t nframes) {
        const bool first = new_cycle_count_.exchange(false, std::memory_order_acq_rel);
        const jack_nframes_t step = cycle_start - previous_cycle_start_;  // wraps as frame times do
        const bool continuous =
            step == previous_cycle_frames_ || (nframes != previous_cycle_frames_ && step == nframes);
        if (!first && !continuous && in_flight_.cycle_fault_touches())
            delivery_faults_.fetch_add(1, std::memory_order_relaxed);
        previous_cycle_start_ = cycle_start;
        previous_cycle_frames_ = nframes;
    }

    // Whether this cycle's input came from the allowed source alone: JACK mixes every
    // connected port into the input buffer, so in a cycle with another connection the
    // unit's bytes cannot be told from the others'. Asked of the graph this very cycle
    // runs with, not of JACK's notices of it, which may come some cycles late. jackd2
    // answers these on the process thread from the cycle's graph, without waiting or
    // locking (PipeWire's JACK takes a short lock of its own); asked only in cycles that
    // bring input.
    bool only_the_allowed_source_feeds(jack_port_t* in) const {
        if (jack_port_connected(in) == 0) return true;
        return only_feeds(in, allowed_source_rt_.load(std::memory_order_acquire));
    }
    // Whether port `source` is the input's one connection.
    bool only_feeds(jack_port_t* in, const char* source) const {
        // Looked up first: asked about a port that has gone, jack_port_connected_to
        // writes an error message.
        return source && jack_port_connected(in) == 1 && jack_port_by_name(client_, source) &&
               jack_port_connected_to(in, source) == 1;
    }

    void take_input(jack_port_t* in, jack_nframes_t nframes, const CycleTimes& cycle) {
        void* buf = jack_port_get_buffer(in, nframes);
        const uint32_t count = jack_midi_get_event_count(buf);
        if (count == 0) return;
        // A unit let go, still connected: its bytes are for nobody.
        if (only_feeds(in, released_source_rt_.load(std::memory_order_acquire))) return;
        if (!only_the_allowed_source_feeds(in)) {
            // None of this cycle's bytes reaches the read procedure: counted, for the
            // panel to report them lost.
            input_dropped_.fetch_add(count, std::memory_order_relaxed);
            return;
        }
        bool wrote = false;
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, buf, i) != 0) continue;
            // Whole events or nothing: an event that does not fit is dropped, and
            // counted for the panel to report.
            if (jack_ringbuffer_write_space(in_ring_) < sizeof(InputEventHeader) + ev.size) {
                input_dropped_.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            InputEventHeader h{static_cast<uint64_t>(realtime_of_frame(cycle, cycle.first_frame + ev.time)) * 1000u,
                               static_cast<uint32_t>(ev.size)};
            jack_ringbuffer_write(in_ring_, reinterpret_cast<const char*>(&h), sizeof h);
            jack_ringbuffer_write(in_ring_, reinterpret_cast<const char*>(ev.buffer), ev.size);
            wrote = true;
        }
        if (wrote) sem_post(&in_sem_);
    }

    void write_output(jack_port_t* out, jack_nframes_t nframes, const CycleTimes& cycle) {
        void* buf = jack_port_get_buffer(out, nframes);
        jack_midi_clear_buffer(buf);
        const size_t largest = jack_midi_max_event_size(buf);  // empty buffer
        const uint32_t generation = active_generation_.load(std::memory_order_acquire);
        bool completed = false;
        for (;;) {
            const size_t avail = jack_ringbuffer_read_space(send_ring_);
            if (avail < sizeof(SendHeader)) break;
            SendHeader h;
            jack_ringbuffer_peek(send_ring_, reinterpret_cast<char*>(&h), sizeof h);
            if (avail < sizeof h + h.length) break;  // not fully queued yet
            if (h.generation != generation || h.length > largest) {
                // Meant for an earlier connection, or can never fit: dropped, never
                // marked complete.
                jack_ringbuffer_read_advance(send_ring_, sizeof h + h.length);
                in_flight_.written();
                continue;
            }
            if (h.length > jack_midi_max_event_size(buf)) break;  // next cycle
            jack_midi_data_t* dst = jack_midi_event_reserve(buf, 0, h.length);
            if (!dst) break;
            jack_ringbuffer_read_advance(send_ring_, sizeof h);
            jack_ringbuffer_read(send_ring_, reinterpret_cast<char*>(dst), h.length);
            in_flight_.written();  // before the sender, seeing it gone, reads the faults
            h.request->complete_ticket(h.ticket);
            completed = true;
            last_written_cycle_.store(cycle_count_.load(std::memory_order_relaxed), std::memory_order_release);
        }
        // The MIDI input thread tells the sender (this thread never does more than post).
        if (completed) {
            send_completed_.store(true, std::memory_order_release);
            sem_post(&in_sem_);
        }
        write_scheduled(buf, cycle, generation);
    }

    // The scheduled messages whose frame falls kDeliveryCycles on, each at its offset, in
    // the order of their instants, after the cycle's other messages (at frame 0). One whose
    // frame has passed by more than kScheduledLateFrames is not written (counted missed), nor
    // is one meant for an earlier connection. One that does not fit waits for the next cycle.
    void write_scheduled(void* buf, const CycleTimes& cycle, uint32_t generation) {
        while (held_count_ < kScheduledHeld && jack_ringbuffer_read_space(scheduled_ring_) >= sizeof(ScheduledMessage)) {
            ScheduledMessage& m = held_[held_count_];
            jack_ringbuffer_read(scheduled_ring_, reinterpret_cast<char*>(&m), sizeof m);
            if (m.generation == generation) {
                ++held_count_;
            } else {
                in_flight_.written();
                scheduled_missed_.fetch_add(1, std::memory_order_release);
            }
        }
        if (held_count_ == 0) return;
        std::sort(held_, held_ + held_count_, [](const ScheduledMessage& a, const ScheduledMessage& b) {
            return a.target_us != b.target_us ? a.target_us < b.target_us : a.order < b.order;
        });
        size_t kept = 0;
        bool full = false;
        for (size_t i = 0; i < held_count_; ++i) {
            const ScheduledMessage& m = held_[i];
            const CycleWrite write = write_in_cycle(cycle, m.target_us, kDeliveryCycles, kScheduledLateFrames);
            if (m.generation != generation || write.kind == CycleWrite::kMissed) {
                in_flight_.written();
                scheduled_missed_.fetch_add(1, std::memory_order_release);
                continue;
            }
            jack_midi_data_t* dst = nullptr;
            if (write.kind == CycleWrite::kWrite && !full) {
                dst = jack_midi_event_reserve(buf, write.offset, m.length);
                full = dst == nullptr;  // the rest keeps its order for the next cycle
            }
            if (dst) {
                std::copy(m.bytes, m.bytes + m.length, dst);
                in_flight_.written();
                scheduled_sent_.fetch_add(1, std::memory_order_release);
                last_written_cycle_.store(cycle_count_.load(std::memory_order_relaxed), std::memory_order_release);
            } else {
                held_[kept++] = m;
            }
        }
        held_count_ = kept;
    }

    // ---- the MIDI input thread ----------------------------------------------------------

    void input_loop() {
        pthread_setname_np(pthread_self(), "zelvar-midi-in");
        for (;;) {
            const int64_t due = stop_cycles_due_ns_.load(std::memory_order_relaxed);
            if (due == 0) {
                while (sem_wait(&in_sem_) != 0 && errno == EINTR) {
                }
            } else {
                const timespec until{time_t(due / 1000000000), long(due % 1000000000)};
                int r;
                while ((r = sem_clockwait(&in_sem_, CLOCK_MONOTONIC, &until)) != 0 && errno == EINTR) {
                }
                if (r != 0) {
                    if (!stop_input_.load()) stop_lingering_cycles();
                    continue;
                }
            }
            if (stop_input_.load()) return;
            if (send_completed_.exchange(false, std::memory_order_acq_rel)) {
                std::lock_guard<std::mutex> lock(notice_mutex_);
                if (send_completed_notice_) send_completed_notice_();
            }
            drain_input();
        }
    }

    void drain_input() {
        int32_t count = 0;
        size_t used = 0;
        for (;;) {
            const size_t avail = jack_ringbuffer_read_space(in_ring_);
            if (avail < sizeof(InputEventHeader)) break;
            InputEventHeader h;
            jack_ringbuffer_peek(in_ring_, reinterpret_cast<char*>(&h), sizeof h);
            if (avail < sizeof h + h.length) break;  // the rest is still being written
            if (count == kMaxPacketsPerList || used + h.length > in_data_.size()) {
                deliver(count);
                count = 0;
                used = 0;
            }
            jack_ringbuffer_read_advance(in_ring_, sizeof h);
            jack_ringbuffer_read(in_ring_, reinterpret_cast<char*>(in_data_.data() + used),
                                 h.length);
            packets_[count] = Packet{h.time_ns, h.length, in_data_.data() + used};
            ++count;
            used += h.length;
        }
        if (count > 0) deliver(count);
    }

    void deliver(int32_t count) {
        if (!read_) return;
        read_(std::span<const Packet>(packets_.data(), size_t(count)));
    }

    // ---- JACK's notification thread -----------------------------------------------------
    // No requests to the server here: the work is posted to the main thread. What makes
    // delivery uncertain is counted here at once, so that a sender comparing the count
    // before and after its messages sees it; but only when a message can have been on its
    // way when it happened (count_notified_fault).

    static void port_registration_cb(jack_port_id_t, int, void* arg) {
        static_cast<JackCore*>(arg)->request_rescan();
    }
    static void client_registration_cb(const char*, int, void* arg) {
        static_cast<JackCore*>(arg)->request_rescan();
    }
    static void port_rename_cb(jack_port_id_t, const char*, const char*, void* arg) {
        static_cast<JackCore*>(arg)->request_rescan();
    }
    static void port_connect_cb(jack_port_id_t a, jack_port_id_t b, int connect, void* arg) {
        auto* self = static_cast<JackCore*>(arg);
        if (connect)
            self->request_connection_check(a, b);
        else if (self->is_our_port(a) || self->is_our_port(b))
            self->count_notified_fault();  // what was on its way through it may be lost
    }
    // An xrun: a cycle ran late or was skipped, and an event in flight may have reached
    // the other side twice or not at all.
    static int xrun_cb(void* arg) {
        static_cast<JackCore*>(arg)->count_notified_fault();
        return 0;
    }
    // The graph was ordered anew (a client came or went, a connection changed anywhere).
    static int graph_order_cb(void* arg) {
        static_cast<JackCore*>(arg)->count_notified_fault();
        return 0;
    }
    // A new period: the next cycle's start is not compared with the last one's.
    static int buffer_size_cb(jack_nframes_t, void* arg) {
        static_cast<JackCore*>(arg)->new_cycle_count_.store(true, std::memory_order_release);
        return 0;
    }
    static void info_shutdown_cb(jack_status_t, const char* reason, void* arg) {
        auto* self = static_cast<JackCore*>(arg);
        self->count_notified_fault();
        self->fail(std::string("the JACK server shut down") +
                   (reason && *reason ? std::string(": ") + reason : std::string()));
        self->server_gone_.store(true);
        if (!self->may_post()) return;
        std::weak_ptr<JackCore> weak = self->weak_from_this();
        self->post_([weak] {
            if (auto s = weak.lock()) s->on_server_shutdown();
        });
    }

    // A fault told now happened a little earlier: it counts when a message was queued, in
    // flight, or in flight up to kJackFaultNoticeMarginUs ago (InFlightWindow).
    void count_notified_fault() {
        if (in_flight_.notice_touches(monotonic_us())) delivery_faults_.fetch_add(1, std::memory_order_relaxed);
    }

    // A port of this client (a lookup in the client's own copy of the graph, no request
    // to the server). The client is open while its notifications come.
    bool is_our_port(jack_port_id_t id) const {
        jack_port_t* p = jack_port_by_id(client_, id);
        return p && jack_port_is_mine(client_, p) > 0;
    }

    // Runs work (with the API lock) on the main thread; while it is on its way, further
    // requests for it cost nothing: `posted` marks it.
    void post_once(std::atomic<bool> JackCore::*posted, void (JackCore::*work)()) {
        if (!may_post() || server_gone_.load()) return;
        if ((this->*posted).exchange(true)) return;
        std::weak_ptr<JackCore> weak = weak_from_this();
        post_([weak, posted, work] {
            if (auto self = weak.lock()) {
                ((*self).*posted).store(false);
                std::lock_guard<std::mutex> lock(self->api_mutex_);
                if (!self->closed_for_good_) ((*self).*work)();
            }
        });
    }

    // Several notifications in a row cost one rescan.
    void request_rescan() { post_once(&JackCore::rescan_posted_, &JackCore::rescan_locked); }

    // A new connection somewhere: the panel's ports are checked on the main thread.
    void request_connection_check(jack_port_id_t a, jack_port_id_t b) {
        if (!may_post() || server_gone_.load()) return;
        {
            std::lock_guard<std::mutex> lock(reported_mutex_);
            reported_connections_.emplace_back(a, b);
        }
        post_once(&JackCore::check_posted_, &JackCore::undo_foreign_connections_locked);
    }

    // Main thread: every listed endpoint is gone with the server. (A client opened again
    // since then is left alone.)
    void on_server_shutdown() {
        std::lock_guard<std::mutex> lock(api_mutex_);
        if (closed_for_good_ || state_ != State::kOpen || !server_gone_.load()) return;
        shut_down_locked();
    }

    // Stops and closes the client (close_step), waited for up to the close deadline.
    // A problem when the close is left to itself (it says which call it is in): the client
    // stays set for its callbacks until that close has returned, and no other is opened
    // meanwhile.
    zelvar::Result<> close_client_locked() {
        // A close still on its way, or an open (the client it brings is its own to close).
        if (!late_close_over_locked() || keeper_.stuck())
            return zelvar::Problem{keeper_.stuck_text(), int(CallFault::kStuck)};
        jack_client_t* client = client_.load();
        if (!client) return {};
        if (cycles_running_ && !server_gone_.load()) wait_delivered_locked();
        // The process cycles leave the ports alone from here on.
        in_port_.store(nullptr);
        out_port_.store(nullptr);
        zelvar::Result<> closed = keeper_.close(client, close_step());
        if (!closed) {
            close_left_ = true;
            stuck_.store(true);
            return closed;
        }
        client_.store(nullptr);
        return {};
    }

    void stop_input_thread() {
        if (!input_thread_.joinable()) return;
        stop_input_.store(true);
        sem_post(&in_sem_);
        input_thread_.join();
    }

    // ---- state --------------------------------------------------------------------------

    const MainThreadPoster post_;
    const std::string server_name_;
    // How long the cycles and the connections to a unit go on after it is let go (or has
    // gone). Each change of the graph waits for the server's next cycle (21 ms at 1024
    // frames): a unit picked again within this time (the list opened, then its entry
    // picked; the unit back after a restart) is taken up without stopping and starting the
    // client, and, where its input connection still stands, without any change of the graph.
    const std::chrono::milliseconds cycles_linger_;

    // Non-real-time state, guarded by api_mutex_.
    std::mutex api_mutex_;
    State state_ = State::kNoClient;
    // Opening and closing the client, each call bounded.
    Keeper keeper_;
    bool close_left_ = false;  // the last close was left to itself and has not been seen to return
    bool cycles_running_ = false;  // the client is active (run_cycles_locked)
    bool closed_for_good_ = false;
    RemovalProc removed_;
    DiagnosticProc diagnostics_;
    std::string client_name_, in_port_request_;  // as the panel asked for them
    std::string in_port_name_, out_port_name_;
    std::string allowed_source_;   // the source port connect_source connected
    std::string released_source_;  // the source of a unit let go, still connected (cycles_linger_)
    std::set<std::string> allowed_names_;  // every source ever allowed (see allowed_source_rt_)
    // Removals seen and connections made, counted together on the main thread (with the
    // API lock), so that a removal on its way can tell whether a connection came after it.
    uint64_t notice_count_ = 0;
    std::string shutdown_reason_;  // why the last client closed, for a failed reopening
    std::map<std::string, EndpointRef> ref_by_port_;
    std::map<EndpointRef, Endpoint> endpoints_;
    EndpointRef next_ref_ = 1;
    std::vector<ListedDevice> devices_;
    std::string connected_port_;  // what our output port is connected to
    uint32_t generation_ = 0;

    mutable std::mutex error_mutex_;
    std::string last_error_;

    // Shared with the process callback and the notification thread; the client is also
    // set by the thread that opens it.
    std::atomic<jack_client_t*> client_{nullptr};
    std::atomic<bool> no_server_{false};  // the last open found no server to connect to
    std::atomic<bool> stuck_{false};    // a call that opens or closes the client has not returned
    std::atomic<bool> closing_{false};  // the service is going: nothing is posted any more
    std::atomic<jack_port_t*> in_port_{nullptr};
    std::atomic<jack_port_t*> out_port_{nullptr};
    std::atomic<uint32_t> active_generation_{0};
    std::atomic<bool> rescan_posted_{false};
    std::atomic<bool> check_posted_{false};
    std::mutex reported_mutex_;  // connections JACK reported, not yet checked
    std::vector<std::pair<jack_port_id_t, jack_port_id_t>> reported_connections_;
    std::atomic<bool> server_gone_{false};
    std::atomic<uint64_t> input_dropped_{0};
    // The scheduled messages written for their instants, and those missed (process cycles).
    std::atomic<uint64_t> scheduled_sent_{0};
    std::atomic<uint64_t> scheduled_missed_{0};
    std::atomic<uint64_t> delivery_faults_{0};
    // Whether a message is on its way: what a fault is judged by before it is counted.
    InFlightWindow in_flight_{kJackFaultNoticeMarginUs};
    std::atomic<bool> server_realtime_{true};  // jack_is_realtime, read when the client opened
    std::atomic<const char*> allowed_source_rt_{nullptr};  // an element of allowed_names_, or null
    std::atomic<bool> new_cycle_count_{true};
    // The unit was let go: its bytes are taken no more, nor counted lost.
    std::atomic<const char*> released_source_rt_{nullptr};  // released_source_, as allowed_source_rt_
    // When the MIDI input thread stops the cycles of a unit let go (steady_clock, ns; 0:
    // not at all).
    std::atomic<int64_t> stop_cycles_due_ns_{0};
    // Counted by the process cycles: this one's number, and that of the last that wrote
    // a message (wait_delivered_locked).
    std::atomic<uint64_t> cycle_count_{0};
    std::atomic<uint64_t> last_written_cycle_{0};  // the next cycle has no predecessor to compare with
    // The process cycles' own: where the last one started and how long it was.
    jack_nframes_t previous_cycle_start_ = 0;
    jack_nframes_t previous_cycle_frames_ = 0;
    jack_ringbuffer_t* in_ring_ = nullptr;
    jack_ringbuffer_t* send_ring_ = nullptr;
    jack_ringbuffer_t* scheduled_ring_ = nullptr;
    uint64_t scheduled_count_ = 0;  // guarded by api_mutex_
    std::atomic<int64_t> period_us_{0};  // the last cycle's length
    // The process cycles' own: the scheduled messages taken from the ring, not yet written.
    RealtimeOffset realtime_offset_;
    ScheduledMessage held_[kScheduledHeld];
    size_t held_count_ = 0;

    // The MIDI input thread and its fixed buffers.
    sem_t in_sem_;
    std::thread input_thread_;
    std::atomic<bool> stop_input_{false};
    ReadProc read_;
    // A send marked complete by the process callback, for the MIDI input thread to tell.
    std::atomic<bool> send_completed_{false};
    std::mutex notice_mutex_;
    std::function<void()> send_completed_notice_;
    std::vector<uint8_t> in_data_;
    std::vector<Packet> packets_;
};

class JackService final : public Service {
public:
    JackService(MainThreadPoster post, const std::string& server_name, CallDeadlines deadlines,
                std::chrono::milliseconds cycles_linger)
        : core_(std::make_shared<JackCore>(std::move(post), server_name, deadlines, cycles_linger)) {}
    ~JackService() override { core_->close_for_good(); }

    Status client_create(const std::string& name, RemovalProc removed) override {
        return core_->client_create(name, std::move(removed));
    }
    Status input_port_create(const std::string& name, ReadProc read) override {
        return core_->input_port_create(name, std::move(read));
    }
    uint32_t number_of_destinations() override { return core_->number_of_destinations(); }
    EndpointRef destination(uint32_t index) override { return core_->destination(index); }
    uint32_t number_of_sources() override { return core_->number_of_sources(); }
    EndpointRef source(uint32_t index) override { return core_->source(index); }
    std::string endpoint_name(EndpointRef e) override { return core_->endpoint_name(e); }
    std::string endpoint_port_name(EndpointRef e) override { return core_->endpoint_port_name(e); }
    Status connect_source(EndpointRef s) override { return core_->connect_source(s); }
    Status disconnect_source(EndpointRef s) override { return core_->disconnect_source(s); }
    Status send_sysex(SysexSendRequest* r) override { return core_->send_sysex(r); }
    Status send_at(EndpointRef d, std::span<const uint8_t> bytes, int64_t target_us) override {
        return core_->send_at(d, bytes, target_us);
    }
    int64_t schedule_lead_us() const override { return core_->schedule_lead_us(); }
    ScheduledOutcomes scheduled_outcomes() const override { return core_->scheduled_outcomes(); }
    std::string backend_name() const override { return "JACK"; }
    std::string last_error() const override { return core_->last_error(); }
    zelvar::WindowText shown_status() const override { return core_->status_text(); }
    uint64_t input_events_dropped() const override { return core_->input_events_dropped(); }
    uint64_t delivery_faults() const override { return core_->delivery_faults(); }
    bool may_lose_messages_under_load() const override { return core_->may_lose_messages_under_load(); }
    void set_diagnostics(DiagnosticProc d) override { core_->set_diagnostics(std::move(d)); }
    bool set_send_completed_notice(std::function<void()> n) override {
        return core_->set_send_completed_notice(std::move(n));
    }

private:
    std::shared_ptr<JackCore> core_;
};

}  // namespace

std::unique_ptr<Service> make_jack_service(MainThreadPoster post, const std::string& server_name) {
    return make_jack_service(std::move(post), server_name, CallDeadlines{});
}

std::unique_ptr<Service> make_jack_service(MainThreadPoster post, const std::string& server_name,
                                           CallDeadlines deadlines, std::chrono::milliseconds cycles_linger) {
    return std::make_unique<JackService>(std::move(post), server_name, deadlines, cycles_linger);
}

}  // namespace midi

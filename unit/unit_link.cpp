#include "unit/unit_link.h"

#include <QThread>

#include <algorithm>

#include "log/system_log.h"
#include "log/outside_text.h"

namespace midi {

namespace {
// Received messages handed on per turn of the main thread's event loop.
constexpr int kMessagesPerTurn = 32;
// Lost messages are reported at most once in this time.
constexpr int64_t kLostReportIntervalUs = 1000000;

// A port of a zelvar program's own client ("zelvar-ctl:in", "zelvar-panel-01:out").
bool is_zelvar_program(const std::string& port) {
    return port.starts_with("zelvar-panel") || port.starts_with("zelvar-ctl");
}

// How often the main thread looks at the completion of the message in flight.
constexpr double kCompletionLookS = 0.001;
}  // namespace

UnitLink::UnitLink(Seams seams, QObject* parent)
    : QObject(parent),
      midi_(seams.midi),
      timers_(seams.timers),
      sleep_us_(std::move(seams.sleep_us)),
      monotonic_us_(std::move(seams.monotonic_us)),
      post_(std::move(seams.post)),
      client_name_(std::move(seams.client_name)) {}

UnitLink::~UnitLink() {
    // The back end may still mark the request in flight: it ends first.
    wait_for_in_flight();
    stop_timer(completion_timer_);
    stop_timer(released_timer_);
    stop_timer(timer_lost_report_);
}

void UnitLink::log_no_devices() {
    system_log("no MIDI devices: " + midi_.backend_name() + ": " + midi_.last_error());
}

void UnitLink::open() {
    midi_.set_diagnostics([](const std::string& message) { system_log(message); });
    // A back end that says when a send has completed wakes the main thread for it, which
    // then looks only once more, when the wait ends; the others are looked at every
    // millisecond.
    completions_told_ = midi_.set_send_completed_notice([this] {
        if (completion_posted_.exchange(true)) return;
        post_([this] {
            completion_posted_ = false;
            look_now();
        });
    });
    if (!midi_.client_create(client_name_, [this](EndpointRef removed) { endpoint_removed(removed); }).ok()) {
        log_no_devices();
        status_logged_ = midi_.status_text();  // said just now
    }
    // Asked for even while no client is open: it comes with the client.
    (void)midi_.input_port_create("in", [this](std::span<const Packet> packets) { read(packets); });
}

void UnitLink::close() {
    // A release's messages reach the unit before its source goes, also at the end.
    finish_release_now();
    connected_ = false;
    drop_queued();
    wait_for_in_flight();
}

void UnitLink::wait_for_in_flight() {
    if (!in_flight_) return;
    // Test the flag, then pause 100 µs, until the deadline has passed on the monotonic
    // clock (pauses overrun, so they are not counted); once more after the last pause.
    for (;;) {
        if (request_.complete()) break;
        if (monotonic_us_() >= in_flight_deadline_us_) break;
        sleep_us_(100);
    }
    end_in_flight(request_.complete());
}

std::vector<uint32_t> UnitLink::listed_endpoints() {
    const uint32_t n = midi_.number_of_destinations();
    std::vector<uint32_t> listed;
    for (uint32_t i = 0; i < n && listed.size() < kMaxListEntries; ++i)
        if (!is_zelvar_program(midi_.endpoint_port_name(midi_.destination(i)))) listed.push_back(i);
    return listed;
}

std::vector<std::string> UnitLink::device_names() {
    std::vector<std::string> names;
    for (const uint32_t i : listed_endpoints()) names.push_back(midi_.endpoint_name(midi_.destination(i)));
    return names;
}

std::vector<std::string> UnitLink::port_names() {
    std::vector<std::string> names;
    for (const uint32_t i : listed_endpoints()) names.push_back(midi_.endpoint_port_name(midi_.destination(i)));
    return names;
}

QString UnitLink::list_entry(uint32_t index, const std::string& name) {
    // A device names itself: its control characters are shown escaped.
    return QStringLiteral("%1:  %2").arg(index).arg(outside_text::escaped(QString::fromStdString(name)));
}

zelvar::WindowText UnitLink::status_text() {
    const zelvar::WindowText shown = midi_.shown_status();
    const std::string status = shown.english();
    // Said once for as long as it lasts; the line names the call that keeps it so.
    if (!status.empty() && status != status_logged_) log_no_devices();
    status_logged_ = status;
    return shown;
}

zelvar::Result<> UnitLink::connect_source_at(uint32_t index) {
    selected_device_index_ = uint8_t(index);
    // Destination i and source i are one device: the list position is looked up once.
    const std::vector<uint32_t> listed = listed_endpoints();
    selected_endpoint_ = index < listed.size() ? listed[index] : index + uint32_t(midi_.number_of_destinations());
    source_ = midi_.source(selected_endpoint_);
    const Status connected = midi_.connect_source(source_);
    if (connected) return {};
    system_log("error MIDIPortConnectSource");
    const zelvar::WindowText refusal = midi_.shown_connect_refusal();
    if (refusal.empty()) return zelvar::Problem{connected.problem().text, int(ConnectFault::kNotConnected)};
    system_log(refusal.english());
    emit log_line(QString::fromStdString(refusal.english()));
    return zelvar::problem_of(refusal, int(ConnectFault::kInputHeld));
}

std::string UnitLink::port_at(uint32_t position) {
    const std::vector<std::string> ports = port_names();
    return position < ports.size() ? ports[position] : std::string();
}

int UnitLink::position_of(const std::string& port) {
    const std::vector<std::string> ports = port_names();
    const auto found = std::find(ports.begin(), ports.end(), port);
    return found == ports.end() ? -1 : int(found - ports.begin());
}

zelvar::Result<> UnitLink::connect(int position) {
    // The source of the last connection goes first.
    finish_release_now();
    selected_device_index_ = uint8_t(position);
    if (selected_device_index_ == 255) {
        system_log("no MIDI devices present");
        return zelvar::Problem{"no MIDI devices present", int(ConnectFault::kNothingSelected)};
    }
    if (zelvar::Result<> connected = connect_source_at(selected_device_index_); !connected) return connected;
    const EndpointRef destination = midi_.destination(selected_endpoint_);
    // The request is aimed at the destination under the send lock (a send from the MIDI
    // input thread may be in flight); only then may sends go out. Completion is observed
    // through the request's flag.
    {
        std::lock_guard<std::mutex> request(send_mutex_);
        request_.destination = destination;
        // A message still in flight from before keeps its ticket.
        if (!in_flight_) request_.set_complete(true);
    }
    connected_ = true;
    emit unit_connected();
    return {};
}

bool UnitLink::release() {
    // What was queued while connected goes first, to the unit it was meant for: the source
    // is disconnected only once it has gone or its wait has ended (start_next, as the
    // completions come). Until then no connection is made (each finishes the release
    // first), so source_ stays the one to disconnect.
    const bool was_connected = connected_.exchange(false);
    release_pending_ = true;
    if (was_connected) emit unit_released();
    if (!in_flight_ && outgoing_.empty()) finish_release();
    return was_connected;
}

void UnitLink::when_released(std::function<void()> then) {
    if (!then) return;
    if (release_pending_)
        released_waiting_.push_back(std::move(then));
    else
        then();
}

void UnitLink::release_when_sent() {
    if (release_pending_ && !in_flight_ && outgoing_.empty()) finish_release();
}

void UnitLink::finish_release() {
    release_pending_ = false;
    (void)midi_.disconnect_source(source_);
    // Told on a turn of the event loop of their own: never from inside the completion
    // that ended the release.
    std::vector<std::function<void()>> waiting;
    waiting.swap(released_waiting_);
    if (waiting.empty()) return;
    released_timer_ = timers_.schedule(0.0, false, [waiting = std::move(waiting)]() mutable {
        std::vector<std::function<void()>> now;
        now.swap(waiting);
        for (const std::function<void()>& then : now) then();
    });
}

void UnitLink::finish_release_now() {
    // Whoever waits for the release is not told: a connection made now (or the end of
    // the program) takes the place of what it would have done.
    stop_timer(released_timer_);
    if (!release_pending_) return;
    released_waiting_.clear();
    // Bounded: each message by its deadline.
    while (in_flight_ || !outgoing_.empty()) {
        wait_for_in_flight();
        start_next();
    }
    release_when_sent();
}

zelvar::Result<> UnitLink::reconnect(const std::string& port) {
    // The source of the last connection goes first.
    finish_release_now();
    // The unit's port, wherever the list has it now: a device that came up meanwhile may
    // stand at the unit's old position. Not listed: not back yet.
    const int index = position_of(port);
    if (index < 0) return zelvar::Problem{port + " is not listed", int(ConnectFault::kNotListed)};
    if (zelvar::Result<> connected = connect_source_at(uint32_t(index)); !connected) return connected;
    // The request's other fields stay as the last selection set them.
    {
        std::lock_guard<std::mutex> request(send_mutex_);
        request_.destination = midi_.destination(selected_endpoint_);
    }
    connected_ = true;
    emit unit_connected();
    return {};
}

void UnitLink::endpoint_removed(EndpointRef endpoint) {
    if (endpoint == source_) end_connection();
}

void UnitLink::end_connection() {
    if (!connected_.exchange(false)) return;
    drop_queued();
    emit unit_lost();
}

EndpointRef UnitLink::destination() const {
    std::lock_guard<std::mutex> request(send_mutex_);
    return request_.destination;
}

std::string UnitLink::unit_port() const { return midi_.endpoint_port_name(destination()); }

bool UnitLink::send(std::span<const uint8_t> bytes, SendDone done) {
    // Nothing goes out while no unit is connected.
    if (!connected_) return false;
    if (QThread::currentThread() != thread()) {
        // Another thread (the MIDI input thread) hands the message to the main thread,
        // where it is queued; it does not wait for it.
        post_([this, copy = std::vector<uint8_t>(bytes.begin(), bytes.end()), done = std::move(done)]() mutable {
            if (!send(copy, done) && done) tell(std::move(done), false);
        });
        return true;
    }
    outgoing_.push_back({std::vector<uint8_t>(bytes.begin(), bytes.end()), destination(), std::move(done)});
    start_next();
    return true;
}

void UnitLink::start_next() {
    // Queued while connected: it goes at its turn, to the destination it was queued for,
    // also after a release (the unit lost or the link closed drop what is queued).
    while (!in_flight_ && !outgoing_.empty()) {
        Outgoing next = std::move(outgoing_.front());
        outgoing_.pop_front();
        in_flight_bytes_ = std::move(next.bytes);
        const auto n = uint32_t(in_flight_bytes_.size());
        {
            std::lock_guard<std::mutex> request(send_mutex_);
            const EndpointRef aimed = request_.destination;
            request_.destination = next.destination;
            request_.data = in_flight_bytes_.data();
            request_.bytes_to_send = n;
            request_.set_complete(false);
            // The back end copies the bytes before it returns; its result is not examined.
            (void)midi_.send_sysex(&request_);
            request_.destination = aimed;
        }
        if (request_.complete()) {
            tell(std::move(next.done), true);
            continue;
        }
        // In flight until the back end's wait for a message of this length has passed on
        // the monotonic clock (100 ms, or longer where the bytes leave at the MIDI wire's
        // rate).
        in_flight_ = true;
        in_flight_done_ = std::move(next.done);
        in_flight_deadline_us_ = monotonic_us_() + midi_.send_deadline_us(n);
        watch_in_flight();
    }
    // The last of a release's messages has gone: its source goes now.
    release_when_sent();
}

void UnitLink::watch_in_flight() {
    if (!completions_told_) {
        // The flag every millisecond.
        completion_timer_ = timers_.schedule(kCompletionLookS, true, [this] { look_at_completion(); });
        return;
    }
    // The back end's notice brings the completion; a look when the wait ends finds a send
    // that did not complete.
    // Timers count whole milliseconds: rounded up, so that it does not come before.
    const int64_t left_ms = (std::max<int64_t>(in_flight_deadline_us_ - monotonic_us_(), 0) + 999) / 1000;
    completion_timer_ = timers_.schedule(double(left_ms) / 1e3, false, [this] { look_at_completion(); });
}

void UnitLink::look_at_completion() {
    if (!in_flight_) return;
    if (request_.complete()) {
        end_in_flight(true);
    } else if (monotonic_us_() >= in_flight_deadline_us_) {
        // A later completion of this send cannot mark the next one complete: the
        // request's ticket moves on with the next send.
        emit log_line(QStringLiteral("error - my_send_sysex not completed after 100ms"));
        end_in_flight(false);
    } else {
        // A wait's one look that came before its end (a timer rounds to the millisecond)
        // looks again then.
        if (completions_told_ && !(completion_timer_ && completion_timer_->is_valid())) watch_in_flight();
        return;
    }
    start_next();
}

void UnitLink::end_in_flight(bool went) {
    stop_timer(completion_timer_);
    if (!in_flight_) return;
    in_flight_ = false;
    tell(std::move(in_flight_done_), went);
    in_flight_done_ = nullptr;
}

void UnitLink::tell(SendDone done, bool went) {
    // Through the hand-off: never inside the caller's send, and in the order of the sends.
    if (!done) return;
    to_tell_.emplace_back(std::move(done), went);
    post_([this] { tell_waiting(); });
}

void UnitLink::tell_waiting() {
    while (!to_tell_.empty()) {
        auto [done, went] = std::move(to_tell_.front());
        to_tell_.pop_front();
        done(went);
    }
}

void UnitLink::settle() {
    wait_for_in_flight();
    start_next();
    tell_waiting();
}

void UnitLink::look_now() {
    look_at_completion();
    tell_waiting();
}

void UnitLink::drop_queued() {
    std::deque<Outgoing> dropped;
    dropped.swap(outgoing_);
    for (Outgoing& m : dropped) tell(std::move(m.done), false);
}

bool UnitLink::send_at(std::span<const uint8_t> bytes, int64_t target_us) {
    if (!connected_) return false;
    std::lock_guard<std::mutex> one_at_a_time(send_mutex_);
    if (!connected_) return false;
    return midi_.send_at(request_.destination, bytes, target_us).ok();
}

void UnitLink::read(std::span<const Packet> packets) {
    for (const Packet& packet : packets) {
        const int64_t arrival_us = int64_t(packet.arrival_ns / 1000);
        assembler_.feed(
            std::span<const uint8_t>(packet.data, packet.length),
            [this](std::span<const uint8_t> message) {
                // A copy goes to the main thread, handed on only while connected; the input
                // thread never waits for it. When the main thread falls behind, the queue
                // fills and further messages are dropped and counted.
                if (!connected_) return;
                rx_queue_.push(message.data(), message.size());
                wake_main_thread();
            },
            [this, arrival_us](uint8_t b) {
                if (quarter_frame_) quarter_frame_(b, arrival_us);
            });
    }
}

void UnitLink::wake_main_thread() {
    // One wake-up in flight at a time: the main thread clears the mark before it takes
    // the queue's messages, so a message pushed after that brings a new wake-up.
    if (drain_posted_.exchange(true)) return;
    post_([this] { take_queued_messages(); });
}

void UnitLink::take_queued_messages() {
    drain_posted_ = false;
    // A few messages per turn of the event loop, so that a flood leaves room for the
    // user's clicks and the window's painting between the turns.
    ReceivedMessage message;
    for (int n = 0; n < kMessagesPerTurn && rx_queue_.pop(message); ++n) {
        // Messages that were on their way when the unit was released are not handed on.
        if (connected_) emit message_received(message);
    }
    report_lost_messages();
    if (!rx_queue_.empty()) wake_main_thread();
}

void UnitLink::report_lost_messages() {
    const uint64_t lost = messages_lost();
    if (lost == lost_reported_) return;
    // At most once a second: a flood of drops makes one report with their count.
    const int64_t now = monotonic_us_();
    if (lost_reported_at_us_ >= 0 && now - lost_reported_at_us_ < kLostReportIntervalUs) {
        if (!timer_lost_report_ || !timer_lost_report_->is_valid())
            timer_lost_report_ = timers_.schedule(double(lost_reported_at_us_ + kLostReportIntervalUs - now) / 1e6,
                                                  false, [this] { report_lost_messages(); });
        return;
    }
    const uint64_t count = lost - lost_reported_;
    lost_reported_ = lost;
    lost_reported_at_us_ = now;
    emit messages_lost_since(count);
}

}  // namespace midi

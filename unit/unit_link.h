// The link to the unit: the device list, picking the unit, releasing it, noticing its
// loss, taking it up again by its port, the one send path (a queue, one message in flight,
// its completion bounded and told on the main thread), and the unit's complete messages
// handed to the main thread.
//
// QtCore only. It runs on the MIDI service, the timers, the pause and the clock it is
// given, and on the poster that is its one way to the main thread. It says what happened
// through its signals and touches no widget.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "link/midi_service.h"
#include "link/sysex_assembler.h"
#include "link/sysex_queue.h"
#include "platform/timers.h"

namespace midi {

// Why a connection was not made: the code of the problem that connect and reconnect give.
enum class ConnectFault {
    kNothingSelected = 1,  // the position is 255
    kNotListed,            // the port is not listed (a unit not back yet)
    kNotConnected,         // the source did not connect (the problem is the MIDI system's)
    kInputHeld,            // the source did not connect: another program holds the
                           // device's input, which the user can mend (the problem says so)
};

// A connection refused because another program holds the device's input: its problem is
// for the user ("the MIDI input of ... is in use by another program: close it, or route
// through it").
inline bool input_held(const zelvar::Result<>& connected) {
    return !connected && connected.problem().code == int(ConnectFault::kInputHeld);
}

class UnitLink : public QObject {
    Q_OBJECT
public:
    struct Seams {
        Service& midi;
        TimerService& timers;
        std::function<void(unsigned microseconds)> sleep_us;
        std::function<int64_t()> monotonic_us;
        // Runs work on the main thread, queued (a MainThreadQueue's poster).
        MainThreadPoster post;
        // The MIDI client's name: the program's own ("zelvar-panel", "zelvar-ctl").
        std::string client_name = "zelvar-panel";
    };
    // A position is kept in 8 bits and 255 means "none": the list offers no more entries
    // than the positions 0 to 254.
    static constexpr uint32_t kMaxListEntries = 255;

    explicit UnitLink(Seams seams, QObject* parent = nullptr);
    ~UnitLink() override;

    // Start-up: the client named after the program with its removal notification, and the
    // input port "in". A client that did not open is said in the system log; the port
    // is asked for anyway (a MIDI system that comes up later brings it with it).
    void open();
    // No send starts from here on: the queued ones are told they did not go, and one in
    // flight ends first (its completion or its deadline; the window closes). A release
    // still waiting for its messages lets them go first and disconnects.
    void close();

    // The destinations' display names, in the MIDI system's order, at most
    // kMaxListEntries. Counting them may open a client that could not be opened before.
    // The clients of zelvar programs (another panel, a zelvar-ctl) are no devices: they are
    // left out, and a list position counts the devices alone.
    std::vector<std::string> device_names();
    // The destinations' port names (what a unit is found by again), in the list's order.
    std::vector<std::string> port_names();
    // "index:  name", as the device list shows entry index (the name's control characters
    // escaped).
    static QString list_entry(uint32_t index, const std::string& name);
    // What keeps the MIDI system from listing devices (empty: nothing), as it stood when
    // the devices were last counted; said in the system log the first time.
    zelvar::WindowText status_text();

    // Connects the source at the list position (its low 8 bits) and aims the sends at the
    // destination there. A problem (its code a ConnectFault) when nothing is selected
    // (position 255: "no MIDI devices present" in the system log) or the source did not
    // connect ("error MIDIPortConnectSource"); the connected flag then keeps its value.
    // Where the MIDI system says the device's input is held by another program, the
    // problem is that, for the user, and it is said in the system log and log_line too.
    zelvar::Result<> connect(int position);
    // Main thread, not from inside a completion: lowers the flag (nothing new is queued
    // or handed on from here) and disconnects the source last connected, connected or
    // not, once what was queued before has gone to the unit it was meant for (or its wait
    // has ended). The event loop runs meanwhile: the release waits for the messages, the
    // main thread does not. A connect, reconnect or close before then finishes the
    // release first (its messages go, bounded by their deadlines). True when a unit was
    // connected.
    bool release();
    // Main thread: then runs once the last release is done: at once when it is, else on
    // a turn of the main thread's event loop after its source is disconnected. A connect or
    // reconnect that finishes the release first drops it: the connection made takes the
    // place of what it would have done.
    void when_released(std::function<void()> then);
    // Main thread: a release waits for its queued messages to go.
    bool releasing() const { return release_pending_; }
    // Takes the unit up again by its port (endpoint_port_name), wherever the list now has
    // it. A problem when the port is not listed or its source did not connect, as connect's.
    zelvar::Result<> reconnect(const std::string& port);
    // The port (endpoint_port_name) of the list entry at position; empty: none.
    std::string port_at(uint32_t position);
    // Where the list, as last counted, has the port (endpoint_port_name); -1: not listed.
    int position_of(const std::string& port);
    // The unit is gone (the MIDI system removed its source, or the update ended the
    // connection): the flag goes down and lost() follows. Nothing while not connected.
    void end_connection();

    // Told on the main thread whether a queued message went (its send completed) or not
    // (no unit connected by its turn, or no completion within the service's deadline).
    using SendDone = std::function<void(bool went)>;
    // The one send path: queues one message (its bytes copied) for the connected unit and
    // returns at once; false when no unit is connected (nothing queued, done not called).
    // A message queued before a release still goes, and the source is disconnected after
    // it; the unit's loss or close() drops the queued ones (done told false).
    // One message is in flight at a time: the next goes when the last has completed or
    // its deadline has passed; a deadline that passes says "error - my_send_sysex not
    // completed after 100ms" on log_line. done, if given, comes on the main thread
    // through the poster, never from inside this call. From the main thread; from
    // another thread (the MIDI input thread) the message is posted to the main thread
    // and queued there, and the caller never waits for it.
    bool send(std::span<const uint8_t> bytes, SendDone done = {});
    // Main thread: a message is in flight or queued.
    bool sending() const { return in_flight_ || !outgoing_.empty(); }
    // Main thread, not from inside a completion: looks at the completion of the message in
    // flight now, as the link's own look does, and tells the completions that wait, in order,
    // before it returns. For a feature whose next step waits for a completion (the
    // firmware update's write tick).
    void look_now();
    // Main thread, at an end (a feature's or the program's): waits, pausing, for the
    // message in flight to end (its deadline bounds the wait), then tells the completions
    // that wait before it returns.
    void settle();
    // Hands one short message to the back end to reach the connected unit at target_us
    // (microseconds of CLOCK_REALTIME), and returns: true when it was taken. Waits for no
    // completion (it comes at the instant); nothing goes while no unit is connected.
    bool send_at(std::span<const uint8_t> bytes, int64_t target_us);
    // How long before its instant a message must be handed to send_at.
    int64_t schedule_lead_us() const { return midi_.schedule_lead_us(); }
    // What became of the messages handed to send_at (on any connection) so far.
    midi::ScheduledOutcomes scheduled_outcomes() const { return midi_.scheduled_outcomes(); }

    bool connected() const { return connected_.load(); }
    // The flag itself, for readers that test it where it stands.
    // The list position of the last selection or reconnection.
    uint8_t selected_device_index() const { return selected_device_index_; }
    // The source last looked up, and the destination the sends are aimed at.
    EndpointRef source() const { return source_; }
    EndpointRef destination() const;
    // The connected unit's port: what it is found by again after a restart.
    std::string unit_port() const;
    uint64_t delivery_faults() const { return midi_.delivery_faults(); }
    // The MIDI system may lose messages while the machine is busy (Service's).
    bool may_lose_messages_under_load() const { return midi_.may_lose_messages_under_load(); }

    // MIDI input thread: the read procedure. Complete messages go to the main thread
    // (while connected); quarter-frame bytes go to the quarter-frame handler at once.
    void read(std::span<const Packet> packets);
    // Called on the MIDI input thread with every quarter-frame data byte, connected or
    // not, and its packet's arrival in microseconds of CLOCK_REALTIME (0: not known). Set
    // before the port is opened.
    using QuarterFrameHandler = std::function<void(uint8_t, int64_t arrival_us)>;
    void set_quarter_frame_handler(QuarterFrameHandler handler) { quarter_frame_ = std::move(handler); }
    // The receive side's assembly, for tests and the fuzz target (read while no packets
    // arrive).
    const SysexAssembler& assembler() const { return assembler_; }
    void reset_assembly() { assembler_.reset(); }
    // Messages handed to the main thread and not yet taken up.
    bool messages_waiting() const { return !rx_queue_.empty(); }
    // Messages lost since the start: the hand-off was full, or the back end dropped input.
    uint64_t messages_lost() const { return rx_queue_.dropped() + midi_.input_events_dropped(); }

signals:
    void unit_connected();
    void unit_released();
    // The unit left while connected.
    void unit_lost();
    // Main thread: one complete message from the unit, while connected.
    void message_received(const ReceivedMessage& message);
    // Main thread, at most once a second: so many messages from the unit lost since the
    // last such signal.
    void messages_lost_since(uint64_t count);
    // From any thread (the sender's): a line for the event log.
    void log_line(const QString& text);

private:
    void endpoint_removed(EndpointRef endpoint);
    // The system log's line for a MIDI system that offers no devices, and why.
    void log_no_devices();
    zelvar::Result<> connect_source_at(uint32_t index);
    void wake_main_thread();
    void take_queued_messages();
    void report_lost_messages();
    // Send path, main thread: hands queued messages to the back end until one does not
    // complete at once; looks at the one in flight (a timer); ends it; tells a
    // completion; drops what is queued (the connection ended).
    void start_next();
    void watch_in_flight();
    void look_at_completion();
    void end_in_flight(bool went);
    void tell(SendDone done, bool went);
    void tell_waiting();
    void drop_queued();
    // Waits (pausing, bounded by the deadline) for the message in flight: before close.
    void wait_for_in_flight();
    // The release: the source disconnected once nothing is queued or in flight, and
    // whoever waits for it told. finish_release_now lets the queued messages go first,
    // waiting on them as the one in flight is waited for.
    void release_when_sent();
    void finish_release();
    void finish_release_now();

    Service& midi_;
    TimerService& timers_;
    std::function<void(unsigned)> sleep_us_;
    std::function<int64_t()> monotonic_us_;
    MainThreadPoster post_;

    // The MIDI system's destination indices of the listed devices, in the list's order.
    std::vector<uint32_t> listed_endpoints();

    std::string client_name_;
    // Connection: the source last looked up, the list position, the flag.
    EndpointRef source_ = 0;
    uint8_t selected_device_index_ = 0;
    uint32_t selected_endpoint_ = 0;  // the MIDI system's index of the selected device
    std::atomic<bool> connected_{false};
    // The one request reused for every message, and the lock held while it is handed to
    // the back end or aimed anew.
    SysexSendRequest request_;
    mutable std::mutex send_mutex_;
    // Send path, main thread only: the messages waiting their turn, the one in flight
    // (its bytes, its deadline on the monotonic clock, whom to tell) and the timer that
    // looks at its completion (every millisecond, or at its deadline alone).
    struct Outgoing {
        std::vector<uint8_t> bytes;
        EndpointRef destination = 0;
        SendDone done;
    };
    std::deque<Outgoing> outgoing_;
    bool in_flight_ = false;
    std::vector<uint8_t> in_flight_bytes_;
    int64_t in_flight_deadline_us_ = 0;
    SendDone in_flight_done_;
    TimerRef completion_timer_;
    // The back end tells of every completion (set_send_completed_notice), so the timer
    // looks only when the wait ends; else it looks every millisecond.
    bool completions_told_ = false;
    // A wake-up for a completion the back end told is on its way to the main thread.
    std::atomic<bool> completion_posted_{false};
    // Completions to tell, in the order of their sends.
    std::deque<std::pair<SendDone, bool>> to_tell_;
    // A release waiting for its messages (it disconnects source_), and who waits for it.
    bool release_pending_ = false;
    std::vector<std::function<void()>> released_waiting_;
    TimerRef released_timer_;  // tells them, once the source is disconnected

    // Receive side: the MIDI input thread's assembly, the hand-off, and the quarter frames.
    SysexAssembler assembler_;
    SysexQueue rx_queue_;
    std::atomic<bool> drain_posted_{false};
    QuarterFrameHandler quarter_frame_;
    // Lost messages: the count last reported, when, and the timer of a report held back.
    uint64_t lost_reported_ = 0;
    int64_t lost_reported_at_us_ = -1;
    TimerRef timer_lost_report_;

    // The MIDI system's status text last written to the system log.
    std::string status_logged_;
};

}  // namespace midi

// A MIDI service for tests and benchmarks: records every message sent, completes a send at
// once, after a number of the sender's pauses, or never, and delivers packets to the
// read procedure on a thread of its own, as a real back end does.
//
// Its client opens and closes through the same bounded calls as the JACK back end's
// (link/midi_bounded_calls.h), with library calls the test can hold: an open or a close
// that does not return until the test lets it go, as a stuck MIDI library's.
#pragma once

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/midi_bounded_calls.h"
#include "link/midi_service.h"
#include "tests/bytes.h"

// A call into the fake's MIDI library that the test can hold: while held, a call that
// comes waits until the test lets it go (with a failure, if it says so). Shared with the
// call's thread, which may outlive the fake.
class HeldCall {
public:
    void hold() {
        std::lock_guard<std::mutex> lk(mutex_);
        held_ = true;
    }
    void release(bool fail = false) {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            held_ = false;
            fail_ = fail;
        }
        cv_.notify_all();
    }
    // Calls that came so far.
    int entered() const {
        std::lock_guard<std::mutex> lk(mutex_);
        return entered_;
    }
    // In the call: waits while held. True: the call fails.
    bool pass() {
        std::unique_lock<std::mutex> lk(mutex_);
        ++entered_;
        const bool waited = held_;
        cv_.wait(lk, [this] { return !held_; });
        return waited && fail_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
    bool fail_ = false;
    int entered_ = 0;
};

class FakeMidi : public midi::Service {
public:
    struct Device {
        std::string name;
        midi::EndpointRef destination;
        midi::EndpointRef source;
        std::string port;  // the port's own name; empty: the display name
    };
    enum class Completion { AtOnce, AfterPauses, Never };

    FakeMidi() : thread_([this] { run(); }) {}
    ~FakeMidi() override {
        // As a back end goes: the close waited for up to its deadline, a call on its way
        // left to itself.
        if (keeper_) {
            if (client_) (void)keeper_->close(client_, close_step());
            (void)keeper_->leave(close_step());
        }
        {
            std::lock_guard<std::mutex> lk(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    // --- set-up by the test
    void add_devices(std::initializer_list<std::string> names) {
        for (const std::string& n : names) {
            const auto i = midi::EndpointRef(devices.size());
            devices.push_back({n, 1000 + i, 2000 + i, ""});
        }
    }
    std::vector<Device> devices;
    int client_create_result = 0;  // the code client_create fails with; 0: it succeeds
    std::string client_name;  // as the client was created
    // The library calls that open and close the client, and how long they are waited for
    // (set before client_create).
    std::shared_ptr<HeldCall> open_call = std::make_shared<HeldCall>();
    std::shared_ptr<HeldCall> close_call = std::make_shared<HeldCall>();
    midi::CallDeadlines deadlines{std::chrono::seconds(30), std::chrono::seconds(30)};
    // status_text() while a call has not returned.
    std::string no_answer_text = "The fake MIDI system does not answer";
    // Waits (bounded) until a call left to itself has returned; true when none is on its way.
    bool wait_for_late_call() { return !keeper_ || keeper_->wait_for_late_call(std::chrono::seconds(10)); }
    int connect_result = 0;  // the code connect_source fails with; 0: it succeeds
    // connect_refusal() while connections fail (connect_result): what holds the device.
    std::string refusal;
    Completion completion = Completion::AtOnce;
    int pauses_before_completion = 0;
    // The delivery thread pauses this long after each packet list (a unit's pace).
    std::atomic<int> pause_between_calls_us{0};

    // --- what happened
    std::vector<Bytes> sent;                     // every message handed to send_sysex
    std::vector<midi::EndpointRef> sent_to;      // its destination
    std::vector<midi::EndpointRef> connected;    // connect_source calls that succeeded
    std::vector<midi::EndpointRef> disconnected; // disconnect_source calls
    std::thread::id delivery_thread_id() const { return thread_.get_id(); }

    // The sender's pause: a late completion comes after so many pauses.
    void on_pause() {
        if (pending_ && completion == Completion::AfterPauses && --pauses_left_ <= 0) {
            pending_->complete_ticket(pending_ticket_);
            pending_ = nullptr;
        }
    }

    // Delivers the packets on the delivery thread, in one packet list per call, and
    // runs the main thread's events until the read procedure has returned.
    void deliver(const std::vector<std::vector<Bytes>>& calls) {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            for (const auto& c : calls) queue_.push_back(c);
            busy_ += int(calls.size());
        }
        cv_.notify_all();
        for (;;) {
            {
                std::lock_guard<std::mutex> lk(mutex_);
                if (busy_ == 0) break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Then until the main thread has taken up everything handed to it.
        do QCoreApplication::processEvents();
        while (settled && !settled());
    }
    // True once the panel has worked through what it received (set by the fixture).
    std::function<bool()> settled;
    // The arrival stamp of the packets delivered (CLOCK_REALTIME ns; 0: none).
    std::atomic<uint64_t> arrival_ns{0};
    // Input events the back end reports dropped.
    std::atomic<uint64_t> dropped_by_backend{0};
    // One packet list with one packet.
    void deliver(const Bytes& packet) { deliver(std::vector<std::vector<Bytes>>{{packet}}); }

    // Delivers the packet lists without running the main thread's events meanwhile.
    // False if the read procedure has not returned from all of them within timeout_ms:
    // it waited for the main thread.
    bool deliver_while_main_thread_busy(const std::vector<std::vector<Bytes>>& calls, int timeout_ms = 5000) {
        std::unique_lock<std::mutex> lk(mutex_);
        for (const auto& c : calls) queue_.push_back(c);
        busy_ += int(calls.size());
        cv_.notify_all();
        return idle_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [this] { return busy_ == 0; });
    }

    // The removal of an endpoint, as the back end reports it on the main thread.
    void remove(midi::EndpointRef endpoint) {
        if (removed_) removed_(endpoint);
    }

    // --- midi::Service
    midi::Status client_create(const std::string& name, midi::RemovalProc removed) override {
        client_name = name;
        removed_ = std::move(removed);
        keeper_ = std::make_unique<Keeper>(deadlines);
        if (!open_client()) return zelvar::Problem{last_error(), -1};
        if (client_create_result != 0) return zelvar::Problem{last_error(), client_create_result};
        return {};
    }
    midi::Status input_port_create(const std::string&, midi::ReadProc read) override {
        read_ = std::move(read);
        return {};
    }
    // Nothing listed while the client is not open (once asked for); the count opens it.
    uint32_t number_of_destinations() override {
        if (keeper_ && !open_client()) return 0;
        return uint32_t(devices.size());
    }
    midi::EndpointRef destination(uint32_t i) override { return i < devices.size() ? devices[i].destination : 0; }
    uint32_t number_of_sources() override { return uint32_t(devices.size()); }
    midi::EndpointRef source(uint32_t i) override { return i < devices.size() ? devices[i].source : 0; }
    std::string endpoint_name(midi::EndpointRef e) override {
        for (const Device& d : devices)
            if (d.destination == e || d.source == e) return d.name;
        return {};
    }
    midi::Status connect_source(midi::EndpointRef s) override {
        if (connect_result != 0) return zelvar::Problem{last_error(), connect_result};
        connected.push_back(s);
        return {};
    }
    midi::Status disconnect_source(midi::EndpointRef s) override {
        disconnected.push_back(s);
        return {};
    }
    midi::Status send_sysex(midi::SysexSendRequest* r) override {
        std::lock_guard<std::mutex> lk(sent_mutex_);
        sent.emplace_back(r->data, r->data + r->bytes_to_send);
        sent_to.push_back(r->destination);
        if (completion == Completion::AtOnce) {
            r->complete_ticket(r->ticket());
        } else {
            pending_ = r;
            pending_ticket_ = r->ticket();
            pauses_left_ = pauses_before_completion;
        }
        return {};
    }
    // Scheduled sends go to `sent` with the others; their instants (CLOCK_REALTIME µs) to
    // `scheduled_at_us`, in the same order (0 for the messages sent at once before them).
    // While scheduled_misses_to_come is above 0, each one counts down and misses its
    // instant instead: it goes to `missed`, and is counted so.
    midi::Status send_at(midi::EndpointRef d, std::span<const uint8_t> bytes, int64_t target_us) override {
        std::lock_guard<std::mutex> lk(sent_mutex_);
        if (scheduled_misses_to_come > 0) {
            --scheduled_misses_to_come;
            missed.emplace_back(bytes.begin(), bytes.end());
            ++outcomes_.missed;
            return {};
        }
        ++outcomes_.sent;
        sent.emplace_back(bytes.begin(), bytes.end());
        sent_to.push_back(d);
        scheduled_at_us.resize(sent.size() - 1, 0);
        scheduled_at_us.push_back(target_us);
        return {};
    }
    std::vector<int64_t> scheduled_at_us;
    std::vector<Bytes> missed;
    int scheduled_misses_to_come = 0;  // guarded by sent_mutex_ (set it before the sends)
    std::atomic<int64_t> schedule_lead{2000};
    int64_t schedule_lead_us() const override { return schedule_lead.load(); }
    midi::ScheduledOutcomes scheduled_outcomes() const override {
        std::lock_guard<std::mutex> lk(sent_mutex_);
        return outcomes_;
    }
    std::string endpoint_port_name(midi::EndpointRef e) override {
        for (const Device& d : devices)
            if (d.destination == e || d.source == e) return d.port.empty() ? d.name : d.port;
        return {};
    }
    zelvar::WindowText shown_connect_refusal() const override {
        return connect_result != 0 ? zelvar::WindowText::as_is(refusal) : zelvar::WindowText();
    }
    uint64_t input_events_dropped() const override { return dropped_by_backend.load(); }
    // The sender's wake-up for a completed send, for the test to call as a back end's
    // thread does. With tells_completions the fake says it calls it after every send it
    // completes (a test that sets it calls it so), as a real back end does.
    std::function<void()> send_completed_notice;
    bool tells_completions = false;
    bool set_send_completed_notice(std::function<void()> notice) override {
        send_completed_notice = std::move(notice);
        return tells_completions;
    }
    // Events that made delivery uncertain (xruns, overruns), as the back end counts them.
    std::atomic<uint64_t> delivery_fault_count{0};
    uint64_t delivery_faults() const override { return delivery_fault_count.load(); }
    // What may_lose_messages_under_load() answers (a JACK server without real-time scheduling).
    std::atomic<bool> loses_messages_under_load{false};
    bool may_lose_messages_under_load() const override { return loses_messages_under_load.load(); }
    // A back end that writes at the wire's pace: its send wait grows by so much a byte.
    std::atomic<int64_t> wait_us_per_byte{0};
    int64_t send_deadline_us(uint32_t bytes) const override { return 100000 + int64_t(bytes) * wait_us_per_byte; }
    std::string backend_name() const override { return "fake"; }
    std::string last_error() const override { return open_error_.empty() ? "fake failure" : open_error_; }
    zelvar::WindowText shown_status() const override {
        return stuck_ ? zelvar::WindowText::as_is(no_answer_text) : zelvar::WindowText();
    }

    mutable std::mutex sent_mutex_;
    midi::ScheduledOutcomes outcomes_;  // guarded by sent_mutex_

private:
    using Keeper = midi::ClientKeeper<const void*>;

    bool open_client() {
        if (client_) return true;
        const Keeper::Opened opened = keeper_->open(open_step(), close_step());
        stuck_ = !opened && opened.problem().code == int(midi::CallFault::kStuck);
        if (!opened) {
            open_error_ = opened.problem().text;
            return false;
        }
        client_ = opened.value();
        return true;
    }
    Keeper::OpenStep open_step() const {
        return [call = open_call](midi::CallProgress& progress) -> Keeper::Opened {
            progress.now_in("fake_client_open");
            if (call->pass()) return zelvar::Problem{"the fake client did not open"};
            static const int client = 0;
            return &client;
        };
    }
    Keeper::CloseStep close_step() const {
        return [call = close_call](const void*, midi::CallProgress& progress) {
            progress.now_in("fake_client_close");
            call->pass();
        };
    }

    std::unique_ptr<Keeper> keeper_;
    const void* client_ = nullptr;
    std::string open_error_;
    bool stuck_ = false;

    void run() {
        for (;;) {
            std::vector<Bytes> call;
            {
                std::unique_lock<std::mutex> lk(mutex_);
                cv_.wait(lk, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            std::vector<midi::Packet> packets;
            for (const Bytes& b : call) packets.push_back({arrival_ns.load(), uint32_t(b.size()), b.data()});
            if (read_) read_(packets);
            if (const int pause = pause_between_calls_us.load(); pause > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
            std::lock_guard<std::mutex> lk(mutex_);
            --busy_;
            idle_.notify_all();
        }
    }

    midi::RemovalProc removed_;
    midi::ReadProc read_;
    midi::SysexSendRequest* pending_ = nullptr;
    uint64_t pending_ticket_ = 0;
    int pauses_left_ = 0;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::deque<std::vector<Bytes>> queue_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// A fake listing the unit whose calls that may not return are waited for briefly: a call
// the test holds (open_call, close_call) is soon past its deadline.
inline std::unique_ptr<FakeMidi> fake_with_short_deadlines() {
    auto fake = std::make_unique<FakeMidi>();
    fake->add_devices({"zelvar HD"});
    fake->deadlines = {std::chrono::milliseconds(300), std::chrono::milliseconds(300)};
    return fake;
}

// Calls into a MIDI library that may wait without bound, made so that the caller does not.
//
// A library call that waits on a server which has stopped answering, or on a lock that a
// killed process left held in shared memory, can wait for good. ClientKeeper runs each
// call that opens or closes the client on a thread of its own and waits for it up to a
// deadline; past it the caller goes on without it. The call is left to itself (its thread
// is detached, never joined): what it returns late is taken up by the next open(), and
// when nobody is there any more to take it up, a client it opened is closed again on its
// own thread. At most one call is on its way at a time: while one is, open() starts no
// other (it would only wait behind the same lock) but looks whether it has returned.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "protocol/result.h"

namespace midi {

// How long the panel waits for the MIDI library: to open (and start) its client, and to
// stop and close it.
struct CallDeadlines {
    std::chrono::milliseconds open{3000};
    std::chrono::milliseconds close{1500};
};

namespace bounded_calls_detail {
inline std::atomic<int> on_their_way{0};
}

// The bounded calls of this process that have not returned yet. A program that still has
// some when it ends ends without them (_exit): the library's own clean-up at exit could
// wait for the same lock.
inline int calls_on_their_way() { return bounded_calls_detail::on_their_way.load(); }

// Where a call tells which library function it is in, for the message when it is stuck.
class CallProgress {
public:
    void now_in(const char* function) { function_.store(function, std::memory_order_release); }
    const char* function() const { return function_.load(std::memory_order_acquire); }

private:
    std::atomic<const char*> function_{"the MIDI library"};
};

// "3 s", "250 ms".
inline std::string describe_duration(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
    return std::to_string(d.count()) + " ms";
}

// Why a bounded call did not do its work, as the code of its problem.
enum class CallFault {
    kFailed = 1,  // returned in time without a client: the problem says why
    kStuck,       // past its deadline, still on its way: the problem names the call
};

template <class Client>
class ClientKeeper {
public:
    // What an open step gives: the client, or why there is none.
    using Opened = zelvar::Result<Client>;
    // The steps, run on a thread of their own; they say which call they are in.
    using OpenStep = std::function<Opened(CallProgress&)>;
    using CloseStep = std::function<void(Client, CallProgress&)>;

    explicit ClientKeeper(CallDeadlines deadlines = {}) : deadlines_(deadlines) {}
    // A call still on its way is left to itself, as leave() leaves it.
    ~ClientKeeper() { (void)leave(nullptr); }
    ClientKeeper(const ClientKeeper&) = delete;
    ClientKeeper& operator=(const ClientKeeper&) = delete;

    // Opens a client with `open`, waiting for it up to the open deadline: the client, or a
    // problem whose code is the CallFault. With a call still on its way from before, only
    // looks: an open that has returned since is taken up (one that failed is followed by
    // a new attempt, waited for as any), a close that has returned lets the new open
    // start; one that has not keeps the open stuck.
    // `close` closes a client that this open brings too late for anyone to take up.
    Opened open(const OpenStep& open, const CloseStep& close) {
        if (pending_) {
            if (!pending_->has_returned()) return stuck_problem(*pending_);
            std::shared_ptr<Call> late = std::move(pending_);
            if (late->opens && late->brought_client()) return late->result->value();
        }
        std::shared_ptr<Call> call = start(deadlines_.open, [open, close](Call& c) {
            Opened r = open(c.progress);
            const Client brought = r ? r.value() : Client{};
            if (!c.finish(std::move(r)) && brought) close(brought, c.progress);
        });
        call->opens = true;
        if (!call->wait_returned()) {
            pending_ = call;
            return stuck_problem(*call);
        }
        if (!call->brought_client()) {
            const Opened& r = *call->result;
            return zelvar::Problem{r ? std::string() : r.problem().text, int(CallFault::kFailed)};
        }
        return call->result->value();
    }

    // Closes `client` with `close`, waiting for it up to the close deadline. Stuck: the
    // close is left to itself, and the next open() waits for it to end.
    zelvar::Result<> close(Client client, const CloseStep& close) { return run(client, close); }

    // Runs another call on the open `client` (starting or stopping its process cycles),
    // bounded as a close is. Stuck: left to itself; until it has returned, every further
    // call here is stuck too, and the next open() waits for it to end.
    zelvar::Result<> run(Client client, const CloseStep& step) {
        if (pending_ && !pending_->has_returned()) return stuck_problem(*pending_);
        pending_.reset();
        std::shared_ptr<Call> call = start(deadlines_.close, [client, step](Call& c) {
            step(client, c.progress);
            c.finish(Opened(Client{}));
        });
        if (!call->wait_returned()) {
            pending_ = call;
            return stuck_problem(*call);
        }
        return {};
    }

    // For good: a call on its way is left to itself (a client it opens late it closes
    // itself); a late client not yet taken up is closed with `close`, waited for up to the
    // close deadline (no close given: left open). Stuck (and which call) when something
    // is left behind.
    zelvar::Result<> leave(const CloseStep& close) {
        std::shared_ptr<Call> call = std::move(pending_);
        if (!call) return {};
        if (call->abandon()) return stuck_problem(*call);
        if (call->opens && call->brought_client() && close) {
            zelvar::Result<> closed = this->close(call->result->value(), close);
            if (!closed) (void)leave(nullptr);
            return closed;
        }
        return {};
    }

    // A call past its deadline is still on its way; which call it is in, and since when.
    bool stuck() const { return pending_ && !pending_->has_returned(); }
    std::string stuck_text() const { return pending_ ? pending_->stuck_text() : std::string(); }

    // Waits up to `limit` for a call past its deadline to return; true when none is on its
    // way (any more). What it brings is taken up by the next open().
    bool wait_for_late_call(std::chrono::milliseconds limit) {
        return !pending_ || pending_->wait_returned(limit);
    }

private:
    // One call on a thread of its own, and what the waiting side and the thread share.
    struct Call {
        std::chrono::milliseconds deadline{0};
        bool opens = false;
        CallProgress progress;
        std::optional<Opened> result;  // once returned (and not abandoned)

        // Returned with a client.
        bool brought_client() const { return result && *result && result->value(); }
        // The thread: hands the result over. False when nobody takes it any more.
        bool finish(Opened r) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (abandoned_) return false;
                result = std::move(r);
                returned_ = true;
            }
            cv_.notify_all();
            return true;
        }
        // The waiting side: true when the call is still on its way and is now left to
        // itself; false when it has returned (its result is there to take).
        bool abandon() {
            std::lock_guard<std::mutex> lock(mutex_);
            if (returned_) return false;
            abandoned_ = true;
            return true;
        }
        bool has_returned() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return returned_;
        }
        bool wait_returned() { return wait_returned(deadline); }
        bool wait_returned(std::chrono::milliseconds limit) {
            std::unique_lock<std::mutex> lock(mutex_);
            return cv_.wait_for(lock, limit, [this] { return returned_; });
        }
        std::string stuck_text() const {
            return std::string(progress.function()) + " has not returned after " + describe_duration(deadline);
        }

    private:
        mutable std::mutex mutex_;
        std::condition_variable cv_;
        bool returned_ = false;
        bool abandoned_ = false;
    };

    // Starts `work` on a detached thread. The work (and whatever its steps hold) is let go
    // before the call counts as returned.
    static std::shared_ptr<Call> start(std::chrono::milliseconds deadline, std::function<void(Call&)> work) {
        auto call = std::make_shared<Call>();
        call->deadline = deadline;
        ++bounded_calls_detail::on_their_way;
        try {
            std::thread([call, work = std::move(work)]() mutable {
                work(*call);
                work = nullptr;
                --bounded_calls_detail::on_their_way;
            }).detach();
        } catch (const std::system_error& e) {
            --bounded_calls_detail::on_their_way;
            call->finish(zelvar::Problem{std::string("cannot start a thread for the MIDI library: ") + e.what()});
        }
        return call;
    }

    // The problem of a call past its deadline.
    static zelvar::Problem stuck_problem(const Call& call) { return {call.stuck_text(), int(CallFault::kStuck)}; }

    CallDeadlines deadlines_;
    std::shared_ptr<Call> pending_;  // past its deadline, not yet taken up
};

}  // namespace midi

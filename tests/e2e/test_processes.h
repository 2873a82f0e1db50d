// Helpers for tests and benchmarks that run real processes: a private JACK server, child
// processes with line-based stdin/stdout, and a plain libjack MIDI peer.
//
// Every helper cleans up in its destructor, so a failing test leaves nothing behind. A
// child gets its own process group (killed whole) and dies with its parent thread
// (PR_SET_PDEATHSIG), so a crashed test run does not leave a jackd running. Create children
// from a thread that lives as long as they should (the test's main thread).
//
// No test framework in here: benchmarks use these helpers too. Failures to start throw
// std::runtime_error with a readable message.
//
// The libjack calls that open, start and close clients (jack_client_open, jack_activate,
// jack_deactivate, jack_client_close) can wait for good on a server that has stopped
// answering or on a lock left held in JACK's shared memory; the helpers wait for each up to
// a deadline, then fail, naming the call and the shared memory to clean (opening: the
// exception; starting or closing a client whose callbacks use the helper: the test
// process ends with the message). While such a call has not returned, every later one
// fails at once.
#pragma once

#include <jack/jack.h>
#include <jack/ringbuffer.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/jack/jack_cycle_times.h"

namespace zelvar_test {

// How long the helpers wait for one of those libjack calls; 10 s unless set.
void set_jack_call_deadline(std::chrono::milliseconds deadline);

struct ChildOptions {
    bool pipe_stdin = false;   // write_line() then feeds the child's stdin
    bool pipe_stdout = false;  // wait_for_line() / read_line() then read its stdout
    // When stdout is not piped and this is set: stdout and stderr go to this file.
    std::string output_file;
    // Extra environment variables for the child ("NAME", "value").
    std::vector<std::pair<std::string, std::string>> env;
    // Sent to the child when the thread that started it dies.
    int parent_death_signal = SIGKILL;
};

class ChildProcess {
public:
    // Starts argv[0] (searched in PATH when it has no '/'). Throws std::runtime_error when
    // it cannot be started.
    explicit ChildProcess(std::vector<std::string> argv, ChildOptions options = {});
    ~ChildProcess();  // kills the whole process group and waits for the child
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();

    // Writes one line (a '\n' is added) to the child's stdin; false when that fails.
    bool write_line(const std::string& line);
    void close_stdin();

    // Reads the next line of the child's stdout (without '\n'); false on time-out or end.
    bool read_line(std::string& line, int timeout_ms);
    // Reads lines until one contains `text`; false on time-out or end of output. Lines read
    // on the way are kept in lines().
    bool wait_for_line(const std::string& text, int timeout_ms);
    const std::vector<std::string>& lines() const { return lines_; }

    // SIGTERM to the process group, then SIGKILL after timeout_ms; waits. Returns the wait
    // status (as from waitpid).
    int terminate(int timeout_ms = 3000);
    // Waits up to timeout_ms for the child to exit by itself; the wait status, or -1.
    int wait_exit(int timeout_ms);

private:
    bool reap(int flags);
    bool fill_buffer(int timeout_ms);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int stdin_fd_ = -1;
    int stdout_fd_ = -1;
    std::string pending_;  // stdout bytes not yet split into lines
    bool stdout_eof_ = false;
    std::vector<std::string> lines_;
};

// Stands in for the main thread's queue: work posted from any thread waits here until the
// test runs it on its own thread.
class PostQueue {
public:
    std::function<void(std::function<void()>)> poster() {
        return [this](std::function<void()> work) {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
        };
    }
    // Runs everything queued now, and what that queues in turn; how many were run.
    size_t run_pending() {
        size_t ran = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty()) return ran;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            ++ran;
        }
    }
    // Runs posted work until done() holds or timeout_ms has passed; done()'s last answer.
    template <class Pred>
    bool run_until(Pred done, int timeout_ms) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            run_pending();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// A jackd of our own: `jackd -n NAME --no-realtime|-R [-S] -d dummy -r R -p P`, ready for
// clients when the constructor returns (throws otherwise).
//
// NAME is zelvar-test-<ZELVAR_TEST_SLOT, or 0>-<k>, k the lowest number that no other
// server holds (of this process, or of another run in the same slot, which holds a lock on
// /tmp/NAME.lock): a run's servers take the same few names every time. JACK
// keeps a slot in its registry (at most 8 servers a machine) for a server that died
// without cleaning up, until a server of the same name starts again; fixed names let the
// next run reclaim it, where fresh names would leak a slot at every such death.
//
// synchronous (-S, the default here): a cycle waits for every client to finish. Without
// it (jackd's own default), a client that runs late on a loaded machine reads its input
// after the cycle has moved on and misses events now and then; tests that check every
// byte need the synchronous server.
//
// realtime: `-R` in place of `--no-realtime`, as a desktop's JACK runs (the server and
// its clients' process threads get real-time priority where the user may have it).
//
// With ZELVAR_TEST_JACK=pipewire the server is a PipeWire daemon of our own instead, its
// dummy driver at that period and rate, its socket NAME in $XDG_RUNTIME_DIR: the test
// program and its children run under pw-jack (PipeWire's libjack), which takes the server
// name as PipeWire's. No session manager runs; the clients connect their ports themselves.
class PrivateJackServer {
public:
    explicit PrivateJackServer(int period_frames = 64, int sample_rate = 48000,
                               bool synchronous = true, bool realtime = false);
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    const std::string& name() const { return name_; }
    int period_frames() const { return period_; }
    int sample_rate() const { return rate_; }
    double period_us() const { return 1e6 * period_ / rate_; }
    bool running() const { return process_ != nullptr; }
    pid_t pid() const { return process_ ? process_->pid() : -1; }

    // Stops the server now (SIGTERM, then SIGKILL) and waits for it.
    void stop();
    // Kills the server with SIGKILL, as a crash would: it cleans nothing up.
    void kill();
    // Starts the server (again) under the same name; ready when it returns (throws
    // otherwise).
    void start();

private:
    void start_once();
    void write_pipewire_conf();
    void remove_leftovers();
    void release_name();

    std::string name_;
    int slot_;
    int lock_fd_ = -1;
    std::string log_path_;
    std::string pipewire_conf_;  // the PipeWire daemon's configuration; empty: jackd
    int period_;
    int rate_;
    bool synchronous_;
    bool realtime_;
    std::unique_ptr<ChildProcess> process_;
};

// The ports `port` is connected to, in the graph as `any_client` sees it.
std::vector<std::string> connections_of(jack_client_t* any_client, const std::string& port);

// A device made from plain libjack: client `client_name` with one MIDI input port
// "midi_in" and one MIDI output port "midi_out". It records every event it receives and
// sends what it is given, one event per message, from its process callback.
class JackMidiPeer {
public:
    JackMidiPeer(const std::string& server_name, const std::string& client_name = "zelvar HD");
    ~JackMidiPeer();
    JackMidiPeer(const JackMidiPeer&) = delete;
    JackMidiPeer& operator=(const JackMidiPeer&) = delete;

    void close();  // leaves the server (its ports disappear)

    jack_client_t* client() const { return client_; }  // null once closed
    std::string input_port() const;   // full name of "midi_in"
    std::string output_port() const;  // full name of "midi_out"

    // Every event received so far, in order, once at least `count` have arrived or
    // timeout_ms has passed.
    std::vector<std::vector<uint8_t>> received(size_t count, int timeout_ms);
    // The frame offset within its cycle of each event received so far, in the same order.
    const std::vector<uint32_t>& offsets() const { return offsets_; }
    // The process cycle (counted from this peer's first) each event arrived in.
    const std::vector<uint64_t>& cycles() const { return event_cycles_; }
    // The length in microseconds of the cycle each event arrived in, as JACK estimated it
    // (its frames against its clock); the nominal length before JACK has an estimate.
    const std::vector<int64_t>& cycle_spans_us() const { return event_spans_us_; }
    // Queues one event for the output port; false when the queue is full.
    bool send(const std::vector<uint8_t>& bytes);
    // How many queued events the process callback has written out so far.
    uint64_t sent_count() const { return sent_.load(); }
    // Waits until sent_count() reaches `count` and one more process cycle has passed.
    bool wait_sent(uint64_t count, int timeout_ms);
    // The next `cycles` process cycles each sleep `pause` before they return, as a client
    // on a busy machine runs late.
    void oversleep(int cycles, std::chrono::microseconds pause);
    // Waits until every cycle asked to oversleep has done so.
    bool wait_overslept(int timeout_ms);
    // How many xruns the server has reported to this client.
    uint64_t xruns() const { return xruns_.load(); }

private:
    static int process_cb(jack_nframes_t nframes, void* arg);
    static int xrun_cb(void* arg);
    void drain();

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    std::string client_name_;
    jack_ringbuffer_t* rx_ = nullptr;
    jack_ringbuffer_t* tx_ = nullptr;
    std::atomic<uint64_t> sent_{0};
    std::atomic<uint64_t> cycles_{0};
    std::atomic<int> oversleeps_left_{0};
    std::atomic<int64_t> oversleep_us_{0};
    std::atomic<uint64_t> xruns_{0};
    std::vector<std::vector<uint8_t>> received_;
    std::vector<uint32_t> offsets_;
    std::vector<uint64_t> event_cycles_;
    std::vector<int64_t> event_spans_us_;
    midi::RealtimeOffset realtime_offset_;  // read by the process callback only
};

}  // namespace zelvar_test

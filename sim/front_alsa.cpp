// The ALSA sequencer front: one client with one duplex port "<name> MIDI 1", as a USB
// MIDI device shows up. Replies go to the port's subscribers, at once (direct).
//
// An input thread waits on the sequencer's poll descriptors and a stop pipe, takes the
// events, turns them back into MIDI bytes (SysEx arrives in chunks; the message
// assembler joins them) and hands them to the input function. A time code thread sleeps
// until each quarter frame of the plan is due and sends it then, direct. The sequencer handle
// is shared with send(), so every call on it holds one mutex; the input function is
// called without it. A late cycle (there are no cycles here) marks the next batch of
// incoming events late; nothing sleeps.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/front_midi.h"

namespace sim {

namespace {

constexpr long kChunk = 256;  // SysEx bytes per sequencer event, both ways

class AlsaFront final : public Front {
public:
    AlsaFront(const FrontOptions& options, InputFunction input)
        : options_(options), input_(std::move(input)) {}

    ~AlsaFront() override { stop(); }

    bool start(std::string& error) override {
        int r = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        if (r < 0) {
            error = std::string("cannot open the ALSA sequencer: ") + snd_strerror(r);
            seq_ = nullptr;
            return false;
        }
        snd_seq_set_client_name(seq_, options_.name.c_str());
        const std::string port_name = options_.name + " MIDI 1";
        port_ = snd_seq_create_simple_port(
            seq_, port_name.c_str(),
            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port_ < 0) {
            error = std::string("cannot create the ALSA sequencer port: ") + snd_strerror(port_);
            close_seq();
            return false;
        }
        if (snd_midi_event_new(kChunk, &decoder_) < 0 || snd_midi_event_new(kChunk, &encoder_) < 0) {
            error = "cannot create the ALSA MIDI event coders";
            close_seq();
            return false;
        }
        snd_midi_event_no_status(decoder_, 1);  // every decoded event with its own status
        if (pipe(stop_pipe_) != 0) {
            error = "cannot create a pipe";
            close_seq();
            return false;
        }
        reader_ = std::thread([this] { read_loop(); });
        return true;
    }

    bool send(std::span<const uint8_t> message, std::string& error) override {
        std::unique_lock lock(mutex_);
        if (!seq_) {
            error = "the ALSA sequencer is closed";
            return false;
        }
        snd_midi_event_reset_encode(encoder_);
        for (uint8_t b : message) {
            snd_seq_event_t ev;
            snd_seq_ev_clear(&ev);
            if (snd_midi_event_encode_byte(encoder_, b, &ev) != 1) continue;  // event not complete yet
            snd_seq_ev_set_source(&ev, port_);
            snd_seq_ev_set_subs(&ev);
            snd_seq_ev_set_direct(&ev);
            // The sequencer's pool may be full for a moment: retry for up to a second.
            int r = 0;
            for (int tries = 0; (r = snd_seq_event_output_direct(seq_, &ev)) == -EAGAIN && tries < 1000;
                 ++tries) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                lock.lock();
                if (!seq_) break;
            }
            if (r < 0) {
                error = std::string("ALSA sequencer output failed: ") + snd_strerror(r);
                return false;
            }
        }
        return true;
    }

    void set_timecode(const TimecodePlan& plan) override {
        {
            std::lock_guard lock(tc_mutex_);
            tc_plan_ = plan;
            ++tc_generation_;
            if (!tc_thread_.joinable()) tc_thread_ = std::thread([this] { timecode_loop(); });
        }
        tc_wake_.notify_all();
    }

    void set_late_cycle(bool armed) override { late_cycle_armed_.store(armed); }

    void stop() override {
        {
            std::lock_guard lock(tc_mutex_);
            tc_stop_ = true;
        }
        tc_wake_.notify_all();
        if (tc_thread_.joinable()) tc_thread_.join();
        if (reader_.joinable()) {
            const char byte = 'q';
            [[maybe_unused]] ssize_t n = write(stop_pipe_[1], &byte, 1);
            reader_.join();
        }
        std::lock_guard lock(mutex_);
        close_seq();
        for (int& fd : stop_pipe_) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }

private:
    void close_seq() {
        if (decoder_) snd_midi_event_free(decoder_);
        if (encoder_) snd_midi_event_free(encoder_);
        decoder_ = encoder_ = nullptr;
        if (seq_) snd_seq_close(seq_);  // also removes the port
        seq_ = nullptr;
    }

    void fail(const char* why) {
        std::fprintf(stderr, "zelvar-sim: %s\n", why);
        if (options_.failure_fd >= 0) {
            const char byte = 'A';
            [[maybe_unused]] ssize_t n = write(options_.failure_fd, &byte, 1);
        }
    }

    void read_loop() {
        std::vector<pollfd> fds;
        {
            std::lock_guard lock(mutex_);
            const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
            fds.resize(static_cast<size_t>(n > 0 ? n : 0) + 1);
            snd_seq_poll_descriptors(seq_, fds.data() + 1, static_cast<unsigned>(fds.size() - 1), POLLIN);
        }
        fds[0] = pollfd{stop_pipe_[0], POLLIN, 0};
        std::vector<uint8_t> bytes;
        for (;;) {
            for (auto& f : fds) f.revents = 0;
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                fail("poll on the ALSA sequencer failed");
                return;
            }
            if (fds[0].revents) return;
            bool broken = false;
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) broken = true;
            if (broken) {
                fail("the ALSA sequencer went away");
                return;
            }
            bytes.clear();
            {
                std::lock_guard lock(mutex_);
                take_events(bytes);
            }
            if (!bytes.empty()) input_(bytes, monotonic_seconds(), realtime_ns(), late_cycle_armed_.exchange(false));
        }
    }

    void timecode_loop() {
        std::unique_lock lock(tc_mutex_);
        uint64_t generation = 0;
        int64_t q = 0;
        while (!tc_stop_) {
            if (!tc_plan_.running) {
                tc_wake_.wait(lock);
                continue;
            }
            const int64_t now = realtime_ns();
            if (generation != tc_generation_) {
                generation = tc_generation_;
                q = first_quarter_frame_at(tc_plan_, now);
            }
            q = catch_up_quarter_frame(tc_plan_, q, now);
            const int64_t due = quarter_frame_time(tc_plan_, q);
            if (due > now) {
                tc_wake_.wait_until(lock, std::chrono::system_clock::time_point(std::chrono::duration_cast<
                                                                                   std::chrono::system_clock::duration>(
                                                  std::chrono::nanoseconds(due))));
                continue;
            }
            const uint8_t qf[2] = {0xF1, quarter_frame_byte(tc_plan_, q)};
            ++q;
            lock.unlock();
            std::string error;
            send(qf, error);
            lock.lock();
        }
    }

    // Appends the bytes of every waiting event. Called with the mutex held.
    void take_events(std::vector<uint8_t>& bytes) {
        for (;;) {
            snd_seq_event_t* ev = nullptr;
            const int r = snd_seq_event_input(seq_, &ev);
            if (r == -EAGAIN) return;
            if (r == -ENOSPC) {
                std::fprintf(stderr, "zelvar-sim: ALSA sequencer input overrun: events lost\n");
                continue;
            }
            if (r < 0 || !ev) return;
            if (ev->type == SND_SEQ_EVENT_SYSEX) {
                const auto* p = static_cast<const uint8_t*>(ev->data.ext.ptr);
                bytes.insert(bytes.end(), p, p + ev->data.ext.len);
                continue;
            }
            unsigned char buf[kChunk];
            const long n = snd_midi_event_decode(decoder_, buf, sizeof buf, ev);
            if (n > 0) bytes.insert(bytes.end(), buf, buf + n);  // not MIDI (n < 0): skipped
        }
    }

    FrontOptions options_;
    InputFunction input_;
    std::atomic<bool> late_cycle_armed_{false};
    std::mutex mutex_;
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
    snd_midi_event_t* decoder_ = nullptr;
    snd_midi_event_t* encoder_ = nullptr;
    int stop_pipe_[2] = {-1, -1};
    std::thread reader_;

    // The time code thread and its plan.
    std::mutex tc_mutex_;
    std::condition_variable tc_wake_;
    TimecodePlan tc_plan_;
    uint64_t tc_generation_ = 0;
    bool tc_stop_ = false;
    std::thread tc_thread_;
};

}  // namespace

std::unique_ptr<Front> make_alsa_front(const FrontOptions& options, InputFunction input) {
    return std::make_unique<AlsaFront>(options, std::move(input));
}

}  // namespace sim

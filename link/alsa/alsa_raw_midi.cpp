#include "link/alsa/alsa_raw_midi.h"

#include <pthread.h>

#include <cerrno>

namespace alsa_raw {

namespace {

constexpr int kPortsPerDevice = 32;

int key_of(int client, int port) { return client << 8 | port; }
std::string address_text(int client, int port) { return std::to_string(client) + ":" + std::to_string(port); }

}  // namespace

std::string RawAddress::text() const {
    return "hw:" + std::to_string(card) + "," + std::to_string(device) + "," + std::to_string(subdevice);
}

std::optional<RawAddress> raw_address_of(const PortFacts& p) {
    if (!p.kernel_client || p.card < 0 || !p.hardware || p.midi2 || p.port < 0 || p.port > 255) return std::nullopt;
    return RawAddress{p.card, p.port / kPortsPerDevice, p.port % kPortsPerDevice};
}

bool is_port_of(const PortFacts& port, const RawAddress& raw, const alsa_lib::RawMidiInfo& info) {
    if (info.ump) return false;
    if (!info.subname.empty()) return port.name == info.subname;
    const std::string numbered = "-" + std::to_string(raw.subdevice);
    if (!info.name.empty()) return port.name == info.name || port.name == info.name + numbered;
    const std::string fallback = "MIDI " + std::to_string(raw.card) + "-" + std::to_string(raw.device);
    return port.name == fallback || port.name == fallback + numbered;
}

Sender::Sender(alsa_lib::Lib& lib, alsa_lib::Seq& seq, int out_port, std::atomic<uint64_t>& faults,
               std::function<void(const std::string&)> failed, std::function<void()> completed)
    : lib_(lib), seq_(seq), out_port_(out_port), faults_(faults), failed_(std::move(failed)),
      completed_(std::move(completed)), thread_([this] { run(); }) {}

Sender::~Sender() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Sender::send(int client, int port, midi::SysexSendRequest* request, uint64_t ticket,
                  const uint8_t* bytes, size_t n, int64_t deadline_us) {
    Job job;
    job.client = client;
    job.port = port;
    job.request = request;
    job.ticket = ticket;
    job.bytes.assign(bytes, bytes + n);
    job.deadline_us = deadline_us;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void Sender::send_at(int client, int port, const uint8_t* bytes, size_t n, int64_t target_realtime_us) {
    Job job;
    job.client = client;
    job.port = port;
    job.bytes.assign(bytes, bytes + n);
    job.scheduled = true;
    job.target_realtime_us = target_realtime_us;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

zelvar::Result<int> Sender::schedule_queue() {
    if (queue_ >= 0) return queue_;
    const int queue = seq_.alloc_queue();
    int err = queue < 0 ? queue : seq_.start_queue(queue);
    // The queue's clock against CLOCK_REALTIME: read between two reads of the system clock.
    int64_t on_queue = 0;
    const int64_t before = lib_.realtime_us();
    if (err >= 0) err = seq_.queue_real_time_us(queue, on_queue);
    const int64_t after = lib_.realtime_us();
    if (err < 0) return zelvar::Problem{"cannot start an ALSA sequencer queue: " + lib_.strerror(err), err};
    queue_ = queue;
    queue_start_realtime_us_ = (before + after) / 2 - on_queue;
    return queue_;
}

void Sender::release(int client, int port) {
    Job job;
    job.release = true;
    job.client = client;
    job.port = port;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void Sender::run() {
    pthread_setname_np(pthread_self(), "MIDI out");
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (job.release) {
            for (auto it = routes_.begin(); it != routes_.end();) {
                const int key = (it++)->first;
                if (key >> 8 == job.client && (job.port < 0 || (key & 0xFF) == job.port)) close_route(key);
            }
            continue;
        }
        if (!job.scheduled && lib_.now_us() + int64_t(job.bytes.size()) * kWireUsPerByte > job.deadline_us) {
            // Too late to be through before the caller stops waiting for it and counts it
            // as not sent: it is not sent late, where it could follow a message sent after
            // it.
            failed_("a message to ALSA port " + address_text(job.client, job.port) +
                    " was not sent: its time had run out before it could start");
            continue;
        }
        // One connection at a time: a message to another port ends the last one, so no
        // device stays held for a unit that is no longer used.
        const int key = key_of(job.client, job.port);
        for (auto it = routes_.begin(); it != routes_.end();) {
            const int other = (it++)->first;
            if (other != key) close_route(other);
        }
        if (job.scheduled && lib_.realtime_us() > job.target_realtime_us + kScheduledLateUs) {
            // Its instant has passed: missed, not sent late.
            scheduled_missed_.fetch_add(1, std::memory_order_release);
            continue;
        }
        bool faulted = false;
        const midi::Status sent = send_now(job, faulted);
        if (faulted) faults_.fetch_add(1, std::memory_order_relaxed);
        if (job.scheduled) (sent ? scheduled_sent_ : scheduled_missed_).fetch_add(1, std::memory_order_release);
        if (sent) {
            if (job.request) job.request->complete_ticket(job.ticket);
        } else {
            // The route is chosen afresh for the next message.
            close_route(key);
            failed_(sent.problem().text);
        }
        // Whoever waits for the completion hears of it now, instead of at its next look.
        if (sent && job.request && completed_) completed_();
    }
    while (!routes_.empty()) close_route(routes_.begin()->first);
}

midi::Status Sender::send_now(const Job& job, bool& faulted) {
    Route& route = route_to(job.client, job.port);
    // A raw device has no queue: the message is written at its instant.
    if (job.scheduled && route.raw_way) lib_.sleep_us(job.target_realtime_us - lib_.realtime_us());
    return route.raw_way ? send_raw(route, job, faulted) : send_sequencer(route, job, faulted);
}

Sender::Route& Sender::route_to(int client, int port) {
    auto [it, fresh] = routes_.try_emplace(key_of(client, port));
    Route& route = it->second;
    if (!fresh) return route;

    alsa_lib::ClientInfo c;
    alsa_lib::PortInfo p;
    // A port that cannot be asked about has gone: the sequencer will say so.
    if (seq_.get_any_client_info(client, c) < 0 || seq_.get_any_port_info(client, port, p) < 0) return route;
    route.kernel = c.kernel;
    route.port_name = p.name;
    const PortFacts facts{c.kernel, c.card, port, (p.type & SND_SEQ_PORT_TYPE_HARDWARE) != 0, c.midi2, p.name};
    if (const std::optional<RawAddress> raw = raw_address_of(facts)) {
        alsa_lib::RawMidiInfo info;
        if (lib_.rawmidi_info(raw->card, raw->device, raw->subdevice, info) >= 0 && is_port_of(facts, *raw, info))
            route.raw_device = raw->text();
    }
    // Busy (another program's write subscription holds it) or not to be opened: the
    // sequencer's route.
    if (!route.raw_device.empty() && open_raw(route) >= 0) route.raw_way = true;
    return route;
}

int Sender::open_raw(Route& route) {
    std::unique_ptr<alsa_lib::RawMidi> raw;
    int err = lib_.rawmidi_open_output(route.raw_device, SND_RAWMIDI_NONBLOCK, raw);
    if (err < 0) return err;
    // Writes wait for room in the driver's buffer, here on the sender's thread.
    err = raw->nonblock(0);
    if (err < 0) return err;
    route.raw = std::move(raw);
    return 0;
}

midi::Status Sender::send_raw(Route& route, const Job& job, bool& faulted) {
    for (bool again = false;; again = true) {
        midi::Status written = write_whole(*route.raw, job, route.raw_device, faulted);
        if (written) return written;
        faulted = true;
        route.raw.reset();
        if (written.problem().code != -ENODEV || again) return written;
        // The device went away: a unit that restarted, or came back under the same card
        // number, is a new device under the old name. Opened once more, and the whole
        // message written again.
        const int reopened = open_raw(route);
        if (reopened == -EBUSY) {
            // Another program took the port meanwhile: the sequencer's route from now on.
            route.raw_way = false;
            return send_sequencer(route, job, faulted);
        }
        if (reopened < 0)
            return zelvar::Problem{
                "cannot open the raw MIDI device " + route.raw_device + " again: " + lib_.strerror(reopened), reopened};
    }
}

midi::Status Sender::write_whole(alsa_lib::RawMidi& raw, const Job& job, const std::string& device, bool& faulted) {
    size_t done = 0;
    while (done < job.bytes.size()) {
        const long n = raw.write(job.bytes.data() + done, job.bytes.size() - done);
        if (n < 0) return zelvar::Problem{"writing to " + device + " failed: " + lib_.strerror(int(n)), int(n)};
        if (n == 0) return zelvar::Problem{"writing to " + device + " failed: nothing was taken", -EIO};
        // A short blocking write: interrupted, or the device stalled. The rest follows, but
        // the message may not have gone as one.
        if (size_t(n) < job.bytes.size() - done) faulted = true;
        done += size_t(n);
    }
    if (const int err = raw.drain(); err < 0)
        return zelvar::Problem{"draining " + device + " failed: " + lib_.strerror(err), err};
    return {};
}

void Sender::subscribe(Route& route, int client, int port) {
    const int err = seq_.connect_to(out_port_, client, port);
    route.subscribed = err >= 0;
    route.subscribe_error = err < 0 ? err : 0;
}

midi::Status Sender::send_sequencer(Route& route, const Job& job, bool& faulted) {
    const std::string to = "ALSA port " + address_text(job.client, job.port);
    if (route.kernel && job.bytes.size() > kDriverBufferBytes) {
        faulted = true;
        return zelvar::Problem{"a message of " + std::to_string(job.bytes.size()) + " bytes cannot reach " + to +
                               " whole through the sequencer", -EMSGSIZE};
    }
    if (route.kernel && !route.subscribed) subscribe(route, job.client, job.port);

    snd_seq_event_t ev;
    bool subscribed_again = false;
    for (;;) {
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, out_port_);
        snd_seq_ev_set_dest(&ev, job.client, job.port);
        if (job.scheduled) {
            const zelvar::Result<int> queue = schedule_queue();
            if (!queue) return queue.problem();
            const snd_seq_real_time_t at = queue_time_of(job.target_realtime_us, queue_start_realtime_us_);
            snd_seq_ev_schedule_real(&ev, *queue, 0, &at);
        } else {
            snd_seq_ev_set_direct(&ev);
        }
        snd_seq_ev_set_sysex(&ev, unsigned(job.bytes.size()), const_cast<uint8_t*>(job.bytes.data()));
        const int err = seq_.event_output_direct(&ev);
        if (err >= 0) break;
        faulted = true;
        if (err == -ENODEV && route.kernel && !subscribed_again) {
            // The port's output is closed: no write subscription stands (this client's went
            // with the port when its device went away). Made once more.
            subscribed_again = true;
            if (route.subscribed) seq_.disconnect_to(out_port_, job.client, job.port);
            subscribe(route, job.client, job.port);
            continue;
        }
        if ((err == -EAGAIN || err == -ENOMEM) && lib_.now_us() + kRefusedPauseUs < job.deadline_us) {
            // Refused whole: the receiver's input is full. Nothing of it was taken.
            lib_.sleep_us(kRefusedPauseUs);
            continue;
        }
        if (err == -ENODEV && route.subscribe_error == -EAGAIN) {
            // The driver opens the raw device's output for the subscription: another
            // program holds it (amidi -p, jackd's raw MIDI).
            return zelvar::Problem{"the MIDI output of " + (route.port_name.empty() ? to : route.port_name) +
                                       " is in use by another program: close it, or route through it",
                                   err};
        }
        return zelvar::Problem{"cannot send SysEx to " + to + ": " + lib_.strerror(err), err};
    }
    // The driver passes the bytes on at the wire's pace; the next message waits for them
    // (a scheduled one is passed on at its instant).
    if (route.kernel && !job.scheduled) lib_.sleep_us(int64_t(job.bytes.size()) * kWireUsPerByte);
    return {};
}

void Sender::close_route(int key) {
    auto it = routes_.find(key);
    if (it == routes_.end()) return;
    it->second.raw.reset();
    if (it->second.subscribed) seq_.disconnect_to(out_port_, key >> 8, key & 0xFF);
    routes_.erase(it);
}

}  // namespace alsa_raw

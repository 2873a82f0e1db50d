/*
 * Delivers messages to raw MIDI devices from one worker thread, so a caller waits for a device to
 * open but not for its bytes to go out. send() opens the device if needed and queues a job; run()
 * takes jobs in order, writes and drains each, then completes its ticket. The mutex covers the
 * queue, the open outputs and the failure text, and is released during opening, writing and
 * draining.
 */
#include "link/alsa_raw_midi.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

namespace alsa_raw {

namespace {

constexpr int kPortsPerDevice = 32;

class AlsaRawOutput final : public RawOutput {
public:
    explicit AlsaRawOutput(snd_rawmidi_t* out) : out_(out) {}
    ~AlsaRawOutput() override { snd_rawmidi_close(out_); }
    long write(const uint8_t* bytes, size_t n) override { return long(snd_rawmidi_write(out_, bytes, n)); }
    int drain() override { return snd_rawmidi_drain(out_); }

private:
    snd_rawmidi_t* out_;
};

}  // namespace

std::string raw_device_for(const PortFacts& p) {
    // Card 1, port 37 gives "hw:1,1,5": 37 / 32 is device 1, 37 % 32 is subdevice 5.
    if (!p.kernel_client || p.card < 0 || !p.hardware || p.port < 0) return {};
    return "hw:" + std::to_string(p.card) + "," + std::to_string(p.port / kPortsPerDevice) + "," +
           std::to_string(p.port % kPortsPerDevice);
}

OpenOutput open_alsa_output() {
    return [](const std::string& device, std::string& error) -> std::unique_ptr<RawOutput> {
        snd_rawmidi_t* out = nullptr;
        const int err = snd_rawmidi_open(nullptr, &out, device.c_str(), 0);  // blocking
        if (err < 0) {
            error = "cannot open the raw MIDI device " + device + ": " + snd_strerror(err);
            return nullptr;
        }
        return std::make_unique<AlsaRawOutput>(out);
    };
}

// thread_ is declared last in the class, so everything run() touches is built before the thread
// starts.
RawSender::RawSender(OpenOutput open) : open_(std::move(open)), thread_([this] { run(); }) {}

RawSender::~RawSender() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A write in progress is finished first; jobs still queued are dropped and their tickets stay
    // incomplete.
    thread_.join();
}

bool RawSender::send(const std::string& device, midi::SysexSendRequest* request, uint64_t ticket,
                     void (*completion)(midi::SysexSendRequest*), const uint8_t* bytes, size_t n,
                     std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!open_outputs_.count(device)) {
        // Opened here, so that a device that cannot be opened is an error of this send.
        lock.unlock();
        std::unique_ptr<RawOutput> out = open_(device, error);
        if (!out) return false;
        lock.lock();
        // If another send opened the same device while the lock was free, emplace keeps that
        // output and this one is closed.
        open_outputs_.emplace(device, std::move(out));
    }
    // The bytes are copied but the request is held by pointer, so it must outlive its job.
    jobs_.push_back({device, request, ticket, completion, std::vector<uint8_t>(bytes, bytes + n)});
    lock.unlock();
    wake_.notify_all();
    return true;
}

std::string RawSender::last_failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_failure_;
}

bool RawSender::write_all(RawOutput& out, const Job& job, std::string& why) {
    size_t done = 0;
    while (done < job.bytes.size()) {
        const long n = out.write(job.bytes.data() + done, job.bytes.size() - done);
        // Zero counts as a failure too, or the loop could spin forever without progress.
        if (n <= 0) {
            why = "writing to " + job.device + " failed: " + (n < 0 ? snd_strerror(int(n)) : "nothing was taken");
            return false;
        }
        done += size_t(n);
    }
    if (const int err = out.drain(); err < 0) {
        why = "draining " + job.device + " failed: " + snd_strerror(err);
        return false;
    }
    return true;
}

void RawSender::run() {
    pthread_setname_np(pthread_self(), "MIDI raw out");
    for (;;) {
        Job job;
        std::shared_ptr<RawOutput> out;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            auto it = open_outputs_.find(job.device);
            // Sharing ownership keeps the output alive while it is used without the lock.
            if (it != open_outputs_.end()) out = it->second;
        }
        std::string why = out ? "" : job.device + " was closed after a failed write";
        if (out && write_all(*out, job, why)) {
            job.request->complete_ticket(job.ticket, job.completion);  // the bytes have left the driver
            continue;
        }
        // Not completed: the panel's wait runs out. Part of it may have reached the device:
        // a fault. The device is opened afresh next time.
        std::lock_guard<std::mutex> lock(mutex_);
        last_failure_ = why;
        faults_.fetch_add(1, std::memory_order_relaxed);
        auto it = open_outputs_.find(job.device);
        // Erased only if it is still the output this job used: a job that found none must not
        // close one opened since. The local reference outlives the lock, so the close itself runs
        // unlocked.
        if (it != open_outputs_.end() && it->second == out) open_outputs_.erase(it);
    }
}

}  // namespace alsa_raw

// The real table of libasound calls: each one passes straight through.
#include "link/alsa/alsa_lib.h"

#include <time.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace alsa_lib {

namespace {

// The kernel's flag for a raw MIDI device that speaks MIDI 2.0 (UMP) packets.
constexpr unsigned kRawMidiInfoUmp = 0x00000008;

// libasound's name getters hand back C strings, and building a std::string from a null pointer is
// undefined, so null becomes the empty string here.
std::string text(const char* s) { return s ? s : ""; }

// Copies everything out of p, names included, because the callers free p right after. They call it
// only when the query succeeded, so a failed query leaves info as it was.
void copy_client(snd_seq_client_info_t* p, ClientInfo& info) {
    info.client = snd_seq_client_info_get_client(p);
    info.name = text(snd_seq_client_info_get_name(p));
    info.kernel = snd_seq_client_info_get_type(p) == SND_SEQ_KERNEL_CLIENT;
    info.card = snd_seq_client_info_get_card(p);
#if SND_LIB_VERSION >= 0x01020a
    // 0x01020a is 1.2.10, one byte for each part. The check is made at compile time because older
    // headers do not declare this getter, and the build would fail there.
    info.midi2 = snd_seq_client_info_get_midi_version(p) != SND_SEQ_CLIENT_LEGACY_MIDI;
#else
    info.midi2 = false;
#endif
}

// The address a points into p, so its two numbers are copied out before the caller frees p.
void copy_port(const snd_seq_port_info_t* p, PortInfo& info) {
    const snd_seq_addr_t* a = snd_seq_port_info_get_addr(p);
    info.client = a->client;
    info.port = a->port;
    info.name = text(snd_seq_port_info_get_name(p));
    info.capability = snd_seq_port_info_get_capability(p);
    info.type = snd_seq_port_info_get_type(p);
}

// The sink of libasound's messages (its error handler is one for the process), and the
// token of the sink that set it.
std::mutex messages_mutex;
std::function<void(const std::string&)> messages_sink;  // guarded by messages_mutex
// 0 means that no sink is set; route_messages hands out tokens from 1 on.
uint64_t messages_owner = 0;                            // guarded by messages_mutex

// Formats the printf-style message into a fixed buffer, so a text beyond 511 characters is cut
// short. A nonzero err adds its description after a colon; with err 0 the text stands alone.
void library_message(const char* file, int line, const char* function, int err, const char* format, ...) {
    (void)file;
    (void)line;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = std::string("ALSA lib ") + (function ? function : "?") + ": " + text;
    if (err) message += std::string(": ") + snd_strerror(err);
    // The sink is copied under the lock and called after it is released. A sink that calls
    // route_messages or stop_routing_messages would otherwise wait for a mutex its own thread
    // holds.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(messages_mutex);
        sink = messages_sink;
    }
    // The sink can be empty when stop_routing_messages ran between libasound's call of this
    // handler and the copy above; the message is then dropped.
    if (sink) sink(message);
}

// Owns a handle that rawmidi_open_output has opened successfully, and closes it exactly once, when
// destroyed.
class RealRawMidi final : public RawMidi {
public:
    explicit RealRawMidi(snd_rawmidi_t* handle) : handle_(handle) {}
    ~RealRawMidi() override { snd_rawmidi_close(handle_); }
    int nonblock(int on) override { return snd_rawmidi_nonblock(handle_, on); }
    long write(const uint8_t* bytes, size_t size) override { return long(snd_rawmidi_write(handle_, bytes, size)); }
    int drain() override { return snd_rawmidi_drain(handle_); }

private:
    snd_rawmidi_t* const handle_;
};

class RealSeq final : public Seq {
public:
    explicit RealSeq(snd_seq_t* seq) : seq_(seq) {}
    ~RealSeq() override { snd_seq_close(seq_); }

    int set_client_name(const std::string& name) override { return snd_seq_set_client_name(seq_, name.c_str()); }
    int client_id() override { return snd_seq_client_id(seq_); }
    int create_simple_port(const std::string& name, unsigned caps, unsigned type) override {
        return snd_seq_create_simple_port(seq_, name.c_str(), caps, type);
    }
    int delete_simple_port(int port) override { return snd_seq_delete_simple_port(seq_, port); }
    int connect_from(int my_port, int c, int p) override { return snd_seq_connect_from(seq_, my_port, c, p); }
    int disconnect_from(int my_port, int c, int p) override { return snd_seq_disconnect_from(seq_, my_port, c, p); }
    int connect_to(int my_port, int c, int p) override { return snd_seq_connect_to(seq_, my_port, c, p); }
    int disconnect_to(int my_port, int c, int p) override { return snd_seq_disconnect_to(seq_, my_port, c, p); }

    // Builds a temporary subscription object with the two addresses and lets the kernel look it
    // up. The result is kept in err so that the object is freed on success and failure alike.
    int get_port_subscription(int sc, int sp, int dc, int dp) override {
        snd_seq_port_subscribe_t* sub = nullptr;
        if (snd_seq_port_subscribe_malloc(&sub) < 0) return -ENOMEM;
        const snd_seq_addr_t sender{uint8_t(sc), uint8_t(sp)};
        const snd_seq_addr_t dest{uint8_t(dc), uint8_t(dp)};
        snd_seq_port_subscribe_set_sender(sub, &sender);
        snd_seq_port_subscribe_set_dest(sub, &dest);
        const int err = snd_seq_get_port_subscription(seq_, sub);
        snd_seq_port_subscribe_free(sub);
        return err;
    }

    // Each call has info objects of its own: the list is walked on the main thread and,
    // after lost input, on the MIDI input thread.
    int query_next_client(ClientInfo& info) override {
        // info.client is both the cursor and the result. Starting from -1, an answer of client 0
        // leaves 0 in info, so calling again with the same info asks for the one after 0. At the
        // end of the list the call returns a negative code and info keeps the last client.
        snd_seq_client_info_t* p = nullptr;
        if (snd_seq_client_info_malloc(&p) < 0) return -ENOMEM;
        snd_seq_client_info_set_client(p, info.client);
        const int err = snd_seq_query_next_client(seq_, p);
        if (err >= 0) copy_client(p, info);
        snd_seq_client_info_free(p);
        return err;
    }
    // Here info.port is the cursor and info.client must already name the client to walk. Set port
    // back to -1 before walking the next client.
    int query_next_port(PortInfo& info) override {
        snd_seq_port_info_t* p = nullptr;
        if (snd_seq_port_info_malloc(&p) < 0) return -ENOMEM;
        snd_seq_port_info_set_client(p, info.client);
        snd_seq_port_info_set_port(p, info.port);
        const int err = snd_seq_query_next_port(seq_, p);
        if (err >= 0) copy_port(p, info);
        snd_seq_port_info_free(p);
        return err;
    }
    int get_any_client_info(int client, ClientInfo& info) override {
        snd_seq_client_info_t* p = nullptr;
        if (snd_seq_client_info_malloc(&p) < 0) return -ENOMEM;
        const int err = snd_seq_get_any_client_info(seq_, client, p);
        if (err >= 0) copy_client(p, info);
        snd_seq_client_info_free(p);
        return err;
    }
    int get_any_port_info(int client, int port, PortInfo& info) override {
        snd_seq_port_info_t* p = nullptr;
        if (snd_seq_port_info_malloc(&p) < 0) return -ENOMEM;
        const int err = snd_seq_get_any_port_info(seq_, client, port, p);
        if (err >= 0) copy_port(p, info);
        snd_seq_port_info_free(p);
        return err;
    }

    int event_output_direct(snd_seq_event_t* ev) override { return snd_seq_event_output_direct(seq_, ev); }
    int event_input(snd_seq_event_t** ev) override { return snd_seq_event_input(seq_, ev); }
    int event_input_pending(int fetch) override { return snd_seq_event_input_pending(seq_, fetch); }
    int drop_input() override { return snd_seq_drop_input(seq_); }
    int alloc_queue() override { return snd_seq_alloc_queue(seq_); }
    // Starting a queue only puts a start event into the output buffer; without the drain it would
    // stay there and the clock would not run.
    int start_queue(int queue) override {
        const int err = snd_seq_start_queue(seq_, queue, nullptr);
        return err < 0 ? err : snd_seq_drain_output(seq_);
    }
    // Writes us only on success. For example, 2 s and 345678999 ns give 2345678, the rest being
    // cut off. The seconds are widened first, since a 32-bit product would wrap after some 4294 s.
    // The time t lies inside status, so it is read before the free.
    int queue_real_time_us(int queue, int64_t& us) override {
        snd_seq_queue_status_t* status = nullptr;
        if (snd_seq_queue_status_malloc(&status) < 0) return -ENOMEM;
        const int err = snd_seq_get_queue_status(seq_, queue, status);
        if (err >= 0) {
            const snd_seq_real_time_t* t = snd_seq_queue_status_get_real_time(status);
            us = int64_t(t->tv_sec) * 1000000 + t->tv_nsec / 1000;
        }
        snd_seq_queue_status_free(status);
        return err;
    }
    // Sizes fds for the expected count, then shrinks it to what was really filled in, so that poll
    // never sees an unfilled entry. An error while filling leaves fds empty.
    int poll_descriptors(std::vector<pollfd>& fds) override {
        const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
        if (count <= 0) return count;
        fds.resize(size_t(count));
        const int n = snd_seq_poll_descriptors(seq_, fds.data(), unsigned(count), POLLIN);
        fds.resize(size_t(n > 0 ? n : 0));
        return n;
    }
    size_t get_input_buffer_size() override { return snd_seq_get_input_buffer_size(seq_); }
    int set_input_buffer_size(size_t size) override { return snd_seq_set_input_buffer_size(seq_, size); }
    // err carries either a negative code or, on success, the pool size.
    int input_pool() override {
        snd_seq_client_pool_t* pool = nullptr;
        if (snd_seq_client_pool_malloc(&pool) < 0) return -ENOMEM;
        int err = snd_seq_get_client_pool(seq_, pool);
        if (err >= 0) err = int(snd_seq_client_pool_get_input_pool(pool));
        snd_seq_client_pool_free(pool);
        return err;
    }

private:
    snd_seq_t* const seq_;
};

class RealLib final : public Lib {
public:
    int seq_open(std::unique_ptr<Seq>& seq) override {
        snd_seq_t* handle = nullptr;
        const int err = snd_seq_open(&handle, "default", SND_SEQ_OPEN_DUPLEX, 0);
        if (err < 0) return err;
        seq = std::make_unique<RealSeq>(handle);
        return 0;
    }
    // The null first argument leaves the input side unopened. out is set only on success.
    int rawmidi_open_output(const std::string& device, int mode, std::unique_ptr<RawMidi>& out) override {
        snd_rawmidi_t* handle = nullptr;
        const int err = snd_rawmidi_open(nullptr, &handle, device.c_str(), mode);
        if (err < 0) return err;
        out = std::make_unique<RealRawMidi>(handle);
        return 0;
    }
    // The card is chosen by the control name, such as "hw:1" for card 1, while device and
    // subdevice go into the query object. Each stage runs only if the one before succeeded, and
    // what was opened or allocated is released in reverse order on the way out.
    int rawmidi_info(int card, int device, int subdevice, RawMidiInfo& info) override {
        snd_ctl_t* ctl = nullptr;
        int err = snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0);
        if (err < 0) return err;
        snd_rawmidi_info_t* p = nullptr;
        err = snd_rawmidi_info_malloc(&p);
        if (err >= 0) {
            snd_rawmidi_info_set_device(p, unsigned(device));
            snd_rawmidi_info_set_subdevice(p, unsigned(subdevice));
            snd_rawmidi_info_set_stream(p, SND_RAWMIDI_STREAM_OUTPUT);
            err = snd_ctl_rawmidi_info(ctl, p);
            if (err >= 0) {
                info.name = text(snd_rawmidi_info_get_name(p));
                info.subname = text(snd_rawmidi_info_get_subdevice_name(p));
                info.ump = (snd_rawmidi_info_get_flags(p) & kRawMidiInfoUmp) != 0;
            }
            snd_rawmidi_info_free(p);
        }
        snd_ctl_close(ctl);
        return err;
    }

    // Only differences between two readings mean anything; setting the system's date does not make
    // this clock jump, unlike realtime_us.
    int64_t now_us() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    int64_t realtime_us() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    // Splits the time because nanosleep refuses a nanosecond part of a full second or more:
    // 1500000 us becomes 1 s and 500000000 ns. Zero or negative times return at once.
    void sleep_us(int64_t us) override {
        if (us <= 0) return;
        timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
        // When a signal interrupts the sleep, nanosleep writes the remaining time back into ts, so
        // the next round sleeps only the rest. Any other error ends the loop.
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }

    // Sink, owner and handler change together under the lock, which also guards last_token. If A
    // gets token 1 and B then gets 2, A's stop with 1 does nothing and B's stop with 2 ends the
    // routing. An empty sink restores libasound's own handler but still takes a new token, so
    // older ones lose their hold.
    uint64_t route_messages(std::function<void(const std::string&)> sink) override {
        static uint64_t last_token = 0;
        std::lock_guard<std::mutex> lock(messages_mutex);
        messages_sink = std::move(sink);
        messages_owner = ++last_token;
        snd_lib_error_set_handler(messages_sink ? library_message : nullptr);
        return messages_owner;
    }
    // Clearing the owner makes a second stop with the same token do nothing.
    void stop_routing_messages(uint64_t token) override {
        std::lock_guard<std::mutex> lock(messages_mutex);
        if (token == 0 || token != messages_owner) return;
        snd_lib_error_set_handler(nullptr);
        messages_sink = nullptr;
        messages_owner = 0;
    }
};

}  // namespace

// Each call makes a new table, yet all of them share the one message sink of the process.
std::shared_ptr<Lib> real_alsa_lib() { return std::make_shared<RealLib>(); }

}  // namespace alsa_lib

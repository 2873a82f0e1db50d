// The libasound calls the ALSA back end makes, as one small table, so that the back end's
// logic can run against a model of the kernel in the unit tests (tests/fake_alsa.h).
//
// Each call keeps libasound's name, meaning and results (0 or a count, else a negative
// errno code); only the handles are objects here. The real table passes every call
// straight through (real_alsa_lib()). The table also holds the clock the back end waits
// by, so that a test can drive the waits with a clock of its own.
#pragma once

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace alsa_lib {

// What snd_seq_client_info_t says of a client.
struct ClientInfo {
    int client = -1;
    std::string name;
    bool kernel = false;  // SND_SEQ_KERNEL_CLIENT: a driver's client
    int card = -1;        // the client's card, -1 for none
    bool midi2 = false;   // a MIDI 2.0 (UMP) client; never set by libasound before 1.2.10
};

// What snd_seq_port_info_t says of a port.
struct PortInfo {
    int client = -1;
    int port = -1;
    std::string name;
    unsigned capability = 0;  // SND_SEQ_PORT_CAP_*
    unsigned type = 0;        // SND_SEQ_PORT_TYPE_*
};

// What snd_rawmidi_info_t says of one output subdevice of a card's raw MIDI device.
struct RawMidiInfo {
    std::string name;       // the device's name
    std::string subname;    // the subdevice's name
    bool ump = false;       // a MIDI 2.0 (UMP) device
};

// A raw MIDI output (snd_rawmidi_t); closed when destroyed.
class RawMidi {
public:
    virtual ~RawMidi() = default;
    virtual int nonblock(int nonblock) = 0;                    // snd_rawmidi_nonblock
    virtual long write(const uint8_t* bytes, size_t size) = 0; // snd_rawmidi_write
    virtual int drain() = 0;                                   // snd_rawmidi_drain
};

// The sequencer handle (snd_seq_t); closed when destroyed.
class Seq {
public:
    virtual ~Seq() = default;
    virtual int set_client_name(const std::string& name) = 0;
    virtual int client_id() = 0;
    virtual int create_simple_port(const std::string& name, unsigned caps, unsigned type) = 0;
    virtual int delete_simple_port(int port) = 0;
    virtual int connect_from(int my_port, int src_client, int src_port) = 0;
    virtual int disconnect_from(int my_port, int src_client, int src_port) = 0;
    virtual int connect_to(int my_port, int dest_client, int dest_port) = 0;
    virtual int disconnect_to(int my_port, int dest_client, int dest_port) = 0;
    // 0 when the subscription sender -> dest stands (snd_seq_get_port_subscription).
    virtual int get_port_subscription(int sender_client, int sender_port, int dest_client, int dest_port) = 0;
    // snd_seq_query_next_client: the client after info.client (-1: the first).
    virtual int query_next_client(ClientInfo& info) = 0;
    // snd_seq_query_next_port: the port of info.client after info.port (-1: the first).
    virtual int query_next_port(PortInfo& info) = 0;
    virtual int get_any_client_info(int client, ClientInfo& info) = 0;
    virtual int get_any_port_info(int client, int port, PortInfo& info) = 0;
    virtual int event_output_direct(snd_seq_event_t* ev) = 0;
    virtual int event_input(snd_seq_event_t** ev) = 0;
    virtual int event_input_pending(int fetch_sequencer) = 0;
    virtual int drop_input() = 0;
    // A queue of this client (snd_seq_alloc_queue); its number.
    virtual int alloc_queue() = 0;
    // Starts the queue's clock at 0 (snd_seq_start_queue, then the output drained).
    virtual int start_queue(int queue) = 0;
    // The queue's clock now, in microseconds (snd_seq_get_queue_status, its real time).
    virtual int queue_real_time_us(int queue, int64_t& us) = 0;
    // The descriptors to poll for input (snd_seq_poll_descriptors with POLLIN); their count.
    virtual int poll_descriptors(std::vector<pollfd>& fds) = 0;
    virtual size_t get_input_buffer_size() = 0;
    virtual int set_input_buffer_size(size_t size) = 0;
    // The client's input pool, in events (snd_seq_client_pool_get_input_pool).
    virtual int input_pool() = 0;
};

class Lib {
public:
    virtual ~Lib() = default;
    // snd_seq_open("default", SND_SEQ_OPEN_DUPLEX, blocking).
    virtual int seq_open(std::unique_ptr<Seq>& seq) = 0;
    // snd_rawmidi_open of the output only; mode as libasound takes it (SND_RAWMIDI_NONBLOCK).
    virtual int rawmidi_open_output(const std::string& device, int mode, std::unique_ptr<RawMidi>& out) = 0;
    // snd_ctl_rawmidi_info for the output stream of hw:card,device,subdevice.
    virtual int rawmidi_info(int card, int device, int subdevice, RawMidiInfo& info) = 0;
    // snd_strerror.
    virtual std::string strerror(int err) { return snd_strerror(err); }

    // The monotonic clock, in microseconds, and a pause on it.
    virtual int64_t now_us() = 0;
    virtual void sleep_us(int64_t us) = 0;
    // CLOCK_REALTIME, in microseconds.
    virtual int64_t realtime_us() = 0;

    // libasound's own messages (what it would print on standard error, "ALSA lib
    // rawmidi_hw.c:352:(snd_rawmidi_hw_open) open /dev/snd/midiC1D0 failed: Device or
    // resource busy") go to `sink` instead, on whichever thread made the call, as
    // "ALSA lib snd_rawmidi_hw_open: open /dev/snd/midiC1D0 failed: Device or resource
    // busy". The handler is the process's one: the last sink set takes them. Returns a
    // token for stop_routing_messages, which gives them back to standard error unless
    // another sink was set since.
    virtual uint64_t route_messages(std::function<void(const std::string&)> sink) {
        (void)sink;
        return 0;
    }
    virtual void stop_routing_messages(uint64_t token) { (void)token; }
};

// libasound itself, and the system's monotonic clock.
std::shared_ptr<Lib> real_alsa_lib();

}  // namespace alsa_lib

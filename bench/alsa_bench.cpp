// The ALSA back end against a real kernel's sequencer and MIDI cards (the machine of
// scripts/alsa_vm.sh -u: `make bench-alsa-vm`). Registered only where /dev/snd/seq
// opens; elsewhere the program says why they are left out. The figures are printed
// without an aim: in that machine the processor and the serial cards are emulated.
//
// 1. Send to completion, by route: send_sysex of the 6-byte identity request to its
//    complete flag, polled as the panel polls it (the flag, else 100 us asleep), to
//    /0 a program's port (zelvar-sim as a sequencer client), /1 a card written through its
//    raw device (the first of two serial MIDI cards joined by a cable, the simulator
//    behind the far one), /2 the same card through the sequencer while another program
//    holds its raw device (a write subscription of its own), /3 a virmidi card's port.
// 2. The jam over the sequencer's queue: the real panel jams to the system time 30 times;
//    the play's instant is the kernel's delivery time stamp of the event at the far side
//    (a client in front of the simulator that has the sequencer stamp what it receives,
//    in real time of a queue of its own, on CLOCK_REALTIME), against 20 ms before the
//    second; the locate against its own instant (80 ms into the second before). Beside
//    it, the time the far side read the play on CLOCK_REALTIME, against the same instant:
//    a check on the stamps' clock (an event cannot be read before it was delivered).
// 3. The firmware writing rate over the cable: the real panel writes a test image into the
//    simulator behind the far card, /0/x through the raw device, /1/x through the sequencer
//    with the raw device held; /x/0 an image of 24 lines, /x/1 the full-size one (256 KiB);
//    the line frames' bytes per second against the cable's own limit (31250 baud, 10 bits
//    a byte: 3125 bytes/s), and how long the main thread stood still meanwhile: the gaps
//    between the firings of a 5 ms timer of its own (bench/main_thread_watch.h) while the
//    image was written, their p99 and the longest, and from the click until the updated
//    unit is picked again: the longest and where it ended.
//
// ZELVAR_TEST_ALSA_CABLE names the cards' sequencer clients (default "Serial MIDI
// (UART16550A)"); without two of them the card routes are skipped with the reason.

#include <benchmark/benchmark.h>

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/main_thread_watch.h"
#include "bench/stats.h"
#include "firmware/sha256.h"
#include "link/alsa/alsa_midi.h"
#include "tests/e2e/alsa_cards.h"
#include "tests/e2e/panel_rig.h"
#include "tests/firmware_test_image.h"
#include "tests/forwarding_service.h"
#include "tests/midi_status.h"

namespace {

using Clock = std::chrono::steady_clock;
using zelvar_test::Address;

int64_t realtime_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

using bench::magnitude_stats;
using bench::Stats;
using bench::stats;

std::string cable_name() {
    const char* env = std::getenv("ZELVAR_TEST_ALSA_CABLE");
    return env && *env ? env : "Serial MIDI (UART16550A)";
}

// A sequencer client of the benchmark's own: finds the cards and the simulator, routes
// the far card to the simulator and back, and can hold a card's raw device as another
// program would (a write subscription from a port of its own).
class Patchbay {
public:
    Patchbay() {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            seq_ = nullptr;
            error = "cannot open the ALSA sequencer";
            return;
        }
        snd_seq_set_client_name(seq_, "zelvar bench patchbay");
    }
    ~Patchbay() {
        if (seq_) snd_seq_close(seq_);
    }
    snd_seq_t* seq() const { return seq_; }

    // The cable's two cards; false (and error) without them.
    bool find_cards() {
        const std::vector<Address> cards = zelvar_test::card_ports(seq_, cable_name());
        if (cards.size() < 2) {
            error = "no two MIDI cards \"" + cable_name() +
                    "\" joined by a cable here (scripts/alsa_vm.sh -u has them)";
            return false;
        }
        near = cards[0];
        far = cards[1];
        return true;
    }
    // The simulator's port routed to the far card and back, again whenever the simulator
    // came back under another client number (it leaves and returns when it restarts).
    bool follow_unit(const std::string& name = "zelvar HD") {
        // It may come back under the same number: the subscriptions went with its port.
        const Address unit = zelvar_test::program_port(seq_, name);
        if (unit.client < 0) return false;
        if (unit.client == unit_.client && routed(far, unit) && routed(unit, far)) return true;
        unit_ = unit;
        if (!routed(far, unit) && zelvar_test::route(seq_, far, unit) != 0) return false;
        return routed(unit, far) || zelvar_test::route(seq_, unit, far) == 0;
    }
    // Holds the near card's raw device: a write subscription from a port of this client.
    bool hold_near_card() {
        const int port = snd_seq_create_simple_port(seq_, "other program",
                                                    SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0) {
            error = "cannot create a port";
            return false;
        }
        const int err = zelvar_test::route(seq_, {snd_seq_client_id(seq_), port}, near);
        if (err < 0) error = std::string("cannot subscribe to the card: ") + snd_strerror(err);
        return err >= 0;
    }
    bool routed(Address from, Address to) const { return zelvar_test::routed(seq_, from, to); }
    static midi::EndpointRef destination_of(Address a) {
        return 0x01000000u + midi::EndpointRef(a.client << 8 | a.port);
    }

    Address near, far;
    std::string error;

private:
    snd_seq_t* seq_ = nullptr;
    Address unit_;
};

// The routes of 1 and 3, by argument.
const char* const kRouteNames[] = {"a program's port", "a card's raw device", "a busy card through the sequencer",
                                   "a virmidi port"};

std::unique_ptr<zelvar_test::ChildProcess> start_sim(const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv = {ZELVAR_SIM_PATH, "--backend", "alsa"};
    argv.insert(argv.end(), more.begin(), more.end());
    zelvar_test::ChildOptions o;
    o.pipe_stdin = true;
    o.pipe_stdout = true;
    auto sim = std::make_unique<zelvar_test::ChildProcess>(argv, o);
    if (!sim->wait_for_line("ready", zelvar_test::kGiveUpMs)) return nullptr;
    return sim;
}

// --- 1. send to completion, by route

void BM_AlsaSendToComplete(benchmark::State& state) {
    const int route = int(state.range(0));
    std::unique_ptr<zelvar_test::ChildProcess> sim;
    Patchbay bay;
    if (!bay.error.empty()) return state.SkipWithError(bay.error.c_str());
    if (route != 3 && !(sim = start_sim())) return state.SkipWithError("the simulator did not come up");
    if (route == 1 || route == 2) {
        if (!bay.find_cards()) return state.SkipWithError(bay.error.c_str());
        if (!bay.follow_unit()) return state.SkipWithError("cannot route the far card to the simulator");
        if (route == 2 && !bay.hold_near_card()) return state.SkipWithError(bay.error.c_str());
    }

    zelvar_test::PostQueue posted;
    std::unique_ptr<midi::Service> service = make_alsa_service(posted.poster());
    if (!service->client_create("zelvar bench", [](midi::EndpointRef) {}).ok() ||
        !service->input_port_create("in", [](std::span<const midi::Packet>) {}).ok())
        return state.SkipWithError(service->last_error().c_str());
    midi::EndpointRef destination = 0;
    const uint32_t n = service->number_of_destinations();
    for (uint32_t i = 0; i < n && !destination; ++i) {
        const midi::EndpointRef d = service->destination(i);
        const std::string name = service->endpoint_name(d);
        const bool wanted = route == 0   ? name == "zelvar HD"
                            : route == 3 ? name.rfind("Virtual Raw MIDI", 0) == 0
                                         : d == Patchbay::destination_of(bay.near);
        if (wanted) {
            destination = d;
            if (!service->connect_source(service->source(i)).ok())
                return state.SkipWithError(service->last_error().c_str());
        }
    }
    if (!destination)
        return state.SkipWithError(route == 3 ? "no virmidi port listed (modprobe snd-virmidi)"
                                              : "the route's port is not listed");

    static const uint8_t kIdentity[] = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    midi::SysexSendRequest request;
    request.destination = destination;
    std::vector<double> micros;
    int timeouts = 0;
    const auto send_one = [&]() -> double {
        request.data = kIdentity;
        request.bytes_to_send = sizeof kIdentity;
        request.set_complete(false);
        const auto start = Clock::now();
        if (!service->send_sysex(&request).ok()) return -1;
        for (int sleeps = 0; !request.complete(); ++sleeps) {
            if (sleeps > 1000) {  // the panel's 100 ms limit
                ++timeouts;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    send_one();  // the first opens the route; not counted
    for (auto _ : state) {
        const double seconds = send_one();
        if (seconds < 0) {
            state.SkipWithError(service->last_error().c_str());
            break;
        }
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        // Over the cable the unit's answer (19 bytes) takes longer than the request: a
        // pause keeps the answers from piling up in the far card.
        state.PauseTiming();
        posted.run_pending();
        if (route == 1 || route == 2) std::this_thread::sleep_for(std::chrono::milliseconds(8));
        state.ResumeTiming();
    }
    const Stats s = stats(micros);
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["max_us"] = s.worst;
    state.counters["timeouts"] = timeouts;
    std::printf("alsa: send_sysex -> complete over %s, 6 bytes, %zu sends: median %.0f us, p99 %.0f us, max %.0f us; "
                "%d timed out; delivery faults %llu%s\n",
                kRouteNames[route], micros.size(), s.median, s.p99, s.worst, timeouts,
                static_cast<unsigned long long>(service->delivery_faults()),
                route == 1 || route == 2 ? " (the cable's wire time for 6 bytes: 1920 us)" : "");
}

// --- 2. the jam over the sequencer's queue

// A client in front of the simulated unit, under the unit's name: what the panel sends it
// goes on to the unit, what the unit sends comes back to the panel. The sequencer stamps
// every event it delivers to this client's port with the real time of the client's own
// queue, which is set against CLOCK_REALTIME when it starts: the far side's view of when
// each message arrived.
class StampingRelay {
public:
    struct Arrival {
        std::vector<uint8_t> bytes;
        double realtime_s;  // the sequencer's delivery stamp
        double read_s;      // when this client's thread read it (CLOCK_REALTIME)
    };

    StampingRelay() {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            seq_ = nullptr;
            error = "cannot open the ALSA sequencer";
            return;
        }
        snd_seq_set_client_name(seq_, "zelvar HD");
        queue_ = snd_seq_alloc_queue(seq_);
        if (queue_ < 0 || snd_seq_start_queue(seq_, queue_, nullptr) < 0 || snd_seq_drain_output(seq_) < 0) {
            error = "cannot start a queue";
            return;
        }
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca(&info);
        snd_seq_port_info_set_name(info, "zelvar HD MIDI 1");
        snd_seq_port_info_set_capability(info, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                                   SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        snd_seq_port_info_set_type(info, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        snd_seq_port_info_set_timestamping(info, 1);
        snd_seq_port_info_set_timestamp_real(info, 1);
        snd_seq_port_info_set_timestamp_queue(info, queue_);
        if (snd_seq_create_port(seq_, info) < 0) {
            error = "cannot create the relay's port";
            return;
        }
        port_ = snd_seq_port_info_get_port(info);
        // The queue's clock against CLOCK_REALTIME: read between two reads of the system clock.
        snd_seq_queue_status_t* status = nullptr;
        snd_seq_queue_status_alloca(&status);
        const int64_t before = realtime_ns();
        snd_seq_get_queue_status(seq_, queue_, status);
        const int64_t after = realtime_ns();
        const snd_seq_real_time_t* t = snd_seq_queue_status_get_real_time(status);
        queue_start_ns_ = (before + after) / 2 - (int64_t(t->tv_sec) * 1000000000 + t->tv_nsec);
        if (pipe(stop_) != 0) {
            error = "cannot make a pipe";
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~StampingRelay() {
        if (thread_.joinable()) {
            [[maybe_unused]] ssize_t w = write(stop_[1], "q", 1);
            thread_.join();
        }
        for (int fd : stop_)
            if (fd >= 0) close(fd);
        if (seq_) snd_seq_close(seq_);
    }
    // The unit behind: its port's events are subscribed to this one.
    bool set_unit(Address unit) {
        unit_ = unit;
        return zelvar_test::route(seq_, unit, {snd_seq_client_id(seq_), port_}) == 0;
    }
    std::vector<Arrival> arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    std::string error;

private:
    void run() {
        const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
        std::vector<pollfd> fds(size_t(n) + 1);
        snd_seq_poll_descriptors(seq_, fds.data() + 1, unsigned(n), POLLIN);
        fds[0] = {stop_[0], POLLIN, 0};
        for (;;) {
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            snd_seq_event_t* ev = nullptr;
            while (snd_seq_event_input(seq_, &ev) >= 0 && ev) {
                if (ev->source.client == SND_SEQ_CLIENT_SYSTEM) continue;
                const bool from_unit = ev->source.client == unit_.client;
                if (!from_unit && ev->type == SND_SEQ_EVENT_SYSEX) {
                    const auto* b = static_cast<const uint8_t*>(ev->data.ext.ptr);
                    const double at = double(queue_start_ns_ + int64_t(ev->time.time.tv_sec) * 1000000000 +
                                             ev->time.time.tv_nsec) / 1e9;
                    std::lock_guard lock(mutex_);
                    arrivals_.push_back({{b, b + ev->data.ext.len}, at, double(realtime_ns()) / 1e9});
                }
                snd_seq_ev_set_source(ev, port_);
                if (from_unit)
                    snd_seq_ev_set_subs(ev);
                else
                    snd_seq_ev_set_dest(ev, unit_.client, unit_.port);
                snd_seq_ev_set_direct(ev);
                snd_seq_event_output_direct(seq_, ev);
            }
        }
    }

    snd_seq_t* seq_ = nullptr;
    int queue_ = -1;
    int port_ = -1;
    int64_t queue_start_ns_ = 0;
    int stop_[2] = {-1, -1};
    Address unit_;
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    std::thread thread_;
};

bool starts_with(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

void BM_AlsaJamPlayAgainstItsInstant(benchmark::State& state) {
    StampingRelay relay;
    if (!relay.error.empty()) return state.SkipWithError(relay.error.c_str());
    zelvar_test::PanelRig rig(true);
    if (!rig.start_sim({"--name", "zelvar far"})) return state.SkipWithError("the simulator did not come up");
    Patchbay bay;
    const Address unit = zelvar_test::program_port(bay.seq(), "zelvar far");
    if (unit.client < 0 || !relay.set_unit(unit))
        return state.SkipWithError("cannot put the relay before the simulator");
    rig.start_panel();
    rig.open_list();
    rig.pick(rig.unit_entry());
    zelv& panel = *rig.panel;
    if (!zelvar_test::pump_until([&] { return panel.unit().setup().hd_code.has_value(); }))
        return state.SkipWithError("no status report over the relay");

    const auto plays = [&] {
        std::vector<double> at;
        for (const auto& a : relay.arrivals())
            if (a.bytes == std::vector<uint8_t>{0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}) at.push_back(a.realtime_s);
        return at;
    };
    std::vector<double> error_ms, locate_ms, read_after_ms, read_error_ms;
    for (auto _ : state) {
        const size_t before = plays().size();
        const auto start = Clock::now();
        zelvar_test::timecode_of(panel).button("jam_systime_button")->click();
        zelvar_test::pump_until([&] { return plays().size() > before; }, 5000, std::chrono::microseconds(500));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const std::vector<double> p = plays();
        if (p.size() <= before) continue;
        const double play = p.back();
        for (const auto& a : relay.arrivals())
            if (a.realtime_s == play) {
                read_after_ms.push_back((a.read_s - a.realtime_s) * 1000.0);
                read_error_ms.push_back((a.read_s - (std::round(play + 0.02) - 0.02)) * 1000.0);
            }
        error_ms.push_back((play - (std::round(play + 0.02) - 0.02)) * 1000.0);
        double locate = -1;
        for (const auto& a : relay.arrivals())
            if (starts_with(a.bytes, {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01})) locate = a.realtime_s;
        if (locate >= 0) {
            const double into = locate - std::floor(locate);
            const double e = (into < 0.53 ? into - 0.080 : into - 0.980) * 1000.0;
            if (std::abs(e) < 50) locate_ms.push_back(e);
        }
    }
    const midi::ScheduledOutcomes outcomes = panel.unit().link().scheduled_outcomes();
    const Stats s = stats(error_ms), a = magnitude_stats(error_ms);
    const Stats l = stats(locate_ms), la = magnitude_stats(locate_ms);
    state.counters["play_median_ms"] = s.median;
    state.counters["play_abs_p99_ms"] = a.p99;
    std::printf("alsa jam over the sequencer's queue, %zu of %lld jams played (scheduled sent %llu, missed %llu): "
                "the play's delivery stamp at the far side against 20 ms before the second: median %+.3f ms, "
                "|error| median %.3f ms, p99 %.3f ms, worst %.3f ms; the locate against its instant, %zu: median "
                "%+.3f ms, |error| p99 %.3f ms, worst %.3f ms\n",
                error_ms.size(), static_cast<long long>(state.iterations()),
                static_cast<unsigned long long>(outcomes.sent), static_cast<unsigned long long>(outcomes.missed),
                s.median, a.median, a.p99, a.worst, locate_ms.size(), l.median, la.p99, la.worst);
    // A check on the stamps' clock: the far side cannot read an event before it was
    // delivered. Where it reads it "before", the queue's clock, set against CLOCK_REALTIME
    // from the queue's status, is off by at least that much; the read (on CLOCK_REALTIME
    // itself, after the delivery) then bounds the play's true instant from above.
    const Stats r = stats(read_after_ms), re = stats(read_error_ms), rea = magnitude_stats(read_error_ms);
    state.counters["read_median_ms"] = re.median;
    std::printf("alsa jam: the far side read each play %+.3f ms (median; p99 %+.3f ms) after its delivery stamp; "
                "the read on CLOCK_REALTIME against 20 ms before the second: median %+.3f ms, |error| p99 %.3f ms, "
                "worst %.3f ms\n",
                r.median, r.p99, re.median, rea.p99, rea.worst);
}

// --- 3. the firmware writing rate over the cable

// A byte on the cable: 10 bits at 31250 baud.
constexpr double kCableBytesPerS = 3125.0;

// The writing of the image's last attempt: its line frames as handed to the back end, and
// as the unit's trace stamped them when they came off the cable whole (the back end hands
// frames on into the kernel's buffer faster than the cable takes them).
struct WritingFigures {
    size_t frames = 0;          // line frames handed over; 0: none seen
    uint64_t handed_bytes = 0;  // all but the last, over the time from the first to the last
    double handed_s = 0;
    uint64_t unit_bytes = 0;    // after the unit's first, over the time from its header frame
    double unit_s = 0;
    double handed_rate() const { return handed_s > 0 ? double(handed_bytes) / handed_s : 0; }
    double unit_rate() const { return unit_s > 0 ? double(unit_bytes) / unit_s : 0; }
    std::string text() const {
        char t[320];
        std::snprintf(t, sizeof t,
                      "%zu line frames: at the unit %llu bytes in %.2f s: %.0f bytes/s against the cable's %.0f "
                      "bytes/s: ratio %.3f; handed to the back end %llu bytes in %.2f s: %.0f bytes/s",
                      frames, static_cast<unsigned long long>(unit_bytes), unit_s, unit_rate(), kCableBytesPerS,
                      unit_rate() / kCableBytesPerS, static_cast<unsigned long long>(handed_bytes), handed_s,
                      handed_rate());
        return t;
    }
};

// The back end with the time and length of every send.
class CountingService : public ForwardingService {
public:
    struct Send {
        int64_t at_ns;
        uint32_t bytes;
        bool line;  // a line frame: F0 2C 7F ...
    };
    using ForwardingService::ForwardingService;
    midi::Status send_sysex(midi::SysexSendRequest* r) override {
        {
            std::lock_guard lock(mutex_);
            sends_.push_back({realtime_ns(), r->bytes_to_send, r->bytes_to_send > 3 && r->data[2] == 0x7F});
        }
        return ForwardingService::send_sysex(r);
    }
    std::vector<Send> sends() {
        std::lock_guard lock(mutex_);
        return sends_;
    }

private:
    std::mutex mutex_;
    std::vector<Send> sends_;
};

// The figures of the last attempt among the sends from `first_send` on: after its header
// frame (35 bytes), up to the last line frame.
WritingFigures writing_figures(const std::vector<CountingService::Send>& sends, size_t first_send,
                               size_t end_send, const std::string& trace_path) {
    WritingFigures w;
    size_t last = std::min(end_send, sends.size());
    while (last > first_send && !sends[last - 1].line) --last;
    size_t first = last;
    while (first > first_send && sends[first - 1].bytes != 35) --first;
    if (last < first + 2) return w;
    w.frames = last - first;
    for (size_t i = first; i + 1 < last; ++i) w.handed_bytes += sends[i].bytes;
    w.handed_s = double(sends[last - 1].at_ns - sends[first].at_ns) / 1e9;
    std::vector<std::pair<double, size_t>> arrived;  // stamp, bytes of the unit's "F0 2C 7F" frames
    std::ifstream trace(trace_path);
    for (std::string line; std::getline(trace, line);) {
        const auto space = line.find(' ');
        if (space == std::string::npos || line.compare(space, 10, " F0 2C 7F ") != 0) continue;
        const std::string hex = line.substr(space + 1, line.find(" |") - space - 1);
        arrived.push_back({std::stod(line.substr(0, space)), (hex.size() + 1) / 3});
    }
    size_t a_first = arrived.size();
    while (a_first > 0 && arrived[a_first - 1].second != 35) --a_first;
    if (a_first + 1 < arrived.size()) {
        for (size_t i = a_first + 1; i < arrived.size(); ++i) w.unit_bytes += arrived[i].second;
        w.unit_s = arrived.back().first - arrived[a_first].first;
    }
    return w;
}

// The simulator leaves and comes back when it restarts: the far card is routed to it again
// each time, from a thread of the patchbay's own, so that the main thread's figures are the
// panel's alone.
class UnitFollower {
public:
    explicit UnitFollower(Patchbay& bay) : thread_([this, &bay] {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            lock.unlock();
            bay.follow_unit();
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; });
        }
    }) {}
    ~UnitFollower() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Arguments: 1 for the sequencer's route (another program holds the raw device), 0 for the
// raw device; 1 for the full-size image (256 KiB), 0 for 24 lines of 900 bytes.
void BM_AlsaFirmwareWritingOverTheCable(benchmark::State& state) {
    const bool busy = state.range(0) != 0;
    const bool full_size = state.range(1) != 0;
    Patchbay bay;
    if (!bay.error.empty()) return state.SkipWithError(bay.error.c_str());
    if (!bay.find_cards()) return state.SkipWithError(bay.error.c_str());
    if (busy && !bay.hold_near_card()) return state.SkipWithError(bay.error.c_str());

    const std::vector<uint8_t> image =
        full_size ? zelvar_test::make_full_size_test_image() : zelvar_test::make_test_image(24, 900);
    const std::string image_path = "/tmp/zelvar-bench-alsa-image-" + std::to_string(getpid()) + ".dat";
    zelvar_test::write_file(image_path, image);
    zelvar_test::PanelRig rig(true);
    rig.trace_path = "/tmp/zelvar-bench-alsa-trace-" + std::to_string(getpid()) + ".txt";
    std::remove(rig.trace_path.c_str());
    if (!rig.start_sim({"--firmware", "0300"}) || !bay.follow_unit())
        return state.SkipWithError("the simulator did not come up behind the far card");
    CountingService* counted = nullptr;
    rig.panel_firmware_image = QString::fromStdString(image_path);
    rig.start_panel([&](zelv::Platform& p) {
        auto c = std::make_unique<CountingService>(std::move(p.midi));
        counted = c.get();
        p.midi = std::move(c);
    });
    zelv& panel = *rig.panel;
    panel.unit().firmware_update().set_expected_sha256({});
    panel.unit().firmware_update().set_command_line_sha256(firmware::sha256_hex(image), "--firmware-sha256");
    rig.open_list();
    int entry = -1;
    const QString card = QString::fromStdString(cable_name());
    for (int i = 0; i < zelvar_test::main_of(panel).device_select()->count() && entry < 0; ++i)
        if (zelvar_test::main_of(panel).device_select()->itemText(i) == QStringLiteral("%1:  %2").arg(i).arg(card)) entry = i;
    if (entry < 0) return state.SkipWithError("the card is not listed");

    for (auto _ : state) {
        rig.pick(entry);
        if (!zelvar_test::pump_until([&] { return zelvar_test::main_of(panel).tab_view()->currentIndex() == 3; }))
            return state.SkipWithError("the unit did not answer over the card");
        const size_t first_send = counted->sends().size();
        // The click, then the window's own event loop until the log line (or the update's
        // end without it), with a 5 ms timer of the main thread's watching it turn.
        const auto updated = [&] {
            return zelvar_test::log_of(panel).text_view()->toPlainText().contains(QStringLiteral("updated to firmware 3.01"));
        };
        const int64_t clicked = realtime_ns();
        int64_t updated_at = 0;
        size_t sends_at_update = 0;
        QEventLoop loop;
        // The update's step where the longest stall ended, and when.
        double longest_ms = 0, longest_at_s = 0;
        int longest_step = -1;
        bench::MainThreadWatch watch(
            [&] { return panel.unit().firmware_update().step() == firmware::UpdateStep::kWriting; },
            [&] {
                if (watch.last_gap_ms() > longest_ms) {
                    longest_ms = watch.last_gap_ms();
                    longest_step = int(panel.unit().firmware_update().step());
                    longest_at_s = double(realtime_ns() - clicked) / 1e9;
                }
                // After the log line the watch goes on until the updated unit is picked
                // again (its release, then the pick), or a second has passed.
                if (!updated_at && updated()) {
                    updated_at = realtime_ns();
                    sends_at_update = counted->sends().size();  // the writing's figures end here
                }
                if (updated_at && (panel.unit().connection() != unit::Unit::Connection::none ||
                                   realtime_ns() - updated_at > 1000000000LL))
                    loop.quit();
                if (!updated() && !panel.unit().firmware_update().running() &&
                    !zelvar_test::firmware_of(panel).label("update_text_01")->text().startsWith(QStringLiteral("Firmware update done")) &&
                    realtime_ns() - clicked > 2000000000LL)
                    loop.quit();
            });
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        {
            UnitFollower follower(bay);
            watch.start();
            zelvar_test::firmware_of(panel).button("update_button")->click();
            loop.exec();
            watch.stop();
        }
        const double whole_s = double((updated_at ? updated_at : realtime_ns()) - clicked) / 1e9;
        if (!updated()) {
            const std::string why = "the update did not finish: " + zelvar_test::firmware_of(panel).label("update_text_01")->text().toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        const WritingFigures w = writing_figures(counted->sends(), first_send, sends_at_update, rig.trace_path);
        if (!w.frames) {
            state.SkipWithError("no line frames seen");
            break;
        }
        const int attempts = 1 + int(zelvar_test::log_of(panel).text_view()->toPlainText().count(
                                     QStringLiteral("Writing interrupted by the MIDI system")));
        const Stats gaps = watch.all(), writing = watch.phase();
        state.SetIterationTime(whole_s);
        state.counters["unit_bytes_per_s"] = w.unit_rate();
        state.counters["unit_ratio_to_cable"] = w.unit_rate() / kCableBytesPerS;
        state.counters["handed_bytes_per_s"] = w.handed_rate();
        state.counters["stall_p99_writing_ms"] = writing.p99;
        state.counters["stall_max_writing_ms"] = writing.worst;
        std::printf("alsa firmware over the cable through %s, %zu bytes of image, %s; the whole update %.1f s; "
                    "writing attempts %d; a 5 ms main-thread timer's gaps while the image was written (%zu): "
                    "median %.1f ms, p99 %.1f ms, longest %.1f ms (aim: p99 <= 16 ms); click to the unit picked again: p99 "
                    "%.1f ms, longest %.1f ms (ended %.2f s after the click, in step %d)\n",
                    busy ? "the sequencer (the raw device held)" : "the raw device", image.size(), w.text().c_str(),
                    whole_s, attempts, watch.phase_firings(), writing.median, writing.p99, writing.worst, gaps.p99,
                    gaps.worst, longest_at_s, longest_step);
    }
    std::remove(image_path.c_str());
    std::remove(rig.trace_path.c_str());
}

// Registered only where this machine has a sequencer.
const bool kRegistered = [] {
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr,
                     "zelvar-bench: the ALSA benchmarks are left out: no ALSA sequencer here (/dev/snd/seq: %s); "
                     "make bench-alsa-vm runs them in a machine that has one\n",
                     std::strerror(errno));
        return false;
    }
    ::close(fd);
    benchmark::RegisterBenchmark("BM_AlsaSendToComplete", BM_AlsaSendToComplete)
        ->DenseRange(0, 3)
        ->Iterations(300)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AlsaJamPlayAgainstItsInstant", BM_AlsaJamPlayAgainstItsInstant)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AlsaFirmwareWritingOverTheCable", BM_AlsaFirmwareWritingOverTheCable)
        ->Args({0, 0})
        ->Args({1, 0})
        ->Args({0, 1})
        ->Args({1, 1})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace

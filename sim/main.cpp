// zelvar-sim: a software zelvar HD unit on a MIDI port, for tests and demos.
//
// Threads: the main thread reads control lines from stdin and waits for SIGINT/SIGTERM
// (through a signalfd) and for a front failure; the front's own thread delivers the
// incoming bytes. Both go through the Session, whose mutex keeps the model, the
// message assembler, the trace and the sends in one order. Until the main thread has
// reached its event loop, a watcher thread ends the program on SIGINT/SIGTERM, wherever
// the start-up waits.
#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "firmware/sha256.h"
#include "sim/front_midi.h"
#include "sim/model_control.h"
#include "sim/model_files.h"
#include "sim/model_state_file.h"
#include "sim/model_stream.h"
#include "sim/model_text.h"
#include "sim/model_timecode.h"
#include "sim/model_unit.h"
#include "sim/model_update.h"

#ifndef ZELVAR_VERSION
#define ZELVAR_VERSION "0"
#endif

namespace {

constexpr int kExitRuntime = 1;
constexpr int kExitUsage = 2;
// A control line longer than this is refused (and its bytes not kept).
constexpr size_t kMaxControlLine = 65536;
// The largest image --expect-image reads.
constexpr size_t kMaxExpectedImage = 1 << 20;

const char kUsage[] =
    "Usage: zelvar-sim [OPTION]...\n"
    "A software zelvar HD unit: shows up as one MIDI device and answers like the unit.\n"
    "\n"
    "  --name NAME          device (client) name, default \"zelvar HD\"\n"
    "  --backend jack|alsa  MIDI system; default alsa if /dev/snd/seq opens, else jack\n"
    "  --server NAME        JACK server name (default: the default server)\n"
    "  --opcode HEX         identity reply opcode: 02 boot loader, 08 old firmware,\n"
    "                       0A current firmware (default 0A)\n"
    "  --serial NNNN        serial number, four digits (default 0712)\n"
    "  --firmware NNNN|none firmware version, four digits, or none for a unit without\n"
    "                       firmware (default 0301)\n"
    "  --no-answer          start muted: receive and trace, answer nothing\n"
    "  --trace FILE         append one line per received message: monotonic seconds,\n"
    "                       then the bytes in hex (created if missing)\n"
    "  --state FILE         initial state of the unit (line format: see README)\n"
    "  --tc-source generator|reader  time code from the generator (default) or the\n"
    "                       LTC reader\n"
    "  --tc-rate R          generator rate: 24, 25 (default), 29.97df, 30, 23.976, 29.97\n"
    "  --tc-reader-rate R   LTC reader rate: 24, 25 (default), 29.97df, 30\n"
    "  --tc-offset MS       the LTC reader's time against the system clock, in ms\n"
    "  --tc-run             MTC runs from the start (the generator on the time of day)\n"
    "  --fault NAME[,NAME]  spoil the first firmware update: no-ack, late-ack,\n"
    "                       leave-while-writing, never-back, back-with-firmware,\n"
    "                       garbled-frame, late-cycle (after line frame 20 of the\n"
    "                       first image the next MIDI cycle runs late and its frames\n"
    "                       are lost; under JACK the callback overruns so that the\n"
    "                       server reports an xrun, under ALSA the frames are only\n"
    "                       lost), late-cycle-always (so in every image); or make\n"
    "                       the unit so: old-firmware (identity 08, firmware 0210:\n"
    "                       ignores the update request, takes the header frame\n"
    "                       directly), reenumerate (after the first accepted image\n"
    "                       it restarts and comes back as \"zelvar HD 2\", or the\n"
    "                       --name and \" 2\"), strict-loader (the boot loader\n"
    "                       takes only a whole image: no frame of it bad or lost,\n"
    "                       the --expect-image SHA-256 if given; else it stays\n"
    "                       without firmware). Several faults go separated by\n"
    "                       commas, at most one of the first eight\n"
    "  --expect-image FILE  the image the panel should write: the trace says of each\n"
    "                       image whether it came out whole or damaged\n"
    "  --restart-seconds S  how long the unit is away when it restarts for an update\n"
    "                       (default 1)\n"
    "  --help               show this text\n"
    "  --version            show the program's version\n"
    "\n"
    "Prints \"ready\" when the ports are up. Control lines on stdin, answered \"ok\" or\n"
    "\"error: ...\": set ITEM VALUE, store [PROFILE], recall PROFILE, lock CODE,\n"
    "send HEX..., get WHAT, mute, unmute, plug (back after never-back), quit, and the\n"
    "time code lines tc source generator|reader, tc rate R, tc reader-rate R, tc offset MS,\n"
    "tc start, tc stop. Prints \"left\" and \"back\" (\"back as NAME\" under a new name)\n"
    "when the unit leaves the MIDI set-up and comes back. Ends on SIGINT or SIGTERM, also while it starts. The FILEs of\n"
    "--trace, --state and --expect-image must be regular files.\n";

struct Options {
    sim::FrontOptions front;
    std::string backend;  // "jack", "alsa", or empty: choose
    sim::Identity identity;
    bool muted = false;
    std::string trace_path;
    std::string state_path;
    std::string expected_image_path;
    sim::TimecodeOptions timecode;
    sim::UpdateFaults faults;
    sim::UpdateTimes times;
};

void complain(const std::string& text) { std::fprintf(stderr, "zelvar-sim: %s\n", text.c_str()); }

// Parses the command line. Returns an exit code when the program should end now.
std::optional<int> parse_options(int argc, char** argv, Options& o) {
    enum {
        kName = 256, kBackend, kServer, kOpcode, kSerial, kFirmware, kNoAnswer, kTrace, kState, kHelp,
        kTcSource, kTcRate, kTcReaderRate, kTcOffset, kTcRun, kFault, kRestart, kExpectImage, kVersion
    };
    static const option kLong[] = {
        {"name", required_argument, nullptr, kName},
        {"backend", required_argument, nullptr, kBackend},
        {"server", required_argument, nullptr, kServer},
        {"opcode", required_argument, nullptr, kOpcode},
        {"serial", required_argument, nullptr, kSerial},
        {"firmware", required_argument, nullptr, kFirmware},
        {"no-answer", no_argument, nullptr, kNoAnswer},
        {"trace", required_argument, nullptr, kTrace},
        {"state", required_argument, nullptr, kState},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {"tc-source", required_argument, nullptr, kTcSource},
        {"tc-rate", required_argument, nullptr, kTcRate},
        {"tc-reader-rate", required_argument, nullptr, kTcReaderRate},
        {"tc-offset", required_argument, nullptr, kTcOffset},
        {"tc-run", no_argument, nullptr, kTcRun},
        {"fault", required_argument, nullptr, kFault},
        {"restart-seconds", required_argument, nullptr, kRestart},
        {"expect-image", required_argument, nullptr, kExpectImage},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    int c;
    std::string error;
    while ((c = getopt_long(argc, argv, ":", kLong, nullptr)) != -1) {
        const std::string arg = optarg ? optarg : "";
        switch (c) {
            case kName:
                if (arg.empty()) error = "--name wants a non-empty name";
                o.front.name = arg;
                break;
            case kBackend:
                if (arg != "jack" && arg != "alsa") error = "--backend must be jack or alsa, not '" + arg + "'";
                o.backend = arg;
                break;
            case kServer: o.front.server = arg; break;
            case kOpcode:
                if (auto v = sim::parse_identity_opcode(arg, error)) o.identity.opcode = *v;
                break;
            case kSerial:
                if (auto v = sim::parse_serial(arg, error)) o.identity.serial = *v;
                break;
            case kFirmware:
                if (auto v = sim::parse_firmware(arg, error)) o.identity.firmware = *v;
                break;
            case kNoAnswer: o.muted = true; break;
            case kTrace:
                if (arg.empty()) error = "--trace wants a file name";
                o.trace_path = arg;
                break;
            case kState:
                if (arg.empty()) error = "--state wants a file name";
                o.state_path = arg;
                break;
            case kExpectImage:
                if (arg.empty()) error = "--expect-image wants a file name";
                o.expected_image_path = arg;
                break;
            case kTcSource:
                if (arg == "generator")
                    o.timecode.source = sim::TcSource::kGenerator;
                else if (arg == "reader")
                    o.timecode.source = sim::TcSource::kReader;
                else
                    error = "--tc-source must be generator or reader, not " + sim::quote_input(arg);
                break;
            case kTcRate:
            case kTcReaderRate: {
                const auto rate = sim::parse_rate(arg);
                if (!rate || (c == kTcReaderRate && sim::rate_info(*rate).pull_down))
                    error = std::string(c == kTcRate ? "--tc-rate must be 24, 25, 29.97df, 30, 23.976 or 29.97"
                                                     : "--tc-reader-rate must be 24, 25, 29.97df or 30") +
                            ", not " + sim::quote_input(arg);
                else if (c == kTcRate)
                    o.timecode.generator_rate = *rate;
                else
                    o.timecode.reader_rate = *rate;
                break;
            }
            case kTcOffset: {
                const auto ms = sim::parse_integer(arg);
                if (!ms || *ms < -86400000 || *ms > 86400000)
                    error = "--tc-offset wants milliseconds, not " + sim::quote_input(arg);
                else
                    o.timecode.reader_offset_ms = *ms;
                break;
            }
            case kTcRun: o.timecode.running = true; break;
            case kFault:
                if (auto v = sim::parse_update_faults(arg, error)) o.faults = *v;
                break;
            case kRestart: {
                char* end = nullptr;
                const double v = std::strtod(arg.c_str(), &end);
                if (arg.empty() || *end || !(v >= 0.01 && v <= 60))
                    error = "--restart-seconds must be a number of seconds from 0.01 to 60, not " + sim::quote_input(arg);
                o.times.restart = v;
                break;
            }
            case kHelp: std::fputs(kUsage, stdout); return 0;
            case kVersion: std::puts("zelvar-sim " ZELVAR_VERSION); return 0;
            case ':': error = std::string("option ") + argv[optind - 1] + " wants a value"; break;
            default: error = std::string("unknown option ") + argv[optind - 1]; break;
        }
        if (!error.empty()) break;
    }
    if (error.empty() && optind < argc) error = std::string("unexpected argument '") + argv[optind] + "'";
    if (!error.empty()) {
        complain(error);
        std::fputs("Try 'zelvar-sim --help'.\n", stderr);
        return kExitUsage;
    }
    return std::nullopt;
}

// The model and everything that must happen in the order the bytes arrive.
class Session {
public:
    Session(sim::UnitModel model, sim::TimecodeModel timecode, FILE* trace, const Options& options,
            const std::string& expected_image_sha256, int wake_fd)
        : model_(std::move(model)),
          update_(model_, options.faults, options.times),
          timecode_(std::move(timecode)),
          trace_(trace),
          wake_fd_(wake_fd) {
        if (!expected_image_sha256.empty()) update_.expect_image(expected_image_sha256);
    }

    // The front, or none while the unit is away; a front that comes back hears the time
    // code's plan again.
    void set_front(sim::Front* front) {
        std::lock_guard lock(mutex_);
        front_ = front;
        published_ = false;
        late_cycle_armed_ = false;
        follow_late_cycle();
    }
    // Once the front has started: the time code runs from here.
    void start_timecode() {
        std::lock_guard lock(mutex_);
        publish_timecode();
    }

    // From the front's thread.
    void on_input(std::span<const uint8_t> bytes, double seconds, int64_t realtime_ns, bool late_cycle) {
        std::lock_guard lock(mutex_);
        for (const sim::Bytes& message : assembler_.feed(bytes)) {
            write_trace(seconds, realtime_ns, message);
            std::string error;
            sim::Messages out;
            sim::UpdateModel::Notes notes;
            if (late_cycle) {
                // The unit never gets what came in a late cycle.
                update_.lose(message, notes);
                write_notes(seconds, notes);
                continue;
            }
            // The firmware update first: a boot loader takes nothing else.
            const bool taken = update_.receive(message, seconds, out, notes);
            write_notes(seconds, notes);
            if (!send_all(out, error)) complain(error);
            if (taken) continue;
            if (!send_all(model_.receive(message), error)) complain(error);
            const sim::Messages answers = timecode_.receive(message, realtime_ns);
            publish_timecode();
            if (!model_.muted() && !send_all(answers, error)) complain(error);
        }
        follow_late_cycle();
        // The main thread looks at the update's timers and the unit's presence again.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
    }

    // From the main thread: what has come due in the firmware update by now; how long
    // until the next look (seconds).
    double tick(double now) {
        std::lock_guard lock(mutex_);
        sim::Messages out;
        sim::UpdateModel::Notes notes;
        update_.tick(now, out, notes);
        write_notes(now, notes);
        follow_late_cycle();
        std::string error;
        if (!send_all(out, error)) complain(error);
        return update_.next_due() - now;
    }
    // Whether the unit is on the MIDI set-up.
    bool present() {
        std::lock_guard lock(mutex_);
        return update_.present();
    }
    // How many times the unit has come back under a new name.
    int enumeration() {
        std::lock_guard lock(mutex_);
        return update_.enumeration();
    }

    // From the main thread.
    sim::ControlResult control(std::string_view line) {
        std::lock_guard lock(mutex_);
        const std::vector<std::string_view> words = sim::split_words(line);
        if (words == std::vector<std::string_view>{"plug"}) {
            sim::UpdateModel::Notes notes;
            update_.plug(notes);
            write_notes(sim::monotonic_seconds(), notes);
            return {"ok", {}, false};
        }
        if (!words.empty() && words[0] == "tc") {
            sim::ControlResult r;
            r.reply = timecode_.control(line, sim::realtime_ns());
            publish_timecode();
            return r;
        }
        sim::ControlResult r = sim::run_control_line(model_, line);
        std::string error;
        if (!send_all(r.messages, error)) r.reply = "error: " + error;
        return r;
    }

private:
    bool send_all(const sim::Messages& messages, std::string& error) {
        for (const sim::Bytes& m : messages)
            if (!front_ || !front_->send(m, error)) return false;
        return true;
    }

    // The front hears when the model wants a late cycle and when it no longer does (the
    // late cycle came, or the image ended before it).
    void follow_late_cycle() {
        const bool wanted = update_.late_cycle_wanted();
        if (!front_ || wanted == late_cycle_armed_) return;
        front_->set_late_cycle(wanted);
        late_cycle_armed_ = wanted;
    }

    // The front sends the quarter frames; it hears of a change of plan only.
    void publish_timecode() {
        const sim::TimecodePlan plan = timecode_.plan();
        if (!front_ || (published_ && plan == last_plan_)) return;
        front_->set_timecode(plan);
        last_plan_ = plan;
        published_ = true;
    }

    void write_trace(double seconds, int64_t realtime_ns, const sim::Bytes& message) {
        write_line(sim::trace_line(seconds, realtime_ns, message));
    }
    void write_notes(double seconds, const sim::UpdateModel::Notes& notes) {
        for (const std::string& note : notes) write_line(sim::trace_note(seconds, note));
    }
    void write_line(const std::string& text) {
        if (!trace_) return;
        const std::string line = text + "\n";
        if ((std::fputs(line.c_str(), trace_) < 0 || std::fflush(trace_) != 0) && !trace_failed_) {
            complain(std::string("cannot write the trace file: ") + std::strerror(errno));
            trace_failed_ = true;
        }
    }

    std::mutex mutex_;
    sim::UnitModel model_;
    sim::UpdateModel update_;
    sim::TimecodeModel timecode_;
    sim::TimecodePlan last_plan_;
    bool published_ = false;
    bool late_cycle_armed_ = false;  // what the front was told last
    sim::MessageAssembler assembler_;
    FILE* trace_;
    int wake_fd_;
    bool trace_failed_ = false;
    sim::Front* front_ = nullptr;
};

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool alsa_sequencer_present() {
    const int fd = open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// The MIDI front, which goes when the unit leaves the MIDI set-up and comes back with
// it, under the name the unit has then (a new one after it enumerated again). Main
// thread only.
class FrontKeeper {
public:
    using Make = std::function<std::unique_ptr<sim::Front>(const std::string& name)>;
    FrontKeeper(Session& session, Make make) : session_(session), make_(std::move(make)) {}
    ~FrontKeeper() { leave(); }

    bool start(const std::string& name, std::string& error) {
        front_ = make_(name);
        if (!front_->start(error)) {
            front_.reset();
            return false;
        }
        name_ = name;
        session_.set_front(front_.get());
        session_.start_timecode();
        return true;
    }
    // Follows the unit: the front goes or comes back. False when it cannot come back.
    // A front under another name than the unit's goes first, even when the unit was away
    // too briefly to be seen away here.
    bool follow(bool present, const std::string& name, std::string& error) {
        if (front_ && (!present || name != name_)) {
            leave();
            say("left");
        }
        if (!present || front_) return true;
        // A busy JACK server now and then refuses a client for a moment: the unit tries
        // again for a second before it gives up.
        const bool renamed = name != name_;
        for (int attempt = 0; !start(name, error); ++attempt) {
            if (attempt == 20) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        say(renamed ? "back as " + name : "back");
        return true;
    }

private:
    void leave() {
        if (!front_) return;
        session_.set_front(nullptr);  // no send reaches the front from here on
        front_->stop();
        front_.reset();
    }
    Session& session_;
    Make make_;
    std::unique_ptr<sim::Front> front_;
    std::string name_;  // of the front that runs, or ran last
};

// Ends the program on SIGINT or SIGTERM until the event loop takes the signals over: the
// start-up waits where the loop cannot look (a MIDI system that is slow to answer, say).
// Nothing is open then that an exit would have to close.
class StartupSignalWatch {
public:
    explicit StartupSignalWatch(int signal_fd) : handover_fd_(eventfd(0, EFD_CLOEXEC)) {
        if (handover_fd_ < 0) return;  // no watch: the start-up is as deaf as the loop is late
        thread_ = std::thread([signal_fd, handover = handover_fd_] {
            pollfd fds[2] = {{signal_fd, POLLIN, 0}, {handover, POLLIN, 0}};
            while (poll(fds, 2, -1) < 0 && errno == EINTR) {
            }
            if (fds[1].revents == 0) _exit(0);  // the signal stays unread: it ends the program
        });
    }
    ~StartupSignalWatch() { hand_over(); }
    StartupSignalWatch(const StartupSignalWatch&) = delete;
    StartupSignalWatch& operator=(const StartupSignalWatch&) = delete;

    // From here on the event loop reads the signals (one that came meanwhile waits there).
    void hand_over() {
        if (!thread_.joinable()) return;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(handover_fd_, &one, sizeof one);
        thread_.join();
        close(handover_fd_);
        handover_fd_ = -1;
    }

private:
    int handover_fd_;
    std::thread thread_;
};

// Reads control lines until quit, a signal, or a front failure, and runs the firmware
// update's timers. Returns the exit code.
int run(Session& session, FrontKeeper& front, const std::string& name, int signal_fd, int failure_fd,
        int wake_fd) {
    bool stdin_open = true;
    std::string pending;
    bool overlong = false;  // the line being read is past the limit; its rest is skipped
    for (;;) {
        // The firmware update's timers, and the unit's presence on the MIDI set-up.
        const double wait = session.tick(sim::monotonic_seconds());
        std::string error;
        if (!front.follow(session.present(), sim::enumerated_name(name, session.enumeration()), error)) {
            complain(error);
            return kExitRuntime;
        }
        const int timeout_ms = wait > 3600 ? -1 : int(std::max(0.0, wait) * 1000.0) + 1;

        pollfd fds[4] = {{signal_fd, POLLIN, 0}, {failure_fd, POLLIN, 0}, {wake_fd, POLLIN, 0},
                         {STDIN_FILENO, POLLIN, 0}};
        const nfds_t n = stdin_open ? 4 : 3;
        if (poll(fds, n, timeout_ms) < 0) {
            if (errno == EINTR) continue;
            complain(std::string("poll failed: ") + std::strerror(errno));
            return kExitRuntime;
        }
        if (fds[2].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t got = read(wake_fd, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            [[maybe_unused]] ssize_t got = read(signal_fd, &info, sizeof info);
            return 0;
        }
        if (fds[1].revents & POLLIN) {
            complain("the MIDI system went away");
            return kExitRuntime;
        }
        if (!stdin_open || fds[3].revents == 0) continue;

        char buf[4096];
        const ssize_t got = (fds[3].revents & POLLNVAL) ? 0 : read(STDIN_FILENO, buf, sizeof buf);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            // End of the control input: not an error, keep running until a signal.
            stdin_open = false;
            if (!pending.empty()) pending.push_back('\n');
        } else {
            pending.append(buf, static_cast<size_t>(got));
        }
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (overlong) {
                // The end of a line that was too long: refused whole, never run in part.
                overlong = false;
                say("error: control line longer than " + std::to_string(kMaxControlLine) + " bytes");
                continue;
            }
            const sim::ControlResult r = session.control(line);
            if (!r.reply.empty()) say(r.reply);
            if (r.quit) return 0;
        }
        if (pending.size() > kMaxControlLine) {
            overlong = true;
            pending.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Block the signals before any thread starts, so that every thread inherits the mask
    // and they arrive only through the signalfd.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a closed stdout must not kill the unit
    const int signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signal_fd < 0) {
        complain(std::string("signalfd failed: ") + std::strerror(errno));
        return kExitRuntime;
    }
    StartupSignalWatch startup_signals(signal_fd);

    Options options;
    if (const auto code = parse_options(argc, argv, options)) return *code;

    sim::UnitState state = sim::UnitState::defaults();
    if (!options.state_path.empty()) {
        std::string error;
        if (!sim::load_state_file(options.state_path, state, error)) {
            complain(error);
            return kExitUsage;
        }
    }
    sim::UnitModel model(options.identity, state);
    model.set_muted(options.muted);

    std::string expected_image_sha256;
    if (!options.expected_image_path.empty()) {
        std::vector<uint8_t> image;
        std::string error;
        if (!sim::read_regular_file(options.expected_image_path, kMaxExpectedImage, "expected image", image, error)) {
            complain(error);
            return kExitUsage;
        }
        expected_image_sha256 = firmware::sha256_hex(image);
    }

    FILE* trace = nullptr;
    if (!options.trace_path.empty()) {
        std::string error;
        const int fd = sim::open_regular_file(options.trace_path, O_WRONLY | O_APPEND | O_CREAT, "trace file", error);
        if (fd >= 0) {
            trace = fdopen(fd, "a");
            if (!trace) {
                error = "cannot open the trace file " + sim::quote_input(options.trace_path) + ": " +
                        std::strerror(errno);
                close(fd);
            }
        }
        if (!trace) {
            complain(error);
            return kExitUsage;
        }
    }

    int failure_pipe[2];
    if (pipe2(failure_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        complain(std::string("pipe failed: ") + std::strerror(errno));
        return kExitRuntime;
    }
    options.front.failure_fd = failure_pipe[1];

    // The time code runs on the local time of day.
    const int64_t now = sim::realtime_ns();
    const time_t now_s = time_t(now / 1000000000);
    tm local{};
    localtime_r(&now_s, &local);
    options.timecode.utc_offset_s = local.tm_gmtoff;
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        complain(std::string("eventfd failed: ") + std::strerror(errno));
        return kExitRuntime;
    }
    Session session(std::move(model), sim::TimecodeModel(options.timecode, now), trace, options,
                    expected_image_sha256, wake_fd);
    const auto input = [&session](std::span<const uint8_t> bytes, double seconds, int64_t realtime_ns,
                                  bool late_cycle) { session.on_input(bytes, seconds, realtime_ns, late_cycle); };
    std::string backend = options.backend;
    if (backend.empty()) backend = alsa_sequencer_present() ? "alsa" : "jack";
    int code = 0;
    {
        FrontKeeper front(session, [&](const std::string& name) {
            sim::FrontOptions front_options = options.front;
            front_options.name = name;
            return backend == "alsa" ? sim::make_alsa_front(front_options, input)
                                     : sim::make_jack_front(front_options, input);
        });
        std::string error;
        if (!front.start(options.front.name, error)) {
            complain(error);
            code = kExitRuntime;
        } else {
            startup_signals.hand_over();
            say("ready");
            code = run(session, front, options.front.name, signal_fd, failure_pipe[0], wake_fd);
        }
    }
    if (trace) std::fclose(trace);
    return code;
}

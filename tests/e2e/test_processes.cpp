/*
 * Runs programs and private JACK servers as child processes for the end-to-end tests, and gives
 * the tests a MIDI client of their own on such a server. A server counts as up once a probe client
 * could be opened on it; a peer then opens its client by the server's name. Opening, activating
 * and closing those clients goes through one runner with a deadline, which keeps a process-wide
 * note of a call that is stuck. A peer's messages cross between the test's thread and JACK's
 * process callback through two ring buffers. Failures of setup are thrown as std::runtime_error,
 * and some callers match on the text.
 */
#include "tests/e2e/test_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <jack/midiport.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zelvar_test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait for ever". The rest is cut to
// whole milliseconds, so 0.9 ms left already counts as 0.
int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Looks the program up as a shell would, but before the fork and in this process's PATH, not one
// given in ChildOptions::env. A name with a slash is returned unchecked, so a wrong path shows up
// only when exec fails; an empty result means not found.
std::string find_program(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty element of PATH stands for the current directory.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Sets the descriptor to -1, so a second call on the same variable does nothing and cannot close a
// number that has been handed out again.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A file that cannot be opened gives an empty string, which the callers put into their message as
// it is.
std::string read_file_tail(const std::string& path, size_t max_bytes = 2000) {
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() > max_bytes ? all.substr(all.size() - max_bytes) : all;
}

void silent_jack_message(const char*) {}

// ---- bounded libjack calls ------------------------------------------------------------
// A libjack call that waits on a server that has stopped answering, or on a lock that a
// killed JACK process left held in JACK's shared memory, can wait for good. The helpers'
// calls that open, start and close clients run on a thread of their own, waited for up to
// the deadline; then the helper fails and names the call. The call is left to itself, and
// every later call fails at once while it has not returned: a new one would only wait
// behind it, on libjack's own lock.

std::atomic<int64_t> jack_call_deadline_ms{10000};
// Guards stuck_call, which is written both by the threads that wait for a call and by the detached
// threads that run one.
std::mutex stuck_call_mutex;
std::string stuck_call;  // the call on its way past its deadline; empty: none

std::string shared_memory_advice() {
    const std::string db = "/dev/shm/jack_db-" + std::to_string(getuid());
    return "libjack may wait on a lock that a killed JACK process left held in its shared memory (the metadata "
           "database " + db + "). Stop every JACK server and client of this user, then `rm -rf " + db +
           "` (and `rm -f /dev/shm/jack*` for the server registry), and run again";
}

// Runs `call`, the libjack call described by `what`, on a thread of its own. Throws
// std::runtime_error naming it when it has not returned within the deadline; a result it
// brings later goes to `late`. An open is not tried while an earlier call has not returned.
template <class Result>
Result bounded_jack_call(const std::string& what, std::function<Result()> call, std::function<void(Result)> late,
                         bool opens = true) {
    {
        // Calls that close or activate pass opens = false and are tried even while another call is
        // stuck; only opens are turned away here.
        std::lock_guard<std::mutex> lock(stuck_call_mutex);
        if (opens && !stuck_call.empty())
            throw std::runtime_error(what + ": not tried, as " + stuck_call + " has not returned. " +
                                     shared_memory_advice());
    }
    // Result must be default-constructible and copyable: an empty one sits here until the call
    // returns, and the value is then copied out to the waiter or to `late`.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool returned = false, abandoned = false;
        Result result{};
    };
    // Owned by both sides, since either may be the last to use it: after a timeout the waiter has
    // thrown and gone while the thread still has to write its result. For the same reason `call`
    // and `late` must hold copies, not references to the caller's locals.
    auto shared = std::make_shared<Shared>();
    std::thread([shared, call = std::move(call), late = std::move(late)] {
        Result r = call();
        bool abandoned;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            // Reading `abandoned` and setting `returned` under one lock settles who gets the
            // result: either the waiter sees `returned`, or this thread sees `abandoned` and
            // passes the result to `late`. It is never both and never neither.
            abandoned = shared->abandoned;
            shared->result = r;
            shared->returned = true;
        }
        shared->cv.notify_all();
        if (!abandoned) return;
        // Runs before the note is cleared, so a client that opened too late is closed again before
        // new opens are let through.
        if (late) late(r);
        std::lock_guard<std::mutex> lock(stuck_call_mutex);
        stuck_call.clear();
    }).detach();
    const auto deadline = std::chrono::milliseconds(jack_call_deadline_ms.load());
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The predicate also covers a call that returned before this wait began, whose notification
    // nobody heard.
    if (shared->cv.wait_for(lock, deadline, [&] { return shared->returned; })) return shared->result;
    // shared->mutex stays locked until this function is left. The call's thread therefore cannot
    // see `abandoned`, and go on to clear stuck_call, before stuck_call has been set below;
    // otherwise the note could stay for good and block each later open.
    shared->abandoned = true;
    // Whole seconds are written as such: 10000 gives "10 s", 500 gives "500 ms" and 1500 gives
    // "1500 ms". Tests look for this wording.
    const std::string stuck = what + " has not returned after " +
                              (deadline.count() % 1000 == 0 ? std::to_string(deadline.count() / 1000) + " s"
                                                            : std::to_string(deadline.count()) + " ms");
    {
        std::lock_guard<std::mutex> stuck_lock(stuck_call_mutex);
        stuck_call = stuck;
    }
    throw std::runtime_error(stuck + ". " + shared_memory_advice());
}

// A call whose callbacks point at an object that must not go while the call may still
// return: past its deadline the test process ends, saying why.
template <class Result>
Result bounded_jack_call_or_end(const std::string& what, std::function<Result()> call) {
    // The call is tried even while an earlier one is stuck, and there is no `late` handler,
    // because the process does not outlive a timeout.
    try {
        return bounded_jack_call<Result>(what, std::move(call), {}, /*opens=*/false);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "zelvar test helpers: %s\n(ending the test process: the client's callbacks use "
                             "an object that cannot outlive this call)\n", e.what());
        // _Exit runs no destructors and no exit handlers, which could touch the stuck client
        // again, and need not flush stdio, so the message and the test's output are flushed by
        // hand first.
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

}  // namespace

// Counts for calls that start waiting from now on; a wait already under way keeps the deadline it
// began with.
void set_jack_call_deadline(std::chrono::milliseconds deadline) { jack_call_deadline_ms.store(deadline.count()); }

// ---- ChildProcess ---------------------------------------------------------------------

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOptions options) {
    // Throws when the program cannot be found or started, so an object that exists had a child
    // that got past the fork. Later failures of the program itself show in its exit status.
    if (argv.empty()) throw std::runtime_error("ChildProcess: no program given");
    const std::string path = find_program(argv[0]);
    if (path.empty()) throw std::runtime_error("ChildProcess: program not found: " + argv[0]);

    // Everything the child needs is prepared before fork(): between fork and exec the
    // child of a threaded process may only make async-signal-safe calls.
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, which must not be changed or moved until the
    // fork is done.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        // The name is compared together with its "=", so an override of JACK compares the five
        // characters "JACK=" and leaves JACK_DEFAULT_SERVER alone.
        std::string entry = *e;
        bool overridden = false;
        for (const auto& [k, v] : options.env)
            if (entry.compare(0, k.size() + 1, k + "=") == 0) overridden = true;
        if (!overridden) env_strings.push_back(entry);
    }
    for (const auto& [k, v] : options.env) env_strings.push_back(k + "=" + v);
    std::vector<char*> cenv;
    // Pointers are taken only once env_strings is complete: a push_back that makes the vector grow
    // moves the strings and would leave earlier pointers dangling.
    for (std::string& e : env_strings) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    // -1 marks a descriptor that was not opened. The cleanup skips it, and the child uses it to
    // tell which redirections were asked for. All of them are opened close-on-exec, so the program
    // gets only the copies that dup2 makes.
    int in_pair[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    int out_file = -1;
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto cleanup = [&] {
        for (int* fd : {&in_pair[0], &in_pair[1], &out_pipe[0], &out_pipe[1], &err_pipe[0],
                        &err_pipe[1], &out_file, &null_fd})
            close_fd(*fd);
    };
    // stdin is a socket, so that writing to a child that has gone is an error, not SIGPIPE.
    if ((options.pipe_stdin &&
         socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) != 0) ||
        (options.pipe_stdout && pipe2(out_pipe, O_CLOEXEC) != 0) ||
        pipe2(err_pipe, O_CLOEXEC) != 0) {
        cleanup();
        throw std::runtime_error(std::string("ChildProcess: pipe: ") + std::strerror(errno));
    }
    // The output file counts only without pipe_stdout and then takes stdout and stderr together.
    // With a pipe, stderr stays the test's own; with neither, both streams do.
    if (!options.pipe_stdout && !options.output_file.empty()) {
        out_file = open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        0644);
        if (out_file < 0) {
            cleanup();
            throw std::runtime_error("ChildProcess: cannot write " + options.output_file);
        }
    }

    // Taken before the fork so that the child can compare it with getppid(): if the parent is gone
    // by then, the child has been given another one and no death signal would come.
    const pid_t parent = getpid();
    const int death_signal = options.parent_death_signal;
    pid_t pid = fork();
    if (pid < 0) {
        cleanup();
        throw std::runtime_error(std::string("ChildProcess: fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // The child leads a process group of its own, so a signal to -pid_ also reaches processes
        // it starts, and one sent to the test runner's group does not hit it.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, death_signal);
        if (getppid() != parent) _exit(127);  // the parent died before prctl
        // The signal mask survives exec. Without this, a signal blocked in the forking thread
        // would stay blocked in the program, and a SIGTERM might never arrive there.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction by_default = {};  // the test runner ignores SIGPIPE; the child starts as from a shell
        by_default.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &by_default, nullptr);
        // Without a pipe the child reads end of file from /dev/null and cannot take input meant
        // for the test runner.
        int in_fd = in_pair[1] >= 0 ? in_pair[1] : null_fd;
        if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
        if (out_pipe[1] >= 0) {
            dup2(out_pipe[1], STDOUT_FILENO);
        } else if (out_file >= 0) {
            dup2(out_file, STDOUT_FILENO);
            dup2(out_file, STDERR_FILENO);
        }
        execve(path.c_str(), cargv.data(), cenv.data());
        // Reached only when exec failed. The errno goes through the pipe, since the exit status
        // alone could not tell this from a program that itself ended with 127.
        int e = errno;
        ssize_t ignored = write(err_pipe[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }

    setpgid(pid, pid);  // also here, so the group exists before we might signal it
    pid_ = pid;
    // The child's ends must be closed here too: while this process holds a write end, the read of
    // err_pipe below would not reach end of file, and neither would the child's stdout later on.
    close_fd(in_pair[1]);
    close_fd(out_pipe[1]);
    close_fd(err_pipe[1]);
    close_fd(out_file);
    close_fd(null_fd);
    stdin_fd_ = in_pair[0];
    stdout_fd_ = out_pipe[0];

    // Waits until exec is decided. On success the close-on-exec write end vanishes and read gives
    // 0; on failure the whole errno arrives, with n == sizeof(int).
    int exec_errno = 0;
    ssize_t n;
    do {
        n = read(err_pipe[0], &exec_errno, sizeof exec_errno);
    } while (n < 0 && errno == EINTR);
    close_fd(err_pipe[0]);
    if (n == static_cast<ssize_t>(sizeof exec_errno)) {
        // The destructor does not run for a constructor that throws, so the ended child is
        // collected and the descriptors are closed here.
        reap(0);
        close_fd(stdin_fd_);
        close_fd(stdout_fd_);
        throw std::runtime_error("ChildProcess: cannot run " + path + ": " +
                                 std::strerror(exec_errno));
    }
}

ChildProcess::~ChildProcess() {
    // A child already collected is not signalled, as its pid may by then belong to another
    // process. Otherwise the group is killed first, then the child itself, and reap(0) waits so
    // that no zombie stays.
    if (pid_ > 0 && !reaped_) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        reap(0);
    }
    close_fd(stdin_fd_);
    close_fd(stdout_fd_);
}

// True once the child has ended and status_ holds its raw wait status. With flags 0 it blocks
// until then, with WNOHANG it looks once. The child is collected a single time; later calls answer
// from reaped_.
bool ChildProcess::reap(int flags) {
    if (reaped_) return true;
    for (;;) {
        pid_t r = waitpid(pid_, &status_, flags);
        if (r == pid_) {
            reaped_ = true;
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        return false;
    }
}

// Not just a look: a child found ended is collected here, and its status is kept for wait_exit()
// and terminate().
bool ChildProcess::running() { return pid_ > 0 && !reap(WNOHANG); }

// send() may take only part of the line, so the rest is sent in further rounds. It has no
// deadline: a child that does not read its input can block it once the socket's buffer is full.
// False means that there is no pipe or the child is gone.
bool ChildProcess::write_line(const std::string& line) {
    if (stdin_fd_ < 0) return false;
    std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(stdin_fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The child sees end of file on its stdin; write_line() returns false from here on.
void ChildProcess::close_stdin() { close_fd(stdin_fd_); }

// True means it is worth looking at pending_ again, which includes a read cut short by a signal.
// False may be a timeout, an error or end of output; only the last sets stdout_eof_, so the caller
// must check that as well.
bool ChildProcess::fill_buffer(int timeout_ms) {
    if (stdout_fd_ < 0 || stdout_eof_) return false;
    pollfd p{stdout_fd_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r <= 0) return false;
    char buf[4096];
    ssize_t n = read(stdout_fd_, buf, sizeof buf);
    if (n < 0) return errno == EINTR;
    if (n == 0) {
        stdout_eof_ = true;
        return false;
    }
    pending_.append(buf, static_cast<size_t>(n));
    return true;
}

// Gives one line without its newline and also adds it to lines_. Lines already buffered are
// returned even with a timeout of 0.
bool ChildProcess::read_line(std::string& line, int timeout_ms) {
    if (stdout_fd_ < 0 && pending_.empty()) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            lines_.push_back(line);
            return true;
        }
        // Text after the last newline still counts as a line: output "a\nb" and then end of file
        // gives "a", "b" and then false.
        if (stdout_eof_) {
            if (pending_.empty()) return false;
            line.swap(pending_);
            pending_.clear();
            lines_.push_back(line);
            return true;
        }
        // A false from fill_buffer() before the deadline, such as a poll broken off by a signal,
        // only leads to another round. On a timeout the half line stays in pending_ for the next
        // call.
        if (!fill_buffer(remaining_ms(deadline)) && !stdout_eof_ && remaining_ms(deadline) == 0)
            return false;
    }
}

// Takes every line up to and including the first that contains the text, so a second wait for the
// same text needs a new line. The timeout covers the whole wait, not each line.
bool ChildProcess::wait_for_line(const std::string& text, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string line;
    while (read_line(line, remaining_ms(deadline)))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Returns the raw wait status, to be read with WIFEXITED and its kin, or -1 if the child is still
// running at the deadline. A timeout of 0 looks exactly once.
int ChildProcess::wait_exit(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Woken by the exit itself, where the kernel gives the child's pidfd (a benchmark times
    // a whole process by this return); else looked at every 5 ms.
    int pidfd = -2;  // not opened yet
    while (!reap(WNOHANG)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // A kernel that refuses gives -1, which differs from -2, so the opening is tried only once
        // and the loop goes on by sleeping.
        if (pidfd == -2) pidfd = int(syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd >= 0) {
            pollfd exited{pidfd, POLLIN, 0};
            poll(&exited, 1, int(std::min<long long>(left, 5)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return reaped_ ? status_ : -1;
}

// Asks with SIGTERM and, after the timeout, forces the end with SIGKILL, so the call returns with
// the child collected. A caller can tell the two by the status: WIFEXITED holds only for a child
// that ended by itself.
int ChildProcess::terminate(int timeout_ms) {
    if (pid_ <= 0) return -1;
    if (reaped_) return status_;
    kill(-pid_, SIGTERM);
    if (wait_exit(timeout_ms) != -1 || reaped_) return status_;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    reap(0);
    return status_;
}

// ---- PrivateJackServer ------------------------------------------------------------------

namespace {

// The name numbers held by this process's servers.
std::mutex server_slots_mutex;
std::set<int> server_slots_in_use;

}  // namespace

PrivateJackServer::PrivateJackServer(int period_frames, int sample_rate, bool synchronous, bool realtime)
    : period_(period_frames), rate_(sample_rate), synchronous_(synchronous), realtime_(realtime) {
    // The lowest number that neither this process nor another run in the same slot (a
    // benchmark beside the tests) holds: each holder keeps a lock on its name's file.
    const char* slot = std::getenv("ZELVAR_TEST_SLOT");
    // An unset and an empty ZELVAR_TEST_SLOT both mean slot "0", so the first server there is
    // named zelvar-test-0-0.
    const std::string prefix = std::string("zelvar-test-") + (slot && *slot ? slot : "0") + "-";
    {
        std::lock_guard<std::mutex> lock(server_slots_mutex);
        // With number 0 held by this process and 1 locked by another, the search ends at 2.
        for (slot_ = 0;; ++slot_) {
            if (server_slots_in_use.count(slot_)) continue;
            const std::string lock_path = "/tmp/" + prefix + std::to_string(slot_) + ".lock";
            // Close-on-exec matters for the lock: it belongs to the open file, so a server that
            // inherited the descriptor would keep the name locked after this process let it go.
            const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("private JACK server: cannot open " + lock_path);
            // Does not wait: a name held elsewhere means trying the next number. The kernel drops
            // the lock when its holder dies, so a crashed run does not use up a number.
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                lock_fd_ = fd;
                break;
            }
            ::close(fd);
        }
        server_slots_in_use.insert(slot_);
    }
    name_ = prefix + std::to_string(slot_);
    log_path_ = "/tmp/" + name_ + ".jackd.log";
    // A non-empty pipewire_conf_ is also what makes start_once() run PipeWire instead of jackd.
    if (const char* daemon = std::getenv("ZELVAR_TEST_JACK"); daemon && std::string(daemon) == "pipewire") {
        pipewire_conf_ = "/tmp/" + name_ + ".pipewire.conf";
        write_pipewire_conf();
    }
    try {
        start();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the number and its lock are
        // given back here.
        release_name();
        throw;
    }
}

// The lock file itself stays in /tmp. Removing it could let two processes each lock a different
// file under the same name.
void PrivateJackServer::release_name() {
    std::lock_guard<std::mutex> lock(server_slots_mutex);
    server_slots_in_use.erase(slot_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

void PrivateJackServer::write_pipewire_conf() {
    // The daemon's own few modules and a dummy driver at the server's period and rate;
    // nothing of the machine's sound devices, no D-Bus, no session manager.
    const std::string rate = std::to_string(rate_), period = std::to_string(period_);
    std::ofstream conf(pipewire_conf_);
    conf << "context.properties = {\n"
            "    core.daemon = true\n"
            "    core.name = " << name_ << "\n"
            "    support.dbus = false\n"
            "    default.clock.rate = " << rate << "\n"
            "    default.clock.allowed-rates = [ " << rate << " ]\n"
            "    default.clock.quantum = " << period << "\n"
            "    default.clock.min-quantum = " << period << "\n"
            "    default.clock.max-quantum = " << period << "\n"
            "}\n"
            "context.spa-libs = {\n"
            "    audio.convert.* = audioconvert/libspa-audioconvert\n"
            "    support.* = support/libspa-support\n"
            "}\n"
            "context.modules = [\n"
            "    { name = libpipewire-module-protocol-native }\n"
            "    { name = libpipewire-module-metadata }\n"
            "    { name = libpipewire-module-spa-node-factory }\n"
            "    { name = libpipewire-module-client-node }\n"
            // Without it no client is let in.
            "    { name = libpipewire-module-access }\n"
            "    { name = libpipewire-module-adapter }\n"
            "    { name = libpipewire-module-link-factory }\n"
            "]\n"
            "context.objects = [\n"
            "    { factory = spa-node-factory\n"
            "      args = { factory.name = support.node.driver node.name = Dummy-Driver\n"
            "               node.group = pipewire.dummy priority.driver = 20000 } }\n"
            "]\n";
    // A stream that failed once stays failed, so this single check also covers a file that could
    // not be opened.
    if (!conf) throw std::runtime_error("private PipeWire server: cannot write " + pipewire_conf_);
}

PrivateJackServer::~PrivateJackServer() {
    // The server must be gone before release_name(): with the name free earlier, another test run
    // could start a server under it while this one is still ending.
    stop();
    if (!pipewire_conf_.empty()) unlink(pipewire_conf_.c_str());
    unlink(log_path_.c_str());
    release_name();
}

void PrivateJackServer::start() {
    // A server of this name that a crashed run left behind is still going down (its parent's
    // death sent it SIGTERM): it is given a few seconds before the name counts as taken.
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        try {
            start_once();
            return;
        } catch (const std::runtime_error& e) {
            // Matches the words start_once() puts into its message when JACK's log says "already
            // active"; the two texts must change together. Any other failure is passed on at once,
            // without a retry.
            if (std::string(e.what()).find("runs already") == std::string::npos || Clock::now() >= give_up) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void PrivateJackServer::start_once() {
    // Nothing to do while a process is held. After kill() or a failed start process_ is empty, so
    // the same object can start a server again under the same name.
    if (process_) return;
    ChildOptions options;
    options.output_file = log_path_;
    options.parent_death_signal = SIGTERM;  // lets jackd remove its sockets and shared memory
    std::vector<std::string> argv = {"jackd", "-n", name_, realtime_ ? "-R" : "--no-realtime"};
    if (synchronous_) argv.push_back("-S");
    for (const char* a : {"-d", "dummy", "-r"}) argv.push_back(a);
    argv.push_back(std::to_string(rate_));
    argv.push_back("-p");
    argv.push_back(std::to_string(period_));
    // Replaces the whole command line: period and rate then come from the configuration file, and
    // the flags for synchronous and realtime running do not apply.
    if (!pipewire_conf_.empty()) argv = {"pipewire", "-c", pipewire_conf_};
    process_ = std::make_unique<ChildProcess>(argv, options);

    // Ready when a client can connect. libjack's messages about the failed attempts are
    // kept out of the test output.
    auto saved_error = jack_error_callback;
    auto saved_info = jack_info_callback;
    // These callbacks belong to the whole process, so they must be put back below whatever
    // happens. The loop therefore leaves only by break, with exceptions turned into `failure`.
    jack_set_error_function(silent_jack_message);
    jack_set_info_function(silent_jack_message);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string failure;
    for (;;) {
        // Checked before each probe, so a server that ended at once is reported with its own
        // output and not as ten seconds without a connection.
        if (!process_->running()) {
            const int status = process_->wait_exit(0);
            failure = "jackd exited" + (WIFEXITED(status) ? " with status " + std::to_string(WEXITSTATUS(status))
                                                          : std::string(" on a signal"));
            const std::string log = read_file_tail(log_path_);
            if (log.find("Too many servers") != std::string::npos)
                failure += ": JACK's registry of running servers is full (8 a machine). Stop the jackd "
                           "processes you do not need; a registry left full by killed servers is freed by "
                           "`rm -f /dev/shm/jack*` while no JACK server runs";
            else if (log.find("already active") != std::string::npos)
                failure += ": a server named " + name_ + " runs already; give concurrent test runs their "
                           "own ZELVAR_TEST_SLOT";
            break;
        }
        bool ready = false;
        try {
            // A copy, because a probe that gets stuck may still use the name after this object is
            // gone. The probe closes its client inside the same call, so a late result leaves
            // nothing to clean up.
            const std::string server = name_;
            ready = bounded_jack_call<bool>(
                "jack_client_open of the readiness probe on " + name_,
                [server] {
                    jack_status_t status{};
                    jack_client_t* probe = jack_client_open(
                        "zelvar-test-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                        &status, server.c_str());
                    if (probe) jack_client_close(probe);
                    return probe != nullptr;
                },
                {});
        } catch (const std::runtime_error& e) {
            failure = e.what();
            break;
        }
        if (ready) break;
        if (Clock::now() >= deadline) {
            failure = "no client could connect within 10 s (a jackd that does not come up may wait, as its "
                      "clients do, on a lock in JACK's shared memory: " + shared_memory_advice() + ")";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    jack_set_error_function(saved_error);
    jack_set_info_function(saved_info);
    if (!failure.empty()) {
        std::string log = read_file_tail(log_path_);
        // Ends the server and empties process_, without which the next try from start() would take
        // the failed one for running.
        stop();
        throw std::runtime_error("private JACK server " + name_ + ": " + failure +
                                 "; its output:\n" + log);
    }
}

// The leftovers are removed after the process has ended, and also when there is none any more,
// which cleans up after an earlier kill().
void PrivateJackServer::stop() {
    if (process_) {
        process_->terminate(5000);
        process_.reset();
    }
    remove_leftovers();
}

// Ends the server as a crash would: no SIGTERM first, and its files in shared memory are left
// lying until stop() runs.
void PrivateJackServer::kill() {
    if (!process_) return;
    ::kill(process_->pid(), SIGKILL);
    process_->wait_exit(5000);
    process_.reset();
}

void PrivateJackServer::remove_leftovers() {
    // A server stopped while clients were attached leaves their semaphores behind, one that
    // had to be killed also its socket ("jack_sem.0_<name>_<client>", "jack_<name>_0_0"); the
    // names hold our server name.
    const std::string infix = "_" + name_ + "_";
    if (DIR* dir = opendir("/dev/shm")) {
        while (dirent* e = readdir(dir)) {
            std::string file = e->d_name;
            if (file.rfind("jack", 0) == 0 && file.find(infix) != std::string::npos)
                unlinkat(dirfd(dir), e->d_name, 0);
        }
        closedir(dir);
    }
}

// ---- JackMidiPeer -------------------------------------------------------------------------

JackMidiPeer::JackMidiPeer(const std::string& server_name, const std::string& client_name) {
    // Each ring has one writer and one reader, which is what lets it work without a lock: the
    // process callback fills rx_ and the test's thread empties it, and tx_ runs the other way.
    // Calls on one peer therefore belong on one thread.
    rx_ = jack_ringbuffer_create(1u << 16);
    tx_ = jack_ringbuffer_create(1u << 16);
    jack_status_t status{};
    // A busy server now and then refuses a client for a moment; a device tries again.
    for (int attempt = 0; attempt < 3 && !client_; ++attempt) {
        // Only an open that came back without a client is tried again, up to three times in all.
        // One that did not come back throws out of the loop.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        struct Opened {
            jack_client_t* client;
            jack_status_t status;
        };
        Opened opened{};
        try {
            opened = bounded_jack_call<Opened>(
                "jack_client_open of JackMidiPeer \"" + client_name + "\" on " + server_name,
                [client_name, server_name] {
                    // The thread works on a status and names of its own, since the constructor may
                    // have thrown by the time the open returns. A client that still comes is
                    // closed, as no peer is left to own it.
                    jack_status_t st{};
                    jack_client_t* c = jack_client_open(
                        client_name.c_str(),
                        static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName), &st,
                        server_name.c_str());
                    return Opened{c, st};
                },
                [](Opened late) {
                    if (late.client) jack_client_close(late.client);
                });
        } catch (...) {
            // The destructor does not run for a failed constructor, so the rings are freed on each
            // way out by an exception.
            jack_ringbuffer_free(rx_);
            jack_ringbuffer_free(tx_);
            throw;
        }
        client_ = opened.client;
        status = opened.status;
    }
    if (!client_) {
        jack_ringbuffer_free(rx_);
        jack_ringbuffer_free(tx_);
        char st[16];
        std::snprintf(st, sizeof st, "0x%x", static_cast<unsigned>(status));
        throw std::runtime_error("JackMidiPeer: cannot open client \"" + client_name +
                                 "\" on " + server_name + " (status " + st + ")");
    }
    client_name_ = jack_get_client_name(client_);
    in_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_client_t* client = client_;
    // The order counts: JACK takes callbacks only for a client that is not active, and process_cb
    // needs both ports from its first cycle. The || stops at the first step that fails. Activation
    // past its deadline ends the process, because process_cb could otherwise still run with a
    // `this` that is gone.
    if (!in_ || !out_ || jack_set_process_callback(client_, &JackMidiPeer::process_cb, this) ||
        jack_set_xrun_callback(client_, &JackMidiPeer::xrun_cb, this) ||
        bounded_jack_call_or_end<int>("jack_activate of JackMidiPeer \"" + client_name + "\"",
                                      [client] { return jack_activate(client); })) {
        close();
        jack_ringbuffer_free(rx_);
        jack_ringbuffer_free(tx_);
        throw std::runtime_error("JackMidiPeer: cannot set up client \"" + client_name + "\"");
    }
}

JackMidiPeer::~JackMidiPeer() {
    // Closing the client comes first, as process_cb uses both rings until it has been stopped.
    close();
    jack_ringbuffer_free(rx_);
    jack_ringbuffer_free(tx_);
}

void JackMidiPeer::close() {
    // Makes a second call harmless, such as one after a failed setup.
    if (!client_) return;
    jack_client_t* client = client_;
    bounded_jack_call_or_end<int>("jack_deactivate or jack_client_close of JackMidiPeer \"" + client_name_ + "\"",
                                  [client] {
                                      jack_deactivate(client);
                                      return jack_client_close(client);
                                  });
    client_ = nullptr;
}

std::string JackMidiPeer::input_port() const { return client_name_ + ":midi_in"; }
std::string JackMidiPeer::output_port() const { return client_name_ + ":midi_out"; }

// Runs on JACK's thread once a cycle, so messages pass through the rings without a lock or an
// allocation here.
int JackMidiPeer::process_cb(jack_nframes_t nframes, void* arg) {
    auto* self = static_cast<JackMidiPeer*>(arg);
    void* in = jack_port_get_buffer(self->in_, nframes);
    const uint32_t count = jack_midi_get_event_count(in);
    // The cycle's length as the simulator places its events by.
    int64_t span_us = 0;
    // Worked out once, so that all events of a cycle carry the same length, and not at all for a
    // cycle without events.
    if (count > 0) span_us = midi::jack_cycle_times(self->client_, nframes, self->realtime_offset_).span_us();
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t ev;
        if (jack_midi_event_get(&ev, in, i) != 0) continue;
        const uint32_t len = static_cast<uint32_t>(ev.size);
        const uint32_t offset = ev.time;
        const uint64_t cycle = self->cycles_.load();
        // A record is the length, the offset, the cycle number, the cycle's span and then the
        // bytes: 24 bytes ahead of the message, so one of 6 bytes takes 30. An event without room
        // for all of it is dropped whole, which keeps the records readable. drain() reads the
        // fields in this same order.
        if (jack_ringbuffer_write_space(self->rx_) < sizeof len + sizeof offset + sizeof cycle + sizeof span_us + len)
            continue;
        jack_ringbuffer_write(self->rx_, reinterpret_cast<const char*>(&len), sizeof len);
        jack_ringbuffer_write(self->rx_, reinterpret_cast<const char*>(&offset), sizeof offset);
        jack_ringbuffer_write(self->rx_, reinterpret_cast<const char*>(&cycle), sizeof cycle);
        jack_ringbuffer_write(self->rx_, reinterpret_cast<const char*>(&span_us), sizeof span_us);
        jack_ringbuffer_write(self->rx_, reinterpret_cast<const char*>(ev.buffer), len);
    }

    void* out = jack_port_get_buffer(self->out_, nframes);
    // JACK wants the output buffer cleared in each cycle before events are reserved in it;
    // otherwise events from an earlier cycle could go out again.
    jack_midi_clear_buffer(out);
    for (;;) {
        const size_t avail = jack_ringbuffer_read_space(self->tx_);
        uint32_t len = 0;
        if (avail < sizeof len) break;
        // Only peeked at, so that a message that does not fit any more stays whole in the ring for
        // the next cycle.
        jack_ringbuffer_peek(self->tx_, reinterpret_cast<char*>(&len), sizeof len);
        // send() writes the length before the bytes, so this callback can come between the two and
        // find a length whose message is not there yet.
        if (avail < sizeof len + len || len > jack_midi_max_event_size(out)) break;
        jack_midi_data_t* dst = jack_midi_event_reserve(out, 0, len);
        if (!dst) break;
        jack_ringbuffer_read_advance(self->tx_, sizeof len);
        jack_ringbuffer_read(self->tx_, reinterpret_cast<char*>(dst), len);
        self->sent_.fetch_add(1);
    }
    // Counted at the end, so events received in the first cycle carry number 0, and a reader that
    // sees the number rise knows that cycle's output is written.
    self->cycles_.fetch_add(1);
    // The pause holds up the callback's return, and with it the cycle. The count goes down after
    // the sleep, so wait_overslept() cannot return before the last pause is over.
    if (self->oversleeps_left_.load() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(self->oversleep_us_.load()));
        self->oversleeps_left_.fetch_sub(1);
    }
    return 0;
}

int JackMidiPeer::xrun_cb(void* arg) {
    static_cast<JackMidiPeer*>(arg)->xruns_.fetch_add(1);
    return 0;
}

void JackMidiPeer::drain() {
    for (;;) {
        const size_t avail = jack_ringbuffer_read_space(rx_);
        uint32_t len = 0;
        if (avail < sizeof len) return;
        jack_ringbuffer_peek(rx_, reinterpret_cast<char*>(&len), sizeof len);
        uint32_t offset = 0;
        uint64_t cycle = 0;
        int64_t span_us = 0;
        // A record that process_cb is still writing is left untouched, length included, and read
        // by a later call.
        if (avail < sizeof len + sizeof offset + sizeof cycle + sizeof span_us + len) return;
        jack_ringbuffer_read_advance(rx_, sizeof len);
        jack_ringbuffer_read(rx_, reinterpret_cast<char*>(&offset), sizeof offset);
        jack_ringbuffer_read(rx_, reinterpret_cast<char*>(&cycle), sizeof cycle);
        jack_ringbuffer_read(rx_, reinterpret_cast<char*>(&span_us), sizeof span_us);
        std::vector<uint8_t> bytes(len);
        jack_ringbuffer_read(rx_, reinterpret_cast<char*>(bytes.data()), len);
        // The four lists grow together: offsets_[i], event_cycles_[i] and event_spans_us_[i]
        // belong to received_[i].
        received_.push_back(std::move(bytes));
        offsets_.push_back(offset);
        event_cycles_.push_back(cycle);
        event_spans_us_.push_back(span_us);
    }
}

// The count is the total since the peer was made, and messages stay in the list: after received(1,
// ...) a wait for one more asks for 2. At the deadline it returns what has come, which may be
// fewer, so callers must check the size.
std::vector<std::vector<uint8_t>> JackMidiPeer::received(size_t count, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        drain();
        if (received_.size() >= count || Clock::now() >= deadline) return received_;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool JackMidiPeer::send(const std::vector<uint8_t>& bytes) {
    const uint32_t len = static_cast<uint32_t>(bytes.size());
    // Checked for length and bytes together, so a message that does not fit leaves nothing in the
    // ring and returns false.
    if (jack_ringbuffer_write_space(tx_) < sizeof len + len) return false;
    jack_ringbuffer_write(tx_, reinterpret_cast<const char*>(&len), sizeof len);
    jack_ringbuffer_write(tx_, reinterpret_cast<const char*>(bytes.data()), len);
    return true;
}

// The count is a total since the peer was made, as in received().
bool JackMidiPeer::wait_sent(uint64_t count, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (sent_.load() < count) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // sent_ rises in the middle of a cycle, before cycles_ does. Sent in cycle 7, the message may
    // be seen with cycles_ still at 7; waiting for 9 means that cycle 7 has ended and cycle 8 has
    // run as well.
    const uint64_t cycle = cycles_.load();
    while (cycles_.load() < cycle + 2) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void JackMidiPeer::oversleep(int cycles, std::chrono::microseconds pause) {
    // The pause is stored first, since process_cb looks at the count first: the other way round it
    // could sleep for the pause of an earlier call.
    oversleep_us_.store(pause.count());
    oversleeps_left_.store(cycles);
}

bool JackMidiPeer::wait_overslept(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (oversleeps_left_.load() > 0) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An unknown port and a port without connections both give an empty list. JACK returns a null
// pointer for no connections, and the array it does return must be released with jack_free.
std::vector<std::string> connections_of(jack_client_t* any_client, const std::string& port) {
    std::vector<std::string> out;
    jack_port_t* p = jack_port_by_name(any_client, port.c_str());
    if (!p) return out;
    if (const char** c = jack_port_get_all_connections(any_client, p)) {
        for (const char** i = c; *i; ++i) out.emplace_back(*i);
        jack_free(c);
    }
    return out;
}

}  // namespace zelvar_test

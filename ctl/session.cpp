/*
 * Takes a command from the program's options to a connected unit whose set-up is known, and
 * carries SIGINT and SIGTERM into every wait on the way. The constructor starts the unit and keeps
 * one device list, whose positions all later calls use. connect() then chooses a position,
 * identifies the unit there, checks its firmware and reads the set-up, in that order; leave()
 * drops the connection. The Session's waits run the Qt event loop, in which the unit's signals
 * update the loss flag and the report count.
 */
#include "ctl/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "link/midi_backends.h"

namespace ctl {

namespace {

std::unique_ptr<midi::Service> midi_service(const Options& o, midi::MainThreadPoster post) {
    return midi::open_service(o.backend, std::move(post), o.server.toStdString());
}

// Case counts here, and the words may stand anywhere in the name; a name given with --device must
// match whole, but in any case.
bool is_unit_name(const std::string& name) { return QString::fromStdString(name).contains(QLatin1String("zelvar HD")); }

// The signal noted by its handler, and the pipe it writes a byte to; whichever thread
// takes the signal, the main thread's event loop wakes on the pipe.
std::atomic<bool> signalled{false};
// With a lock inside, the handler could wait for ever on the very thread it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");
// Read end, then write end; both stay -1 until catch_interrupts() has made the pipe, and waits on
// interrupt_fd() then poll standard input alone.
int interrupt_pipe[2] = {-1, -1};

void on_interrupt(int) {
    // write() may change errno, and the interrupted code may be just about to look at its own.
    const int saved = errno;
    // Noted before the byte goes out, so whoever the pipe wakes finds the note set.
    signalled.store(true);
    const char byte = 1;
    (void)!::write(interrupt_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void catch_interrupts() {
    // A second call does nothing, and without a pipe no handler is installed. O_NONBLOCK serves
    // both ends: a full pipe cannot hold up the handler, and the emptying loop below ends once
    // nothing is left.
    if (interrupt_pipe[0] >= 0 || ::pipe2(interrupt_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Woken, the loop runs on and the waits look at the note; the bytes are only emptied.
    auto* notifier = new QSocketNotifier(interrupt_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(interrupt_pipe[0], bytes, sizeof bytes) > 0) {
        }
    });
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    // The MIDI systems' threads may take the signal too: their calls go on.
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_interrupt;
    for (const int number : {SIGINT, SIGTERM}) {
        // A signal the shell had the program ignore (a background job) stays ignored.
        struct sigaction before = {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

bool interrupt_requested() { return signalled.load(); }

int interrupt_fd() { return interrupt_pipe[0]; }

// One line without its line feed. An empty line gives an empty string; null means a signal, a
// failure, or input that ended before any character. Read byte by byte, so that nothing after the
// line feed is taken from standard input.
std::optional<std::string> read_answer() {
    std::string line;
    for (;;) {
        if (interrupt_requested()) return std::nullopt;
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupt_fd(), POLLIN, 0}};
        if (::poll(waits, interrupt_fd() < 0 ? 1 : 2, -1) < 0) {
            // SA_RESTART does not cover poll(): a signal caught on this thread ends up here, and
            // the next round sees the note.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // A closed pipe may report POLLHUP without POLLIN; read() then returns 0 and ends the
        // loop.
        if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // Input "yes" ended without a line feed still counts as the answer "yes".
        if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') return line;
        line += c;
    }
}

QString identity_text(const protocol::Identity& identity) {
    return identity.no_firmware() ? QString::asprintf("serial %04d, firmware deleted", identity.serial)
                                  : QString::asprintf("serial %04d, firmware %04d", identity.serial, identity.firmware);
}

Session::Session(const Options& options) : options_(options) {
    unit::Platform platform;
    platform.midi = midi_service(options_, main_thread_.poster());
    platform.post = main_thread_.poster();
    platform.firmware_image = options_.image;
    platform.midi_client_name = "zelvar-ctl";
    unit_ = std::make_unique<unit::Unit>(std::move(platform));
    // Connected before start(), so no report goes uncounted. Other changes of the set-up do not
    // count as reports.
    QObject::connect(unit_.get(), &unit::Unit::setup_changed, [this](unit::Parts parts) {
        if (parts.has(unit::Parts::report)) ++reports_;
    });
    QObject::connect(unit_.get(), &unit::Unit::unit_lost, [this] { lost_ = true; });
    // Reading the set-up changes nothing on the unit.
    unit_->keep_varispeed_in_read_out();
    unit_->start();
    devices_ = unit_->open_device_list();
}

// The unit goes first, while the members its signal handlers write to still exist.
Session::~Session() { unit_.reset(); }

QString Session::device_list() const {
    QString text;
    for (size_t i = 0; i < devices_.size(); ++i) text += midi::UnitLink::list_entry(uint32_t(i), devices_[i]) + '\n';
    return text;
}

namespace {

// A command ended by a signal while it connected: the unit was only read.
zelvar::Problem interrupted_before_change() { return {"interrupted before anything was changed", Exit::interrupted}; }

zelvar::Problem problem(const QString& why, int exit_code) { return {why.toStdString(), exit_code}; }

}  // namespace

// Gives a position in devices_, and only for exactly one match. "#0042" asks for serial number 42,
// "2" for the list's position 2, anything else for a name; empty takes the zelvar HD names.
zelvar::Result<int> Session::choose_device() {
    if (devices_.empty()) {
        const std::string status = unit_->midi_status().english();
        return problem(status.empty() ? QStringLiteral("no MIDI devices listed")
                                      : QStringLiteral("no MIDI system: %1").arg(QString::fromStdString(status)),
                       Exit::no_unit);
    }
    const QString& device = options_.device;
    bool is_index = false;
    const int index = device.toInt(&is_index);
    const bool by_serial = device.startsWith(QLatin1Char('#'));
    const int serial = by_serial ? device.mid(1).toInt() : -1;
    std::vector<int> found;
    for (size_t i = 0; i < devices_.size(); ++i) {
        const QString name = QString::fromStdString(devices_[i]);
        if (by_serial) {
            // Asked as list asks: a zelvar HD says who it is at once.
            const bool is_it = identify(int(i), 1).ok() && unit_->identity()->serial == serial;
            leave();
            if (interrupt_requested()) return interrupted_before_change();
            if (is_it) found.push_back(int(i));
        } else if (device.isEmpty() ? is_unit_name(devices_[i])
                                    : (is_index ? index == int(i) : name.compare(device, Qt::CaseInsensitive) == 0)) {
            found.push_back(int(i));
        }
    }
    if (found.size() == 1) return found.front();
    const QString what = device.isEmpty() ? QStringLiteral("zelvar HD")
                         : by_serial      ? QStringLiteral("zelvar HD with serial number %1").arg(device)
                                          : QStringLiteral("device '%1'").arg(device);
    if (found.empty())
        return problem(QStringLiteral("no %1 listed; the MIDI devices are:\n%2").arg(what, device_list()), Exit::no_unit);
    return problem(QStringLiteral("%1 %2 are listed; choose one with --device INDEX:\n%3")
                       .arg(found.size())
                       .arg(device.isEmpty() ? QStringLiteral("zelvar HD units") : QStringLiteral("such devices"),
                            device_list()),
                   Exit::usage);
}

// True only once done() holds, which is tested first: a condition already met succeeds even after
// a loss or a signal. seconds can only shorten the option's limit: with a timeout of 5, 1 gives
// 1000 ms and 0 gives 5000 ms.
bool Session::wait_until(const std::function<bool()>& done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    const double limit = seconds > 0 ? std::min(seconds, options_.timeout_seconds) : options_.timeout_seconds;
    const qint64 limit_ms = qint64(limit * 1000);
    // A timer wakes the loop now and then, so that the limit is seen.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (lost_ || interrupt_requested() || clock.elapsed() >= limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// count is a running total, not a number of further reports: after 7, the next one is awaited with
// 8. Take the total before sending, as restore() does, or a quick report is missed.
bool Session::wait_for_reports(int count) {
    return wait_until([this, count] { return reports_ >= count; });
}

zelvar::Result<> Session::identify(int position, double seconds) {
    // A loss noted on an earlier connection would end the new wait at once.
    lost_ = false;
    const zelvar::Result<> picked = unit_->pick(position);
    // Held by another program: the unit was never asked, and the user learns what to mend.
    if (midi::input_held(picked)) return picked;
    if (picked && wait_until([this] { return unit_->connection() == unit::Unit::Connection::identified; }, seconds))
        return {};
    return zelvar::Problem{QStringLiteral("%1 did not answer as a zelvar HD")
                               .arg(midi::UnitLink::list_entry(uint32_t(position), devices_.at(size_t(position))))
                               .toStdString()};
}

// The step alone does not suffice: the profile, the tuning and each trim must have arrived, since
// restore() uses the profile without a further check.
bool Session::read_out() {
    // Over once its last message, the switch-on of the sync-state reports, has gone (a
    // monitor reports the changes from then on): the tick after it only stops the
    // read-out's timer, which leave() does too.
    return wait_until([this] {
        const unit::Setup& s = unit_->setup();
        bool trims = true;
        for (const auto& t : s.trims) trims = trims && t.has_value();
        return unit_->read_out_step() >= 11 && !unit_->link().sending() && s.profile && s.tuning && trims;
    });
}

bool Session::read_out_ended() {
    return wait_until([this] { return unit_->read_out() == unit::Unit::ReadOut::idle; });
}

zelvar::Result<> Session::connect() {
    const zelvar::Result<int> chosen = choose_device();
    if (!chosen) return chosen.problem();
    if (const zelvar::Result<> identified = identify(*chosen); !identified) {
        // Asked first, because a wait cut short by a signal fails just as one that ran out of
        // time.
        if (interrupt_requested()) return interrupted_before_change();
        // identify() sets no exit code of its own: an input held elsewhere or silence becomes 3, a
        // loss 4.
        if (midi::input_held(identified) || !lost_) return zelvar::Problem{identified.problem().text, Exit::no_unit};
        return problem(QStringLiteral("the unit went away"), Exit::unit_gone);
    }
    const protocol::Identity& identity = *unit_->identity();
    if (!identity.current())
        return problem(QStringLiteral("the unit (%1) needs the firmware update before its set-up can be used")
                           .arg(identity_text(identity)),
                       Exit::not_done);
    if (!read_out()) {
        if (interrupt_requested()) return interrupted_before_change();
        return lost_ ? problem(QStringLiteral("the unit went away"), Exit::unit_gone)
                     : problem(QStringLiteral("the unit did not answer the read-out"), Exit::not_done);
    }
    return {};
}

// Does nothing without a connection, so it may follow a failed identify() or another leave().
void Session::leave() {
    if (unit_->connection() != unit::Unit::Connection::none) unit_->leave();
}

}  // namespace ctl

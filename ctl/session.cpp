#include "ctl/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include "link/alsa_midi.h"
#include "link/jack_midi.h"

namespace ctl {

namespace {

std::unique_ptr<midi::Service> midi_service(const Options& o, midi::MainThreadPoster post) {
    switch (o.backend) {
        case Backend::jack: return midi::make_jack_service(post, o.server.toStdString());
        case Backend::alsa: return make_alsa_service(post);
        case Backend::automatic: break;
    }
    return midi::open_default_service(post);
}

bool is_unit_name(const std::string& name) { return QString::fromStdString(name).contains(QLatin1String("zelvar HD")); }

}  // namespace

QString identity_text(const protocol::Identity& identity) {
    return identity.no_firmware() ? QString::asprintf("serial %04d, firmware deleted", identity.serial)
                                  : QString::asprintf("serial %04d, firmware %04d", identity.serial, identity.firmware);
}

Session::Session(const Options& options) : options_(options) {
    unit::Platform platform;
    platform.midi = midi_service(options_, main_thread_.poster());
    platform.firmware_image = options_.image;
    unit_ = std::make_unique<unit::Unit>(std::move(platform));
    QObject::connect(unit_.get(), &unit::Unit::setup_changed, [this](unit::Parts parts) {
        if (parts.has(unit::Parts::report)) ++reports_;
    });
    QObject::connect(unit_.get(), &unit::Unit::unit_lost, [this] { lost_ = true; });
    // Reading the set-up changes nothing on the unit.
    unit_->keep_varispeed_in_read_out();
    unit_->start();
    devices_ = unit_->open_device_list();
}

Session::~Session() { unit_.reset(); }

QString Session::device_list() const {
    QString text;
    for (size_t i = 0; i < devices_.size(); ++i) text += midi::UnitLink::list_entry(uint32_t(i), devices_[i]) + '\n';
    return text;
}

Session::Choice Session::choose_device() const {
    Choice c;
    if (devices_.empty()) {
        const std::string status = unit_->midi_status();
        c.exit_code = Exit::no_unit;
        c.why = status.empty() ? QStringLiteral("no MIDI devices listed")
                               : QStringLiteral("no MIDI system: %1").arg(QString::fromStdString(status));
        return c;
    }
    const QString& device = options_.device;
    bool is_index = false;
    const int index = device.toInt(&is_index);
    std::vector<int> found;
    for (size_t i = 0; i < devices_.size(); ++i) {
        const QString name = QString::fromStdString(devices_[i]);
        if (device.isEmpty() ? is_unit_name(devices_[i])
                             : (is_index ? index == int(i) : name.compare(device, Qt::CaseInsensitive) == 0))
            found.push_back(int(i));
    }
    if (found.size() == 1) {
        c.position = found.front();
        return c;
    }
    const QString what = device.isEmpty() ? QStringLiteral("zelvar HD") : QStringLiteral("device '%1'").arg(device);
    if (found.empty()) {
        c.exit_code = Exit::no_unit;
        c.why = QStringLiteral("no %1 listed; the MIDI devices are:\n%2").arg(what, device_list());
    } else {
        c.exit_code = Exit::usage;
        c.why = QStringLiteral("%1 %2 are listed; choose one with --device INDEX:\n%3")
                    .arg(found.size())
                    .arg(device.isEmpty() ? QStringLiteral("zelvar HD units") : QStringLiteral("such devices"),
                         device_list());
    }
    return c;
}

bool Session::wait_until(const std::function<bool()>& done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    const double limit = seconds > 0 ? std::min(seconds, options_.timeout_seconds) : options_.timeout_seconds;
    const qint64 limit_ms = qint64(limit * 1000);
    // A timer wakes the loop now and then, so that the limit is seen.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (lost_ || clock.elapsed() >= limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool Session::wait_for_reports(int count) {
    return wait_until([this, count] { return reports_ >= count; });
}

bool Session::identify(int position, double seconds) {
    lost_ = false;
    if (!unit_->pick(position)) return false;
    return wait_until([this] { return unit_->connection() == unit::Unit::Connection::identified; }, seconds);
}

bool Session::read_out() {
    return wait_until([this] {
        const unit::Setup& s = unit_->setup();
        bool trims = true;
        for (const auto& t : s.trims) trims = trims && t.has_value();
        return unit_->read_out() == unit::Unit::ReadOut::idle && unit_->read_out_step() >= 11 && s.profile &&
               s.tuning && trims;
    });
}

int Session::connect(QString& why) {
    const Choice c = choose_device();
    if (c.position < 0) {
        why = c.why;
        return c.exit_code;
    }
    if (!identify(c.position)) {
        // Held by another program: the unit was never asked, and the user learns what to mend.
        if (!unit_->connection_refusal().empty()) {
            why = QString::fromStdString(unit_->connection_refusal());
            return Exit::no_unit;
        }
        why = lost_ ? QStringLiteral("the unit went away") : QStringLiteral("%1 did not answer as a zelvar HD")
                                                                 .arg(midi::UnitLink::list_entry(uint32_t(c.position),
                                                                                                 devices_[size_t(c.position)]));
        return lost_ ? Exit::unit_gone : Exit::no_unit;
    }
    const protocol::Identity& identity = *unit_->identity();
    if (!identity.current()) {
        why = QStringLiteral("the unit (%1) needs the firmware update before its set-up can be used")
                  .arg(identity_text(identity));
        return Exit::not_done;
    }
    if (!read_out()) {
        why = lost_ ? QStringLiteral("the unit went away") : QStringLiteral("the unit did not answer the read-out");
        return lost_ ? Exit::unit_gone : Exit::not_done;
    }
    return Exit::done;
}

void Session::leave() {
    if (unit_->connection() != unit::Unit::Connection::none) unit_->leave();
}

}  // namespace ctl

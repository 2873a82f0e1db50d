#include "panel/unit_finder.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <vector>

namespace {

QSettings user_settings() { return QSettings(QCoreApplication::applicationName()); }

const QString kSerialKey = QStringLiteral("unit/serial");
const QString kPortKey = QStringLiteral("unit/port");
const QString kReleasedKey = QStringLiteral("unit/released");

}  // namespace

UnitFinder::UnitFinder(unit::Unit& unit, TimerService& timers, QObject* parent)
    : QObject(parent), unit_(unit), timers_(timers) {
    // Every unit that says who it is is the one to look for next time.
    connect(&unit_, &unit::Unit::connection_changed, this, [this](unit::Unit::Connection c) {
        if (c == unit::Unit::Connection::identified) unit_identified();
    });
}

UnitFinder::~UnitFinder() { stop_timer(timer_); }

std::optional<UnitFinder::Target> UnitFinder::remembered() {
    QSettings settings = user_settings();
    if (!settings.contains(kPortKey)) return std::nullopt;
    Target target;
    target.port = settings.value(kPortKey).toString().toStdString();
    if (settings.contains(kSerialKey)) target.serial = settings.value(kSerialKey).toInt();
    return target;
}

void UnitFinder::look_for(const QString& device) {
    started_ = true;
    target_ = Target{};
    if (device.startsWith(QLatin1Char('#'))) {
        target_.serial = device.mid(1).toInt();
        // The port this unit was last connected on, where it was the last one.
        if (const auto last = remembered(); last && last->serial == target_.serial) target_.port = last->port;
    } else if (!device.isEmpty()) {
        target_.name = device.toStdString();
    } else {
        const auto last = remembered();
        if (!last || user_settings().value(kReleasedKey, false).toBool()) return;
        target_ = *last;
        // The port alone finds it: a unit swapped in on it is taken up as the user would.
        target_.serial.reset();
    }
    looking_ = true;
    look();
    look_again_later();
}

void UnitFinder::released_by_the_user() {
    looking_ = false;
    stop_timer(timer_);
    trying_.clear();
    user_settings().setValue(kReleasedKey, true);
}

void UnitFinder::look_again_later() {
    if (!timer_ || !timer_->is_valid())
        timer_ = timers_.schedule(kLookEverySeconds, true, [this] { look(); });
}

void UnitFinder::look() {
    if (!looking_) return;
    // The firmware update looks for the unit itself while it restarts.
    if (unit_.firmware_update().running()) return;
    if (unit_.connection() != unit::Unit::Connection::none) {
        // A device tried for a serial number that has not said who it is in time: the next.
        if (trying_.empty() || unit_.connection() == unit::Unit::Connection::identified) return;
        if (++trying_looks_ < kLooksForAnIdentity) return;
        unit_.open_device_list();
        emit let_go();
    }
    trying_.clear();
    const std::vector<std::string> ports = unit_.link().port_names();
    const std::vector<std::string> names = unit_.link().device_names();
    std::string port;
    if (!target_.port.empty() && std::find(ports.begin(), ports.end(), target_.port) != ports.end()) {
        port = target_.port;
    } else if (!target_.name.empty()) {
        for (size_t i = 0; i < ports.size() && port.empty(); ++i)
            if (names[i] == target_.name || ports[i] == target_.name) port = ports[i];
    } else if (target_.serial && target_.port.empty()) {
        // No port known for it: each device listed in turn, until one says it is the unit.
        for (const std::string& p : ports)
            if (!tried_.count(p)) {
                port = p;
                break;
            }
        if (port.empty()) {
            tried_.clear();  // all tried: the next look starts over with what is listed then
            return;
        }
        tried_.insert(port);
        trying_ = port;
        trying_looks_ = 0;
    }
    if (!port.empty()) unit_.pick_again(port);
}

void UnitFinder::unit_identified() {
    const int serial = unit_.identity()->serial;
    if (looking_ && !trying_.empty()) {
        trying_.clear();
        if (target_.serial && serial != *target_.serial) {
            // Not the unit looked for: let go of it, and the next look tries another.
            unit_.open_device_list();
            emit let_go();
            return;
        }
    }
    tried_.clear();
    remember();
    if (!started_) return;
    // From now on the unit is looked for by the port it is on.
    target_ = Target{unit_.link().unit_port(), {}, {}};
    looking_ = true;
    look_again_later();
}

void UnitFinder::remember() {
    QSettings settings = user_settings();
    settings.setValue(kSerialKey, unit_.identity()->serial);
    settings.setValue(kPortKey, QString::fromStdString(unit_.link().unit_port()));
    settings.setValue(kReleasedKey, false);
}

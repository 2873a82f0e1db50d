// The unit found by itself: the panel connects at start to the unit named on the command
// line (--device NAME|#SERIAL) or, without one, to the unit it was last connected to, and
// again whenever that unit comes back (plugged in again) — unless the user released it by
// opening the device list. A pick made here is the user's: the list opened, then the
// unit's entry (Unit::pick_again), so the unit gets the same bytes.
//
// The unit last connected to is kept by its serial number and port, in the user's
// settings of the program, as the window's layout is.
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <string>

#include "platform/timers.h"
#include "unit/unit.h"

class UnitFinder : public QObject {
    Q_OBJECT
public:
    // What is looked for: a port, a device's name or port, or a serial number for which no
    // port is known (each device is tried in turn).
    struct Target {
        std::string port;    // the port the unit was last connected on
        std::string name;    // --device NAME: a device's name as listed, or its port
        std::optional<int> serial;
    };

    // How often the list is looked at while the unit is not connected.
    static constexpr double kLookEverySeconds = 1.0;
    // How long a device tried for a serial number has to say who it is.
    static constexpr int kLooksForAnIdentity = 2;

    UnitFinder(unit::Unit& unit, TimerService& timers, QObject* parent = nullptr);
    ~UnitFinder() override;

    // Starts looking: for the unit named by device ("NAME" or "#SERIAL"), or, with device
    // empty, for the one last connected to unless the user released it. The first look
    // comes at once.
    void look_for(const QString& device);
    // The user opened the device list: the unit is theirs to pick; nothing is looked for
    // until they pick one, and the next start does not look either.
    void released_by_the_user();

    bool looking() const { return looking_; }
    const Target& target() const { return target_; }

    // The unit last connected to, as the settings keep it (none: never one).
    static std::optional<Target> remembered();

signals:
    // The finder let a device go that was not the unit looked for: the window shows no
    // choice in its list.
    void let_go();

private:
    void look();
    void unit_identified();
    void remember();
    void look_again_later();

    unit::Unit& unit_;
    TimerService& timers_;
    TimerRef timer_;
    Target target_;
    // look_for() was called: the finder looks for units at all.
    bool started_ = false;
    bool looking_ = false;
    // Looking for a serial number no port is known for: the ports tried, and the one
    // being tried (the looks it has had).
    std::set<std::string> tried_;
    std::string trying_;
    int trying_looks_ = 0;
};

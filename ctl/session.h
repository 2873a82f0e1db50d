// zelvar-ctl's one connection to the unit: the core on the chosen MIDI system, the unit
// picked from the device list, and waits for its answers that end when the unit goes.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ctl/options.h"
#include "unit/main_thread_queue.h"
#include "unit/unit.h"

namespace ctl {

class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    // The device list, and what keeps the MIDI system from giving one (empty: nothing).
    const std::vector<std::string>& devices() const { return devices_; }
    // The list as zelvar-ctl prints it: "index:  name" a line.
    QString device_list() const;
    // The list position --device names (a name, an index, or "#" and a serial number:
    // each device is asked who it is), or the only zelvar HD listed; else why not, its
    // code the exit code.
    zelvar::Result<int> choose_device();

    // Connects the device at position and waits for its identity (at most seconds, when
    // given and shorter than the timeout): done when it said who it is. Else the pick's
    // problem where another program holds the device's input (midi::input_held), or
    // "... did not answer as a zelvar HD" (lost() says whether the unit went meanwhile,
    // interrupt_requested() whether a signal ended the wait).
    zelvar::Result<> identify(int position, double seconds = 0);
    // Waits for the read-out of a unit in full operation to be over: its last message
    // gone, its names, status, trims and tuning all in the set-up.
    bool read_out();
    // Waits for the read-out's last tick, one after its last message: by then the unit,
    // which takes the read-out's messages at its pace, has switched its sync-state
    // reports on (a monitor listens for them from there).
    bool read_out_ended();
    // The device chosen, identified and read out; else why not, its code the exit code
    // (Exit::interrupted when a signal ended a wait).
    zelvar::Result<> connect();

    // Runs the events until done() holds; false when the unit went, the time ran out
    // (the timeout, or seconds when given and shorter) or a signal came
    // (interrupt_requested()).
    bool wait_until(const std::function<bool()>& done, double seconds = 0);
    // The status reports taken in so far; waits until there have been count.
    int reports() const { return reports_; }
    bool wait_for_reports(int count);
    // The unit left while connected.
    bool lost() const { return lost_; }

    // Leaves the unit as it is.
    void leave();

    unit::Unit& unit() { return *unit_; }
    const unit::Setup& setup() const { return unit_->setup(); }
    const Options& options() const { return options_; }

private:
    Options options_;
    // The program's one way onto the main thread, for the back end and the core.
    MainThreadQueue main_thread_;
    std::unique_ptr<unit::Unit> unit_;
    std::vector<std::string> devices_;
    int reports_ = 0;
    bool lost_ = false;
};

// SIGINT and SIGTERM end the command that runs. Caught once for the program, as soon as
// the application object is there: the handler only notes the signal and wakes the event
// loop, and every wait of a session then ends. Every send runs on the main thread and
// returns once it is over, so a command that looks at interrupt_requested() between its
// sends stops between two messages; it says what it wrote and what not, its session
// closes the MIDI client as it goes, and the exit code is Exit::interrupted.
void catch_interrupts();
// A signal has come. On the main thread.
bool interrupt_requested();
// Readable once a signal has come: for a wait outside the event loop (poll).
int interrupt_fd();
// An answer to a question: a line of standard input, without its line feed; nothing
// when the input ends first or a signal comes.
std::optional<std::string> read_answer();

// The serial and firmware numbers as the panel shows them.
QString identity_text(const protocol::Identity& identity);

}  // namespace ctl

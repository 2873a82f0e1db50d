// The unit: the connection to it on the link, who it is, the timed read-out of its
// set-up, which tabs its firmware admits, its messages handed to the feature they
// concern, and its set-up as one value (unit/setup.h) that every report updates.
//
// It owns the link and the features: settings and profiles, calibration, time code and
// the firmware update. QtCore only: it runs on the platform it is given and says what
// changed through its signals and the set-up's; it touches no widget. A window or a
// command line drives the same core.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "firmware/update_sequence.h"
#include "link/midi_service.h"
#include "unit/unit_link.h"
#include "unit/main_thread_queue.h"
#include "platform/timers.h"
#include "protocol/replies.h"
#include "timecode/timecode_feature.h"
#include "timecode/timecode_math.h"
#include "unit/calibration.h"
#include "unit/outbox.h"
#include "unit/settings.h"
#include "unit/setup.h"

namespace unit {

// What the core runs on. Empty members get the real thing: Qt timers, usleep and the
// monotonic clock (microseconds), the local time of day; the MIDI service must be given.
struct Platform {
    std::unique_ptr<midi::Service> midi;
    // The program's one way onto the main thread: the poster of the MainThreadQueue the
    // MIDI service was given. Empty: the unit makes a queue of its own.
    midi::MainThreadPoster post;
    std::unique_ptr<TimerService> timers;
    std::function<void(unsigned microseconds)> sleep_us;
    std::function<int64_t()> monotonic_us;
    // The local time of day, read on the main thread and on the MIDI input thread.
    std::function<timecode::TimeOfDay()> clock;
    // The firmware image named on the command line; empty: the installed one.
    QString firmware_image;
    // The digest given for it on the command line (--firmware-sha256, lower-case hex);
    // empty: none.
    std::string firmware_sha256;
    // Where the installed image is looked for; empty: share/zelvar-panel beside the
    // program's bin directory.
    QString installed_data_dir;
    // The MIDI client's name: the program's own.
    std::string midi_client_name = "zelvar-panel";
};

// The window's tabs, by what they hold (the window maps them to its own). A unit with the
// firmware this panel carries opens on the video tab; any other is confined to the
// firmware tab.
enum class Tab : uint8_t { video, audio, timecode, firmware, calibration };

class Unit : public QObject {
    Q_OBJECT
public:
    enum class Connection : uint8_t {
        none,         // no unit connected
        identifying,  // connected; the identity request sent, its reply awaited
        identified,   // the unit said who it is (identity())
    };
    // Which tabs the unit's firmware admits: every tab but the firmware tab, or the
    // firmware tab alone (a unit without the firmware this panel carries).
    enum class Tabs : uint8_t { settings, firmware_only };
    // The read-out of the set-up after the identity: one message a 10 ms tick.
    enum class ReadOut : uint8_t { idle, running };

    explicit Unit(Platform platform, QObject* parent = nullptr);
    ~Unit() override;

    // Start-up, once its signals are listened to: the firmware image described, the MIDI
    // client and input port.
    void start();

    // --- the device list and the connection
    // The list is opened: a running varispeed ends, the unit stops its sync-state
    // reports and is released, and nothing of it stays. Then the destinations' names.
    std::vector<std::string> open_device_list();
    // Picks the entry at position of the list. A problem when nothing was connected, as
    // the link's connect gives it: where another program holds the device's input
    // (midi::input_held), it says so for the user ("the MIDI input of ... is in use by
    // another program: close it, or route through it").
    zelvar::Result<> pick(int position);
    // The entry picked again, and how the pick went.
    struct PickedAgain {
        int position = -1;  // -1: none was tried
        zelvar::Result<> picked;
    };
    // After the list was opened again: the entry whose last pick was refused (another
    // program held it) is picked again, where the list still has it.
    PickedAgain pick_refused_again();
    // Takes up the unit again by its port after it restarted (a firmware update),
    // wherever the list now has it, and asks who it is. A problem when the port is not
    // listed (not back yet) or its source could not be connected.
    zelvar::Result<> reconnect(const std::string& port);
    // The unit is gone (the MIDI system removed it).
    void end_connection();
    // The firmware update lets the unit go (between looks for it after a restart, or at
    // its end): no loss is reported.
    void release_for_update();
    // Picks the unit on port again as the user would: the list opened, then its entry,
    // once the release has let its messages go (the event loop runs meanwhile).
    void pick_again(const std::string& port);
    // The read-out leaves a running varispeed running (it releases it otherwise, as the
    // window starts with none): for a program that must not change the unit by reading it.
    void keep_varispeed_in_read_out() { read_out_releases_varispeed_ = false; }
    // Leaves the unit as it is (a program that is done with it): the read-out stops and the
    // unit is released. A running varispeed goes on, and so do the unit's sync-state
    // reports: another program may be listening for them (a monitor; the unit reports a
    // lock only as it changes).
    void leave();
    // What keeps the MIDI system from listing devices (empty: nothing).
    zelvar::WindowText midi_status() { return link_->status_text(); }

    // --- tabs
    bool tab_may_be_selected(Tab tab) const;
    // A tab was shown: the video tab asks for the status while a profile is known.
    void tab_shown(Tab tab);

    // --- what the user asks of the unit itself
    void ask_for_status() { outbox_.ask_for_status(); }
    // What the click on the update button comes to before anything is sent (the image
    // refused, a question for the user, or ready), for the unit as it last described itself.
    firmware::StartCheck check_update_start();
    // Starts the firmware update for the unit as its last identity reply described it; an
    // image that no digest vouches for only with unverified_allowed (the user confirmed it).
    void start_update(bool unverified_allowed = false);

    // --- state
    Connection connection() const { return connection_; }
    // The unit as its last identity reply described it; none before the first.
    const std::optional<protocol::Identity>& identity() const { return identity_; }
    Tabs tabs() const { return tabs_; }
    ReadOut read_out() const { return read_out_; }
    // The read-out's messages sent so far (0-11).
    int read_out_step() const { return read_out_step_; }
    const Setup& setup() const { return setup_.value(); }

    // --- the link and the features
    midi::UnitLink& link() { return *link_; }
    // The timers the core runs on (the platform's).
    TimerService& timers() { return *timers_; }
    const midi::UnitLink& link() const { return *link_; }
    Settings& settings() { return settings_; }
    Calibration& calibration() { return calibration_; }
    timecode::Timecode& time_code() { return *timecode_; }
    const timecode::Timecode& time_code() const { return *timecode_; }
    firmware::UpdateSequence& firmware_update() { return *update_; }
    const firmware::UpdateSequence& firmware_update() const { return *update_; }

signals:
    void connection_changed(unit::Unit::Connection connection);
    // The tabs the firmware admits changed; the tab to show now.
    void tabs_changed(unit::Tab tab);
    // The unit left while connected (the device list is empty until opened again).
    void unit_lost();
    // The unit was picked again by the core itself (after a firmware update): the list it
    // opened, and the position picked.
    void picked_again(const std::vector<std::string>& names, int position);
    void setup_changed(unit::Parts parts);
    // A line for the event log, on the main thread (a line the link gives on the MIDI
    // input thread is handed over).
    void log_line(const QString& text);

private:
    void interpret(const ReceivedMessage& message);
    void identity_reply(const protocol::Identity& identity);
    void status_report(const protocol::StatusReport& report);
    void block_reply(const protocol::BlockReply& block);
    void byte_reply(const protocol::ByteReply& reply);
    void sync_state_report(const protocol::SyncState& report);
    // A reply shorter than its layout: one line in the system log (at most one a second).
    void short_reply_ignored(const protocol::ShortReply& reply);
    void read_out_tick();
    void stop_read_out();
    void lost();
    void report_lost_messages(uint64_t count);
    // What opening the list does before the names are counted: its messages, the release
    // (done once its messages have gone, as UnitLink::release), the unit forgotten.
    void release_as_list_opens();
    // What belonged to the unit just released, or to the one before a new connection: a
    // name waiting for Save (dropped, with a log line that gives why), the varispeed
    // frequency, the current profile and the HD standard.
    void forget(const QString& why);
    // The unit's values go back to none: what its reports set, its names, tuning and trims.
    void clear_setup();
    void set_connection(Connection connection);
    // A line for the event log from any thread: one from another thread is handed to the
    // main thread.
    void log_from_any_thread(const QString& text);
    void set_tabs(Tabs tabs, Tab tab);

    std::unique_ptr<midi::Service> midi_;
    std::unique_ptr<TimerService> timers_;
    std::function<void(unsigned)> sleep_us_;
    std::function<int64_t()> monotonic_us_;
    std::function<timecode::TimeOfDay()> clock_;
    QString firmware_image_;
    std::string firmware_sha256_;
    QString installed_data_dir_;
    // The way onto the main thread: the platform's poster (or a queue of the unit's own),
    // through which the link and the time code post. Work still queued when the unit
    // goes is dropped: it runs only while alive_ is there.
    std::unique_ptr<MainThreadQueue> own_main_thread_;
    const std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    const midi::MainThreadPoster post_;
    std::unique_ptr<midi::UnitLink> link_;
    Outbox outbox_;
    SetupState setup_;
    Settings settings_;
    Calibration calibration_;
    // The time code and the firmware update, each on its own view of the link.
    std::unique_ptr<timecode::TimecodeLink> timecode_link_;
    std::unique_ptr<timecode::Timecode> timecode_;
    std::unique_ptr<firmware::UpdateLink> update_link_;
    std::unique_ptr<firmware::UpdateSequence> update_;

    Connection connection_ = Connection::none;
    // The port of the entry whose pick the MIDI system refused last; empty: none.
    std::string refused_port_;
    std::optional<protocol::Identity> identity_;
    Tabs tabs_ = Tabs::settings;
    ReadOut read_out_ = ReadOut::idle;
    int read_out_step_ = 0;
    bool read_out_releases_varispeed_ = true;
    // Settings were changed on the unit's own controls: the next status report's changes
    // are logged.
    bool name_changes_on_unit_ = false;
    TimerRef read_out_timer_;
    // Short replies: when the last was logged, and how many were not logged since.
    int64_t short_reply_logged_at_us_ = -1;
    uint32_t short_replies_unlogged_ = 0;
};

}  // namespace unit

Q_DECLARE_METATYPE(unit::Unit::Connection)

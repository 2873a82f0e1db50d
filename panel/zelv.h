// The controller: one object that owns the window, every control, every action and
// timer action, and the state of the connection to the unit.
//
// One class, many files: members are defined in the folder of their subsystem
// (panel/ the device list, the interpretation, the unit's reports and the event log in
// the window, app/help.cpp the help alerts). The link to the unit (link/unit_link.h) owns the
// connection, the send path and the receive side; the unit's replies are decoded into
// values by protocol/replies.h. The firmware update and the time code are features of
// their own (firmware/update_sequence.h, timecode/timecode_feature.h) that the window
// creates and shows.
#pragma once

#include <QMainWindow>
#include <QString>

#include <atomic>
#include <string>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "firmware/update_sequence.h"
#include "link/midi_service.h"
#include "link/sysex_queue.h"
#include "link/unit_link.h"
#include "panel/main_thread_queue.h"
#include "panel/timers.h"
#include "protocol/commands.h"
#include "protocol/replies.h"
#include "protocol/settings.h"
#include "timecode/timecode_feature.h"
#include "timecode/timecode_math.h"
#include "ui_zelv.h"

class QAbstractButton;
class QCloseEvent;
class QMessageBox;

using ButtonGroup = std::vector<QAbstractButton*>;

class zelv : public QMainWindow {
    Q_OBJECT
public:
    // What the controller runs on. Empty members get the real thing: Qt timers, usleep
    // and the monotonic clock (microseconds); the MIDI service must be given.
    struct Platform {
        std::unique_ptr<midi::Service> midi;
        std::unique_ptr<TimerService> timers;
        std::function<void(unsigned microseconds)> sleep_us;
        std::function<int64_t()> monotonic_us;
        // The local time of day, read on the main thread and on the MIDI input thread.
        std::function<timecode::TimeOfDay()> clock;
        // The firmware image named on the command line; empty: the installed one.
        QString firmware_image;
        // Where the installed image is looked for; empty: share/zelvar-panel beside the
        // program's bin directory.
        QString installed_data_dir;
    };

    explicit zelv(Platform platform, QWidget* parent = nullptr);
    ~zelv() override;

    Ui::ZelvWindow ui;

    // --- start-up and reset (panel/zelv.cpp)
    void start_up();
    void reset_all_views();

    // --- the device list and the connection, on the unit link (panel/zelv.cpp)
    midi::UnitLink& unit_link() { return *link_; }
    const midi::UnitLink& unit_link() const { return *link_; }
    void device_list_opening();
    void device_select();
    // The unit is gone: the link ends the connection and the window shows it.
    void midi_object_removed();
    // Takes up the unit again by its port (endpoint_port_name) after it restarted during
    // a firmware update, wherever the list now has it. False when the port is not listed
    // (not back yet) or its source could not be connected.
    bool midi_reconnect(const std::string& port);
    // Shows, where the device list is, what keeps the MIDI system from listing devices
    // (its status_text; empty: nothing), and writes it to the system log the first time.
    void show_midi_status();

    // The window's one send path (the unit link's send): every message to the unit goes
    // through here. True when the message has gone; false when no unit is connected or
    // the send did not complete.
    bool send_midi(const uint8_t* bytes, int32_t byte_count) {
        return link_->send(std::span<const uint8_t>(bytes, size_t(byte_count)));
    }
    template <size_t N>
    bool send_template(const uint8_t (&message)[N]) {
        return send_midi(message, int32_t(N));
    }
    // Messages handed to the main thread and not yet taken up.
    bool messages_waiting() const { return link_->messages_waiting(); }

    // --- interpretation, handshake, read-out, tab gate (panel/interpreter.cpp)
    // Decodes a complete message from the unit and hands what it says to its handler.
    void interpret_message(const ReceivedMessage& message);
    // A reply shorter than its layout: one line in the system log (at most one a second).
    void short_reply_ignored(const protocol::ShortReply& reply);
    void identity_reply(const protocol::Identity& identity);
    void timer_read_setup_callback();
    bool tab_may_be_selected(int index) const;
    void tab_selected(int index);
    // Every selection of a tab, the program's own included, goes through the gate.
    void select_tab(int index);

    // --- the unit's reports in the window (panel/show_status_report.cpp,
    // panel/show_reports.cpp)
    void status_report(const protocol::StatusReport& report);
    void block_reply(const protocol::BlockReply& block);
    void byte_reply(const protocol::ByteReply& reply);
    void sync_state_report(const protocol::SyncState& report);

    // --- settings handlers (panel/settings.cpp, panel/video_settings.cpp,
    // panel/audio_settings.cpp, panel/calibration.cpp, panel/profiles.cpp)
    // Video (each takes the click; the group shows the unit's choice after its report).
    void video_reference_select();
    void video_lock_select();
    void sd_std_select();
    void sd_black_select();
    void hd_std_select();
    void vo_13_select();
    void vo_4_select();
    void vo_5_select();
    void vo_6_select();
    // Audio and the word clock varispeed.
    void audio_reference_select();
    void sample_rate_select();
    void wc_16_select();
    void wc_78_select();
    void aes_select();
    void spdif_select();
    void set_vari();
    void release_vari();
    // "word clock is running" / "at %d mHz" with the frequency last started, and the
    // prompt "Enter word clock frequency" / "in milli Hertz i.e. 48000533".
    void show_vari_running();
    void show_vari_prompt();
    // Trims and protection.
    void edit_user_cal();
    void save_user_cal();
    void edit_hphase();
    void save_hphase();
    void edit_subcarrier();
    void save_subcarrier();
    void config_protect();
    // "user offset:  %.3f ppm" for the user calibration value and this unit's step.
    void show_user_offset();
    // Profiles.
    void profile_select();
    void edit_profile_name();
    void save_profile();

    // --- time code: the feature, bound to the time code tab (panel/timecode_binding.cpp).
    // The read procedure hands it each quarter-frame byte on the MIDI input thread; the
    // interpretation tells it the unit's source and full frames.
    void mtc_quarter_frame(uint8_t b, int64_t arrival_us) { timecode_->quarter_frame(b, arrival_us); }
    timecode::Timecode& time_code() { return *timecode_; }
    const timecode::Timecode& time_code() const { return *timecode_; }

    // --- firmware update: the feature, bound to the firmware tab (panel/zelv.cpp). The
    // interpretation and the device link tell it what the unit says and does; the jam
    // asks it whether an update runs.
    firmware::UpdateSequence& firmware_update() { return *update_; }
    const firmware::UpdateSequence& firmware_update() const { return *update_; }

    // --- event log (panel/event_log.cpp)
    void write_log_line();
    void clear_log_button();
    // Sets log_string and writes it. Main thread only.
    void log_line(const QString& message);
    // From any thread: a line raised away from the main thread is queued to it.
    void log_line_from_any_thread(const QString& message);

    // --- help alerts (app/help.cpp)
    void show_firmware_help();
    void show_varispeed_help();

    // ---------------------------------------------------------------- state
    // Outgoing messages.
    protocol::CommandTemplates cmd;

    // Short replies: when the last was logged, and how many were not logged since.
    int64_t short_reply_logged_at_us_ = -1;
    uint32_t short_replies_unlogged_ = 0;

    // Whether a unit is connected (the unit link's flag; any thread).
    bool unit_connected() const { return link_->connected(); }

    // Identity and tab gate.
    int32_t serial_number = 0;
    int32_t firmware_version = 0;
    uint8_t identity_opcode = 0;  // of the last identity reply: 0x02 boot loader, 0x08, 0x0A
    uint8_t bios_or_old_response = 0;
    TimerRef timer_read_setup;
    uint8_t read_setup_count = 0;

    // Status report.
    int32_t current_profile = 255;
    uint8_t word_varispeed = 0;
    // The HD standard code the unit reported on this connection (5 * group + position
    // - 6, modulo 256); none until its first status report.
    std::optional<uint8_t> selected_hd_std;

    // Profile names (12 characters and a terminating zero each) and the name edit.
    char setup_names[4][13] = {};
    // A stored name as text: one character per byte (Latin-1), up to its first zero.
    QString profile_name(int index) const { return QString::fromLatin1(setup_names[index]); }
    uint8_t save_profile_name = 0;

    // Tuning words and trims.
    int32_t tune_vcxo = 0;
    uint32_t tune_tcxo = 0;
    int8_t user_calibration = 0;
    int8_t hphase = 0;
    int8_t subcarrier = 0;

    // Settings handlers: the edited profile name waiting for Save (12 characters, one
    // byte each, zero after a shorter name and in byte 12), and the word clock frequency
    // the unit was last told to run on this connection (0: none, or released since).
    struct Settings {
        char edit_profile_chars[13] = {};
        int64_t vari_milli_hz = 0;
    } settings;
    // What belonged to the unit just released, or to the one before a new connection:
    // a name waiting for Save (dropped, with a log line that gives why), the varispeed
    // frequency and its texts, the current profile and the HD standard.
    void forget_unit(const QString& why);
    // Drops a name waiting for Save, with the log line "Profile %d name "%s" not saved:
    // " and why. Nothing when no name waits.
    void drop_waiting_name(const QString& why);
    // Asks for the trims whose values this connection has not reported yet (a byte
    // reply may have been lost), in the read-out's order.
    void read_unknown_trims();


    QString log_string;
    QMessageBox* alert = nullptr;

    // Button groups in catalogue order; the tables in protocol/tables.h count in the
    // same order.
    struct Groups {
        ButtonGroup video_reference;  // video_internal ... video_follow_audio
        ButtonGroup user_profiles;
        ButtonGroup sd_std;
        ButtonGroup hd_std;
        ButtonGroup lock_mode;  // lock_syncs_only, lock_subcarrier
        ButtonGroup black_burst;  // black_usa, black_japan
        ButtonGroup vo_13, vo_4, vo_5, vo_6;
        ButtonGroup audio_reference;
        ButtonGroup sample_rate;
        ButtonGroup wc_16, wc_78;
        ButtonGroup aes, spdif;
        ButtonGroup mmc_format;
    } groups;

    // Switches every button of the group off.
    static void switch_group_off(const ButtonGroup& group);
    // Switches the group off, then button on (if any): one choice shows.
    static void switch_on_alone(const ButtonGroup& group, QAbstractButton* button);
    // A button's title as given: an "&" shows as itself, not as a shortcut mark.
    static void set_title(QAbstractButton* button, const QString& title);
    static QString title_of(const QAbstractButton* button);
    // "End editing": no control of the window keeps the keyboard focus.
    void end_editing();
    // Ends editing in this field alone: it gives up the keyboard focus if it has it.
    void end_editing(QWidget* field);

protected:
    // Closing the window while an update runs asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    void build_groups();
    // Creates the time code feature on the window's link, timers and clock and binds it
    // to the time code tab: its buttons, locate fields, format group and check boxes.
    void bind_timecode();
    // Creates the firmware update on the window's link and timers and binds it to the
    // firmware tab.
    void bind_firmware_update(const QString& firmware_image, const QString& installed_data_dir);
    // A click on a radio button switches the other buttons of its group off, leaves
    // the clicked one on, and then runs the group's action (if it has one yet).
    void wire_radio_group(const ButtonGroup& group, std::function<void()> action);
    TimerRef schedule(double seconds, bool repeats, void (zelv::*action)());
    // Settings handlers (panel/settings.cpp): the actions of the settings controls.
    void wire_settings();
    // Switches every button of the group that is on off and gives the index of the last
    // one found on, or -1 when none was.
    static int take_choice(const ButtonGroup& group);
    // Sends the setting messages in order, then asks for the status report that shows
    // what the unit now holds; nothing at all for no messages.
    void send_settings(const protocol::SettingCommands& commands);
    // Asks the unit for its status report (after a click's last command).
    void ask_for_status();
    // A memory byte as a live value (cmd_zelv_simulate_ee) or a stored one
    // (cmd_zelv_write_1_ee). False when the message has not gone (send_midi).
    bool send_memory_byte(uint8_t (&message)[9], uint8_t address, uint8_t value);
    // Asks the unit for the memory byte at address (cmd_zelv_read_1_ee): its byte reply.
    void read_memory_byte(uint8_t address);
    // False when nothing was sent (no unit connected).
    bool edit_trim(Stepper* stepper, uint8_t address, int8_t& value);
    // Stores the trim; the log says "Saved " and its name, or that it was not saved.
    void save_trim(uint8_t address, int8_t value, const QString& trim);

    std::unique_ptr<midi::Service> midi_;
    std::unique_ptr<TimerService> timers_;
    std::function<void(unsigned)> sleep_us_;
    std::function<int64_t()> monotonic_us_;
    std::function<timecode::TimeOfDay()> clock_;
    // The window's way to the main thread for the link's hand-off; goes before the link,
    // and with it what is still queued.
    std::unique_ptr<MainThreadQueue> main_thread_;
    std::unique_ptr<midi::UnitLink> link_;
    // The window's side of the link's signals.
    void bind_unit_link();
    void show_unit_lost();
    void report_lost_messages(uint64_t count);
    // The firmware update and its link to the unit (the window's own device link).
    std::unique_ptr<firmware::UpdateLink> update_link_;
    std::unique_ptr<firmware::UpdateSequence> update_;
    // The time code and its link to the unit (the window's own send path).
    std::unique_ptr<timecode::TimecodeLink> timecode_link_;
    std::unique_ptr<timecode::Timecode> timecode_;
};

// The controller: one object that owns the window, every control, every action and
// timer action, and the state of the connection to the unit.
//
// One class, many files: members are defined in the folder of their subsystem
// (link/ the device link and the byte pump, protocol/ the interpretation and the
// report decoders, timecode/, firmware/, log/, app/help.cpp the help alerts).
#pragma once

#include <QMainWindow>
#include <QString>

#include <atomic>
#include <string>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/midi_service.h"
#include "panel/timers.h"
#include "protocol/commands.h"
#include "ui_zelv.h"

class QAbstractButton;
class QCloseEvent;
class QMessageBox;

using ButtonGroup = std::vector<QAbstractButton*>;

class zelv : public QMainWindow {
    Q_OBJECT
public:
    // What the controller runs on. Empty members get the real thing: Qt timers and
    // usleep; the MIDI service must be given.
    struct Platform {
        std::unique_ptr<midi::Service> midi;
        std::unique_ptr<TimerService> timers;
        std::function<void(unsigned microseconds)> sleep_us;
        // The firmware image named on the command line; empty: the installed one.
        QString firmware_image;
    };

    explicit zelv(Platform platform, QWidget* parent = nullptr);
    ~zelv() override;

    Ui::ZelvWindow ui;

    // --- start-up and reset (panel/zelv.cpp)
    void awakeFromNib();
    void reset_all_views();

    // --- device link (link/device_link.cpp)
    void comboBoxWillPopUp();
    void device_select();
    void myMIDINotifyProc(const midi::Notification& message);
    void midi_object_removed();
    // Takes up the unit at the last selected position again after it restarted
    // during a firmware update. False when its source could not be connected.
    bool midi_reconnect();

    // --- byte pump (link/sysex_io.cpp)
    // The one send path: every message to the unit goes through here. True when the
    // message has gone; false when no unit is connected or the send did not complete.
    bool send_midi(const uint8_t* bytes, int32_t bytesToSend);
    template <size_t N>
    bool send_template(const uint8_t (&message)[N]) {
        return send_midi(message, int32_t(N));
    }
    // The read procedure, on the MIDI input thread.
    void myMIDICallback(const midi::PacketList& list);
    // Runs the interpretation of rx_buffer on the main thread and returns when done.
    void sysexInterpreter();
    // Runs work on the main thread and waits for it (from the MIDI input thread).
    void run_on_main_and_wait(const std::function<void()>& work);

    // --- interpretation, handshake, read-out, tab gate (protocol/interpreter.cpp)
    void interpret_message();
    void identity_reply();
    void timer_read_setup_callback();
    bool tabView_shouldSelectTabViewItem(int index) const;
    void tabView_didSelectTabViewItem(int index);
    // Every selection of a tab, the program's own included, goes through the gate.
    void select_tab(int index);

    // --- report decoders (protocol/status_report.cpp, protocol/reports.cpp)
    void status_report();
    void block_reply();
    void byte_reply();
    void sync_state_report();

    // --- time code (timecode/)
    void mtc_quarter_frame(uint8_t b);  // MIDI input thread
    void mmc_response_check();
    void mtc_full_frame_check();
    void timer_mtc_time_out_callback();
    void timer_systime_callback();

    // --- firmware update (firmware/update.cpp)
    void update_firmware();
    void timer_update_callback();
    // Hand-offs from the interpretation and the device link.
    void update_acknowledged();                       // response 0x0C
    void update_loader_identified();                  // identity without firmware in state 3
    void update_identity_while_waiting(int32_t firmware);  // identity with firmware in state 3
    void update_unit_lost();                          // the unit left the MIDI set-up

    // --- event log (log/event_log.cpp)
    void writeLog();
    void clear_log_button();
    // Sets log_string and writes it. Main thread only.
    void log_line(const QString& message);
    // From any thread: a line raised away from the main thread is queued to it.
    void log_line_from_any_thread(const QString& message);

    // --- help alerts (app/help.cpp)
    void btnHelp10();
    void btnHelp20();

    // ---------------------------------------------------------------- state
    // Outgoing messages.
    protocol::CommandTemplates cmd;

    // Receive side: the last SysEx message from its F0 on, the index of the next
    // byte, and the running status.
    uint8_t rx_buffer[256] = {};
    uint8_t rx_add = 0;
    uint8_t receiveStatus = 0;

    // Send side: the one request reused for every message.
    midi::SysexSendRequest my_send_sysex;

    // Connection.
    midi::EndpointRef midi_source = 0;
    uint8_t selected_device_index = 0;
    std::atomic<uint8_t> zelv_connected_flag{0};

    // Identity and tab gate.
    int32_t serial_number = 0;
    int32_t firmware_version = 0;
    uint8_t bios_or_old_response = 0;
    TimerRef timer_read_setup;
    uint8_t read_setup_count = 0;

    // Status report.
    int32_t current_profile = 255;
    uint8_t word_varispeed = 0;
    uint8_t selected_hd_std = 0;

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

    // Time code and jam (shared with the MIDI input thread).
    uint8_t midiQuarterTime[4] = {};
    std::atomic<uint8_t> mtc_time_out{0};
    std::atomic<uint8_t> st_jam_state{0};
    std::atomic<uint8_t> auto_jam_flag{0};
    TimerRef timer_mtc_time_out;
    TimerRef timer_systime;

    // Firmware update: the step (read by the jam sync on both threads), the one update
    // timer, and the sequence's own state.
    std::atomic<uint8_t> update_state{0};
    TimerRef timer_update;
    struct Update {
        // The image, read once at the start, and where the writing stands.
        std::vector<uint8_t> update_data;
        int32_t update_end = 0;
        uint32_t firmware_lines = 0;
        uint32_t update_read = 0;
        uint32_t firmware_done = 0;
        int32_t progress = 0;
        uint8_t cmd_zelv_program[1024] = {};
        // Where the image comes from; the digest the build expects (empty: none).
        QString image_path;
        bool image_from_command_line = false;
        std::string expected_sha256;
        // Waiting for the restarted unit: seconds waited, and the firmware it answered
        // with meanwhile (-1: no answer yet).
        int loader_wait = 0;
        int32_t answered_firmware = -1;
    } update;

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

protected:
    // Closing the window while an update runs asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    void build_groups();
    // The firmware update's own steps (firmware/update.cpp).
    void update_setup(const QString& firmware_image);
    bool load_update_image();
    void start_update_timer(double seconds, bool repeats);
    void update_stopped(const QString& why);
    // A click on a radio button switches the other buttons of its group off, leaves
    // the clicked one on, and then runs the group's action (if it has one yet).
    void wire_radio_group(const ButtonGroup& group, std::function<void()> action);
    TimerRef schedule(double seconds, bool repeats, void (zelv::*action)());

    std::unique_ptr<midi::Service> midi_;
    std::unique_ptr<TimerService> timers_;
    std::function<void(unsigned)> sleep_us_;
    // One send in flight at a time: held across a send and its completion wait.
    std::mutex send_mutex_;
    std::atomic<bool> shutting_down_{false};
};

// The controller, for the MIDI procedures that have no object argument.
extern zelv* global_zelv;

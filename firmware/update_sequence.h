// The firmware update as a feature of its own: the image read and checked, the firmware
// ID erased, the restarted unit taken up again, the code flash erased, the image written
// line by line, and the unit asked which firmware it has now.
//
// QtCore only: the sequence runs on the timers and the link it is given, is told what the
// unit says, and says what changed through its signals. It touches no widget.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "firmware/update_progress.h"
#include "platform/timers.h"
#include "protocol/replies.h"
#include "protocol/result.h"
#include "protocol/window_text.h"

namespace firmware {

struct ImageFile;

// What the update needs of the link to the unit.
class UpdateLink {
public:
    virtual ~UpdateLink() = default;
    // Queues one message for the connected unit and returns at once; done (if given)
    // says on the main thread whether it went (its send completed), maybe before send
    // returns.
    virtual void send(std::span<const uint8_t> bytes, std::function<void(bool went)> done = {}) = 0;
    // Looks at the completion of the message on its way now: one that has come is told
    // before this returns.
    virtual void look_now() {}
    // Waits for the message on its way to end (bounded by its deadline) and tells its
    // completion before it returns: for the update's end.
    virtual void settle() {}
    // Takes the unit up again by its port, wherever the list now has it, and asks it who
    // it is. A problem when the port is not listed (not back yet) or could not be connected.
    virtual zelvar::Result<> reconnect(const std::string& port) = 0;
    // The connected unit's port: the name it is found by again after its restart.
    virtual std::string unit_port() const = 0;
    // The ports the MIDI system lists now.
    virtual std::vector<std::string> ports() const = 0;
    // The MIDI system's count of events that may have lost or doubled a message in flight.
    virtual uint64_t delivery_faults() const = 0;
    // Whether the MIDI system may lose messages when the machine is busy (a JACK server
    // without real-time scheduling).
    virtual bool may_lose_messages_under_load() const = 0;
    virtual bool connected() const = 0;
    // Lets the unit go, as the update's own doing: no loss is reported.
    virtual void release() = 0;
    // Picks the connected unit again as the user would from the device list, so that it
    // opens in full operation.
    virtual void pick_again() = 0;
};

// The steps of the sequence, in the order they run.
enum class UpdateStep : uint8_t {
    kIdle,                     // no update running
    kRequestSent,              // update request sent, acknowledgement awaited (0.2 s)
    kAcknowledged,             // the unit acknowledged; the firmware-ID erase follows
    kErasingFirmwareId,        // waiting while the unit erases its firmware ID
    kWaitingForRestartedUnit,  // the link taken up again, the unit's identity awaited
    kUnitWithoutFirmware,      // the restarted unit said it has no firmware
    kErasingCodeFlash,         // header frame sent, waiting while the code flash is erased
    kWriting,                  // one line frame a tick
    kFinalPause,               // image written, pause before the unit is asked
    kCheckingFirmware,         // the unit looked for and asked once a second which firmware it has
    kRestartPause,             // the writing starts again: a quiet pause before the update request
};

// What a click on the update button comes to before anything is sent: the image refused
// (its reason), a question for the user (an image that nothing vouches for), or ready.
struct StartCheck {
    enum Outcome { kRefused, kNeedsConfirmation, kReady };
    Outcome outcome = kRefused;
    zelvar::WindowText refusal;   // kRefused: the status line's text ("Firmware image refused, ...")
    zelvar::WindowText question;  // kNeedsConfirmation: what to ask, ending "Write it to zelvar HD #0712?"
    QString sha256;     // the image's SHA-256, when it was read whole
    bool verified = false;  // a digest vouches for the image
};

class UpdateSequence : public QObject {
    Q_OBJECT
public:
    UpdateSequence(UpdateLink& link, TimerService& timers, QObject* parent = nullptr);
    ~UpdateSequence() override;

    // Where the image comes from: the one named on the command line, or else the
    // installed one (ZF0301.dat in installed_data_dir; empty: share/zelvar-panel beside
    // the program's bin directory). Describes the file as it is now (image_described).
    void set_image_source(const QString& command_line_image, const QString& installed_data_dir = {});
    // The build's SHA-256 (lower-case hex) of the maker's image, which vouches for it;
    // empty: the build names none. ZELVAR_FIRMWARE_SHA256 until set.
    void set_expected_sha256(std::string digest) { expected_sha256_ = std::move(digest); }
    // The digest given on the command line (lower-case hex; empty: none) and the option
    // that gave it, for the texts. The build's digest and the image's digest file
    // (ZF0301.dat.sha256 beside it) come first; any of them that disagree refuse the image.
    void set_command_line_sha256(std::string digest, const QString& option) {
        command_line_sha256_ = std::move(digest);
        command_line_option_ = option;
    }
    const QString& image_path() const { return image_path_; }
    // Whether there was a file at image_path() when it was last looked at.
    bool image_found() const { return image_found_; }

    // Before the click goes on: reads and checks the image as start() will, and says
    // whether it is refused (with the status line and log saying why), must be confirmed
    // by the user (nothing vouches for it: no digest), or is ready. Sends nothing.
    StartCheck check_start(const protocol::Identity& unit);
    // The click: reads and checks the image, and starts the sequence for the connected
    // unit as its last identity reply described it. Nothing while an update runs. An image
    // that no digest vouches for is written only with unverified_allowed (the user said
    // so), and only while it is the image check_start() asked about, if it asked.
    void start(const protocol::Identity& unit, bool unverified_allowed = false);
    // The user did not confirm the image that nothing vouches for: nothing was sent.
    void unverified_declined();

    // What the unit said or did.
    // The acknowledgement of the update request (response 0x0C).
    void acknowledged();
    // An identity reply, before its usual handling: true when the update took it and the
    // usual handling must not follow.
    bool identity_taken(const protocol::Identity& identity);
    // An identity reply without firmware after its usual display: true when the update
    // waited for exactly this (its restarted unit) and goes on from here.
    bool unit_without_firmware_identified();
    // The unit left the MIDI set-up.
    void unit_lost();
    // The user connected a unit: the update's timer stops, as every connect stops it.
    void connection_made();
    // The window closes (or the program ends) during the update: a frame on its way is
    // counted once its send has ended (a wait its deadline bounds), the timer stops,
    // nothing more goes out.
    void abandon();

    UpdateStep step() const { return step_.load(); }
    // Whether an update runs. From any thread (the jam reads it on the MIDI input thread).
    bool running() const { return step() != UpdateStep::kIdle; }
    // The image has gone out (the final pause and the check after it): closing the window
    // now leaves the unit as the image made it.
    bool image_written() const {
        return step() == UpdateStep::kFinalPause || step() == UpdateStep::kCheckingFirmware;
    }
    // Lines handled so far in the writing phase, the header line included, and the
    // image's lines.
    uint32_t lines_done() const { return firmware_done_; }
    uint32_t lines() const { return firmware_lines_; }
    // The writing is being started again (the pause and the request before a new header).
    bool restarting() const { return step() == UpdateStep::kRestartPause || restarting_; }
    // After a confirmed update the unit is picked again, as the user would (the window);
    // a program that is done with the unit once it is updated turns this off.
    void set_pick_again_when_done(bool pick) { pick_again_when_done_ = pick; }
    // Whether the update's timer runs.
    bool timer_running() const { return timer_ && timer_->is_valid(); }

signals:
    // The texts for the window come with their parts, for the window's language
    // (protocol/window_text.h); the log lines are English.
    // The update's status line.
    void status_changed(const zelvar::WindowText& text);
    // The progress bar's value, 0 to 100 over the whole update (0 again once it has
    // stopped), and the step it stands for, for the bar's accessible value.
    void progress_changed(int value);
    void progress_step(const zelvar::WindowText& step);
    void log_line(const QString& text);
    // The device list and the update button, disabled while the update runs.
    void controls_enabled(bool enabled);
    // Which image the firmware tab will write: path, header, size and SHA-256, or why
    // the file cannot be used.
    void image_described(const zelvar::WindowText& text);
    // Whether there is a file at image_path(), each time it is looked at.
    void image_found_changed(bool found);
    // After the image: the unit's identity as it now reports it.
    void unit_identified(const protocol::Identity& identity);
    // The window goes back to its first tab (the firmware tab no longer needed) and
    // resets its views.
    void first_tab_requested();
    // A sequence whose image went out has ended and the connection with it; the text for
    // the connection's second status line.
    void finished(const zelvar::WindowText& connection_line);

private:
    // Reads and checks the image: the refusal (the status line's text, said there and in
    // the log too) when it is refused.
    zelvar::Result<> load_image();
    // The tab's description of the file, and whether it is there.
    void describe_image(const zelvar::Result<ImageFile>& file);
    // The tab's description as last made, with what the MIDI system may do to the frames.
    void show_image_description();
    // Says why the update did not start (nothing was sent): status, bar, log.
    void not_started(const zelvar::WindowText& text);
    void start_timer(double seconds, bool repeats);
    void tick();
    void stopped(const zelvar::WindowText& why);
    // The bar moves on to the value of `done` of `of` of the phase, never back.
    void show_progress(UpdatePhase phase, uint64_t done = 0, uint64_t of = 1);
    void show_status(const zelvar::WindowText& text);
    void start_code_flash_erase();
    bool writing_interrupted();
    // The writing starts again from the header the way a boot loader is taken: a quiet
    // pause, the update request, 0.2 s, the header frame. False when no attempt is left.
    bool start_again(const QString& why);
    void write_next_line();
    // The completion of a line frame of `length` bytes of the image.
    void line_sent(uint32_t length, bool went);
    void wait_for_restarted_unit();
    // One look for the unit after a restart: the port it was on, then, a look each, the
    // ports that were not listed when the update started; each asked who it is.
    void look_for_unit();
    void check_firmware();
    void finish(const zelvar::WindowText& status, const zelvar::WindowText& connection_line, bool confirmed);
    void set_step(UpdateStep step) {
        step_.store(step);
        ++step_count_;
    }
    // Sends one message for the step that runs now: a failed completion (while the same
    // step still runs, none after it) calls not_sent.
    void send_for_step(std::span<const uint8_t> bytes, std::function<void()> not_sent);

    UpdateLink& link_;
    TimerService& timers_;
    TimerRef timer_;
    std::atomic<UpdateStep> step_{UpdateStep::kIdle};
    // Steps set so far: a completion knows whether the step it was sent for still runs.
    uint64_t step_count_ = 0;
    // A line frame is on its way: the write ticks wait for its completion.
    bool frame_in_flight_ = false;

    // Where the image comes from; the digests that may vouch for it: the build's and the
    // command line's (empty: none), besides the image's digest file.
    QString image_path_;
    bool image_from_command_line_ = false;
    bool image_found_ = false;
    std::string expected_sha256_;
    // The tab's description of the image as last read.
    zelvar::WindowText image_text_;
    std::string command_line_sha256_;
    QString command_line_option_;
    // The image as last loaded: its SHA-256 and whether a digest vouched for it; the
    // SHA-256 of the unverified image the user was last asked about (empty: none asked).
    std::string image_sha256_;
    bool image_verified_ = false;
    zelvar::WindowText image_verified_by_;  // the digest's source, in words
    std::string asked_sha256_;

    // The image, read once at the start (its bytes as read, at most 262,144), and where
    // the writing stands: the lines, the offset of the next line, the lines handled and
    // the progress counter (the waiting phases' count, the writing phase's percentage).
    std::vector<uint8_t> image_;
    QString image_size_and_sha256_;  // for the log when the update starts
    uint32_t firmware_lines_ = 0;
    uint32_t update_read_ = 0;
    uint32_t firmware_done_ = 0;
    int32_t progress_ = 0;
    // The frame buffer: the header frame, then the line frames over it.
    uint8_t frame_[1024] = {};
    // Waiting for the restarted unit: seconds waited, and the firmware it answered with
    // meanwhile (-1: no answer yet).
    int loader_wait_ = 0;
    int32_t answered_firmware_ = -1;
    // The unit the update is for: its serial number, its port, the ports listed beside it
    // when the update started, and whether it takes the header without
    // acknowledging the update request (a boot loader, a unit without firmware, or one
    // with older firmware, which may not know the request).
    int32_t unit_serial_ = 0;
    std::string unit_port_;
    std::vector<std::string> ports_at_start_;
    bool takes_header_unasked_ = false;
    // Looks for the unit after a restart so far (which candidate is next).
    uint32_t looks_ = 0;
    // The writing is being started again: the update request that precedes the header
    // may go unanswered, as a boot loader leaves it.
    bool restarting_ = false;
    // The bar as shown.
    int bar_ = 0;
    bool pick_again_when_done_ = true;
    // The writing attempt (1 to 3), and the MIDI system's count of delivery faults when
    // this attempt's header frame went out: any fault since makes the frames' arrival
    // uncertain, and the writing starts again from the header.
    int attempt_ = 0;
    uint64_t delivery_faults_at_header_ = 0;
    // After the final pause: seconds waited for the unit to say which firmware it has.
    int check_wait_ = 0;
};

}  // namespace firmware

// The firmware update sequence.
//
// Every way out of the sequence ends idle with the controls enabled and a unit that a
// fresh update can reach: a refused image sends nothing; a unit that does not come back
// without firmware within 15 s, that leaves while it is being written, or that does not
// take a frame stops the sequence with a message that says what to do next.
#include "firmware/update_sequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "firmware/image.h"
#include "firmware/image_digest.h"
#include "firmware/image_file.h"
#include "firmware/sha256.h"
#include "protocol/commands.h"
#include "protocol/replies.h"
#include "protocol/window_text.h"

#ifndef ZELVAR_FIRMWARE_SHA256
#define ZELVAR_FIRMWARE_SHA256 ""
#endif

namespace firmware {

namespace {

constexpr double kAcknowledgeWait = 0.2;  // after the update request
constexpr double kEraseTick = 0.1;        // the two erase waits, and the pause before the header
constexpr double kWriteTick = 0.001;      // one line frame a tick
constexpr double kFinalPause = 3.0;       // after the last line frame
constexpr double kLoaderTick = 1.0;       // the restarted unit: one look a second ...
constexpr int kLoaderTimeout = 15;        // ... for 15 s
constexpr int32_t kEraseDone = 110;       // the erase waits' progress counter at the end
constexpr int kWritingAttempts = 3;       // the image is written at most so often
constexpr int kCheckTimeout = 15;         // seconds the unit is looked for after the image
constexpr double kRestartPause = 1.0;     // quiet before the writing starts again

// The image's frames: F0 2C, then the header (the header frame), or 7F and one line (a
// line frame), then F7.
constexpr uint8_t kLineFrameMark = 0x7F;

// A refusal of the image, before anything is sent.
zelvar::WindowText refused_text(zelvar::WindowText why) {
    return WINDOW_TEXT_OF("Firmware update", "Firmware image refused, nothing was sent: %1").arg(std::move(why));
}

// What the user does after the update stopped.
zelvar::WindowText try_again() {
    return WINDOW_TEXT_OF("Firmware update", "Pick the unit in the device list and click Update firmware to try again.");
}

// Four digits, as the unit's serial number and firmware are shown: 0712.
std::string four_digits(int32_t n) { return QString::asprintf("%04d", n).toStdString(); }
// A text shown as it is: a path, a digest.
zelvar::WindowText as_is(const QString& text) { return zelvar::WindowText::as_is(text.toStdString()); }

// Where an installed panel keeps the maker's image: share/zelvar-panel beside the bin
// directory that holds the program, so that a relocated installation finds it too.
QString installed_image_path(const QString& data_dir) {
    const QString dir = data_dir.isEmpty()
                            ? QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelvar-panel")
                            : data_dir;
    return QDir::cleanPath(dir + QStringLiteral("/ZF0301.dat"));
}

// Which image the tab will write, for the engineer to see before the click: its path,
// where the name came from, its header as text (the maker's header names the image; a
// test image says that it is one), its size and SHA-256 to compare with the maker's
// published digest, and whether a digest vouches for it; or why the file cannot be used,
// in the words the click uses.
zelvar::WindowText image_source_text(const QString& path, bool from_command_line, const zelvar::Result<ImageFile>& read,
                                     const zelvar::Result<ImageDigest>& digest) {
    std::vector<zelvar::WindowText> lines{WINDOW_TEXT_OF("Firmware update", "Image: %1").arg(as_is(path))};
    if (from_command_line) lines.push_back(WINDOW_TEXT_OF("Firmware update", " (named by --firmware-image, not the installed image)"));
    auto text = [&lines](zelvar::WindowText last) {
        lines.push_back(std::move(last));
        return zelvar::WindowText::joined(std::move(lines));
    };
    if (!read)
        return text(WINDOW_TEXT_OF("Firmware update", "\nThis file %1. No update can be made until the maker's image is there.")
                        .arg(read.problem().window_text()));
    const ImageFile& file = *read;
    QString header;
    for (char c : file.bytes.left(kHeaderLength)) header += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('.');
    lines.push_back(WINDOW_TEXT_OF("Firmware update", "\nHeader: %1").arg(as_is(header.trimmed())));
    const std::string size = thousands(file.size);
    if (!file.whole())
        return text(WINDOW_TEXT_OF("Firmware update", "\nSize: %1 bytes, more than the %2 an image may have")
                        .arg(size)
                        .arg(thousands(kImageLimit)));
    lines.push_back(WINDOW_TEXT_OF("Firmware update", "\nSize: %1 bytes\nSHA-256: %2\n").arg(size).arg(file.sha256));
    if (!digest) return text(WINDOW_TEXT_OF("Firmware update", "Refused: %1").arg(digest.problem().window_text()));
    if (!digest->found()) return text(WINDOW_TEXT_OF("Firmware update", "Not verified: no digest to compare it with"));
    if (digest->sha256 == file.sha256)
        return text(WINDOW_TEXT_OF("Firmware update", "Verified: SHA-256 matches the digest of %1").arg(digest->source_name));
    return text(WINDOW_TEXT_OF("Firmware update", "Refused: SHA-256 does not match the digest of %1 (%2)")
                    .arg(digest->source_name)
                    .arg(digest->sha256));
}

}  // namespace

UpdateSequence::UpdateSequence(UpdateLink& link, TimerService& timers, QObject* parent)
    : QObject(parent), link_(link), timers_(timers), expected_sha256_(ZELVAR_FIRMWARE_SHA256) {}

UpdateSequence::~UpdateSequence() { stop_timer(timer_); }

void UpdateSequence::set_image_source(const QString& command_line_image, const QString& installed_data_dir) {
    image_from_command_line_ = !command_line_image.isEmpty();
    image_path_ = image_from_command_line_ ? command_line_image : installed_image_path(installed_data_dir);
    // The tab shows the file as it is now; the click reads it again.
    describe_image(read_image_file(image_path_));
}

void UpdateSequence::describe_image(const zelvar::Result<ImageFile>& file) {
    const zelvar::Result<ImageDigest> digest =
        file && file->whole()
            ? find_image_digest(image_path_, expected_sha256_, command_line_sha256_, command_line_option_)
            : ImageDigest{};
    image_text_ = image_source_text(image_path_, image_from_command_line_, file, digest);
    show_image_description();
    image_found_ = !missing(file);
    emit image_found_changed(image_found_);
}

void UpdateSequence::show_image_description() {
    if (!link_.may_lose_messages_under_load()) {
        emit image_described(image_text_);
        return;
    }
    emit image_described(zelvar::WindowText::joined(
        {image_text_, WINDOW_TEXT_OF("Firmware update",
                                     "\nThis JACK server runs without real-time scheduling: when the computer is busy "
                                     "it may lose frames of the image. The update then starts writing again from the "
                                     "header.")}));
}

void UpdateSequence::not_started(const zelvar::WindowText& text) {
    emit status_changed(text);
    emit progress_changed(0);
    emit log_line(QString::fromStdString(text.english()));
}

void UpdateSequence::start_timer(double seconds, bool repeats) {
    // Exactly one update timer at any time: the old one stops before the new one runs.
    stop_timer(timer_);
    timer_ = timers_.schedule(seconds, repeats, [this] { tick(); });
}

void UpdateSequence::stopped(const zelvar::WindowText& why) {
    stop_timer(timer_);
    set_step(UpdateStep::kIdle);
    restarting_ = false;
    emit status_changed(why);
    bar_ = 0;
    emit progress_changed(0);
    emit progress_step({});
    emit log_line(QString::fromStdString(why.english()));
    emit controls_enabled(true);
}

void UpdateSequence::show_progress(UpdatePhase phase, uint64_t done, uint64_t of) {
    const int value = bar_value(phase, done, of);
    if (value <= bar_) return;
    bar_ = value;
    emit progress_changed(value);
}

void UpdateSequence::show_status(const zelvar::WindowText& text) {
    emit status_changed(text);
    emit progress_step(text);
}

zelvar::Result<> UpdateSequence::load_image() {
    auto refuse = [this](zelvar::WindowText why) {
        const zelvar::WindowText text = refused_text(std::move(why));
        not_started(text);
        return zelvar::problem_of(text);
    };
    // The file as it is now, on the tab as well.
    const zelvar::Result<ImageFile> read = read_image_file(image_path_);
    describe_image(read);
    if (!read) {
        const zelvar::WindowText problem = read.problem().window_text();
        if (missing(read))
            return refuse(WINDOW_TEXT_OF("Firmware update",
                                         "%1 %2. The maker's image ZF0301.dat belongs in the installation's "
                                         "share/zelvar-panel folder, or name an image with --firmware-image FILE.")
                              .arg(as_is(image_path_))
                              .arg(problem));
        return refuse(WINDOW_TEXT_OF("Firmware update", "%1 %2.").arg(as_is(image_path_)).arg(problem));
    }
    const ImageFile& file = *read;

    // The digest that vouches for the image, if one does: a digest file that cannot be
    // used, or digests that disagree, refuse it.
    const zelvar::Result<ImageDigest> found =
        find_image_digest(image_path_, expected_sha256_, command_line_sha256_, command_line_option_);
    if (!found) {
        const zelvar::WindowText problem = found.problem().window_text();
        return refuse(found.problem().code == int(DigestFault::kDisagree)
                          ? WINDOW_TEXT_OF("Firmware update", "%1. The unit is unchanged; give only the maker's digest.")
                                .arg(problem)
                          : WINDOW_TEXT_OF("Firmware update",
                                           "%1. The unit is unchanged; put the maker's digest in it as sha256sum "
                                           "writes it (64 hex digits, two spaces, %2), or remove it.")
                                .arg(problem)
                                .arg(as_is(QFileInfo(image_path_).fileName())));
    }
    const ImageDigest& digest = *found;

    const std::span<const uint8_t> image = file.data();
    const zelvar::Result<> check = check_image(image, file.size, digest.sha256);
    if (!check && check.problem().code == int(ImageFault::kDigest))
        return refuse(WINDOW_TEXT_OF("Firmware update",
                                     "the SHA-256 of %1 is %2, but the digest of %3 is %4. The unit is unchanged; "
                                     "use an intact copy of the maker's image.")
                          .arg(as_is(image_path_))
                          .arg(sha256_hex(image))
                          .arg(digest.source_name)
                          .arg(digest.sha256));
    if (!check)
        return refuse(WINDOW_TEXT_OF("Firmware update",
                                     "%1 in %2. The unit is unchanged; use an intact copy of the maker's image.")
                          .arg(check.problem().window_text())
                          .arg(as_is(image_path_)));
    image_.assign(image.begin(), image.end());
    image_size_and_sha256_ = size_and_sha256(file);
    image_sha256_ = file.sha256.empty() ? sha256_hex(image) : file.sha256;
    image_verified_ = digest.found();
    image_verified_by_ = digest.source_name;
    return {};
}

StartCheck UpdateSequence::check_start(const protocol::Identity& unit) {
    StartCheck c;
    if (running()) return c;
    if (const zelvar::Result<> loaded = load_image(); !loaded) {
        c.refusal = loaded.problem().window_text();
        return c;
    }
    c.sha256 = QString::fromStdString(image_sha256_);
    c.verified = image_verified_;
    if (image_verified_) {
        asked_sha256_.clear();
        c.outcome = StartCheck::kReady;
        return c;
    }
    // Nothing vouches for the image: the user is asked about this image, by its digest.
    asked_sha256_ = image_sha256_;
    c.outcome = StartCheck::kNeedsConfirmation;
    c.question = WINDOW_TEXT_OF("Firmware update",
                                "This image is not verified: nothing vouches for it (no digest to compare its "
                                "SHA-256 with). SHA-256 %1. Write it to zelvar HD #%2?")
                     .arg(image_sha256_)
                     .arg(four_digits(unit.serial));
    return c;
}

void UpdateSequence::unverified_declined() {
    asked_sha256_.clear();
    not_started(WINDOW_TEXT_OF("Firmware update",
                               "Not written: the image is not verified and writing it was not "
                               "confirmed. Nothing was sent."));
}

void UpdateSequence::start(const protocol::Identity& unit, bool unverified_allowed) {
    if (running()) return;
    // The image, read once and checked before anything is sent.
    if (!load_image().ok()) return;
    if (!image_verified_) {
        // Only as the user said, and only the image they were asked about.
        zelvar::WindowText why;
        if (!unverified_allowed)
            why = WINDOW_TEXT_OF("Firmware update",
                                 "%1 is not verified: nothing vouches for it (no digest to compare its SHA-256 %2 "
                                 "with), and writing it was not confirmed. Put the maker's digest in %3.")
                      .arg(as_is(image_path_))
                      .arg(image_sha256_)
                      .arg(as_is(digest_file_path(image_path_)));
        else if (!asked_sha256_.empty() && asked_sha256_ != image_sha256_)
            why = WINDOW_TEXT_OF("Firmware update",
                                 "%1 changed after the question (its SHA-256 is now %2). Click Update firmware to be "
                                 "asked about it again.")
                      .arg(as_is(image_path_))
                      .arg(image_sha256_);
        if (!why.empty()) {
            asked_sha256_.clear();
            not_started(refused_text(why));
            return;
        }
    }
    asked_sha256_.clear();
    emit log_line(QStringLiteral("Firmware image %1: %2").arg(image_path_, image_size_and_sha256_));
    emit log_line(image_verified_
                      ? QStringLiteral("Firmware image verified: SHA-256 matches the digest of %1")
                            .arg(QString::fromStdString(image_verified_by_.english()))
                      : QStringLiteral("Firmware image not verified (no digest to compare it with): written as "
                                       "confirmed"));
    if (!link_.connected()) {
        not_started(WINDOW_TEXT_OF("Firmware update", "No unit connected, nothing was sent. %1").arg(try_again()));
        return;
    }
    // The lines: one per carriage return.
    update_read_ = 0;
    firmware_lines_ = count_lines(image_);
    firmware_done_ = 0;
    // The unit this update is for: it is found again by its port and its serial number.
    unit_serial_ = unit.serial;
    unit_port_ = link_.unit_port();
    ports_at_start_ = link_.ports();
    takes_header_unasked_ = unit.opcode == protocol::kIdentityBootLoader ||
                            unit.opcode == protocol::kIdentityOlderFirmware || unit.firmware == protocol::kNoFirmware;
    attempt_ = 1;
    restarting_ = false;
    // The sequence runs; the controls wait for its end.
    set_step(UpdateStep::kRequestSent);
    emit controls_enabled(false);
    bar_ = 0;
    emit progress_changed(0);
    emit progress_step(WINDOW_TEXT_OF("Firmware update", "Asking zelvar HD to start the update"));
    // The unit has 0.2 s to acknowledge it.
    start_timer(kAcknowledgeWait, false);
    send_for_step(protocol::update_request(), [this] {
        stopped(WINDOW_TEXT_OF("Firmware update", "Update stopped: the update request did not reach zelvar HD. %1")
                    .arg(try_again()));
    });
}

void UpdateSequence::send_for_step(std::span<const uint8_t> bytes, std::function<void()> not_sent) {
    link_.send(bytes, [this, sent_in = step_count_, not_sent = std::move(not_sent)](bool went) {
        if (!went && sent_in == step_count_) not_sent();
    });
}

void UpdateSequence::acknowledged() {
    // Also when the writing starts again: a unit that still knows the request (one that
    // took part of an image for firmware) has its firmware ID erased first, as at the start.
    if (step() == UpdateStep::kRequestSent) {
        set_step(UpdateStep::kAcknowledged);  // the pending one-shot moves on to the erase
        restarting_ = false;
        return;
    }
    // Too late, or no update asked for: nothing restarts.
    emit log_line(step() == UpdateStep::kIdle
                      ? QStringLiteral("update acknowledgement from zelvar HD while no update runs: ignored")
                      : QStringLiteral("late update acknowledgement from zelvar HD: ignored"));
}

bool UpdateSequence::unit_without_firmware_identified() {
    if (step() != UpdateStep::kWaitingForRestartedUnit) return false;
    set_step(UpdateStep::kUnitWithoutFirmware);
    start_timer(kEraseTick, false);
    return true;
}

bool UpdateSequence::identity_taken(const protocol::Identity& identity) {
    const int32_t serial = identity.serial;
    const int32_t firmware = identity.firmware;
    const UpdateStep now = step();
    if (now != UpdateStep::kWaitingForRestartedUnit && now != UpdateStep::kCheckingFirmware) return false;
    // Only the unit the update started with: another device that answers (one that came
    // up where the unit was in the list, say) is not written to.
    if (serial != unit_serial_) {
        emit log_line(QString::asprintf("identity of #%04d ignored: the firmware update waits for zelvar HD #%04d",
                                        serial, unit_serial_));
        return true;
    }
    const bool current = identity.current();
    if (now == UpdateStep::kWaitingForRestartedUnit) {
        if (!current) {
            // The usual handling; the wait goes on, and its time-out says what the unit
            // answered with.
            if (firmware != protocol::kNoFirmware) answered_firmware_ = firmware;
            return false;
        }
        // Back with the firmware the update would write: nothing to do.
        stop_timer(timer_);
        set_step(UpdateStep::kIdle);
        emit status_changed(WINDOW_TEXT_OF("Firmware update", "zelvar HD already has firmware 3.01: no update needed"));
        bar_ = 0;
        emit progress_changed(0);
        emit progress_step({});
        emit controls_enabled(true);
        emit log_line(QString::asprintf("zelvar HD #%04d came back with firmware 3.01: the update ends, none is needed",
                                        serial));
        return false;  // the usual handling: full operation
    }
    // After the image: the unit says which firmware it has now.
    emit unit_identified(identity);
    if (current) {
        show_progress(UpdatePhase::kDone);
        show_status(WINDOW_TEXT_OF("Firmware update", "Firmware update done"));
        emit log_line(QString::asprintf("zelvar HD #%04d updated to firmware 3.01", serial));
        finish(WINDOW_TEXT_OF("Firmware update", "Firmware update done"), {}, true);
        return true;
    }
    if (firmware == protocol::kNoFirmware) {
        // Its boot loader took no image: it is written again while attempts are left.
        if (start_again(QString::asprintf("zelvar HD #%04d reports no firmware after the image", serial))) return true;
        stopped(WINDOW_TEXT_OF("Firmware update",
                               "Update stopped: zelvar HD #%1 reports no firmware after %2 attempts: it waits in "
                               "its boot loader. %3")
                    .arg(four_digits(serial))
                    .arg(kWritingAttempts)
                    .arg(try_again()));
        return true;
    }
    stopped(WINDOW_TEXT_OF("Firmware update",
                           "Update stopped: zelvar HD #%1 still reports firmware %2: the update did not take. %3")
                .arg(four_digits(serial))
                .arg(QString::asprintf("%02d.%02d", firmware / 100, firmware % 100).toStdString())
                .arg(try_again()));
    return true;
}

void UpdateSequence::unit_lost() {
    // While the firmware ID is erased the unit restarts and leaves: that is expected, and
    // the wait for the restarted unit takes it up again; after the image the unit may
    // restart too, and the check looks for it. In the other steps it must stay.
    UpdateStep now = step();
    // Between the attempts of the writing, the unit leaves while it is being written.
    if (restarting())
        now = UpdateStep::kWriting;
    switch (now) {
        case UpdateStep::kRequestSent:
            stopped(WINDOW_TEXT_OF("Firmware update",
                                   "Update stopped: zelvar HD left the MIDI set-up before it acknowledged the "
                                   "update request. %1")
                        .arg(try_again()));
            break;
        case UpdateStep::kUnitWithoutFirmware:
        case UpdateStep::kErasingCodeFlash:
            stopped(WINDOW_TEXT_OF("Firmware update",
                                   "Update stopped: zelvar HD left the MIDI set-up while its code flash was being "
                                   "erased. %1")
                        .arg(try_again()));
            break;
        case UpdateStep::kWriting:
            stopped(WINDOW_TEXT_OF("Firmware update",
                                   "Update stopped: zelvar HD left the MIDI set-up while line %1 of %2 was being "
                                   "written. %3")
                        .arg(firmware_done_ + 1)
                        .arg(firmware_lines_)
                        .arg(try_again()));
            break;
        case UpdateStep::kFinalPause:
        case UpdateStep::kCheckingFirmware:
            show_status(WINDOW_TEXT_OF("Firmware update", "Image written: zelvar HD #%1 left the MIDI set-up; looking for it")
                            .arg(four_digits(unit_serial_)));
            break;
        default: break;
    }
}

void UpdateSequence::connection_made() {
    stop_timer(timer_);
    // Whether the MIDI system may lose frames is known once it is running.
    if (!running()) show_image_description();
}

void UpdateSequence::abandon() {
    // A frame on its way is counted once its send has ended; then nothing more goes.
    link_.settle();
    stop_timer(timer_);
}

void UpdateSequence::start_code_flash_erase() {
    stop_timer(timer_);
    restarting_ = false;
    show_status(WINDOW_TEXT_OF("Firmware update", "Erasing code flash"));
    show_progress(UpdatePhase::kCodeFlashErase);
    frame_[0] = 0xF0;
    frame_[1] = protocol::kManufacturer;
    std::memcpy(frame_ + 2, image_.data(), kHeaderLength);
    frame_[2 + kHeaderLength] = 0xF7;
    // Counted from before the header: a fault while it is on its way counts too.
    delivery_faults_at_header_ = link_.delivery_faults();
    set_step(UpdateStep::kErasingCodeFlash);
    progress_ = 0;
    start_timer(kEraseTick, true);
    send_for_step({frame_, kHeaderLength + 3}, [this, again = attempt_ > 1] {
        // Sent again after an interruption: the interruption may have been the unit leaving.
        stopped((again ? WINDOW_TEXT_OF("Firmware update",
                                        "Update stopped: the image's header did not reach zelvar HD again after "
                                        "the interruption; it may have left the MIDI set-up. %1")
                       : WINDOW_TEXT_OF("Firmware update", "Update stopped: the image's header did not reach zelvar HD. %1"))
                    .arg(try_again()));
    });
}

bool UpdateSequence::start_again(const QString& why) {
    if (attempt_ >= kWritingAttempts) return false;
    ++attempt_;
    emit log_line(QStringLiteral("%1: starting again, attempt %2 of %3").arg(why).arg(attempt_).arg(kWritingAttempts));
    show_status(WINDOW_TEXT_OF("Firmware update", "Writing interrupted: starting again from the header"));
    // Nothing goes out for a moment, so that the unit sees the frames have stopped; then
    // the way a boot loader is taken.
    set_step(UpdateStep::kRestartPause);
    start_timer(kRestartPause, false);
    return true;
}

bool UpdateSequence::writing_interrupted() {
    if (link_.delivery_faults() == delivery_faults_at_header_) return false;
    if (!start_again(QStringLiteral("Writing interrupted by the MIDI system")))
        stopped(WINDOW_TEXT_OF("Firmware update",
                               "Update stopped: the MIDI system interrupted the writing %1 times, so the image may "
                               "not have reached zelvar HD whole. %2")
                    .arg(kWritingAttempts)
                    .arg(try_again()));
    return true;
}

void UpdateSequence::finish(const zelvar::WindowText& status, const zelvar::WindowText& connection_line,
                            bool confirmed) {
    stop_timer(timer_);
    // The window's tab gate admits tab 0 once no update runs.
    set_step(UpdateStep::kIdle);
    emit first_tab_requested();
    emit controls_enabled(true);
    // An updated unit opens again as a pick from the list would open it; otherwise it is
    // let go, and the status line says what to do.
    if (confirmed && pick_again_when_done_)
        link_.pick_again();
    else
        link_.release();
    emit status_changed(status);
    emit progress_step({});
    emit finished(connection_line);
}

void UpdateSequence::look_for_unit() {
    // The unit's own port first; a unit that comes back under another name is among the
    // ports that were not listed when the update started.
    std::vector<std::string> candidates;
    const std::vector<std::string> listed = link_.ports();
    if (std::find(listed.begin(), listed.end(), unit_port_) != listed.end()) candidates.push_back(unit_port_);
    for (const std::string& port : listed)
        if (port != unit_port_ && std::find(ports_at_start_.begin(), ports_at_start_.end(), port) == ports_at_start_.end())
            candidates.push_back(port);
    if (candidates.empty()) return;  // not back yet
    const std::string& port = candidates[looks_++ % candidates.size()];
    if (link_.connected() && link_.unit_port() == port) {
        link_.send(protocol::identity_request());  // no answer yet: ask again
        return;
    }
    if (link_.connected()) link_.release();
    (void)link_.reconnect(port);  // asks who it is; one not back yet is looked for again
}

void UpdateSequence::wait_for_restarted_unit() {
    if (loader_wait_ == 0) {
        // The restarted unit is taken up again and asked who it is; its answer without
        // firmware moves on to the code-flash erase.
        stop_timer(timer_);
        looks_ = 0;
        show_status(WINDOW_TEXT_OF("Firmware update", "Waiting for zelvar HD to restart"));
        look_for_unit();
        start_timer(kLoaderTick, true);
    } else if (loader_wait_ >= kLoaderTimeout) {
        zelvar::WindowText why;
        if (answered_firmware_ >= 0)
            why = WINDOW_TEXT_OF("Firmware update",
                                 "zelvar HD answered with firmware %1 instead of restarting without firmware.")
                      .arg(four_digits(answered_firmware_));
        else if (!link_.connected())
            why = WINDOW_TEXT_OF("Firmware update",
                                 "zelvar HD did not come back on the MIDI set-up after erasing its firmware ID.");
        else
            why = WINDOW_TEXT_OF("Firmware update", "zelvar HD did not answer after erasing its firmware ID.");
        stopped(WINDOW_TEXT_OF("Firmware update", "Update stopped: %1 %2").arg(why).arg(try_again()));
        return;
    } else if (answered_firmware_ < 0 || !link_.connected()) {
        look_for_unit();  // not back yet, gone again, or no answer yet
    }
    ++loader_wait_;
    show_progress(UpdatePhase::kRestart, uint64_t(loader_wait_), uint64_t(kLoaderTimeout));
}

void UpdateSequence::check_firmware() {
    if (check_wait_ >= kCheckTimeout) {
        const zelvar::WindowText why =
            WINDOW_TEXT_OF("Firmware update",
                           "The update of zelvar HD #%1 could not be confirmed: connect zelvar HD to check its firmware.")
                .arg(four_digits(unit_serial_));
        emit log_line(QString::fromStdString(why.english()));
        finish(why,
               WINDOW_TEXT_OF("Firmware update",
                              "Update could not be confirmed: connect zelvar HD to check its firmware"),
               false);
        return;
    }
    // Asked once a second, wherever it is now.
    look_for_unit();
    ++check_wait_;
    show_progress(UpdatePhase::kCheck, uint64_t(check_wait_), uint64_t(kCheckTimeout));
}

void UpdateSequence::write_next_line() {
    // Ticks never send two frames at once: while one is on its way, they wait. Its
    // completion may have come since the link last looked.
    if (frame_in_flight_) {
        link_.look_now();
        if (frame_in_flight_ || step() != UpdateStep::kWriting) return;
    }
    // A frame before this one may have been lost or doubled: start again.
    if (writing_interrupted()) return;
    // One line into the frame, after F0 2C 7F.
    const std::span<const uint8_t> image(image_);
    const Line line = next_line(image, update_read_);
    if (!line.ended_by_cr) {
        // A checked image always ends its lines; never read or send past it.
        stopped(WINDOW_TEXT_OF("Firmware update", "Update stopped: the image ends inside line %1. %2")
                    .arg(firmware_done_ + 1)
                    .arg(try_again()));
        return;
    }
    std::memcpy(frame_ + 3, image.data() + update_read_, line.length);
    // The frame goes out; a frame the unit did not get is not counted.
    frame_[line.length + 3] = 0xF7;
    frame_in_flight_ = true;
    link_.send({frame_, line.length + 4}, [this, sent_in = step_count_, length = uint32_t(line.length)](bool went) {
        frame_in_flight_ = false;
        if (sent_in == step_count_) line_sent(length, went);
    });
}

void UpdateSequence::line_sent(uint32_t length, bool went) {
    if (!went) {
        stopped(WINDOW_TEXT_OF("Firmware update", "Update stopped: line %1 of %2 did not reach zelvar HD. %3")
                    .arg(firmware_done_ + 1)
                    .arg(firmware_lines_)
                    .arg(try_again()));
        return;
    }
    update_read_ += uint32_t(length + 1);
    ++firmware_done_;
    show_progress(UpdatePhase::kWriting, firmware_done_, firmware_lines_);
    // After the last line: the final pause. "Done" waits for the unit to say that it has
    // the new firmware.
    if (firmware_done_ == firmware_lines_) {
        show_status(WINDOW_TEXT_OF("Firmware update", "Image written: waiting for zelvar HD to take it"));
        set_step(UpdateStep::kFinalPause);
        start_timer(kFinalPause, false);
    }
}

void UpdateSequence::tick() {
    switch (step()) {
        case UpdateStep::kRequestSent:
            // No acknowledgement within 0.2 s. A boot loader does not answer the request,
            // nor may a unit with older firmware: their code flash is erased at once, as
            // it is when the writing starts again. A unit with the current identity that
            // does not answer is not written to.
            if (!takes_header_unasked_ && !restarting_) {
                stopped(WINDOW_TEXT_OF("Firmware update", "Update stopped: zelvar HD did not answer the update request. %1")
                            .arg(try_again()));
                return;
            }
            start_code_flash_erase();
            break;
        case UpdateStep::kUnitWithoutFirmware: start_code_flash_erase(); break;
        case UpdateStep::kAcknowledged:
            show_status(WINDOW_TEXT_OF("Firmware update", "Erasing firmware ID"));
            set_step(UpdateStep::kErasingFirmwareId);
            progress_ = 0;
            show_progress(UpdatePhase::kFirmwareIdErase);
            start_timer(kEraseTick, true);
            break;
        case UpdateStep::kErasingFirmwareId:
        case UpdateStep::kErasingCodeFlash: {
            const UpdatePhase phase =
                step() == UpdateStep::kErasingFirmwareId ? UpdatePhase::kFirmwareIdErase : UpdatePhase::kCodeFlashErase;
            // Waiting, 56 ticks of 0.1 s: the counter climbs by 2 a tick up to 110.
            if (progress_ <= kEraseDone - 1) {
                progress_ += 2;
                show_progress(phase, uint64_t(progress_), uint64_t(kEraseDone));
            } else if (step() == UpdateStep::kErasingFirmwareId) {
                // The timer runs on: its next tick takes the unit up again.
                set_step(UpdateStep::kWaitingForRestartedUnit);
                loader_wait_ = 0;  // the wait for the restarted unit starts here, and only here
                answered_firmware_ = -1;
            } else {
                // The header may not have arrived whole: it goes again.
                if (writing_interrupted()) return;
                // The writing phase.
                set_step(UpdateStep::kWriting);
                show_status(WINDOW_TEXT_OF("Firmware update", "Writing firmware 3.01 to flash"));
                progress_ = 0;
                update_read_ = kFirstDataLine;
                firmware_done_ = 1;
                frame_[2] = kLineFrameMark;
                start_timer(kWriteTick, true);
            }
            break;
        }
        case UpdateStep::kWaitingForRestartedUnit: wait_for_restarted_unit(); break;
        case UpdateStep::kWriting: write_next_line(); break;
        case UpdateStep::kFinalPause:
            // The last frames were on their way during the pause too.
            if (writing_interrupted()) return;
            // The unit is looked for and asked which firmware it has now, once a second
            // until it says.
            set_step(UpdateStep::kCheckingFirmware);
            check_wait_ = 0;
            looks_ = 0;
            show_status(WINDOW_TEXT_OF("Firmware update", "Image written: asking zelvar HD for its firmware"));
            check_firmware();
            start_timer(kLoaderTick, true);
            break;
        case UpdateStep::kCheckingFirmware: check_firmware(); break;
        case UpdateStep::kRestartPause:
            // The update request first, which a boot loader does not answer; 0.2 s later
            // the header frame.
            restarting_ = true;
            set_step(UpdateStep::kRequestSent);
            start_timer(kAcknowledgeWait, false);
            send_for_step(protocol::update_request(), [this] {
                stopped(WINDOW_TEXT_OF("Firmware update",
                                       "Update stopped: zelvar HD could not be reached to start the writing again; it "
                                       "may have left the MIDI set-up. %1")
                            .arg(try_again()));
            });
            break;
        case UpdateStep::kIdle: break;
    }
}

}  // namespace firmware

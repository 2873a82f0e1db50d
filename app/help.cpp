// The two help alerts and the About alert.
#include <QMessageBox>
#include <QStringList>

#include "panel/zelv.h"

#ifndef ZELVAR_MAKER_ADDRESS
// Has to be a string literal, as the alerts wrap it in QStringLiteral; the same goes for the
// version below.
#define ZELVAR_MAKER_ADDRESS "www.zelvar.example"
#endif
#ifndef ZELVAR_VERSION
// This fallback differs from the one in command_line.cpp, so the About alert and --version show
// the same version only when the build defines it.
#define ZELVAR_VERSION "unknown"
#endif

namespace {

// The alerts share one message box, so both texts are set anew each time and nothing of the
// previous alert stays. exec() returns only once the user has closed the box, while events go on
// being handled.
void show_help(QMessageBox* alert, const QString& title, const QStringList& lines) {
    alert->setText(title);
    // An empty entry in the list comes out as a blank line, which is how the callers separate
    // paragraphs.
    alert->setInformativeText(lines.join(QLatin1Char('\n')));
    alert->exec();
}

}  // namespace

void zelv::show_firmware_help() {
    show_help(alert_, QStringLiteral("Help: Firmware 3.0"),
              // The lines on the computer to use say what a Linux user does; the others are
              // the maker's words.
              {QStringLiteral("To update your zelvar firmware to version 3.0 you first have to connect the unit to "
                              "this computer via USB and pick its MIDI device, \"zelvar HD\", in the panel's "
                              "device list."),
               QStringLiteral("Connect -> Update Firmware."),
               QStringLiteral("Your current settings will be copied into new user profile 4: User FW21."),
               QString(),
               QStringLiteral("After the firmware update your zelvar HD restarts; the panel lists its MIDI device "
                              "again and connects to it by itself."),
               QStringLiteral("For new features of firmware 3.0 please refer to the"),
               QStringLiteral("-- zelvar HD 3.0 update documentation --"),
               QString(),
               QStringLiteral("which can be downloaded from"),
               QStringLiteral("-- %1 --").arg(QStringLiteral(ZELVAR_MAKER_ADDRESS))});
}

// The example's figures belong together: 25 fps * 3600 s = 90000 frames, and one frame lasts 40
// ms. One frame more adds 48000 / 90000 = 0.5333 Hz, giving 48000.533 Hz or 48000533 mHz. The
// range is likewise in mHz, 40000 to 52025 Hz; being plain text, it does not follow a change of
// the limits elsewhere.
void zelv::show_varispeed_help() {
    show_help(alert_, QStringLiteral("Help: Word Clock Varispeed"),
              {QStringLiteral("Use varispeed to generate non standard sample rates locked to the video reference."),
               QStringLiteral("Asynchronously recorded audio files can be corrected by using inverse tuned playback "
                              "sample rates."),
               QStringLiteral("Enter an integer value from 40000000 to 52025000 mHz."),
               QStringLiteral("Example:"),
               QStringLiteral("A 48 kHz audio file accumulates a 40ms (+1 frame) offset to a PAL 25 fps movie after "
                              "one hour playback (90000 frames)."),
               QStringLiteral("90001 frames / 90000 frames * 48000 Hz = 48000533 mHz"),
               QStringLiteral("A playback sample rate of 48000533 mHz will compensate a +1 frame audio drift at a "
                              "duration of one hour.")});
}

void zelv::show_about() {
    show_help(alert_, QStringLiteral("About zelvar HD Panel"),
              {QStringLiteral("zelvar HD Panel %1").arg(QStringLiteral(ZELVAR_VERSION)),
               QStringLiteral("The control panel for the zelvar HD master clock and sync generator."), QString(),
               QStringLiteral("Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later)"),
               QStringLiteral("%1").arg(QStringLiteral(ZELVAR_MAKER_ADDRESS))});
}

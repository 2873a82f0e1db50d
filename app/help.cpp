// The two help alerts.
#include <QMessageBox>
#include <QStringList>

#include "panel/zelv.h"

#ifndef ZELVAR_MAKER_ADDRESS
// Shows two fixed help texts in the panel's one alert box. Each method hands alert_, a title and a
// list of lines to show_help, which fills the box and waits until it is closed. The address
// defined here can be set by the build and must be a string literal.
#define ZELVAR_MAKER_ADDRESS "www.zelvar.example"
#endif

namespace {

// Sets both texts on each call, so nothing of the previous message remains; the box's other
// properties stay as they were. exec() runs its own event loop, so the caller waits while other
// events are still handled. alert must not be null.
void show_help(QMessageBox* alert, const QString& title, const QStringList& lines) {
    alert->setText(title);
    alert->setInformativeText(lines.join(QLatin1Char('\n')));
    alert->exec();
}

}  // namespace

void zelv::show_firmware_help() {
    // Each entry becomes one line, and an empty QString gives a blank line.
    show_help(alert_, QStringLiteral("Help: Firmware 3.0"),
              {QStringLiteral("To update your zelvar firmware to version 3.0 you first have to connect the unit to "
                              "an Intel MAC via USB."),
               QStringLiteral("Connect -> Update Firmware."),
               QStringLiteral("Your current settings will be copied into new user profile 4: User FW21."),
               QString(),
               QStringLiteral("After the firmware update your zelvar HD will be ready to connect to newest Apple M1 "
                              "hardware as well."),
               QStringLiteral("For new features of firmware 3.0 please refer to the"),
               QStringLiteral("-- zelvar HD 3.0 update documentation --"),
               QString(),
               QStringLiteral("which can be downloaded from"),
               QStringLiteral("-- %1 --").arg(QStringLiteral(ZELVAR_MAKER_ADDRESS))});
}

void zelv::show_varispeed_help() {
    // The example's numbers: one frame at 25 fps lasts 40 ms, an hour has 3600 * 25 = 90000
    // frames, and 48000000 mHz * 90001 / 90000 = 48000533.3, cut to a whole mHz.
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

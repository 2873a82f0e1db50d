/*
 * Shows the help and About texts in one message box that is created once and refilled for each
 * use. Each public method builds a title and a list of translated lines and hands them to
 * show_help(), which joins the lines and blocks in exec() until the user closes the box.
 */
#include "panel/help.h"

#include <QMessageBox>

#ifndef ZELVAR_MAKER_ADDRESS
// Stands in when the build defines no address. It must be a string literal, because QStringLiteral
// works on it at compile time.
#define ZELVAR_MAKER_ADDRESS "www.zelvar.example"
#endif
#ifndef ZELVAR_VERSION
#define ZELVAR_VERSION "unknown"
#endif

// The window is the Qt parent of both this object and the box, and so deletes them.
HelpAlerts::HelpAlerts(QWidget* window) : QObject(window), alert_(new QMessageBox(window)) {
    alert_->setIcon(QMessageBox::Information);
    // Plain text keeps the line feeds that show_help() puts between the lines; rich text would
    // fold them into spaces.
    alert_->setTextFormat(Qt::PlainText);
}

// Replaces both texts every time, so nothing of the previous alert remains. An empty string in the
// list becomes a blank line.
void HelpAlerts::show_help(const QString& title, const QStringList& lines) {
    alert_->setText(title);
    alert_->setInformativeText(lines.join(QLatin1Char('\n')));
    alert_->exec();
}

void HelpAlerts::show_firmware_help() {
    show_help(tr("Help: Firmware 3.0"),
              // The lines on the computer to use say what a Linux user does; the others are
              // the maker's words.
              {tr("To update your zelvar firmware to version 3.0 you first have to connect the unit to "
                  "this computer via USB and pick its MIDI device, \"zelvar HD\", in the panel's "
                  "device list."),
               tr("Connect -> Update Firmware."),
               tr("Your current settings will be copied into new user profile 4: User FW21."),
               QString(),
               tr("After the firmware update your zelvar HD restarts; the panel lists its MIDI device "
                  "again and connects to it by itself."),
               tr("For new features of firmware 3.0 please refer to the"),
               tr("-- zelvar HD 3.0 update documentation --"),
               QString(),
               tr("which can be downloaded from"),
               QStringLiteral("-- %1 --").arg(QStringLiteral(ZELVAR_MAKER_ADDRESS))});
}

// The example's numbers: one hour at 25 fps is 90000 frames of 40 ms. One extra frame adds 48000 /
// 90000 = 0.533 Hz, giving 48000.533 Hz, or 48000533 mHz.
void HelpAlerts::show_varispeed_help() {
    show_help(tr("Help: Word Clock Varispeed"),
              {tr("Use varispeed to generate non standard sample rates locked to the video reference."),
               tr("Asynchronously recorded audio files can be corrected by using inverse tuned playback "
                  "sample rates."),
               tr("Enter an integer value from 40000000 to 52025000 mHz."),
               tr("Example:"),
               tr("A 48 kHz audio file accumulates a 40ms (+1 frame) offset to a PAL 25 fps movie after "
                  "one hour playback (90000 frames)."),
               tr("90001 frames / 90000 frames * 48000 Hz = 48000533 mHz"),
               tr("A playback sample rate of 48000533 mHz will compensate a +1 frame audio drift at a "
                  "duration of one hour.")});
}

// The version is filled in after the translation is looked up, so a translated text has to keep
// its %1.
void HelpAlerts::show_about() {
    show_help(tr("About zelvar HD Panel"),
              {tr("zelvar HD Panel %1").arg(QStringLiteral(ZELVAR_VERSION)),
               tr("The control panel for the zelvar HD master clock and sync generator."), QString(),
               tr("Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later)"),
               QStringLiteral("%1").arg(QStringLiteral(ZELVAR_MAKER_ADDRESS))});
}

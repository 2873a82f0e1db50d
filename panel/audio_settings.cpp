// The audio settings: audio reference, sample rate, the word clock, AES and S/PDIF
// outputs, and the word clock varispeed.
//
// A click sends the chosen button's setting messages and leaves its group with no
// choice; the status report that the panel then asks for shows what the unit holds.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "panel/zelv.h"

void zelv::audio_reference_select() {
    send_settings(protocol::audio_reference_commands(take_choice(groups.audio_reference)));
}

void zelv::sample_rate_select() { send_settings(protocol::sample_rate_commands(take_choice(groups.sample_rate))); }

void zelv::wc_16_select() { send_settings(protocol::numbered_commands(16, take_choice(groups.wc_16))); }

void zelv::wc_78_select() { send_settings(protocol::numbered_commands(17, take_choice(groups.wc_78))); }

void zelv::aes_select() { send_settings(protocol::numbered_commands(18, take_choice(groups.aes))); }

void zelv::spdif_select() { send_settings(protocol::numbered_commands(19, take_choice(groups.spdif))); }

void zelv::set_vari() {
    // Nothing at all without a unit.
    if (!unit_connected()) return;
    // The varispeed runs locked to the video reference.
    if (!ui.ar_follow_video->isChecked()) {
        ui.label_vari_1->setText(QStringLiteral("error: audio reference"));
        ui.label_vari_2->setText(QStringLiteral("must be set to Follow Video"));
        return;
    }
    // A whole number of millihertz within the range, both ends included.
    const std::optional<int64_t> f = protocol::varispeed_milli_hz(ui.edit_vari_text->text().toStdString());
    if (!f) {
        ui.label_vari_1->setText(QStringLiteral("error: value must be"));
        ui.label_vari_2->setText(QStringLiteral("> 40000000 and < 52025000"));
        return;
    }
    // 4, 5. The period word, one nibble per byte.
    protocol::put_varispeed_word(&cmd.cmd_zelv_word_vari_set[5], protocol::varispeed_word(uint64_t(*f)));
    // The running texts.
    settings.vari_milli_hz = *f;
    show_vari_running();
    // The word goes out, then the request for the report that shows it running. A
    // word that did not reach the unit is not remembered as running: no report shows it.
    if (!send_template(cmd.cmd_zelv_word_vari_set)) {
        settings.vari_milli_hz = 0;
        ui.label_vari_1->setText(QStringLiteral("error: not sent to the unit"));
        ui.label_vari_2->setText(QStringLiteral("word clock not started"));
        log_line(QStringLiteral("Word clock varispeed not started: %1 mHz did not reach the unit").arg(*f));
    }
    ask_for_status();
    // The field gives up the keyboard.
    end_editing();
}

void zelv::show_vari_running() {
    ui.label_vari_1->setText(QStringLiteral("word clock is running"));
    ui.label_vari_2->setText(QString::asprintf("at %lld mHz", static_cast<long long>(settings.vari_milli_hz)));
}

void zelv::show_vari_prompt() {
    ui.label_vari_1->setText(QStringLiteral("Enter word clock frequency"));
    ui.label_vari_2->setText(QStringLiteral("in milli Hertz i.e. 48000533"));
}

void zelv::release_vari() {
    // Nothing at all without a unit.
    if (!unit_connected()) return;
    // The prompt again; the frequency no longer runs.
    settings.vari_milli_hz = 0;
    show_vari_prompt();
    // The release, then the request for the report; the field keeps its text until a
    // report says that no varispeed runs.
    send_template(cmd.cmd_zelv_word_vari_release);
    ask_for_status();
    // The field gives up the keyboard.
    end_editing();
}

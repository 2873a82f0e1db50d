// The four user profiles: recall one with its button, give the current one a new name
// in the name field, and store the present settings (and a waiting name) with Save.
//
// A waiting name belongs to the profile that was current when it was typed and to the
// connection it was typed on: it is dropped when the unit reports another current
// profile, when the field is set back to the stored name, and when the connection ends,
// so Save only ever files the name the field shows under the profile the window shows.
//
// Names travel one byte a character, in Latin-1, as the read-out decodes them.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "panel/zelv.h"

namespace {

bool profile_known(int32_t profile) { return profile >= 0 && profile <= 3; }

// The name as the unit stores it: the text's first 12 characters, one Latin-1 byte
// each, zero bytes after a shorter name and in byte 12. False, with out untouched, when
// the text holds a character that Latin-1 cannot hold.
bool name_bytes(const QString& text, char (&out)[13]) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    const QByteArray latin1 = text.left(12).toLatin1();
    std::memset(out, 0, sizeof out);
    std::memcpy(out, latin1.constData(), size_t(latin1.size()));
    return true;
}

}  // namespace

void zelv::profile_select() {
    // The last button on wins; with none on, profile 1.
    const int index = take_choice(groups.user_profiles);
    // The recall.
    cmd.cmd_zelv_load_setup[5] = uint8_t(index < 0 ? 1 : index + 1);
    send_template(cmd.cmd_zelv_load_setup);
    // A waiting name is dropped; the report names the profile again.
    current_profile = 255;
    save_profile_name = 0;
    ui.save_profile_button->setEnabled(false);
    ask_for_status();
}

void zelv::drop_waiting_name(const QString& why) {
    if (save_profile_name == 0) return;
    save_profile_name = 0;
    const QString profile =
        profile_known(current_profile) ? QStringLiteral("Profile %1").arg(current_profile + 1) : QStringLiteral("Profile");
    log_line(QStringLiteral("%1 name \"%2\" not saved: %3")
                 .arg(profile, QString::fromLatin1(settings.edit_profile_chars), why));
}

void zelv::edit_profile_name() {
    // A name belongs to the current profile only.
    if (!profile_known(current_profile)) return;
    QAbstractButton* button = groups.user_profiles[size_t(current_profile)];
    // The stored name again: nothing new to store. A name that waited is dropped and
    // the button shows the stored name again; Save is enabled again by the report asked
    // for here if the unit's settings are modified.
    const QString text = ui.edit_profile_name->text();
    if (text == profile_name(current_profile)) {
        if (save_profile_name == 1) {
            drop_waiting_name(QStringLiteral("the field shows the stored name again"));
            set_title(button, QStringLiteral("%1: %2").arg(current_profile + 1).arg(text));
            ui.save_profile_button->setEnabled(false);
            ask_for_status();
        }
        return;
    }
    // The name as the unit stores it. A character that Latin-1 cannot hold refuses
    // the whole name: the field shows again the name that waits for Save, or else the
    // stored name, so it still shows what Save would store.
    char bytes[13];
    if (!name_bytes(text, bytes)) {
        ui.edit_profile_name->setText(save_profile_name == 1 ? QString::fromLatin1(settings.edit_profile_chars)
                                                             : profile_name(current_profile));
        log_line(QStringLiteral("Profile %1 name not changed: \"%2\" has a character the unit cannot store")
                     .arg(current_profile + 1)
                     .arg(text));
        return;
    }
    std::memcpy(settings.edit_profile_chars, bytes, sizeof bytes);
    // A longer entry is visibly cut to 12 characters.
    const QString name = QString::fromLatin1(settings.edit_profile_chars);
    ui.edit_profile_name->setText(name);
    // The profile's button shows the new name.
    set_title(button, QStringLiteral("%1: %2").arg(current_profile + 1).arg(name));
    // The name waits for Save.
    ui.save_profile_button->setEnabled(true);
    save_profile_name = 1;
}

void zelv::save_profile() {
    // Name and save act on the unit's current profile: with no unit, or before a report
    // has said which profile is current, nothing is sent and a waiting name keeps waiting.
    if (!unit_connected()) {
        log_line(QStringLiteral("Profile not saved: no unit connected"));
        return;
    }
    if (!profile_known(current_profile)) {
        log_line(QStringLiteral("Profile not saved: the unit's current profile is not known yet"));
        ask_for_status();
        return;
    }
    // A write that did not complete saves nothing here: the name keeps waiting, the
    // stored names stay, and Save stays enabled for another try.
    auto not_saved = [this](const QString& what) {
        log_line(QStringLiteral("Profile %1 not saved: %2 did not reach the unit").arg(current_profile + 1).arg(what));
    };
    // A waiting name goes first, and is filed under the current profile.
    if (save_profile_name == 1) {
        for (int k = 0; k < 12; ++k)
            protocol::put_nibble_pair(&cmd.cmd_zelv_setup_name_set[5 + 2 * k], uint8_t(settings.edit_profile_chars[k]));
        if (!send_template(cmd.cmd_zelv_setup_name_set)) {
            not_saved(QStringLiteral("the name \"%1\"").arg(QString::fromLatin1(settings.edit_profile_chars)));
            return;
        }
    }
    // The save.
    if (!send_template(cmd.cmd_zelv_save_setup)) {
        not_saved(QStringLiteral("the save command"));
        return;
    }
    if (save_profile_name == 1)
        std::memcpy(setup_names[current_profile], settings.edit_profile_chars, sizeof settings.edit_profile_chars);
    // The log names the profile and its name.
    log_line(QStringLiteral("Saved Profile %1: %2").arg(current_profile + 1).arg(profile_name(current_profile)));
    // The next report refreshes the profile controls.
    current_profile = 255;
    ui.save_profile_button->setEnabled(false);
    save_profile_name = 0;
    end_editing();
    ask_for_status();
}

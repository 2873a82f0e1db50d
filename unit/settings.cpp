#include "unit/settings.h"

#include <cstring>

namespace unit {

namespace {

// The name as the unit stores it: the text's first 12 characters, one Latin-1 byte
// each, zero bytes after a shorter name and in byte 12. None when the text holds a
// character that Latin-1 cannot hold.
std::optional<std::array<char, 13>> name_bytes(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return std::nullopt;
    const QByteArray latin1 = text.left(12).toLatin1();
    std::array<char, 13> out{};
    std::memcpy(out.data(), latin1.constData(), size_t(latin1.size()));
    return out;
}

QString text_of(const std::array<char, 13>& name) { return QString::fromLatin1(name.data()); }

}  // namespace

Settings::Settings(Outbox& outbox, SetupState& setup, QObject* parent)
    : QObject(parent), outbox_(outbox), setup_(setup) {}

void Settings::choose(Group group, int index) {
    const protocol::GroupRow& row = protocol::row_of(group);
    // While the video reference follows the audio reference, nothing changes here; its
    // own four buttons are its choices, following the audio reference is the unit's.
    if (group == Group::video_reference && setup().audio_source == protocol::AudioSource::external_word_clock)
        return;
    // The group holds no choice until the unit reports it; the groups the report holds
    // as flags keep the click, and offer Save.
    std::optional<int> kept;
    if (row.kept_until_report && index >= 0) kept = index;
    setup_.change(Parts::of(group), [&](Setup& s) { s.choice(group) = kept; });
    send_settings(protocol::choice_commands(group, index));
    if (row.kept_until_report) set_save_offered(true);
}

void Settings::send_settings(const protocol::SettingCommands& commands) {
    // Nothing at all for no messages.
    if (commands.empty()) return;
    for (const protocol::SettingCommand& c : commands) outbox_.send(protocol::item_message(c.opcode, c.item, c.value));
    outbox_.ask_for_status();
}

void Settings::recall(int profile) {
    outbox_.send(protocol::recall_profile(uint8_t(profile < 0 ? 1 : profile + 1)));
    // A waiting name is dropped; the report names the profile again.
    setup_.change(Parts::profile, [](Setup& s) { s.profile.reset(); });
    waiting_name_.reset();
    set_save_offered(false);
    outbox_.ask_for_status();
}

QString Settings::shown_name() const {
    if (!setup().profile) return QString();
    return waiting_name_ ? text_of(*waiting_name_) : setup().name(*setup().profile);
}

Settings::Rename Settings::rename(const QString& text) {
    // A name belongs to the current profile only.
    const std::optional<int> profile = setup().profile;
    if (!profile) return Rename::unchanged;
    // The stored name again: nothing new to store. A name that waited is dropped; Save
    // is offered again by the report asked for here if the unit's settings are modified.
    if (text == setup().name(*profile)) {
        if (!waiting_name_) return Rename::unchanged;
        drop_waiting_name(QStringLiteral("the field shows the stored name again"));
        set_save_offered(false);
        outbox_.ask_for_status();
        return Rename::reverted;
    }
    // A character that Latin-1 cannot hold refuses the whole name: the name shown stays
    // what Save would store.
    const std::optional<std::array<char, 13>> bytes = name_bytes(text);
    if (!bytes) {
        emit log_line(QStringLiteral("Profile %1 name not changed: \"%2\" has a character the unit cannot store")
                          .arg(*profile + 1)
                          .arg(text));
        return Rename::refused;
    }
    // The name waits for Save.
    waiting_name_ = bytes;
    set_save_offered(true);
    return Rename::waiting;
}

zelvar::Result<> Settings::save() {
    // What kept the save from going, logged.
    auto refused = [this](const QString& line) {
        emit log_line(line);
        return zelvar::Problem{line.toStdString()};
    };
    // Name and save act on the unit's current profile: with no unit, or before a report
    // has said which profile is current, nothing is sent and a waiting name keeps waiting.
    if (!outbox_.connected()) return refused(QStringLiteral("Profile not saved: no unit connected"));
    const std::optional<int> profile = setup().profile;
    if (!profile) {
        const zelvar::Problem unknown =
            refused(QStringLiteral("Profile not saved: the unit's current profile is not known yet"));
        outbox_.ask_for_status();
        return unknown;
    }
    // A write that did not complete saves nothing here: the name keeps waiting, the
    // stored names stay, and Save stays offered for another try.
    auto not_saved = [refused, profile](const QString& what) {
        return refused(QStringLiteral("Profile %1 not saved: %2 did not reach the unit").arg(*profile + 1).arg(what));
    };
    const std::optional<std::array<char, 13>> name = waiting_name_;
    // The save command goes once the name (if any) has gone; the profile counts as saved
    // once the save command has gone too.
    auto save_command = [this, profile, name, not_saved] {
        const bool queued = outbox_.send(protocol::save_profile(), [this, profile, name, not_saved](bool went) {
            if (!went) {
                not_saved(QStringLiteral("the save command"));
                return;
            }
            if (name) setup_.change(Parts::names, [&](Setup& s) { s.names[size_t(*profile)] = *name; });
            // The log names the profile and its name.
            emit log_line(QStringLiteral("Saved Profile %1: %2").arg(*profile + 1).arg(setup().name(*profile)));
            // The next report refreshes the profile controls.
            setup_.change(Parts::profile, [](Setup& s) { s.profile.reset(); });
            set_save_offered(false);
            // A name typed while the save was on its way keeps waiting.
            if (waiting_name_ == name) waiting_name_.reset();
            outbox_.ask_for_status();
        });
        if (!queued) not_saved(QStringLiteral("the save command"));
    };
    // A waiting name goes first, and is filed under the current profile.
    if (!name) {
        save_command();
        return {};
    }
    auto name_not_saved = [not_saved, name] {
        return not_saved(QStringLiteral("the name \"%1\"").arg(text_of(*name)));
    };
    if (!outbox_.send(protocol::profile_name(*name), [save_command, name_not_saved](bool went) {
            if (went)
                save_command();
            else
                (void)name_not_saved();
        }))
        return name_not_saved();
    return {};
}

void Settings::profile_reported(int profile) {
    if (profile != setup().profile)
        drop_waiting_name(QStringLiteral("the unit changed to Profile %1").arg(profile + 1));
}

void Settings::report_taken() { set_save_offered(setup().modified || waiting_name_); }

void Settings::forget(const QString& why) { drop_waiting_name(why); }

void Settings::drop_waiting_name(const QString& why) {
    if (!waiting_name_) return;
    const std::array<char, 13> name = *waiting_name_;
    waiting_name_.reset();
    const std::optional<int> profile = setup().profile;
    const QString which = profile ? QStringLiteral("Profile %1").arg(*profile + 1) : QStringLiteral("Profile");
    emit log_line(QStringLiteral("%1 name \"%2\" not saved: %3").arg(which, text_of(name), why));
}

void Settings::set_save_offered(bool offered) {
    save_offered_ = offered;
    emit save_offered_changed(offered);
}

}  // namespace unit

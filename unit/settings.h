// The settings groups and the four user profiles: a click in a group becomes choose(),
// a profile button recall(), the name field rename(), the Save button save(). Each sends
// its messages on the unit's send path and asks for the status report that shows what
// the unit now holds.
//
// A name waiting for Save belongs to the profile that was current when it was typed and
// to the connection it was typed on: it is dropped when the unit reports another current
// profile, when the stored name is typed back, and when the connection ends, so Save only
// ever files the name shown under the profile shown.
//
// QtCore only: it says what changed through the set-up and its signals.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

#include "protocol/groups.h"
#include "protocol/result.h"
#include "protocol/settings.h"
#include "unit/outbox.h"
#include "unit/setup.h"

namespace unit {

class Settings : public QObject {
    Q_OBJECT
public:
    Settings(Outbox& outbox, SetupState& setup, QObject* parent = nullptr);

    // --- the user's clicks
    // The button at index of the group was chosen (-1: no button, which stands for the
    // group's default as protocol/groups.h says). Its setting messages go out; the
    // group holds no choice until the unit's report, except the groups kept until the
    // report (genlock mode and black burst), which keep the click and offer Save. While
    // the video reference follows the audio reference, its buttons send nothing.
    void choose(Group group, int index);
    // Recalls profile 0-3 (-1: profile 1); a waiting name is dropped and the current
    // profile is none until the unit's report.
    void recall(int profile);
    // What the name field's text did to the current profile.
    enum class Rename : uint8_t {
        unchanged,  // no current profile, or the stored name with no name waiting
        waiting,    // the name (cut to 12 characters) waits for Save
        reverted,   // the stored name again: the name that waited is dropped
        refused,    // a character Latin-1 cannot hold: nothing changed
    };
    Rename rename(const QString& text);
    // Stores the present settings, and a waiting name first, under the current profile:
    // the save command goes once the name has gone. Done when they are on their way;
    // else the log line that says why nothing could be sent. "Saved Profile" (or why
    // not) follows in the log once the sends have completed.
    zelvar::Result<> save();

    // --- state
    // Whether Save offers anything: the unit's settings are modified, a name waits, or
    // genlock mode or black burst was clicked since the last report.
    bool save_offered() const { return save_offered_; }
    bool name_waiting() const { return waiting_name_.has_value(); }
    // The name the current profile shows: the one waiting for Save, or else its stored
    // name; empty while no profile is current.
    QString shown_name() const;

    // --- from the unit
    // A status report is about to name profile as current.
    void profile_reported(int profile);
    // A status report has been taken into the set-up.
    void report_taken();
    // The connection ended, or another started: a waiting name is dropped with why.
    void forget(const QString& why);
    // The unit's values shown are gone: Save offers nothing.
    void cleared() { set_save_offered(false); }

signals:
    void save_offered_changed(bool offered);
    void log_line(const QString& text);

private:
    void send_settings(const protocol::SettingCommands& commands);
    // Drops a waiting name, with the log line "Profile %d name "%s" not saved: " and why.
    void drop_waiting_name(const QString& why);
    void set_save_offered(bool offered);
    const Setup& setup() const { return setup_.value(); }

    Outbox& outbox_;
    SetupState& setup_;
    // The edited name waiting for Save: 12 bytes, zero after a shorter name and in byte 12.
    std::optional<std::array<char, 13>> waiting_name_;
    bool save_offered_ = false;
};

}  // namespace unit

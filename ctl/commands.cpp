/*
 * Carries out one command of zelvar-ctl and returns its exit code. run_command picks the function
 * by the command word; keys answers from a table alone, while the others here open a Session,
 * which holds the link and the unit's last known setup. Commands that write follow one pattern:
 * check the words before the session is opened, note the report count, send, wait for a further
 * report, then compare session.setup() with what was asked. A lost unit and an interrupt are told
 * apart before that comparison, for both can end the wait early. Anything still needed from the
 * session is read before leave().
 */
#include "ctl/commands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <vector>

#include "ctl/lock_state.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "protocol/tables.h"
#include "unit/setup_file.h"
#include "unit/words.h"

namespace ctl {

namespace {

using unit::Group;
using unit::Trim;

QString on_off(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// --- list, keys

// How long list waits for each device to say who it is.
constexpr double kProbeSeconds = 1;

// Goes through the devices one after the other with a single session, so silent devices add up:
// five of them take about five seconds at kProbeSeconds = 1.
int list(const Options& options) {
    Session session(options);
    // With no device there is nothing to choose, so choose_device() is called only for its
    // problem, which carries the message and the exit code.
    if (session.devices().empty()) return fail(session.choose_device().problem());
    QJsonArray entries;
    for (size_t i = 0; i < session.devices().size(); ++i) {
        const std::string& name = session.devices()[i];
        QString line = midi::UnitLink::list_entry(uint32_t(i), name);
        // The unit key starts as null and is replaced only after an identification, so a reader of
        // the JSON finds the key in each entry, also for a device that stayed silent.
        QJsonObject entry{{"index", int(i)}, {"name", QString::fromStdString(name)}, {"unit", QJsonValue()}};
        // Each device is asked who it is; a zelvar HD says at once, another never.
        const zelvar::Result<> identified = session.identify(int(i), kProbeSeconds);
        // The identity may be dereferenced only in this branch. A held input is told in the text
        // line alone; in the JSON its unit stays null, as for a device that did not answer.
        if (identified) {
            const protocol::Identity& identity = *session.unit().identity();
            line += QStringLiteral("  [zelvar HD, %1]").arg(identity_text(identity));
            entry[QStringLiteral("unit")] = QJsonObject{
                {"serial", identity.serial},
                {"firmware", identity.no_firmware() ? QJsonValue() : QJsonValue(identity.firmware)}};
        }
        else if (midi::input_held(identified))
            line += QStringLiteral("  [%1]").arg(QString::fromStdString(identified.problem().text));
        // The device is let go before the next one is asked, since the same session goes on to it.
        session.leave();
        // A device the interrupt cut short is not listed as one that did not answer.
        if (interrupt_requested()) return Exit::interrupted;
        // Text goes out device by device, JSON as one array after the loop. An interrupt at the
        // third device therefore leaves two printed lines in text form, but no JSON at all rather
        // than half an array.
        if (options.json) entries.append(entry);
        else print(line + QLatin1Char('\n'));
    }
    if (options.json) print(QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    return Exit::done;
}

// Needs no device: keys and words come from the table that status also walks through.
int keys(const Options& options) {
    // QJsonObject keeps its keys sorted, so the JSON order is alphabetical, while the text form
    // keeps the table's order.
    QJsonObject all;
    for (const unit::KeyWords& k : unit::setting_keys()) {
        QStringList words;
        for (const unit::ValueWord& v : k.values) words << QString::fromLatin1(v.word);
        if (options.json) all[QString::fromLatin1(k.key)] = QJsonArray::fromStringList(words);
        else print(QStringLiteral("%1: %2\n").arg(QString::fromLatin1(k.key), words.join(QLatin1Char(' '))));
    }
    if (options.json) print(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    return Exit::done;
}

// --- status, backup

unit::SetupFile file_of(Session& session) {
    // Needs a session whose unit has identified itself, since the identity is dereferenced here.
    // The file's time is taken in UTC at the moment of the call.
    return unit::setup_file_of(session.setup(), *session.unit().identity(), QDateTime::currentDateTimeUtc());
}

// The unit's lock as a running monitor --state last heard it: none when no such monitor
// keeps one for this unit (then it is unknown: the unit does not say it when asked).
std::optional<LockState> heard_lock(const Options& options, const protocol::Identity& identity) {
    // A path given in the options wins over the default one; it has to be the file the monitor
    // writes to.
    const std::optional<LockState> state =
        read_lock_state(options.state.isEmpty() ? default_lock_state_path() : options.state);
    // A state counts only if it was read, belongs to this serial number, was left by a monitor
    // still connected to the unit, and holds a code. Callers rely on the last point: they
    // dereference the code without asking again.
    if (!state || state->serial != identity.serial || !state->connected || !state->code) return std::nullopt;
    return state;
}

// How long ago, in words: "5 s", "3 min", "2 h", "4 days".
QString age_text(qint64 seconds) {
    // A clock set back since the lock was heard gives a negative age, which is shown as 0 s.
    seconds = std::max<qint64>(seconds, 0);
    // A larger unit starts only at two of it, so a singular never appears: 119 is "119 s", 120 is
    // "2 min", 7199 is "119 min", 7200 is "2 h", 172799 is "47 h" and 172800 is "2 days". The
    // divisions round down.
    if (seconds < 120) return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 7200) return QStringLiteral("%1 min").arg(seconds / 60);
    if (seconds < 2 * 86400) return QStringLiteral("%1 h").arg(seconds / 3600);
    return QStringLiteral("%1 days").arg(seconds / 86400);
}

// The status as JSON: every key always there, null where the unit did not report it.
QJsonObject status_object(Session& session) {
    const unit::Setup& s = session.setup();
    // Starts from the object a backup is made of, so both share their keys and words; what follows
    // only removes, fills up and adds.
    QJsonObject o = unit::setup_file_object(file_of(session));
    // Format and version describe a setup file, not the state of a unit.
    o.remove(QStringLiteral("format"));
    o.remove(QStringLiteral("version"));
    if (!o.contains(QStringLiteral("profile"))) o[QStringLiteral("profile")] = QJsonValue();
    if (!o.contains(QStringLiteral("protection"))) o[QStringLiteral("protection")] = QJsonValue();
    QJsonArray names;
    for (int i = 0; i < 4; ++i) names.append(s.name(i));
    o[QStringLiteral("names")] = names;
    // toObject() gives a copy: the nulls added to it reach the result only because it is stored
    // back under the same key. The trims below work the same way.
    QJsonObject settings = o.value(QStringLiteral("settings")).toObject();
    for (const unit::KeyWords& k : unit::setting_keys())
        if (!settings.contains(QString::fromLatin1(k.key))) settings[QString::fromLatin1(k.key)] = QJsonValue();
    o[QStringLiteral("settings")] = settings;
    QJsonObject trims = o.value(QStringLiteral("trims")).toObject();
    for (size_t t = 0; t < unit::kTrimCount; ++t)
        if (!trims.contains(QString::fromLatin1(unit::trim_key(Trim(t)))))
            trims[QString::fromLatin1(unit::trim_key(Trim(t)))] = QJsonValue();
    o[QStringLiteral("trims")] = trims;
    o[QStringLiteral("modified")] = s.modified;
    o[QStringLiteral("varispeed")] = s.varispeed_running;
    o[QStringLiteral("video-reference-follows-audio")] = follows_word_clock(s);
    o[QStringLiteral("sync-state")] =
        s.sync_state ? QJsonValue(QString::fromLatin1(protocol::sync_state_text(*s.sync_state))) : QJsonValue();
    // Null here means that no usable state was kept by a monitor, not that the unit is out of
    // lock.
    if (const std::optional<LockState> lock = heard_lock(session.options(), *session.unit().identity())) {
        QJsonObject heard = lock_object(*lock->code);
        heard[QStringLiteral("since")] = lock->since.toUTC().toString(Qt::ISODateWithMs);
        heard[QStringLiteral("age-seconds")] = double(lock->since.secsTo(QDateTime::currentDateTimeUtc()));
        o[QStringLiteral("lock")] = heard;
    } else {
        o[QStringLiteral("lock")] = QJsonValue();
    }
    return o;
}

// Both forms are put together in full before they are printed, and the unit is let go only
// afterwards, because the setup is read from the session throughout.
int status(const Options& options) {
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    const unit::Setup& s = session.setup();
    const protocol::Identity& identity = *session.unit().identity();
    const QString sync = s.sync_state ? QString::fromLatin1(protocol::sync_state_text(*s.sync_state)) : QString();
    if (options.json) {
        print(QString::fromUtf8(QJsonDocument(status_object(session)).toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n'));
    } else {
        QString text = QStringLiteral("model: %1\n").arg(QString::fromLatin1(unit::kModel));
        text += QString::asprintf("serial: %04d\nfirmware: %04d\n", identity.serial, identity.firmware);
        // Profiles count from 0 in the setup and from 1 for the user: a stored 2 is shown as
        // profile 3.
        text += QStringLiteral("profile: %1%2\n")
                    .arg(*s.profile + 1)
                    .arg(s.modified ? QStringLiteral(" (modified)") : QString());
        for (int i = 0; i < 4; ++i) text += QStringLiteral("name-%1: %2\n").arg(i + 1).arg(outside_text::escaped(s.name(i)));
        for (const unit::KeyWords& k : unit::setting_keys()) {
            // While the video reference follows the word clock, its own stored choice is still
            // shown, with the remark after it.
            QString word = shown(unit::word_of(k.group, s.choice(k.group)));
            if (k.group == Group::video_reference && follows_word_clock(s))
                word += QStringLiteral(" (follows the audio reference)");
            text += QStringLiteral("%1: %2\n").arg(QString::fromLatin1(k.key), word);
        }
        for (size_t t = 0; t < unit::kTrimCount; ++t)
            text += QStringLiteral("%1: %2\n").arg(QString::fromLatin1(unit::trim_key(Trim(t)))).arg(int(*s.trims[t]));
        // The text form shows a protection state that was not reported as off; the JSON form can
        // tell the two apart by its null.
        text += QStringLiteral("protection: %1\n").arg(on_off(s.protection.value_or(false)));
        text += QStringLiteral("varispeed: %1\n").arg(s.varispeed_running ? QStringLiteral("running") : QStringLiteral("off"));
        text += QStringLiteral("sync-state: %1\n").arg(sync.isEmpty() ? QStringLiteral("none reported") : sync);
        if (const std::optional<LockState> lock = heard_lock(options, identity))
            text += QStringLiteral("lock: %1 (heard %2 ago, at %3)\n")
                        .arg(QString::fromLatin1(protocol::sync_state_text(protocol::SyncCode(*lock->code))),
                             age_text(lock->since.secsTo(QDateTime::currentDateTimeUtc())),
                             lock->since.toUTC().toString(Qt::ISODate));
        else
            text += QStringLiteral("lock: unknown (the unit tells lock changes only; zelvar-ctl monitor --state "
                                   "keeps the last one)\n");
        print(text);
    }
    session.leave();
    return Exit::done;
}

// Needs at least one word in the options, the target. The file is touched only after the unit was
// read and let go, so a failed connection leaves an existing backup as it was.
int backup(const Options& options) {
    const QString& target = options.words[0];
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    // Has to come before leave(), for file_of reads the setup and the identity from the session.
    const QByteArray text = unit::setup_file_text(file_of(session));
    session.leave();
    // A single dash stands for standard output; the bytes go there unchanged, without a detour
    // through QString.
    if (target == QLatin1String("-")) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return Exit::done;
    }
    // The setups folder is made for a file in it: a fresh account has none yet.
    const QString folder = QFileInfo(target).absolutePath();
    // Only the setups folder is created. For another folder that does not exist, open() fails
    // below and the command ends with the usage code. cleanPath makes spellings such as a/../b and
    // b compare equal.
    if (QDir::cleanPath(folder) == QDir::cleanPath(unit::setups_folder())) QDir().mkpath(folder);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a write that fails
    // halfway does not damage an earlier backup of the same name.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(Exit::usage, QStringLiteral("%1: %2").arg(target, file.errorString()));
    return Exit::done;
}

// --- set, recall, save

// The settings asked for, in the order they go out: an audio reference first, for the
// video reference follows an external word clock.
struct Asked {
    Group group;
    // The value as unit::choice_named gives it; unit::word_of turns it back into its word for
    // messages.
    int choice;
};

// Used for an interrupt while connecting and for one before the first setting went out.
const char kSetNothingWritten[] = "Set interrupted before anything was written: the unit is unchanged";

// All keys and values are looked up before the session is opened: a misspelt third pair ends the
// command with the first two unsent.
int set(const Options& options) {
    std::vector<Asked> asked;
    for (int i = 0; i + 1 < options.words.size(); i += 2) {
        const std::optional<Group> group = unit::group_named(options.words[i]);
        if (!group) return fail(Exit::usage, unit::unknown_key_message(options.words[i]));
        const std::optional<int> choice = unit::choice_named(*group, options.words[i + 1]);
        if (!choice) return fail(Exit::usage, unit::unknown_value_message(*group, options.words[i + 1]));
        asked.push_back({*group, *choice});
    }
    // The partition is stable, so the other settings keep the order they were typed in: clock,
    // video reference, audio reference go out as audio reference, clock, video reference. With the
    // video reference first, the loop below would judge it by the old audio reference.
    std::stable_partition(asked.begin(), asked.end(), [](const Asked& a) { return a.group == Group::audio_reference; });

    Session session(options);
    // An interrupt while connecting gets its own message, because the user wants to know whether
    // the unit was changed.
    if (const zelvar::Result<> connected = session.connect(); !connected)
        return connected.problem().code == Exit::interrupted ? fail(Exit::interrupted, QString::fromLatin1(kSetNothingWritten))
                                                             : fail(connected.problem());
    QStringList written;  // the keys chosen on the unit, in order
    for (const Asked& a : asked) {
        // An interrupt stops the settings between two of them.
        if (interrupt_requested()) break;
        // While the video reference follows an external word clock, it cannot be chosen.
        if (a.group == Group::video_reference && follows_word_clock(session.setup())) continue;
        // Counted before the choice is sent. Counted afterwards, a report that had already come in
        // would be missed and the wait would be for one more.
        const int reports = session.reports();
        session.unit().settings().choose(a.group, a.choice);
        // Noted before the wait, so a setting that was sent counts as written even if its report
        // never came.
        written << QString::fromLatin1(unit::words_of(a.group).key);
        // A failed wait ends the sending but does not say why. The checks after the loop sort it
        // out: unit lost, interrupted, or otherwise the comparison, where settings not sent show
        // up if the unit reports another value.
        if (!session.wait_for_reports(reports + 1)) break;
    }
    // Comes before the interrupt check, so a unit that is gone is reported as gone even if an
    // interrupt came as well.
    if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
    if (interrupt_requested()) {
        // What went out and what not; the unit's status was not compared with it.
        QStringList left;
        // Derived from the keys written, so a video reference passed over because it follows the
        // word clock is listed here too. With three settings asked and an interrupt after the
        // first, the message says 1 of 3 and names the other two.
        for (const Asked& a : asked)
            if (const QString key = QString::fromLatin1(unit::words_of(a.group).key); !written.contains(key))
                left << key;
        session.leave();
        if (written.isEmpty()) return fail(Exit::interrupted, QString::fromLatin1(kSetNothingWritten));
        return fail(Exit::interrupted,
                    QStringLiteral("Set interrupted: %1 of %2 settings written (%3), not checked in the unit's "
                                   "status; not written: %4")
                        .arg(written.size())
                        .arg(asked.size())
                        .arg(written.join(' '), left.isEmpty() ? QStringLiteral("none") : left.join(' ')));
    }
    // What the unit reports now, against what was asked.
    QStringList differ;
    // Checks the settings together at the end rather than after each one, since a later setting
    // may change an earlier one.
    for (const Asked& a : asked) {
        const unit::Setup& s = session.setup();
        // An equal choice is not enough for the video reference: while it follows the word clock,
        // the stored choice has no say, and the setting counts as not done.
        if (s.choice(a.group) == a.choice && !(a.group == Group::video_reference && follows_word_clock(s))) continue;
        const QString key = QString::fromLatin1(unit::words_of(a.group).key);
        const QString reported = a.group == Group::video_reference && follows_word_clock(s)
                                     ? QStringLiteral("follows the audio reference")
                                     : shown(unit::word_of(a.group, s.choice(a.group)));
        differ << QStringLiteral("%1: asked %2, the unit reports %3").arg(key, unit::word_of(a.group, a.choice), reported);
    }
    session.leave();
    // One failure message holds all differences; the separator puts the program's name in front of
    // each further line.
    if (!differ.isEmpty()) return fail(Exit::not_done, differ.join(QStringLiteral("\nzelvar-ctl: ")));
    return Exit::done;
}

int recall(const Options& options) {
    bool ok = false;
    // toInt gives 0 for a word that is no number, and ok tells that apart from a typed 0; both are
    // refused.
    const int profile = options.words[0].toInt(&ok);
    if (!ok || profile < 1 || profile > 4)
        return fail(Exit::usage, QStringLiteral("recall wants a profile 1-4, not '%1'").arg(options.words[0]));
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    const int reports = session.reports();
    // The user's 1-4 become 0-3: recall 3 sends 2, and the report is compared with 2 below.
    session.unit().settings().recall(profile - 1);
    // The result is not looked at: the checks for a lost unit, an interrupt and the reported
    // profile decide how the command ends.
    session.wait_for_reports(reports + 1);
    if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
    if (interrupt_requested()) {
        session.leave();
        return fail(Exit::interrupted, QStringLiteral("interrupted: the recall of profile %1 was sent, the unit's "
                                                      "report of it not awaited")
                                           .arg(profile));
    }
    // Copied, not referenced, because the session is left before the comparison.
    const std::optional<int> now = session.setup().profile;
    session.leave();
    // An empty optional is unequal to any number, so a unit that reports no profile ends here as
    // well, with "none" in the message.
    if (now != profile - 1)
        return fail(Exit::not_done, QStringLiteral("recall %1: the unit reports profile %2")
                                        .arg(profile)
                                        .arg(now ? QString::number(*now + 1) : QStringLiteral("none")));
    return Exit::done;
}

int save(const Options& options) {
    // The name is checked before a session is opened, so a refused one costs no connection and
    // changes nothing on the unit.
    if (options.name)
        if (const zelvar::Result<> name = unit::check_name(*options.name); !name)
            return fail(Exit::usage, QStringLiteral("--name: %1").arg(QString::fromStdString(name.problem().text)));
    Session session(options);
    if (const zelvar::Result<> connected = session.connect(); !connected) return fail(connected.problem());
    unit::Settings& settings = session.unit().settings();
    // Remembered before the store, to tell afterwards whether the unit still stands on the same
    // profile.
    const int profile = *session.setup().profile;
    // Renamed first, so that the store that follows takes in the new name.
    if (options.name) settings.rename(*options.name);
    // Counted after the rename, so that a report already in by then does not pass for the answer
    // to the store.
    const int reports = session.reports();
    if (!settings.save().ok()) return fail(Exit::not_done, QStringLiteral("profile %1 not saved").arg(profile + 1));
    session.wait_for_reports(reports + 1);
    if (session.lost()) return fail(Exit::unit_gone, QStringLiteral("the unit went away"));
    if (interrupt_requested()) {
        session.leave();
        return fail(Exit::interrupted, QStringLiteral("interrupted: the store of profile %1 was sent, the unit's "
                                                      "report of it not awaited")
                                           .arg(profile + 1));
    }
    const unit::Setup& s = session.setup();
    // Both conditions are needed: the same profile with the modified mark still set means the
    // changes were not stored, and a cleared mark on another profile says nothing about this one.
    // Worked out before leave(), since s refers into the session.
    const bool saved = s.profile == profile && !s.modified;
    session.leave();
    if (!saved) return fail(Exit::not_done, QStringLiteral("the unit does not report profile %1 stored").arg(profile + 1));
    return Exit::done;
}

}  // namespace

// These four stand outside the unnamed namespace and so have external linkage. Declared inside it,
// they would be different functions, local to this source, and the calls below would not link.
int restore(const Options& options);
int transport(const Options& options);
int monitor(const Options& options);
int update_firmware(const Options& options);

// Command words are compared exactly, upper and lower case included, so "List" ends as an unknown
// command with the usage code.
int run_command(const Options& options) {
    const QString& c = options.command;
    if (c == QLatin1String("list")) return list(options);
    if (c == QLatin1String("keys")) return keys(options);
    if (c == QLatin1String("status")) return status(options);
    if (c == QLatin1String("set")) return set(options);
    if (c == QLatin1String("recall")) return recall(options);
    if (c == QLatin1String("save")) return save(options);
    if (c == QLatin1String("backup")) return backup(options);
    if (c == QLatin1String("restore")) return restore(options);
    // Four words share one function; it gets the whole options and can tell them apart by the
    // command in it.
    if (c == QLatin1String("locate") || c == QLatin1String("play") || c == QLatin1String("stop") ||
        c == QLatin1String("jam"))
        return transport(options);
    if (c == QLatin1String("monitor")) return monitor(options);
    if (c == QLatin1String("update-firmware")) return update_firmware(options);
    return fail(Exit::usage, QStringLiteral("unknown command '%1'").arg(c));
}

}  // namespace ctl

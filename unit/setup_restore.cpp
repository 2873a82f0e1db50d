/*
 * Compares a set-up file with the unit's current set-up, lists the differences as items, and sends
 * one item at a time to the unit. The item builders serve both the list for display and the writes
 * of each restore phase, while setup_mismatches makes its own comparison as text. Nothing is
 * remembered here: restore_writes works from the set-up it is handed, so a call with a newer one
 * gives only what still differs. Items must be sent in list order, because a name needs its
 * profile recalled first and the audio reference comes before the other settings.
 */
#include "unit/setup_restore.h"

#include "unit/unit.h"
#include "protocol/window_text.h"
#include "unit/words.h"

namespace unit {

namespace {

using Kind = SetupItem::Kind;

QString trim_word(std::optional<int8_t> v) { return v ? QString::number(int(*v)) : QStringLiteral("none"); }
QString on_off(std::optional<bool> v) {
    return v ? (*v ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("none");
}
QString name_key(int profile) { return QStringLiteral("name-%1").arg(profile + 1); }

// The settings of the file that differ from the unit, an audio reference first. The
// video reference follows an external word clock that the file sets.
std::vector<SetupItem> setting_items(const Setup& s, const SetupFile& file) {
    std::vector<SetupItem> items;
    std::vector<Group> order = {Group::audio_reference};
    for (const KeyWords& k : setting_keys())
        if (k.group != Group::audio_reference) order.push_back(k.group);
    for (Group g : order) {
        const std::optional<int> wanted = file.choices[size_t(g)];
        // A choice the unit has not reported is none, which differs from any wanted value, so it
        // is written rather than assumed right.
        if (!wanted || s.choice(g) == wanted) continue;
        if (g == Group::video_reference && word_clock_reference(file.choices[size_t(Group::audio_reference)])) continue;
        items.push_back({Kind::setting, int(g), *wanted, {}, QString::fromLatin1(words_of(g).key),
                         shown(word_of(g, s.choice(g))), word_of(g, wanted)});
    }
    return items;
}

std::vector<SetupItem> calibration_items(const Setup& s, const SetupFile& file) {
    std::vector<SetupItem> items;
    for (size_t t = 0; t < kTrimCount; ++t) {
        const std::optional<int8_t> wanted = file.trims[t];
        if (!wanted || s.trims[t] == wanted) continue;
        items.push_back({Kind::trim, int(t), *wanted, {}, QString::fromLatin1(trim_key(Trim(t))), trim_word(s.trims[t]),
                         trim_word(wanted)});
    }
    // The flag travels as 1 or 0 in the item's value, and send_setup_item turns it back with a
    // test against 0. It follows the trims in the list.
    if (file.protection && s.protection != file.protection)
        items.push_back({Kind::protection, 0, *file.protection ? 1 : 0, {}, QStringLiteral("protection"),
                         on_off(s.protection), on_off(file.protection)});
    return items;
}

std::vector<SetupItem> name_items(const Setup& s, const SetupFile& file) {
    std::vector<SetupItem> items;
    for (int p = 0; p < 4; ++p) {
        const std::optional<QString>& wanted = file.names[size_t(p)];
        // An empty name in the file is a wanted value too: against a stored "B" it gives an item
        // that blanks the name. Only an absent one leaves the unit's name alone.
        if (!wanted || s.name(p) == *wanted) continue;
        items.push_back({Kind::name, p, 0, *wanted, name_key(p), s.name(p), *wanted});
    }
    return items;
}

// With step set, the recall only prepares the write after it and carries that write's key. The
// from and to texts stay empty unless the caller fills them in.
SetupItem recall_item(int profile, const QString& key, bool step) {
    return {Kind::profile, profile, 0, {}, key, {}, {}, step};
}

}  // namespace

// An empty text means that the file suits the unit. Only the hundreds of the firmware number must
// agree: 301 and 315 both give 3 and match, 301 and 299 do not. The serial number is not compared.
zelvar::WindowText foreign_setup(const SetupFile& file, const protocol::Identity& identity) {
    if (file.model != QLatin1String(kModel))
        return WINDOW_TEXT_OF("Set-up file", "a set-up of a %1, not a %2").arg(file.model.toStdString()).arg(kModel);
    if (file.firmware / 100 != identity.firmware / 100)
        return WINDOW_TEXT_OF("Set-up file", "read from firmware %1, the unit runs %2")
            .arg(QString::asprintf("%04d", file.firmware).toStdString())
            .arg(QString::asprintf("%04d", identity.firmware).toStdString());
    return {};
}

// All three texts go into one arg call, which replaces the markers in a single pass. Chained calls
// would take a "%2" inside a profile name for a marker.
QString item_line(const SetupItem& item) { return QStringLiteral("%1: %2 -> %3").arg(item.key, item.from, item.to); }

// The list for display: the profile first, then names, settings and calibration. Unlike
// restore_writes it has no recall steps, as those are no differences.
std::vector<SetupItem> setup_differences(const Setup& unit, const SetupFile& file) {
    std::vector<SetupItem> items;
    if (file.profile && unit.profile != file.profile) {
        SetupItem profile = recall_item(*file.profile, QStringLiteral("profile"), false);
        profile.from = unit.profile ? QString::number(*unit.profile + 1) : QStringLiteral("none");
        profile.to = QString::number(*file.profile + 1);
        items.push_back(profile);
    }
    for (auto part : {name_items, setting_items, calibration_items})
        for (const SetupItem& i : part(unit, file)) items.push_back(i);
    return items;
}

std::vector<SetupItem> restore_writes(RestorePhase phase, const Setup& now, const SetupFile& file, int first_profile) {
    switch (phase) {
        case RestorePhase::names: {
            // Each name is stored by recalling its profile first, unless it is current.
            std::vector<SetupItem> writes;
            // Follows the profile as it will be once the earlier writes are done. With profile 0
            // current and names 0 and 2 differing, the list is name 0, recall 2, name 2.
            std::optional<int> current = now.profile;
            for (const SetupItem& name : name_items(now, file)) {
                if (current != name.target) writes.push_back(recall_item(name.target, name.key, true));
                writes.push_back(name);
                current = name.target;
            }
            return writes;
        }
        case RestorePhase::profile: {
            // Storing names may have left another profile current, so a file without a profile
            // goes back to first_profile.
            const int target = file.profile.value_or(first_profile);
            if (now.profile == target) return {};
            return {recall_item(target, QStringLiteral("profile"), false)};
        }
        case RestorePhase::settings: return setting_items(now, file);
        case RestorePhase::calibration: return calibration_items(now, file);
    }
    return {};
}

Sent send_setup_item(Unit& unit, const SetupItem& item) {
    switch (item.kind) {
        case Kind::name: {
            // Neither rename nor save is told a profile, so the name would go to whichever is
            // current. If the recall before it has not shown up in the set-up yet, nothing is
            // sent.
            if (unit.setup().profile != item.target) return Sent::not_sent;
            Settings& settings = unit.settings();
            settings.rename(item.name);
            return settings.save().ok() ? Sent::awaits_report : Sent::not_sent;
        }
        case Kind::profile: unit.settings().recall(item.target); return Sent::awaits_report;
        case Kind::setting:
            // Goes by what the unit follows now, where setting_items goes by the file. The item
            // counts as done without a write, so the caller has no report to wait for.
            if (Group(item.target) == Group::video_reference && follows_word_clock(unit.setup())) return Sent::done;
            unit.settings().choose(Group(item.target), item.value);
            return Sent::awaits_report;
        case Kind::trim: {
            Calibration& c = unit.calibration();
            // A refused edit ends here, before save_trim can store a value that was not taken.
            // After a save the item is done, with no report to await.
            if (!c.edit_trim(Trim(item.target), item.value).ok()) return Sent::not_sent;
            c.save_trim(Trim(item.target));
            return Sent::done;
        }
        case Kind::protection: unit.calibration().set_protection(item.value != 0); return Sent::awaits_report;
    }
    return Sent::not_sent;
}

// Lists what still differs, the file's value before the unit's, the reverse of item_line. The
// names are compared only when asked for.
QStringList setup_mismatches(const Setup& s, const SetupFile& file, bool names) {
    QStringList out;
    auto differ = [&out](const QString& key, const QString& file_value, const QString& unit_value) {
        out << QStringLiteral("%1: the file has %2, the unit %3").arg(key, file_value, unit_value);
    };
    if (file.profile && s.profile != file.profile)
        differ(QStringLiteral("profile"), QString::number(*file.profile + 1),
               s.profile ? QString::number(*s.profile + 1) : QStringLiteral("none"));
    for (const KeyWords& k : setting_keys()) {
        const std::optional<int> wanted = file.choices[size_t(k.group)];
        if (!wanted || s.choice(k.group) == wanted) continue;
        // The same exception as in setting_items; without it a restore would report a mismatch for
        // a setting it leaves out on purpose.
        if (k.group == Group::video_reference && word_clock_reference(file.choices[size_t(Group::audio_reference)]))
            continue;
        differ(QString::fromLatin1(k.key), word_of(k.group, wanted), shown(word_of(k.group, s.choice(k.group))));
    }
    for (size_t t = 0; t < kTrimCount; ++t)
        if (file.trims[t] && s.trims[t] != file.trims[t])
            differ(QString::fromLatin1(trim_key(Trim(t))), trim_word(file.trims[t]), trim_word(s.trims[t]));
    if (file.protection && s.protection != file.protection)
        differ(QStringLiteral("protection"), on_off(file.protection), on_off(s.protection));
    if (names)
        for (int p = 0; p < 4; ++p)
            if (file.names[size_t(p)] && s.name(p) != *file.names[size_t(p)])
                differ(name_key(p), *file.names[size_t(p)], s.name(p));
    return out;
}

}  // namespace unit

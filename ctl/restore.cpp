// restore: a set-up file back on the unit. The whole file is checked first; then what
// differs from the unit is shown (--dry-run stops there), only that is written, and the
// unit is read out again and compared with the file.
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <functional>
#include <vector>

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/session.h"
#include "unit/setup_file.h"
#include "unit/words.h"

namespace ctl {

namespace {

using unit::Group;
using unit::Trim;

// One item of the file that differs from the unit, and how it is written.
struct Item {
    QString key;
    QString from, to;
    // Writes it; false when the unit did not take it up (went away, or did not answer).
    std::function<bool()> write;
};

QString trim_word(std::optional<int8_t> v) { return v ? QString::number(int(*v)) : QStringLiteral("none"); }
QString on_off(std::optional<bool> v) {
    return v ? (*v ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("none");
}

// The settings of the file that differ from the unit, an audio reference first.
std::vector<Item> setting_items(Session& session, const unit::SetupFile& file) {
    std::vector<Item> items;
    const unit::Setup& s = session.setup();
    std::vector<Group> order = {Group::audio_reference};
    for (const unit::KeyWords& k : unit::setting_keys())
        if (k.group != Group::audio_reference) order.push_back(k.group);
    for (Group g : order) {
        const std::optional<int> wanted = file.choices[size_t(g)];
        if (!wanted || s.choice(g) == wanted) continue;
        // The video reference follows an external word clock that the file sets.
        if (g == Group::video_reference && word_clock_reference(file.choices[size_t(Group::audio_reference)]))
            continue;
        items.push_back({QString::fromLatin1(unit::words_of(g).key), shown(unit::word_of(g, s.choice(g))),
                         unit::word_of(g, wanted), [&session, g, wanted] {
                             if (g == Group::video_reference && follows_word_clock(session.setup())) return true;
                             const int reports = session.reports();
                             session.unit().settings().choose(g, *wanted);
                             return session.wait_for_reports(reports + 1);
                         }});
    }
    return items;
}

std::vector<Item> calibration_items(Session& session, const unit::SetupFile& file) {
    std::vector<Item> items;
    const unit::Setup& s = session.setup();
    for (size_t t = 0; t < unit::kTrimCount; ++t) {
        const std::optional<int8_t> wanted = file.trims[t];
        if (!wanted || s.trims[t] == wanted) continue;
        items.push_back({QString::fromLatin1(unit::trim_key(Trim(t))), trim_word(s.trims[t]), trim_word(wanted),
                         [&session, t, wanted] {
                             unit::Calibration& c = session.unit().calibration();
                             if (!c.edit_trim(Trim(t), *wanted)) return false;
                             c.save_trim(Trim(t));
                             return !session.lost();
                         }});
    }
    if (file.protection && s.protection != file.protection)
        items.push_back({QStringLiteral("protection"), on_off(s.protection), on_off(file.protection),
                         [&session, on = *file.protection] {
                             const int reports = session.reports();
                             session.unit().calibration().set_protection(on);
                             return session.wait_for_reports(reports + 1);
                         }});
    return items;
}

bool recall(Session& session, int profile) {
    const int reports = session.reports();
    session.unit().settings().recall(profile);
    return session.wait_for_reports(reports + 1) && session.setup().profile == profile;
}

// The names that differ; written (with --names) by recalling the profile and storing it
// under the new name.
std::vector<Item> name_items(Session& session, const unit::SetupFile& file) {
    std::vector<Item> items;
    for (int p = 0; p < 4; ++p) {
        const std::optional<QString>& wanted = file.names[size_t(p)];
        if (!wanted || session.setup().name(p) == *wanted) continue;
        items.push_back({QStringLiteral("name-%1").arg(p + 1), session.setup().name(p), *wanted,
                         [&session, p, name = *wanted] {
                             if (session.setup().profile != p && !recall(session, p)) return false;
                             unit::Settings& settings = session.unit().settings();
                             settings.rename(name);
                             const int reports = session.reports();
                             return settings.save() && session.wait_for_reports(reports + 1);
                         }});
    }
    return items;
}

// A file, or the name of a set-up saved in the user's data folder.
QString setup_path(const QString& given) {
    if (QFileInfo::exists(given) || given.contains(QLatin1Char('/'))) return given;
    const QString saved = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/zelvar-panel/setups/") + given;
    for (const QString& candidate : {saved, saved + QStringLiteral(".json")})
        if (QFileInfo::exists(candidate)) return candidate;
    return given;
}

QString item_line(const Item& item) { return QStringLiteral("%1: %2 -> %3").arg(item.key, item.from, item.to); }

// What the unit holds that the file says otherwise, after the restore.
QStringList mismatches(const unit::Setup& s, const unit::SetupFile& file, bool names) {
    QStringList out;
    auto differ = [&out](const QString& key, const QString& file_value, const QString& unit_value) {
        out << QStringLiteral("%1: the file has %2, the unit %3").arg(key, file_value, unit_value);
    };
    if (file.profile && s.profile != file.profile)
        differ(QStringLiteral("profile"), QString::number(*file.profile + 1),
               s.profile ? QString::number(*s.profile + 1) : QStringLiteral("none"));
    for (const unit::KeyWords& k : unit::setting_keys()) {
        const std::optional<int> wanted = file.choices[size_t(k.group)];
        if (!wanted || s.choice(k.group) == wanted) continue;
        if (k.group == Group::video_reference && word_clock_reference(file.choices[size_t(Group::audio_reference)]))
            continue;
        differ(QString::fromLatin1(k.key), unit::word_of(k.group, wanted), shown(unit::word_of(k.group, s.choice(k.group))));
    }
    for (size_t t = 0; t < unit::kTrimCount; ++t)
        if (file.trims[t] && s.trims[t] != file.trims[t])
            differ(QString::fromLatin1(unit::trim_key(Trim(t))), trim_word(file.trims[t]), trim_word(s.trims[t]));
    if (file.protection && s.protection != file.protection)
        differ(QStringLiteral("protection"), on_off(file.protection), on_off(s.protection));
    if (names)
        for (int p = 0; p < 4; ++p)
            if (file.names[size_t(p)] && s.name(p) != *file.names[size_t(p)])
                differ(QStringLiteral("name-%1").arg(p + 1), *file.names[size_t(p)], s.name(p));
    return out;
}

}  // namespace

int restore(const Options& options) {
    // The whole file first: nothing goes to the unit from a file with a fault.
    const QString path = setup_path(options.words[0]);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return fail(Exit::usage, QStringLiteral("%1: %2").arg(path, in.errorString()));
    const unit::SetupFileRead read = unit::read_setup_file(in.readAll());
    if (!read.file) return fail(Exit::usage, QStringLiteral("%1: %2").arg(path, read.fault));
    const unit::SetupFile& file = *read.file;

    Session session(options);
    QString why;
    if (const int code = session.connect(why); code != Exit::done) return fail(code, why);
    const protocol::Identity identity = *session.unit().identity();
    if (!options.force) {
        if (file.model != QLatin1String(unit::kModel))
            return fail(Exit::usage, QStringLiteral("%1: a set-up of a %2, not a %3 (--force restores it anyway)")
                                         .arg(path, file.model, QString::fromLatin1(unit::kModel)));
        if (file.firmware / 100 != identity.firmware / 100)
            return fail(Exit::usage,
                        QStringLiteral("%1: read from firmware %2, the unit runs %3 (--force restores it anyway)")
                            .arg(path, QString::asprintf("%04d", file.firmware),
                                 QString::asprintf("%04d", identity.firmware)));
    }
    const int position = session.unit().link().selected_device_index();
    const int first_profile = *session.setup().profile;

    // What differs, as the unit stands now.
    std::vector<Item> shown_items;
    std::vector<Item> names = name_items(session, file);
    if (file.profile && *file.profile != first_profile)
        shown_items.push_back({QStringLiteral("profile"), QString::number(first_profile + 1),
                               QString::number(*file.profile + 1), {}});
    for (const Item& i : names) shown_items.push_back(i);
    for (const Item& i : setting_items(session, file)) shown_items.push_back(i);
    for (const Item& i : calibration_items(session, file)) shown_items.push_back(i);
    if (shown_items.empty()) {
        print(QStringLiteral("nothing differs\n"));
        session.leave();
        return Exit::done;
    }
    for (const Item& i : shown_items) {
        const bool skipped = i.key.startsWith(QLatin1String("name-")) && !options.names;
        print(item_line(i) + (skipped ? QStringLiteral("  (not written without --names)") : QString()) +
              QLatin1Char('\n'));
    }
    if (options.dry_run) {
        session.leave();
        return Exit::done;
    }

    // The writes, in phases: the names (each stores its profile), the current profile,
    // then whatever differs from the profile's settings, the trims and the protection.
    QStringList written, not_written;
    bool going = true;
    auto write = [&](const Item& item) {
        if (going && item.write()) {
            written << item.key;
            return;
        }
        going = going && !session.lost();
        not_written << item.key;
    };
    if (options.names)
        for (const Item& i : names) write(i);
    const int target_profile = file.profile.value_or(first_profile);
    if (going && session.setup().profile != target_profile)
        write({QStringLiteral("profile"), {}, {}, [&] { return recall(session, target_profile); }});
    if (going)
        for (const Item& i : setting_items(session, file)) write(i);
    if (going)
        for (const Item& i : calibration_items(session, file)) write(i);
    if (session.lost()) {
        QStringList left;
        for (const Item& i : shown_items)
            if (!written.contains(i.key) && (options.names || !i.key.startsWith(QLatin1String("name-"))))
                left << i.key;
        return fail(Exit::unit_gone, QStringLiteral("the unit went away during the restore\nwritten: %1\nnot written: %2")
                                         .arg(written.isEmpty() ? QStringLiteral("nothing") : written.join(' '),
                                              left.isEmpty() ? QStringLiteral("nothing") : left.join(' ')));
    }

    // Everything read back from the unit: the read-out again.
    session.leave();
    if (!session.identify(position) || !session.read_out())
        return fail(session.lost() ? Exit::unit_gone : Exit::not_done,
                    QStringLiteral("the unit did not answer the read-back"));
    const QStringList differ = mismatches(session.setup(), file, options.names);
    session.leave();
    if (!differ.isEmpty() || !not_written.isEmpty()) {
        QStringList lines = differ;
        if (!not_written.isEmpty()) lines.prepend(QStringLiteral("not written: %1").arg(not_written.join(' ')));
        return fail(Exit::not_done, lines.join(QStringLiteral("\nzelvar-ctl: ")));
    }
    return Exit::done;
}

}  // namespace ctl

/*
 * Turns a set-up into JSON text and reads such text back, a document being accepted whole or not
 * at all. Writing goes from setup_file_of through setup_file_object to setup_file_text; reading
 * goes from read_setup_file_at, which bounds the size, to read_setup_file, which stops at the
 * first fault and returns it as a problem. Profiles are counted from 0 in memory and from 1 in the
 * text, so the two directions must shift by one in step. An optional field that the text leaves
 * out stays none, so a caller can tell it from a given value.
 */
#include "unit/setup_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

#include "firmware/image_file.h"
#include "log/outside_text.h"
#include "protocol/window_text.h"
#include "unit/words.h"

namespace unit {

namespace {

// A problem with the file or a name, in the words shown.
zelvar::Problem problem(zelvar::WindowText text) { return zelvar::problem_of(std::move(text)); }

// What the file or the user gave (a key, a value, a name), as it is shown: its control
// characters escaped.
zelvar::WindowText given(const QString& text) { return zelvar::WindowText::as_is(outside_text::escaped(text).toStdString()); }

// Which line of the text an offset falls on, from 1.
int line_at(const QByteArray& text, int offset) { return 1 + int(text.left(offset).count('\n')); }

// A whole number within the range, or none. The range is checked on the double, before
// any conversion: 1e19 is no int64_t.
std::optional<int> whole_number(const QJsonValue& value, int lowest, int highest) {
    // A key that is missing gives an undefined value, which is no double either, so a missing
    // number and a quoted one both end here as none.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // The range test is negated as a whole so that NaN, for which both comparisons are false, is
    // refused too. The floor test takes 3.0 as 3 and refuses 3.5. Both limits are ints, so the
    // conversion that follows cannot overflow.
    if (!(d >= lowest && d <= highest) || std::floor(d) != d) return std::nullopt;
    return int(d);
}

// The string at offset (its opening quote) read as JSON reads it, and where it ends (its
// closing quote).
QString json_string_at(const QByteArray& text, qsizetype& offset) {
    const qsizetype start = offset;
    // A backslash takes the character after it along, so an escaped quote does not end the string.
    // The text must be well-formed: the closing quote is taken to be there.
    for (++offset; offset < text.size() && text[offset] != '"'; ++offset)
        if (text[offset] == '\\') ++offset;
    const QByteArray quoted = '[' + text.mid(start, offset - start + 1) + ']';
    return QJsonDocument::fromJson(quoted).array().at(0).toString();
}

// The first key that one object of well-formed JSON text gives twice ("settings.aes"), and
// the line of its second time; none when each is given once. QJsonDocument keeps the last
// of them without a word.
std::optional<std::pair<QString, int>> duplicate_key(const QByteArray& text) {
    // One entry for each object or array still open, the innermost last. Arrays are kept as well,
    // so that every closing bracket pops its own opener.
    struct Open {
        bool object = false;
        QString path;              // the key that holds it, from the top ("settings")
        QHash<QString, int> keys;  // the keys given so far
    };
    std::vector<Open> open;
    QString last_key;  // the key whose value comes next
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            QString path;
            // A container inside an object is named by the key before it: "settings" at the top,
            // "settings.x" one level down. One inside an array has no key of its own and takes the
            // array's path, so an object in the names list is reported under "names".
            if (!open.empty() && open.back().object)
                path = open.back().path.isEmpty() ? last_key : open.back().path + QLatin1Char('.') + last_key;
            else if (!open.empty())
                path = open.back().path;
            open.push_back({c == '{', path, {}});
        } else if (c == '}' || c == ']') {
            if (!open.empty()) open.pop_back();
        } else if (c == '"') {
            const qsizetype start = i;
            // Moves i to the closing quote, so braces, colons and commas inside a string are never
            // taken for structure.
            const QString string = json_string_at(text, i);
            qsizetype next = i + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' ||
                                          text[next] == '\r'))
                ++next;
            // Only a string in an object with a colon after it, white space aside, is a key; the
            // others are values. An array's strings must not count, or the usual list of several
            // empty names would look like a repeated key.
            if (next >= text.size() || text[next] != ':' || open.empty() || !open.back().object) continue;
            last_key = string;
            Open& o = open.back();
            if (o.keys.contains(string))
                return std::pair(o.path.isEmpty() ? string : o.path + QLatin1Char('.') + string, line_at(text, int(start)));
            o.keys.insert(string, line_at(text, int(start)));
        }
    }
    return std::nullopt;
}

}  // namespace

// Tests the characters from the first to the last and the length after them, so a long name with a
// control character is reported for the character. An empty name passes.
zelvar::Result<> check_name(const QString& name) {
    for (QChar c : name) {
        // The test is on UTF-16 units. A character beyond the basic plane comes as two surrogates,
        // both above 0xFF, and is refused below. The second range takes in DEL and the controls
        // 0x80 to 0x9F; 0xA0 is the first one allowed after them.
        const char16_t u = c.unicode();
        // The unit ends a name at a NUL; a control character is nothing it shows.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            return problem(WINDOW_TEXT_OF("Set-up file", "'%1' has a control character; a name holds printable characters only")
                               .arg(given(name)));
        if (u > 0xFF)
            return problem(WINDOW_TEXT_OF("Set-up file", "'%1' has a character the unit cannot store").arg(given(name)));
    }
    if (name.size() > 12) return problem(WINDOW_TEXT_OF("Set-up file", "'%1' is longer than 12 characters").arg(given(name)));
    return {};
}

SetupFile setup_file_of(const Setup& setup, const protocol::Identity& identity, const QDateTime& time) {
    SetupFile file;
    file.serial = identity.serial;
    file.firmware = identity.firmware;
    file.time = time.toUTC();
    file.profile = setup.profile;
    // All four names are set here, an empty one as an empty string and not as none, so a file made
    // from a unit always has its names list.
    for (int i = 0; i < 4; ++i) file.names[size_t(i)] = setup.name(i);
    file.choices = setup.choices;
    file.trims = setup.trims;
    file.protection = setup.protection;
    return file;
}

QByteArray setup_file_text(const SetupFile& file) {
    return QJsonDocument(setup_file_object(file)).toJson(QJsonDocument::Indented);
}

QJsonObject setup_file_object(const SetupFile& file) {
    QJsonObject o;
    o[QStringLiteral("format")] = QString::fromLatin1(kSetupFileFormat);
    o[QStringLiteral("version")] = kSetupFileVersion;
    o[QStringLiteral("model")] = file.model;
    o[QStringLiteral("serial")] = file.serial;
    o[QStringLiteral("firmware")] = file.firmware;
    // An invalid time is left out, since the reader would refuse it. Qt::ISODate writes whole
    // seconds, so milliseconds do not survive writing and reading.
    if (file.time.isValid()) o[QStringLiteral("time")] = file.time.toUTC().toString(Qt::ISODate);
    if (file.profile) o[QStringLiteral("profile")] = *file.profile + 1;
    QJsonArray names;
    bool any_name = false;
    for (const std::optional<QString>& n : file.names) {
        // The reader wants exactly four entries and goes by position, so an absent name among
        // present ones still takes its place, as an empty string. With no name present the whole
        // key is left out.
        names.append(n.value_or(QString()));
        any_name = any_name || n.has_value();
    }
    if (any_name) o[QStringLiteral("names")] = names;
    QJsonObject settings;
    // A choice without a word gets no key at all: an empty word in the file would be a value to
    // look up, while a missing key reads back as none.
    for (const KeyWords& k : setting_keys())
        if (const QString word = word_of(k.group, file.choices[size_t(k.group)]); !word.isEmpty())
            settings[QString::fromLatin1(k.key)] = word;
    o[QStringLiteral("settings")] = settings;
    QJsonObject trims;
    for (size_t t = 0; t < kTrimCount; ++t)
        if (file.trims[t]) trims[QString::fromLatin1(trim_key(Trim(t)))] = int(*file.trims[t]);
    o[QStringLiteral("trims")] = trims;
    if (file.protection) o[QStringLiteral("protection")] = *file.protection;
    return o;
}

zelvar::Result<SetupFile> read_setup_file(const QByteArray& text) {
    // A fault names what the file gave (a key, a value): shown escaped (given).
    auto fault = [](zelvar::WindowText why) { return problem(std::move(why)); };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return fault(WINDOW_TEXT_OF("Set-up file", "line %1: %2")
                         .arg(line_at(text, error.offset))
                         .arg(given(error.errorString())));
    if (!doc.isObject()) return fault(WINDOW_TEXT_OF("Set-up file", "line 1: not a JSON object"));
    // Has to look at the raw text, as doc has already merged repeated keys, and has to come after
    // the parse check, as the scan relies on well-formed text.
    if (const auto twice = duplicate_key(text))
        return fault(WINDOW_TEXT_OF("Set-up file", "%1: the key is given twice (the second time on line %2)")
                         .arg(given(twice->first))
                         .arg(twice->second));
    const QJsonObject o = doc.object();

    // Format and version are tested before the keys, so another kind of JSON file is told what it
    // is not, instead of being faulted for its first unfamiliar key.
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kSetupFileFormat))
        return fault(WINDOW_TEXT_OF("Set-up file", "format: not a set-up file (\"%1\" expected)").arg(kSetupFileFormat));
    // A missing or fractional version gives none, which is unequal to any number, so it is refused
    // here as well.
    if (whole_number(o.value(QStringLiteral("version")), 0, 1000000) != kSetupFileVersion)
        return fault(WINDOW_TEXT_OF("Set-up file", "version: this program reads set-up files of version %1 only")
                         .arg(kSetupFileVersion));

    static const QStringList kKnown = {QStringLiteral("format"),   QStringLiteral("version"),
                                       QStringLiteral("model"),    QStringLiteral("serial"),
                                       QStringLiteral("firmware"), QStringLiteral("time"),
                                       QStringLiteral("profile"),  QStringLiteral("names"),
                                       QStringLiteral("settings"), QStringLiteral("trims"),
                                       QStringLiteral("protection")};
    // A misspelt key is refused rather than skipped; skipped, it would look to the user as if its
    // value had been taken. A new key of the format must be added to the list above as well as to
    // the writer.
    for (const QString& key : o.keys())
        if (!kKnown.contains(key)) return fault(WINDOW_TEXT_OF("Set-up file", "%1: not a key of a set-up file").arg(given(key)));

    SetupFile file;
    if (!o.value(QStringLiteral("model")).isString()) return fault(WINDOW_TEXT_OF("Set-up file", "model: a name is expected"));
    file.model = o.value(QStringLiteral("model")).toString();
    const auto firmware = whole_number(o.value(QStringLiteral("firmware")), 0, 0x7FFFFFFF);
    if (!firmware) return fault(WINDOW_TEXT_OF("Set-up file", "firmware: a firmware number is expected"));
    file.firmware = *firmware;
    if (o.contains(QStringLiteral("serial"))) {
        const auto serial = whole_number(o.value(QStringLiteral("serial")), 0, 0x7FFFFFFF);
        if (!serial) return fault(WINDOW_TEXT_OF("Set-up file", "serial: a serial number is expected"));
        file.serial = *serial;
    }
    if (o.contains(QStringLiteral("time"))) {
        // A value that is no string gives an empty text here, which is no valid date, so the one
        // validity test covers both.
        file.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
        if (!file.time.isValid()) return fault(WINDOW_TEXT_OF("Set-up file", "time: a date and time (ISO 8601) is expected"));
    }
    if (o.contains(QStringLiteral("profile"))) {
        const auto profile = whole_number(o.value(QStringLiteral("profile")), 1, 4);
        if (!profile) return fault(WINDOW_TEXT_OF("Set-up file", "profile: 1, 2, 3 or 4 is expected"));
        file.profile = *profile - 1;
    }
    if (o.contains(QStringLiteral("names"))) {
        const QJsonValue names = o.value(QStringLiteral("names"));
        if (!names.isArray() || names.toArray().size() != 4)
            return fault(WINDOW_TEXT_OF("Set-up file", "names: a list of the four profile names is expected"));
        // Messages count the names from 1, as the profiles are counted for the user: names[1] is
        // the entry at index 0.
        for (int i = 0; i < 4; ++i) {
            const QJsonValue n = names.toArray().at(i);
            if (!n.isString()) return fault(WINDOW_TEXT_OF("Set-up file", "names[%1]: a name is expected").arg(i + 1));
            if (const zelvar::Result<> name = check_name(n.toString()); !name)
                return fault(WINDOW_TEXT_OF("Set-up file", "names[%1]: %2").arg(i + 1).arg(name.problem().window_text()));
            file.names[size_t(i)] = n.toString();
        }
    }
    const QJsonValue settings = o.value(QStringLiteral("settings"));
    if (!settings.isUndefined() && !settings.isObject())
        return fault(WINDOW_TEXT_OF("Set-up file", "settings: an object of keys and values is expected"));
    // Missing settings give an empty object, so the loop does not run and every choice stays none.
    const QJsonObject s = settings.toObject();
    for (const QString& key : s.keys()) {
        const std::optional<Group> group = group_named(key);
        // Whatever spelling group_named accepts, only the exact key that the writer uses passes.
        // Two spellings of one group in a file would otherwise get past the duplicate check and
        // the later would win.
        if (!group || key != QLatin1String(words_of(*group).key))
            return fault(WINDOW_TEXT_OF("Set-up file", "settings.%1: %2").arg(given(key)).arg(unknown_key_text(outside_text::escaped(key))));
        const std::optional<int> choice = choice_named(*group, s.value(key).toString());
        // The string test matters because toString() turns a number or a boolean into an empty
        // text. The message goes through toVariant() instead, so a bare 5 is shown as 5.
        if (!s.value(key).isString() || !choice)
            return fault(WINDOW_TEXT_OF("Set-up file", "settings.%1: %2")
                             .arg(given(key))
                             .arg(unknown_value_text(*group, outside_text::escaped(s.value(key).toVariant().toString()))));
        file.choices[size_t(*group)] = choice;
    }
    const QJsonValue trims = o.value(QStringLiteral("trims"));
    if (!trims.isUndefined() && !trims.isObject())
        return fault(WINDOW_TEXT_OF("Set-up file", "trims: an object of trims and values is expected"));
    const QJsonObject t = trims.toObject();
    for (const QString& key : t.keys()) {
        std::optional<Trim> trim;
        for (size_t k = 0; k < kTrimCount; ++k)
            if (key == QLatin1String(trim_key(Trim(k)))) trim = Trim(k);
        if (!trim)
            return fault(WINDOW_TEXT_OF("Set-up file",
                                        "trims.%1: not a trim (subcarrier-phase, h-phase-offset, user-calibration)")
                             .arg(given(key)));
        // The range is that of int8_t, so the cast below keeps the value: -128 and 127 pass, 128
        // is a fault and does not wrap to -128.
        const auto value = whole_number(t.value(key), -128, 127);
        if (!value)
            return fault(WINDOW_TEXT_OF("Set-up file", "trims.%1: a whole number from -128 to 127 is expected").arg(given(key)));
        file.trims[size_t(*trim)] = int8_t(*value);
    }
    if (o.contains(QStringLiteral("protection"))) {
        if (!o.value(QStringLiteral("protection")).isBool())
            return fault(WINDOW_TEXT_OF("Set-up file", "protection: true or false is expected"));
        file.protection = o.value(QStringLiteral("protection")).toBool();
    }
    return file;
}

zelvar::Result<> check_setup_file_size(uint64_t size) {
    if (size <= kSetupFileLimit) return {};
    return problem(WINDOW_TEXT_OF("Set-up file", "is larger than a set-up file may be (%1 bytes, at most %2)")
                       .arg(size)
                       .arg(kSetupFileLimit));
}

zelvar::Result<SetupFile> read_setup_file_at(const QString& path) {
    // One byte more than the limit: a larger file is refused, not cut.
    const zelvar::Result<firmware::ImageFile> f = firmware::read_regular_file(path, kSetupFileLimit + 1);
    if (!f) return f.problem();
    // The larger of the size given and the bytes read counts, so neither alone can let an
    // oversized file through. With the limit at 1048576, a read that comes back with 1048577 bytes
    // is refused.
    if (const zelvar::Result<> size = check_setup_file_size(std::max<uint64_t>(f->size, uint64_t(f->bytes.size())));
        !size)
        return size.problem();
    return read_setup_file(f->bytes);
}

QString setups_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zelvar-panel/setups");
}

std::optional<QString> saved_setup(const QString& name) {
    const QString saved = setups_folder() + QLatin1Char('/') + name;
    // The name as given is tried first, so "a.json" finds that file directly, and "a" finds
    // "a.json" only when nothing is called plain "a".
    for (const QString& candidate : {saved, saved + QStringLiteral(".json")})
        if (QFileInfo::exists(candidate)) return candidate;
    return std::nullopt;
}

QStringList saved_setup_names() {
    QStringList names;
    const QFileInfoList files =
        QDir(setups_folder()).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    // completeBaseName drops only the last suffix: "studio.v2.json" is listed as "studio.v2",
    // which saved_setup finds again by adding .json.
    for (const QFileInfo& f : files) names << f.completeBaseName();
    return names;
}

}  // namespace unit

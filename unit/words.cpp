/*
 * Maps typed words to settings groups and choice indices and back, by scanning the rows of
 * kGroups. The lookups fold the typed text and the window titles alike before comparing, and a
 * choice is simply a value's position in its row. The refusal texts list words from those same
 * rows.
 */
#include "unit/words.h"

namespace unit {

namespace {

using protocol::kGroups;

// A caption or title as typed: no case, any run of blanks one, a dash a hyphen.
QString folded(const QString& text) {
    // simplified() also trims both ends, so "  H  Phase " becomes "h phase".
    QString s = text.simplified().toLower();
    s.replace(QChar(0x2013), QLatin1Char('-'));
    return s;
}
// A caption as a key is typed: its blanks hyphens too.
QString folded_caption(const QString& text) { return folded(text).replace(QLatin1Char(' '), QLatin1Char('-')); }

}  // namespace

std::span<const KeyWords> setting_keys() { return kGroups; }

const KeyWords& words_of(Group group) { return protocol::row_of(group); }

const char* trim_key(Trim trim) {
    switch (trim) {
        case Trim::subcarrier: return "subcarrier-phase";
        case Trim::hphase: return "h-phase-offset";
        case Trim::user_calibration: return "user-calibration";
    }
    // Reached only by a value outside the three cases; the result is then empty, not null.
    return "";
}

std::optional<Group> group_named(const QString& key) {
    // Only the caption is folded along with the typed text; k.key is compared as stored, so a key
    // with a capital or a blank would never match.
    const QString typed = folded_caption(key);
    for (const KeyWords& k : kGroups)
        if (typed == QLatin1String(k.key) || typed == folded_caption(QString::fromUtf8(k.caption))) return k.group;
    return std::nullopt;
}

std::optional<int> choice_named(Group group, const QString& value) {
    // Blanks stay blanks here, unlike in keys: "1080P  25" becomes "1080p 25", which can match a
    // title but not the word "1080p25".
    const QString typed = folded(value);
    const std::span<const ValueWord> values = words_of(group).values;
    for (size_t i = 0; i < values.size(); ++i)
        if (typed == QLatin1String(values[i].word) || typed == folded(QString::fromUtf8(values[i].title)))
            return int(i);
    return std::nullopt;
}

QString word_of(Group group, std::optional<int> choice) {
    const std::span<const ValueWord> values = words_of(group).values;
    // With three values, 0 to 2 pass, while -1 and 3 give a null string.
    if (!choice || *choice < 0 || size_t(*choice) >= values.size()) return QString();
    return QString::fromLatin1(values[size_t(*choice)].word);
}

zelvar::WindowText unknown_key_text(const QString& key) {
    QStringList keys;
    for (const KeyWords& k : kGroups) keys << QString::fromLatin1(k.key);
    return WINDOW_TEXT_OF("Set-up file", "unknown key '%1'; the keys are: %2")
        .arg(key.toStdString())
        .arg(keys.join(QLatin1Char(' ')).toStdString());
}

// The refused value is quoted as typed, not folded.
zelvar::WindowText unknown_value_text(Group group, const QString& value) {
    QStringList words;
    for (const ValueWord& v : words_of(group).values) words << QString::fromLatin1(v.word);
    return WINDOW_TEXT_OF("Set-up file", "%1 cannot be '%2'; its values are: %3")
        .arg(words_of(group).key)
        .arg(value.toStdString())
        .arg(words.join(QLatin1Char(' ')).toStdString());
}

QString unknown_key_message(const QString& key) { return QString::fromStdString(unknown_key_text(key).english()); }

QString unknown_value_message(Group group, const QString& value) {
    return QString::fromStdString(unknown_value_text(group, value).english());
}

}  // namespace unit

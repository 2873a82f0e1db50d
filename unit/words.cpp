/*
 * Translates between what a person types and the numeric choices of the settings groups, using
 * constant tables. One row per group in kKeys ties the group to its key, its caption and a list of
 * values, where a value's index is the choice. Typed text is folded to one spelling, then compared
 * in table order with each fixed word and with the equally folded window text, and the first match
 * wins. The way back, from choice to word, indexes the same list, so both directions agree as long
 * as the list order is kept. Nothing here changes at run time, and the lookups report a miss as an
 * empty optional or an empty string.
 */
#include "unit/words.h"

#include <array>

#include "protocol/tables.h"

namespace unit {

namespace {

using protocol::kHdTitles;
using protocol::kSdTitles;

// In this and the following lists the words must be lower case, with plain hyphens and no double
// blanks: choice_named folds the typed text but compares it with the word as it stands, so a
// capital here could never match. The titles are folded on both sides and may be written freely.
constexpr ValueWord kVideoReference[] = {{"internal", "Internal"},
                                         {"external-pal", "External PAL"},
                                         {"external-ntsc", "External NTSC"},
                                         {"external-tri-level", "External tri-level"}};
constexpr ValueWord kGenlockMode[] = {{"syncs-only", "Syncs only"}, {"subcarrier", "Subcarrier"}};
constexpr ValueWord kBlackBurst[] = {{"usa", "USA"}, {"japan", "Japan"}};
// Each word is paired by hand with the title at the same index of kSdTitles, so a change of order
// there has to be repeated here, or a word and its title would name different standards.
constexpr ValueWord kSdStandard[] = {{"ntsc", kSdTitles[0]},
                                     {"pal25", kSdTitles[1]},
                                     {"pal24", kSdTitles[2]},
                                     {"pal23.98", kSdTitles[3]},
                                     {"bw30", kSdTitles[4]}};
// The index runs in step with kHdTitles: 0-4 are 1080i, 5-12 are 1080p and 13-20 are 720p, so
// "1080p25" is choice 7. A new entry in the middle would shift the choice of each one after it.
constexpr ValueWord kHdStandard[] = {
    {"1080i47.95", kHdTitles[0]},  {"1080i48", kHdTitles[1]},     {"1080i50", kHdTitles[2]},
    {"1080i59.94", kHdTitles[3]},  {"1080i60", kHdTitles[4]},     {"1080p23.98", kHdTitles[5]},
    {"1080p24", kHdTitles[6]},     {"1080p25", kHdTitles[7]},     {"1080p29.97", kHdTitles[8]},
    {"1080p30", kHdTitles[9]},     {"1080p50", kHdTitles[10]},    {"1080p59.94", kHdTitles[11]},
    {"1080p60", kHdTitles[12]},    {"720p23.98", kHdTitles[13]},  {"720p24", kHdTitles[14]},
    {"720p25", kHdTitles[15]},     {"720p29.97", kHdTitles[16]},  {"720p30", kHdTitles[17]},
    {"720p50", kHdTitles[18]},     {"720p59.94", kHdTitles[19]},  {"720p60", kHdTitles[20]}};
constexpr ValueWord kSdOrHd[] = {{"sd", "SD"}, {"hd", "HD"}};
// The first two entries match kSdOrHd, so sd is 0 and hd is 1 for outputs 1 to 6 alike; only
// output 6 has choice 2.
constexpr ValueWord kOutput6[] = {{"sd", "SD"}, {"hd", "HD"}, {"black", "Black"}};
constexpr ValueWord kAudioReference[] = {{"follow-video", "Follow video"},
                                         {"word-clock-44.1", "Word clock 44.1 kHz"},
                                         {"word-clock-44.1-pull-down", "Word clock 44.1 kHz pull-down"},
                                         {"word-clock-48", "Word clock 48 kHz"},
                                         {"word-clock-48-pull-down", "Word clock 48 kHz pull-down"},
                                         {"word-clock-88.2", "Word clock 88.2 kHz"},
                                         {"word-clock-88.2-pull-down", "Word clock 88.2 kHz pull-down"},
                                         {"word-clock-96", "Word clock 96 kHz"},
                                         {"word-clock-96-pull-down", "Word clock 96 kHz pull-down"},
                                         {"word-clock-1:1", "Word clock 1:1"},
                                         {"ltc23.98", "LTC 23.98 fps"},
                                         {"ltc24", "LTC 24 fps"},
                                         {"ltc25", "LTC 25 fps"},
                                         {"ltc29.97", "LTC 29.97 fps"},
                                         {"ltc30", "LTC 30 fps"}};
// Two runs of five in the same order (plain, +4%, +0.1%, -0.1%, -4%), the 48 kHz run first:
// "48k-0.1%" is 3 and "44.1k-0.1%" is 5 + 3 = 8.
constexpr ValueWord kSampleRate[] = {{"48k", "48 kHz"},           {"48k+4%", "48 kHz + 4%"},
                                     {"48k+0.1%", "48 kHz + 0.1%"}, {"48k-0.1%", "48 kHz - 0.1%"},
                                     {"48k-4%", "48 kHz - 4%"},     {"44.1k", "44.1 kHz"},
                                     {"44.1k+4%", "44.1 kHz + 4%"}, {"44.1k+0.1%", "44.1 kHz + 0.1%"},
                                     {"44.1k-0.1%", "44.1 kHz - 0.1%"}, {"44.1k-4%", "44.1 kHz - 4%"}};
constexpr ValueWord kMultiples[] = {{"x1", "x1"}, {"x2", "x2"}, {"x4", "x4"}};
constexpr ValueWord kWordClock78[] = {{"x1", "x1"},         {"x2", "x2"},         {"x4", "x4"},
                                      {"x256", "x256 (super clock)"}, {"aes-x1", "AES x1"},
                                      {"aes-x2", "AES x2"}, {"pilot", "Pilot"}};
constexpr ValueWord kX1X2[] = {{"x1", "x1"}, {"x2", "x2"}};

// In the window's order: the video tab, then the audio tab.
const std::array<KeyWords, kGroupCount> kKeys = {{
    {Group::video_reference, "video-reference", "Video reference", kVideoReference},
    {Group::lock_mode, "genlock-mode", "Genlock mode", kGenlockMode},
    {Group::black_burst, "sd-black-burst", "SD black burst", kBlackBurst},
    {Group::sd_standard, "sd-standard", "SD standard", kSdStandard},
    {Group::hd_standard, "hd-standard", "HD standard", kHdStandard},
    {Group::outputs_1_3, "video-outputs-1-3", "Outputs 1\u20133", kSdOrHd},
    {Group::output_4, "video-output-4", "Output 4", kSdOrHd},
    {Group::output_5, "video-output-5", "Output 5", kSdOrHd},
    {Group::output_6, "video-output-6", "Output 6", kOutput6},
    {Group::audio_reference, "audio-reference", "Audio reference", kAudioReference},
    {Group::sample_rate, "sample-rate", "Sample rate", kSampleRate},
    {Group::word_clock_1_6, "word-clock-1-6", "Word clock outputs 1\u20136", kMultiples},
    {Group::word_clock_7_8, "word-clock-7-8", "Word clock outputs 7\u20138", kWordClock78},
    {Group::aes, "aes", "AES output", kX1X2},
    {Group::spdif, "spdif", "S/PDIF output", kX1X2},
}};

// A caption or title as typed: no case, any run of blanks one, a dash a hyphen.
QString folded(const QString& text) {
    // simplified() also trims both ends. The captions in kKeys hold an en dash where a keyboard
    // gives a hyphen, so "Outputs  1-3" as typed and the caption itself both become "outputs 1-3".
    QString s = text.simplified().toLower();
    s.replace(QChar(0x2013), QLatin1Char('-'));
    return s;
}
// A caption as a key is typed: its blanks hyphens too.
QString folded_caption(const QString& text) { return folded(text).replace(QLatin1Char(' '), QLatin1Char('-')); }

}  // namespace

std::span<const KeyWords> setting_keys() { return kKeys; }

const KeyWords& words_of(Group group) {
    for (const KeyWords& k : kKeys)
        if (k.group == group) return k;
    // A group with no row gets the first row, the video reference's, so the returned reference is
    // valid for whatever value is passed.
    return kKeys.front();
}

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// Trim without a key. A value outside the enum gives an empty string, not a null pointer.
const char* trim_key(Trim trim) {
    switch (trim) {
        case Trim::subcarrier: return "subcarrier-phase";
        case Trim::hphase: return "h-phase-offset";
        case Trim::user_calibration: return "user-calibration";
    }
    return "";
}

std::optional<Group> group_named(const QString& key) {
    // Blanks become hyphens before the comparison, so "Genlock Mode" matches the key
    // "genlock-mode" directly. The caption is tested as well because it can differ from the key:
    // "Outputs 1-3" folds to "outputs-1-3", while the key is "video-outputs-1-3".
    const QString typed = folded_caption(key);
    for (const KeyWords& k : kKeys)
        if (typed == QLatin1String(k.key) || typed == folded_caption(QString::fromUtf8(k.caption))) return k.group;
    return std::nullopt;
}

std::optional<int> choice_named(Group group, const QString& value) {
    // Unlike a key, a value keeps its blanks: "LTC 25 FPS" becomes "ltc 25 fps" and matches the
    // folded title at index 12 of the audio references, while "ltc25" matches the word there.
    const QString typed = folded(value);
    const std::span<const ValueWord> values = words_of(group).values;
    for (size_t i = 0; i < values.size(); ++i)
        if (typed == QLatin1String(values[i].word) || typed == folded(QString::fromUtf8(values[i].title)))
            return int(i);
    return std::nullopt;
}

QString word_of(Group group, std::optional<int> choice) {
    const std::span<const ValueWord> values = words_of(group).values;
    // The optional is tested before it is read, and the range check keeps a choice from outside,
    // such as 3 for a group of three values, from reading past the list.
    if (!choice || *choice < 0 || size_t(*choice) >= values.size()) return QString();
    return QString::fromLatin1(values[size_t(*choice)].word);
}

QString unknown_key_message(const QString& key) {
    QStringList keys;
    for (const KeyWords& k : kKeys) keys << QString::fromLatin1(k.key);
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a typed "%2" would itself be taken for a place and replaced by the list.
    return QStringLiteral("unknown key '%1'; the keys are: %2").arg(key, keys.join(QLatin1Char(' ')));
}

QString unknown_value_message(Group group, const QString& value) {
    QStringList words;
    for (const ValueWord& v : words_of(group).values) words << QString::fromLatin1(v.word);
    // The single arg() call matters here too, as the typed value may hold a percent sign followed
    // by a digit. The words are listed in choice order.
    return QStringLiteral("%1 cannot be '%2'; its values are: %3")
        .arg(QString::fromLatin1(words_of(group).key), value, words.join(QLatin1Char(' ')));
}

}  // namespace unit

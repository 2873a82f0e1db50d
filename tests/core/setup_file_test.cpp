// The set-up file: a unit's set-up written and read back, and the faults a reader refuses
// with where they are.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <sys/stat.h>

#include "log/outside_text.h"
#include "unit/setup_file.h"

namespace {

using unit::Group;
using unit::Trim;

// Gives a set-up that exercises the edges of the file format: high choice indexes, an absent
// choice, an empty name, a full-length name, a name with bytes above 0x7F, and both ends of the
// trim range. The round-trip test's expected words depend on these values, so change them
// together.
unit::Setup a_setup() {
    unit::Setup s;
    // Counted from zero here but from one in the file, so 2 is written as "profile": 3.
    s.profile = 2;
    // Every group starts with a choice, so the one cleared below is the only one absent.
    for (size_t g = 0; g < unit::kGroupCount; ++g) s.choices[g] = 1;
    s.choice(Group::hd_standard) = 20;
    s.choice(Group::audio_reference) = 9;
    s.choice(Group::spdif) = std::nullopt;  // a choice the unit did not report stays out
    // The third name is in Latin-1, as the set-up holds it: 0xC4 and 0xE9 are one byte per
    // character, which become two bytes each in UTF-8.
    const char* names[4] = {"Studio A", "", "\xC4rhus \xE9t\xE9", "twelve chars"};
    // strncpy pads a shorter name with zeros up to 12 bytes, but "twelve chars" fills all 12 and
    // gets no terminator from this call.
    for (size_t i = 0; i < 4; ++i) std::strncpy(s.names[i].data(), names[i], 12);
    // -128 and 127 are the limits of int8_t; the first entry appears in the file as
    // "subcarrier-phase": -128.
    s.trims = {int8_t(-128), int8_t(0), int8_t(127)};
    s.protection = true;
    return s;
}

TEST(SetupFile, AUnitsSetUpReadsBackAsWritten) {
    const protocol::Identity identity{protocol::kIdentityCurrentFirmware, 1541, 301};
    // A fixed time in UTC keeps the written text the same on every machine and in every time zone.
    const unit::SetupFile file =
        unit::setup_file_of(a_setup(), identity, QDateTime(QDate(2026, 12, 18), QTime(14, 3), Qt::UTC));
    const QByteArray text = unit::setup_file_text(file);
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file(text);
    ASSERT_TRUE(read.ok()) << zelvar::problem_text(read);
    EXPECT_EQ(*read, file);
    // The comparison above would still hold if the name had been converted wrongly before writing,
    // since both sides come from the same file value. This pins the conversion from Latin-1
    // itself.
    EXPECT_EQ(read->names[2], QString::fromUtf8("\xC3\x84rhus \xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(read->choices[size_t(Group::spdif)]);
    // The words a person reads.
    for (const char* part : {"\"hd-standard\": \"720p60\"", "\"audio-reference\": \"word-clock-1:1\"",
                             "\"profile\": 3", "\"serial\": 1541", "\"firmware\": 301",
                             "\"time\": \"2026-12-18T14:03:00Z\"", "\"subcarrier-phase\": -128",
                             "\"format\": \"zelvar-setup\"", "\"version\": 1"})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
}

// A file of the least a person writes: what it leaves out stays as the unit has it.
TEST(SetupFile, WhatAFileLeavesOutIsNotThere) {
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file(
        R"({"format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 301,
            "settings": {"sd-standard": "PAL 25"}})");
    ASSERT_TRUE(read.ok()) << zelvar::problem_text(read);
    EXPECT_EQ(read->choices[size_t(Group::sd_standard)], 1);
    EXPECT_FALSE(read->profile);
    EXPECT_FALSE(read->protection);
    EXPECT_FALSE(read->names[0]);
    EXPECT_FALSE(read->trims[size_t(Trim::hphase)]);
}

struct BadFile {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* what;
    const char* text;
    const char* fault;  // how the fault message begins
};

class BadSetupFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSetupFile, IsRefusedWithWhereItsFirstFaultIs) {
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file(GetParam().text);
    // Stops the test here if the text was accepted, because the next line reads a problem that
    // exists only on failure.
    ASSERT_FALSE(read.ok());
    // rfind from position 0 can match only at the start, so this is a "begins with" test: 0 on a
    // match, npos otherwise.
    EXPECT_EQ(read.problem().text.rfind(GetParam().fault, 0), 0u) << read.problem().text;
}

// The required keys without their braces or a trailing comma, so a row can put text on either
// side. It is a macro because only literals are joined by the compiler.
#define HEAD R"("format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 301)"
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSetupFile,
    ::testing::Values(
        BadFile{"truncated", "{\n" HEAD ",\n\"settings\": {\"aes\": \"x1\"", "line 3: "},
        BadFile{"not_a_set_up_file", R"({"version": 1})", "format: "},
        BadFile{"wrong_version", R"({"format": "zelvar-setup", "version": 2, "model": "zelvar HD", "firmware": 301})",
                "version: "},
        BadFile{"unknown_key", "{" HEAD R"(, "settings": {"hd-standards": "1080i50"}})",
                "settings.hd-standards: unknown key"},
        BadFile{"unknown_top_key", "{" HEAD R"(, "colour": "red"})", "colour: "},
        BadFile{"unknown_value", "{" HEAD R"(, "settings": {"aes": "x4"}})", "settings.aes: aes cannot be 'x4'"},
        BadFile{"trim_out_of_range", "{" HEAD R"(, "trims": {"h-phase-offset": 128}})", "trims.h-phase-offset: "},
        BadFile{"profile_out_of_range", "{" HEAD R"(, "profile": 5})", "profile: "},
        BadFile{"name_of_13_characters", "{" HEAD R"(, "names": ["", "thirteen char", "", ""]})",
                "names[2]: 'thirteen char' is longer than 12 characters"},
        BadFile{"name_latin1_cannot_hold", "{" HEAD R"(, "names": ["", "", "", "Łódź"]})",
                "names[4]: 'Łódź' has a character the unit cannot store"},
        BadFile{"no_firmware", R"({"format": "zelvar-setup", "version": 1, "model": "zelvar HD"})", "firmware: "},
        // Numbers far outside any range are refused before they are converted.
        BadFile{"firmware_1e19", R"({"format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 1e19})",
                "firmware: "},
        BadFile{"serial_minus_1e300", "{" HEAD R"(, "serial": -1e300})", "serial: "},
        BadFile{"profile_1e19", "{" HEAD R"(, "profile": 1e19})", "profile: "},
        BadFile{"version_fraction", R"({"format": "zelvar-setup", "version": 1.5, "model": "zelvar HD", "firmware": 301})",
                "version: "},
        // A NUL would end the name on the unit; a control character shows escaped.
        BadFile{"name_with_nul", "{" HEAD R"(, "names": ["A\u0000B", "", "", ""]})",
                "names[1]: 'A\\x00B' has a control character"},
        BadFile{"name_with_escape", "{" HEAD R"(, "names": ["", "\u001b]0;x\u0007", "", ""]})",
                "names[2]: '\\x1b]0;x\\x07' has a control character"},
        BadFile{"name_with_line_feed", "{" HEAD R"(, "names": ["", "", "a\nprofile: 4", ""]})",
                "names[3]: 'a\\nprofile: 4' has a control character"},
        BadFile{"name_with_c1_control", "{" HEAD R"(, "names": ["", "", "", "\u009b2J"]})",
                "names[4]: '\\x9b2J' has a control character"},
        BadFile{"key_with_escape", "{" HEAD R"(, "settings": {"\u001b[2J": "x"}})", "settings.\\x1b[2J: "},
        // A key given twice is refused, not the last one taken.
        BadFile{"duplicate_key", "{" HEAD R"(, "profile": 9,
 "profile": 2})", "profile: the key is given twice (the second time on line 2)"},
        BadFile{"duplicate_nested_key", "{" HEAD R"(, "settings": {"aes": "x1", "aes": "x2"}})",
                "settings.aes: the key is given twice"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

// The same key in two objects is no duplicate.
TEST(SetupFile, AKeyOnceInEachObjectIsRead) {
    // "aes" appears once as a key and once as a name, so a check that counted strings instead of
    // keys would refuse this text.
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file(
        "{" HEAD R"(, "settings": {"aes": "x1"}, "trims": {"h-phase-offset": 3}, "names": ["aes", "", "", ""]})");
    ASSERT_TRUE(read.ok()) << zelvar::problem_text(read);
    EXPECT_EQ(read->names[0], "aes");
}

// A file is read only when it is a regular file of at most 1 MiB, never waited on.
TEST(SetupFile, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.json");
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.json");
    {
        // The inner block destroys the QFile, which flushes and closes it before the reader looks
        // at its size.
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The JSON is valid and only spaces follow it, so size is the sole reason to refuse it.
        // The spaces alone reach the limit, and the text before them takes the file over it.
        out.write("{" HEAD "}" + QByteArray(int(unit::kSetupFileLimit), ' '));
    }
    const struct {
        QString path;
        const char* fault;
    } cases[] = {
        {fifo, "is not a regular file (a FIFO)"},
        {dir.path(), "is not a regular file (a directory)"},
        {"/dev/zero", "is not a regular file (a device)"},
        {dir.filePath("none.json"), "does not exist"},
        {big, "is larger than a set-up file may be ("},
    };
    for (const auto& c : cases) {
        const zelvar::Result<unit::SetupFile> read = unit::read_setup_file_at(c.path);
        ASSERT_FALSE(read.ok()) << c.path.toStdString();
        EXPECT_EQ(read.problem().text.rfind(c.fault, 0), 0u) << read.problem().text;
    }
    const QString good = dir.filePath("good.json");
    {
        QFile out(good);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The required keys alone make an acceptable file, which shows that the refusals above
        // come from the kind or size of the file.
        out.write("{" HEAD "}");
    }
    EXPECT_TRUE(unit::read_setup_file_at(good).ok()) << zelvar::problem_text(unit::read_setup_file_at(good));
}

TEST(OutsideText, ControlCharactersAreShownEscaped) {
    // Printable text passes unchanged, including letters beyond ASCII and a lone backslash, which
    // is not doubled.
    EXPECT_EQ(outside_text::escaped(QString::fromUtf8("Studio \xC3\x84 \\ ok")), QString::fromUtf8("Studio \xC3\x84 \\ ok"));
    // The literal is split after \x07 because a hex escape takes every hex digit that follows:
    // joined, \x07a would be the single character 0x7A.
    EXPECT_EQ(outside_text::escaped(QString::fromUtf8("\x1b]0;t\x07" "a\nb\tc\r\x7f")), "\\x1b]0;t\\x07a\\nb\\tc\\r\\x7f");
    EXPECT_EQ(outside_text::escaped(QString(QChar(0x9B)) + QChar(0x202E) + QChar(0x2028)), "\\x9b\\u202e\\u2028");
    // This variant keeps tabs and line feeds for text of several lines, but still escapes the ESC
    // character.
    EXPECT_EQ(outside_text::escaped_lines(QString::fromUtf8("one\ttwo\nthree\x1b[2J")), "one\ttwo\nthree\\x1b[2J");
}

}  // namespace

// The words of the settings: every key and value reads back as itself, the window's own
// captions and titles are taken, and a wrong word is refused with the valid ones listed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "unit/words.h"

namespace {

using unit::Group;

// For each row, both the key and the caption must resolve to its group, and both the word and the
// title of each value must resolve to that value's index.
TEST(Words, EveryKeyAndValueReadsBackAsItselfAndAsTheWindowSaysIt) {
    QSet<QString> keys;
    ASSERT_EQ(unit::setting_keys().size(), unit::kGroupCount);
    for (const unit::KeyWords& k : unit::setting_keys()) {
        const QString key = QString::fromLatin1(k.key);
        // A key used by two rows would make the lookup ambiguous, so the set catches the second
        // use.
        EXPECT_FALSE(keys.contains(key)) << k.key;
        keys << key;
        EXPECT_EQ(unit::group_named(key), k.group) << k.key;
        EXPECT_EQ(unit::group_named(QString::fromUtf8(k.caption)), k.group) << k.caption;
        // Comparing addresses requires words_of to return the table's own row, not an equal copy.
        EXPECT_EQ(&unit::words_of(k.group), &k);
        // A choice's number is its position in values, so the same word twice in one group fails
        // here: one lookup cannot return both indexes.
        for (size_t i = 0; i < k.values.size(); ++i) {
            EXPECT_EQ(unit::choice_named(k.group, QString::fromLatin1(k.values[i].word)), int(i)) << k.values[i].word;
            EXPECT_EQ(unit::choice_named(k.group, QString::fromUtf8(k.values[i].title)), int(i)) << k.values[i].title;
            EXPECT_EQ(unit::word_of(k.group, int(i)), QString::fromLatin1(k.values[i].word));
        }
    }
}

// Case and spacing must not matter: "1080p 25" and "  1080P   25 " both give 7. The expected
// numbers are positions in the group's values, so reordering or inserting values in the table
// changes them.
TEST(Words, TypedAsAPersonTypesThem) {
    EXPECT_EQ(unit::choice_named(Group::hd_standard, QStringLiteral("1080p 25")), 7);
    EXPECT_EQ(unit::choice_named(Group::hd_standard, QStringLiteral("  1080P   25 ")), 7);
    EXPECT_EQ(unit::choice_named(Group::hd_standard, QStringLiteral("720p59.94")), 19);
    EXPECT_EQ(unit::choice_named(Group::sd_standard, QStringLiteral("PAL25")), 1);
    EXPECT_EQ(unit::choice_named(Group::sd_standard, QStringLiteral("B&W 30")), 4);
    EXPECT_EQ(unit::choice_named(Group::video_reference, QStringLiteral("External PAL")), 1);
    EXPECT_EQ(unit::group_named(QStringLiteral("Word clock outputs 7-8")), Group::word_clock_7_8);
    EXPECT_EQ(unit::group_named(QStringLiteral("S/PDIF output")), Group::spdif);
    // No choice, or an index without a word, gives an empty string.
    EXPECT_EQ(unit::word_of(Group::aes, std::nullopt), QString());
    EXPECT_EQ(unit::word_of(Group::aes, 2), QString());
}

TEST(Words, AWrongKeyOrValueIsRefusedWithTheValidOnesListed) {
    EXPECT_EQ(unit::group_named(QStringLiteral("hd-standards")), std::nullopt);
    EXPECT_EQ(unit::choice_named(Group::hd_standard, QStringLiteral("1080p26")), std::nullopt);
    EXPECT_EQ(unit::choice_named(Group::output_4, QStringLiteral("black")), std::nullopt);
    EXPECT_EQ(unit::choice_named(Group::aes, QStringLiteral("x4")), std::nullopt);

    const QString key = unit::unknown_key_message(QStringLiteral("hd-standards"));
    EXPECT_TRUE(key.contains(QStringLiteral("'hd-standards'"))) << key.toStdString();
    for (const unit::KeyWords& k : unit::setting_keys()) EXPECT_TRUE(key.contains(QLatin1String(k.key))) << k.key;
    const QString value = unit::unknown_value_message(Group::sample_rate, QStringLiteral("96k"));
    // The whole text is compared, so the order of the values in the message counts too.
    EXPECT_EQ(value, QStringLiteral("sample-rate cannot be '96k'; its values are: 48k 48k+4% 48k+0.1% 48k-0.1% "
                                    "48k-4% 44.1k 44.1k+4% 44.1k+0.1% 44.1k-0.1% 44.1k-4%"));
}

// Each title and caption of the table is one the window's layout shows.
TEST(Words, TheTitlesAndCaptionsAreTheWindowsOwn) {
    // The window's layouts: the main window's and each tab's.
    const QDir resources(QStringLiteral(ZELVAR_SOURCE_DIR "/resources"));
    const QStringList layouts = resources.entryList({QStringLiteral("*.ui")}, QDir::Files);
    // Stops here if the directory is wrong or empty, rather than failing later on every caption.
    ASSERT_GT(layouts.size(), 1);
    QSet<QString> texts;
    for (const QString& layout : layouts) {
        QFile file(resources.filePath(layout));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << layout.toStdString();
        QXmlStreamReader xml(&file);
        // readElementText moves the reader past the string's end tag, so the loop resumes after
        // it. Layout texts double an ampersand to show one, so "B&&W" is stored as "B&W" to match
        // the table.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string"))
                texts << xml.readElementText().replace(QStringLiteral("&&"), QStringLiteral("&"));
        // atEnd also turns true on a parse error, so only this check tells a complete read from
        // one cut short.
        ASSERT_FALSE(xml.hasError()) << layout.toStdString() << ": " << xml.errorString().toStdString();
    }
    for (const unit::KeyWords& k : unit::setting_keys()) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(k.caption))) << k.caption;
        for (const unit::ValueWord& v : k.values) EXPECT_TRUE(texts.contains(QString::fromUtf8(v.title))) << v.title;
    }
}

}  // namespace

namespace {

// zelvar-ctl's manual page lists every key and value.
TEST(Words, TheManualPageListsEveryKeyAndValue) {
    QFile file(QStringLiteral(ZELVAR_SOURCE_DIR "/docs/man/zelvar-ctl.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The page's source writes hyphens as \-, while the keys and values have plain ones.
    const QString page = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Keeps the text from this heading up to the next .SH; without the heading it is empty and the
    // first key fails.
    const QString keys = page.section(QStringLiteral(".SH KEYS AND VALUES"), 1).section(QStringLiteral(".SH "), 0, 0);
    for (const unit::KeyWords& k : unit::setting_keys()) {
        // Multiline mode lets ^ match at every line start, and escaping makes the key's characters
        // literal.
        const QRegularExpression entry(
            QStringLiteral("^\\.B.*\\b%1\\b").arg(QRegularExpression::escape(QString::fromLatin1(k.key))),
            QRegularExpression::MultilineOption);
        // indexOf gives -1 for a missing key, which must not reach mid below.
        const qsizetype at = keys.indexOf(entry);
        ASSERT_GE(at, 0) << k.key;
        // Its values, on the lines after its own up to the next key.
        const QString values = keys.mid(at).section(QStringLiteral(".TP"), 0, 0).section(QLatin1Char('\n'), 1);
        // Values may wrap over several lines, so any run of whitespace separates them.
        const QStringList words = values.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QStringList expected;
        for (const unit::ValueWord& v : k.values) expected << QString::fromLatin1(v.word);
        // Order and count must match the table, so any extra word in the entry fails as well.
        EXPECT_EQ(words, expected) << k.key;
    }
}

}  // namespace

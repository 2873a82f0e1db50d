// The window in the user's language: which translation files a locale asks for, the
// window built in German, and in English where there is no translation; and the German
// translation complete.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "app/translations.h"
#include "tests/firmware_test_image.h"
#include "tests/replies.h"
#include "tests/window/panel_fixture.h"

TEST(TranslationLanguages, EachLanguageThenItsShorterNamesUntilEnglish) {
    struct Case {
        QStringList ui_languages;
        QStringList files;
    };
    const Case cases[] = {
        {{"de-DE"}, {"de_DE", "de"}},
        {{"de-Latn-AT", "de-AT", "de"}, {"de_Latn_AT", "de_Latn", "de", "de_AT"}},
        {{"fr-CH", "de-DE"}, {"fr_CH", "fr", "de_DE", "de"}},
        // English is the window's own language: what comes after it is not looked for.
        {{"en-GB", "de-DE"}, {}},
        {{"de-DE", "en-US", "fr-FR"}, {"de_DE", "de"}},
        {{"en"}, {}},
        {{"C"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::translation_languages(c.ui_languages), c.files) << c.ui_languages.join(',').toStdString();
}

namespace {

// The window, built after the translations for a locale are installed, as the panel's
// main does it; they are taken out again after the test.
class TranslatedWindow : public PanelTest {
protected:
    void build_in(const char* locale) {
        translations = std::make_unique<app::Translations>(QLocale(QString::fromLatin1(locale)));
        PanelTest::SetUp();
    }
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(app::translation_folders().front() + "/zelvar-panel_de.qm"))
            << "the build makes the German translation beside the programs";
    }
    void TearDown() override {
        if (z) PanelTest::TearDown();
        translations.reset();
    }
    QString tab_title(const char* tab) const {
        auto* tabs = z->findChild<QTabWidget*>("my_tab_view");
        return tabs->tabText(tabs->indexOf(z->findChild<QWidget*>(tab)));
    }
    QString button_text(const char* button) const { return z->findChild<QAbstractButton*>(button)->text(); }
    QString label_text(const char* label) const { return z->findChild<QLabel*>(label)->text(); }
    QString first_menu() const { return z->menuBar()->actions().value(0)->text(); }
    // Qt's own text for a dialog's Cancel button, as the window's alerts show it.
    static QString qt_cancel() {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    }

    std::unique_ptr<app::Translations> translations;
};

}  // namespace

TEST_F(TranslatedWindow, AGermanLocaleShowsTheWindowAndQtsOwnTextsInGerman) {
    build_in("de_AT");
    EXPECT_EQ(translations->language(), "de");
    EXPECT_EQ(tab_title("tab_calibration"), "Kalibrierung");
    EXPECT_EQ(tab_title("tab_video"), "Video");
    EXPECT_EQ(button_text("update_button"), "Firmware &aktualisieren");
    EXPECT_EQ(button_text("clear_log_button"), "Protokoll &leeren");
    EXPECT_EQ(zelvar_test::main_of(*z).device_select()->placeholderText(), "Gerät wählen");
    EXPECT_EQ(qt_cancel(), "Abbrechen");
    // Set in code: a menu, a title from the settings catalogue (the start's reset), a
    // status line.
    EXPECT_EQ(first_menu(), "&Datei");
    EXPECT_EQ(button_text("video_ext_tri"), "Extern Tri-Level");
    EXPECT_EQ(label_text("video_lock_text"), "Video: kein Gerät");
}

TEST_F(TranslatedWindow, ALanguageWithoutATranslationLeavesEverythingEnglish) {
    // Qt has French for its own texts, the panel has none: the window speaks one language.
    for (const char* locale : {"fr_FR", "en_US", "C"}) {
        SCOPED_TRACE(locale);
        build_in(locale);
        EXPECT_EQ(translations->language(), "");
        EXPECT_EQ(tab_title("tab_calibration"), "Calibration");
        EXPECT_EQ(button_text("update_button"), "&Update firmware");
        EXPECT_EQ(zelvar_test::main_of(*z).device_select()->placeholderText(), "Choose the unit");
        EXPECT_EQ(qt_cancel(), "Cancel");
        EXPECT_EQ(first_menu(), "&File");
        EXPECT_EQ(button_text("video_ext_tri"), "External tri-level");
        EXPECT_EQ(label_text("video_lock_text"), "Video: no unit");
        TearDown();
    }
}

// A text the core composes (a refusal with the nested reason it names, its numbers and
// path) shows in German, every part of it; its log line stays English.
TEST_F(TranslatedWindow, AGermanWindowShowsAnImageRefusalWithItsReasonInGermanAndLogsItInEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A last line without its carriage return: the file was cut.
    std::vector<uint8_t> image = zelvar_test::make_test_image({40, 10});
    image.push_back('A');
    firmware_image = dir.filePath("cut.dat");
    zelvar_test::write_file(firmware_image.toStdString(), image);
    build_in("de_DE");
    z->unit().firmware_update().set_expected_sha256({});
    connect_unit();
    identify(712, 0x0A, "0300");
    fake->sent.clear();
    zelvar_test::firmware_of(*z).button("update_button")->click();

    EXPECT_EQ(zelvar_test::firmware_of(*z).label("update_text_01")->text(),
              "Firmware-Image abgelehnt, es wurde nichts gesendet: " + firmware_image +
                  ": die Datei ist abgeschnitten oder beschädigt: ihrer letzten Zeile fehlt der Wagenrücklauf "
                  "(Offset 85, Zeile 4). Das Gerät ist unverändert; verwenden Sie eine unbeschädigte Kopie des "
                  "Herstellerimages.");
    EXPECT_EQ(log_count("Firmware image refused, nothing was sent: the file is cut short or damaged: its last line "
                        "has no carriage return (offset 85, line 4) in " +
                        firmware_image + ". The unit is unchanged; use an intact copy of the maker's image."),
              1)
        << log_messages().join('\n').toStdString();
    EXPECT_TRUE(fake->sent.empty());
}

TEST_F(TranslatedWindow, AGermanWindowRefusesABadSetUpFileInGerman) {
    build_in("de_DE");
    connect_read_out_unit();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("names.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 301,
                  "names": ["A\u0001B", "", "", ""]})");
    file.close();

    zelvar_test::video_of(*z).tab().restore_setup_from(path);
    auto* fault = z->findChild<QMessageBox*>("restore_setup_fault");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->text(), "Die Setup-Datei kann nicht wiederhergestellt werden.");
    EXPECT_EQ(fault->informativeText(),
              path + ": names[1]: „A\\x01B“ enthält ein Steuerzeichen; ein Name besteht nur aus druckbaren Zeichen");
    fault->close();
    EXPECT_TRUE(fake->sent.empty());
}

// Every text of the German translation is translated and done: a text added to the
// window without its German shows here once `make translations` has listed it.
TEST(GermanTranslation, HasEveryTextTranslated) {
    QFile ts(QStringLiteral(ZELVAR_SOURCE_DIR "/translations/zelvar-panel_de.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << ts.fileName().toStdString();
    QXmlStreamReader xml(&ts);
    QString source;
    QStringList untranslated;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            ++messages;
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            if (unfinished || xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().isEmpty())
                untranslated << source;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
    EXPECT_TRUE(untranslated.isEmpty()) << "untranslated or unfinished: " << untranslated.join(" | ").toStdString();
}

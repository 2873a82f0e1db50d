// The window in the user's language: the panel's own translation and Qt's, chosen from the
// languages the user's locale names. zelvar-ctl and the log lines stay English.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace app {

// The language parts of the translation files to look for, best first, from the user's
// languages in order (QLocale::uiLanguages): "de-AT" gives de_AT, then de. The window's
// own texts are English, so an English language (or C) ends the list: a user who puts
// English before German gets English.
QStringList translation_languages(const QStringList& ui_languages);

// Where the panel's translations are looked for: translations/ beside the program (the
// build tree), then share/zelvar-panel/translations beside its bin directory (installed).
QStringList translation_folders();

// The panel's translation (zelvar-panel_<language>.qm) for the first of the locale's
// languages that has one, and Qt's own for that language (qtbase_<language>.qm, from Qt's
// translations folder), installed into the application while this lives. Built before
// the window, whose texts are translated as it is built. With no translation for any of
// the languages the window stays English, and nothing is said.
class Translations {
public:
    explicit Translations(const QLocale& locale, const QStringList& folders = translation_folders());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language the window shows ("de"), empty for English.
    const QString& language() const { return language_; }

private:
    QTranslator panel_;
    QTranslator qt_;
    QString language_;
};

}  // namespace app

#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace app {

namespace {

// The translation file for a language in a folder, empty when there is none. The name is
// matched whole: QTranslator's own search would fall back to shorter names, down to one
// with no language at all.
QString file_for(const QString& folder, const QString& prefix, const QString& language) {
    const QString path = QDir(folder).filePath(prefix + language + QStringLiteral(".qm"));
    return QFileInfo(path).isFile() ? path : QString();
}

bool is_source_language(const QString& language) {
    return language == QLatin1String("C") || language == QLatin1String("en") ||
           language.startsWith(QLatin1String("en_"));
}

}  // namespace

QStringList translation_languages(const QStringList& ui_languages) {
    QStringList languages;
    for (QString language : ui_languages) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (is_source_language(language)) break;
        // The whole name, then each shorter one: de_Latn_AT, de_Latn, de.
        for (;;) {
            if (!language.isEmpty() && !languages.contains(language)) languages << language;
            const qsizetype cut = language.lastIndexOf(QLatin1Char('_'));
            if (cut <= 0) break;
            language.truncate(cut);
        }
    }
    return languages;
}

QStringList translation_folders() {
    const QString program_dir = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(program_dir + QStringLiteral("/translations")),
            QDir::cleanPath(program_dir + QStringLiteral("/../share/zelvar-panel/translations"))};
}

Translations::Translations(const QLocale& locale, const QStringList& folders) {
    for (const QString& language : translation_languages(locale.uiLanguages())) {
        for (const QString& folder : folders) {
            const QString file = file_for(folder, QStringLiteral("zelvar-panel_"), language);
            if (file.isEmpty() || !panel_.load(file)) continue;
            language_ = language;
            QCoreApplication::installTranslator(&panel_);
            break;
        }
        if (!language_.isEmpty()) break;
    }
    if (language_.isEmpty()) return;
    // Qt's own texts (its dialogs' buttons, a text field's menu) in the same language, so
    // that the window speaks one language: de_AT takes qtbase_de where Qt has no de_AT.
    const QString qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& language : translation_languages({language_})) {
        const QString file = file_for(qt_folder, QStringLiteral("qtbase_"), language);
        if (!file.isEmpty() && qt_.load(file)) {
            QCoreApplication::installTranslator(&qt_);
            break;
        }
    }
}

Translations::~Translations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&panel_);
}

}  // namespace app

// A text that the core hands the window, in the window's language: its translation in
// the context its mark names (protocol/window_text.h), where the loaded translation has
// one, else the text as it came (English, and every text that no mark lists: a name, a
// number). A composed text is its translated template with its parts, each translated
// the same way, put in its placeholders.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

#include "protocol/result.h"
#include "protocol/window_text.h"

inline QString window_text(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}
inline QString window_text(const char* context, const QString& text) {
    return QCoreApplication::translate(context, text.toUtf8().constData());
}
inline QString window_text(const char* context, const std::string& text) {
    return QCoreApplication::translate(context, text.c_str());
}

inline QString window_text(const zelvar::WindowText& text) {
    const QString pattern = text.context() ? QCoreApplication::translate(text.context(), text.source().c_str())
                                           : QString::fromStdString(text.source());
    if (text.args().empty()) return pattern;
    std::vector<std::string> parts;
    parts.reserve(text.args().size());
    for (const zelvar::WindowText& part : text.args()) parts.push_back(window_text(part).toStdString());
    return QString::fromStdString(zelvar::compose(pattern.toStdString(), parts));
}
// A problem as the window shows it.
inline QString window_text(const zelvar::Problem& problem) { return window_text(problem.window_text()); }

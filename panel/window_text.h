// A text that the core hands the window, in the window's language: its translation in
// the context its mark names (protocol/window_text.h), where the loaded translation has
// one, else the text as it came (English, and every text that no mark lists: a name, a
// number, a line the core composed).
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

inline QString window_text(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}
inline QString window_text(const char* context, const QString& text) {
    return QCoreApplication::translate(context, text.toUtf8().constData());
}
inline QString window_text(const char* context, const std::string& text) {
    return QCoreApplication::translate(context, text.c_str());
}

// What tests and benchmarks read off the window: the log's messages and the choices its
// groups show.
#pragma once

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QStringList>

#include "panel/zelv.h"

namespace zelvar_test {

// The log's messages, without their time stamps.
inline QStringList log_messages_of(const zelv& window) {
    QStringList out;
    for (const QString& line : window.ui.myTextView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << line.mid(22);
    return out;
}

// Buttons of a group that are on, by objectName.
inline QStringList buttons_on(const ButtonGroup& group) {
    QStringList names;
    for (QAbstractButton* b : group)
        if (b->isChecked()) names << b->objectName();
    return names;
}

}  // namespace zelvar_test

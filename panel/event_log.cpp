// The event log pane: one time-stamped line per event, newest at the end.
#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "panel/zelv.h"

void zelv::log_line(const QString& message) {
    QPlainTextEdit* view = ui.myTextView;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("   ") + message + QLatin1Char('\n');
    // The newest line stays in view, unless the user has scrolled up to read.
    QScrollBar* bar = view->verticalScrollBar();
    const bool at_end = bar->value() >= bar->maximum();
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    if (!at_end) return;
    view->moveCursor(QTextCursor::End);
    bar->setValue(bar->maximum());
}

void zelv::clear_log() {
    ui.myTextView->setPlainText(QString());
    log_line(QStringLiteral("logs deleted"));
}

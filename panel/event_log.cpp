// The event log pane: one time-stamped line per event, newest at the end.
#include <QDateTime>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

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

void zelv::log_line_from_any_thread(const QString& message) {
    if (QThread::currentThread() == thread())
        log_line(message);
    else
        QMetaObject::invokeMethod(this, [this, message] { log_line(message); }, Qt::QueuedConnection);
}

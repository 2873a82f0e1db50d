// The event log pane: one time-stamped line per event, newest at the end.
#include <QDateTime>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QThread>

#include "panel/zelv.h"

void zelv::log_line(const QString& message) {
    QPlainTextEdit* view = ui.myTextView;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("   ") + message + QLatin1Char('\n');
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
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

#include "panel/event_log_pane.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include "ui_event_log_pane.h"

EventLogPane::EventLogPane(QWidget* parent) : QGroupBox(parent), ui_(std::make_unique<Ui::EventLogPane>()) {
    ui_->setupUi(this);
    connect(ui_->clear_log_button, &QAbstractButton::clicked, this, [this] { clear(); });
    // The log keeps its newest 10,000 lines (one block a line, and the empty block after
    // the last line feed): a long session cannot grow it without limit.
    ui_->myTextView->setMaximumBlockCount(10000 + 1);
}

EventLogPane::~EventLogPane() = default;

QSize EventLogPane::sizeHint() const { return {QGroupBox::sizeHint().width(), minimumSizeHint().height()}; }

void EventLogPane::add_line(const QString& message) {
    QPlainTextEdit* view = ui_->myTextView;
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

void EventLogPane::clear() {
    ui_->myTextView->setPlainText(QString());
    add_line(QStringLiteral("logs deleted"));
}

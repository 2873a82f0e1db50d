// The event log pane: one time-stamped line per event, newest at the end, and the button
// that clears it. Its lines are the program's own log lines, word for word as written.
#pragma once

#include <QGroupBox>
#include <QString>

#include <memory>

namespace Ui {
class EventLogPane;
}

class EventLogPane : public QGroupBox {
    Q_OBJECT
public:
    explicit EventLogPane(QWidget* parent = nullptr);
    ~EventLogPane() override;

    // A time-stamped line at the end of the log. Main thread only.
    void add_line(const QString& message);

    // The log asks for a few lines' height alone: the room the tab above it leaves goes to
    // the log, and on a small screen the tab's controls keep their room first.
    QSize sizeHint() const override;

private:
    void clear();

    std::unique_ptr<Ui::EventLogPane> ui_;
};

// The Timecode tab: the unit's time code read-out and its source, the system time and
// the jams, the generator's transport and frame format, and the drift plot. Its labels
// follow the time code feature's signals, and a click, a locate field or a check box
// becomes a call on the feature.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "panel/button_groups.h"

namespace Ui {
class TimecodeTab;
}
namespace timecode {
class Timecode;
}

class TimecodeTab : public QWidget {
    Q_OBJECT
public:
    explicit TimecodeTab(QWidget* parent = nullptr);
    ~TimecodeTab() override;

    void bind(timecode::Timecode& feature);
    // The frame format buttons.
    const ButtonGroup& mmc_format() const { return mmc_format_; }
    // A new palette or style: the plot's colours are made again for it.
    void apply_palette();
    // "Save measurements…" is offered, and asks where to write them.
    bool save_measurements_offered() const;
    void save_measurements();

signals:
    // A line for the event log.
    void event_logged(const QString& text);

private:
    // The drift plot: each measurement shown and each jam to the system time go into the
    // plot's history, a stop of MTC breaks its line.
    void bind_drift_plot(timecode::Timecode& feature);

    std::unique_ptr<Ui::TimecodeTab> ui_;
    ButtonGroup mmc_format_;
};

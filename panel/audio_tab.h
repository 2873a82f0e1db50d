// The Audio tab: the audio reference, the sample rate, the word clock, AES and S/PDIF
// outputs, and the word clock varispeed. It shows the set-up it is given and turns a
// click into a call on the unit's settings and calibration features.
#pragma once

#include <QWidget>

#include <memory>

#include "panel/button_groups.h"
#include "unit/calibration.h"
#include "unit/setup.h"

namespace Ui {
class AudioTab;
}
namespace unit {
class Unit;
}

class AudioTab : public QWidget {
    Q_OBJECT
public:
    explicit AudioTab(QWidget* parent = nullptr);
    ~AudioTab() override;

    void bind(unit::Unit& unit);
    // Shows the parts of the set-up that changed.
    void show_setup(const unit::Setup& setup, unit::Parts parts);
    // Every control back as the tab opened, with no unit's values shown.
    void reset();

    // The settings groups on this tab (the others empty).
    const ButtonGroup& group(unit::Group group) const { return groups_[group]; }

signals:
    // The varispeed's help button.
    void varispeed_help_requested();

private:
    void bind_settings();
    void bind_varispeed();
    void show_status_report(const unit::Setup& setup);
    void show_group(const unit::Setup& setup, unit::Group group);
    void show_varispeed(unit::Calibration::Varispeed state);

    std::unique_ptr<Ui::AudioTab> ui_;
    unit::Unit* unit_ = nullptr;
    SettingsGroups groups_;
};

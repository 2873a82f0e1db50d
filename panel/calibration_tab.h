// The Calibration tab: the phase offsets (subcarrier, H phase), the configuration
// protection and the reference oscillator (its tuning and the user calibration). It shows
// the set-up it is given and turns a change into a call on the calibration feature.
#pragma once

#include <QWidget>

#include <memory>

#include "unit/setup.h"

namespace Ui {
class CalibrationTab;
}
namespace unit {
class Unit;
}

class CalibrationTab : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationTab(QWidget* parent = nullptr);
    ~CalibrationTab() override;

    void bind(unit::Unit& unit);
    // Shows the parts of the set-up that changed.
    void show_setup(const unit::Setup& setup, unit::Parts parts);
    // Every control back as the tab opened, with no unit's values shown.
    void reset();

private:
    void show_tuning(const unit::Setup& setup);
    void show_trim(const unit::Setup& setup, unit::Trim trim);
    void show_user_offset(const unit::Setup& setup);
    // The unit's serial number (0: none known).
    int32_t serial() const;

    std::unique_ptr<Ui::CalibrationTab> ui_;
    unit::Unit* unit_ = nullptr;
};

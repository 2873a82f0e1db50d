// The trims, the configuration protection and the reference oscillator bound to the
// core's calibration feature. A stepper change takes the value into use at once (a live
// value, not stored); Save stores the value the stepper shows.
//
// Each trim's stepper is connected to Stepper::edited, which only the user's own input
// raises, so a value that a report puts into it never goes back to the unit.
#include "panel/calibration_tab.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "panel/stepper.h"
#include "protocol/tables.h"
#include "ui_calibration_tab.h"
#include "unit/unit.h"

CalibrationTab::CalibrationTab(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CalibrationTab>()) {
    ui_->setupUi(this);
}

CalibrationTab::~CalibrationTab() = default;

void CalibrationTab::bind(unit::Unit& unit) {
    unit_ = &unit;
    unit::Calibration* calibration = &unit.calibration();
    using unit::Trim;
    const std::pair<Stepper*, Trim> steppers[] = {{ui_->stepper_user_cal, Trim::user_calibration},
                                                  {ui_->stepper_hphase, Trim::hphase},
                                                  {ui_->stepper_subcarrier, Trim::subcarrier}};
    for (const auto& [stepper, trim] : steppers)
        connect(stepper, &Stepper::edited, this,
                [calibration, trim = trim](int value) { (void)calibration->edit_trim(trim, value); });
    const std::pair<QPushButton*, Trim> saves[] = {{ui_->save_user_cal_button, Trim::user_calibration},
                                                   {ui_->save_hphase_button, Trim::hphase},
                                                   {ui_->save_subcarrier_button, Trim::subcarrier}};
    for (const auto& [button, trim] : saves)
        connect(button, &QAbstractButton::clicked, this, [calibration, trim = trim] { calibration->save_trim(trim); });
    // The box's state is the value.
    connect(ui_->config_protect_cb, &QAbstractButton::clicked, this,
            [this, calibration] { calibration->set_protection(ui_->config_protect_cb->isChecked()); });
}

int32_t CalibrationTab::serial() const { return unit_->identity() ? unit_->identity()->serial : 0; }

void CalibrationTab::show_setup(const unit::Setup& setup, unit::Parts parts) {
    using unit::Parts;
    if (parts.has(Parts::cleared)) {
        reset();
    } else if (parts.has(Parts::report)) {
        // Configuration protection.
        ui_->config_protect_cb->setChecked(setup.protection.value_or(false));
        ui_->config_protect_cb->setEnabled(true);
    }
    if (parts.has(Parts::tuning)) show_tuning(setup);
    for (size_t t = 0; t < unit::kTrimCount; ++t)
        if (parts.has(Parts::of(unit::Trim(t))) && !parts.has(Parts::cleared)) show_trim(setup, unit::Trim(t));
}

void CalibrationTab::show_tuning(const unit::Setup& setup) {
    const std::optional<protocol::Tuning>& tuning = setup.tuning;
    if (!tuning) return;
    // The TCXO from serial number 1541 on; before it, the VCXO alone.
    const QString vcxo = tr("VCXO calibration: 0x%1").arg(QString::asprintf("%04X", unsigned(tuning->vcxo)));
    if (serial() < 1541) {
        ui_->label_user_cal_1->setText(vcxo);
        ui_->label_user_cal_2->setText(QString());
    } else {
        ui_->label_user_cal_1->setText(tr("TCXO calibration: 0x%1").arg(QString::asprintf("%08X", unsigned(tuning->tcxo))));
        ui_->label_user_cal_2->setText(vcxo);
    }
}

void CalibrationTab::show_trim(const unit::Setup& setup, unit::Trim trim) {
    struct Controls {
        Stepper* stepper;
        QPushButton* save;
    };
    const Controls controls[] = {{ui_->stepper_subcarrier, ui_->save_subcarrier_button},
                                 {ui_->stepper_hphase, ui_->save_hphase_button},
                                 {ui_->stepper_user_cal, ui_->save_user_cal_button}};
    const auto& [stepper, save] = controls[size_t(trim)];
    const std::optional<int8_t> value = setup.trim(trim);
    // Each trim's stepper is its own field; setting it runs no action. With the unit's
    // value known, the trim and its Save button can be used.
    stepper->setValue(value.value_or(0));
    if (!value) return;
    stepper->setEnabled(true);
    save->setEnabled(true);
    if (trim == unit::Trim::user_calibration) show_user_offset(setup);
}

void CalibrationTab::show_user_offset(const unit::Setup& setup) {
    const int8_t value = setup.trim(unit::Trim::user_calibration).value_or(0);
    const float ppm = float(value) * protocol::user_cal_step(serial());
    ui_->label_user_cal_3->setText(tr("user offset:  %1 ppm").arg(QString::asprintf("%.3f", double(ppm))));
}

void CalibrationTab::reset() {
    // The protection box waits for the next unit's status report.
    ui_->config_protect_cb->setEnabled(false);
    // The trims wait for the next unit's values: until its read-out has reported them,
    // there is nothing for them to change.
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->stepper_subcarrier, ui_->save_subcarrier_button,
                                                      ui_->stepper_hphase, ui_->save_hphase_button,
                                                      ui_->stepper_user_cal, ui_->save_user_cal_button})
        w->setEnabled(false);
}

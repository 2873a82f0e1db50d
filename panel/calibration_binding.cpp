// The trims, the configuration protection and the word clock varispeed bound to the
// core's calibration feature. A stepper change takes the value into use at once (a live
// value, not stored); Save stores the value the stepper shows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panel/zelv.h"

void zelv::bind_calibration() {
    unit::Calibration* calibration = &unit_->calibration();
    using unit::Trim;
    const std::pair<Stepper*, Trim> steppers[] = {{ui.stepper_user_cal, Trim::user_calibration},
                                                  {ui.stepper_hphase, Trim::hphase},
                                                  {ui.stepper_subcarrier, Trim::subcarrier}};
    for (const auto& [stepper, trim] : steppers)
        connect(stepper, &Stepper::edited, this,
                [calibration, trim = trim](int value) { (void)calibration->edit_trim(trim, value); });
    const std::pair<QPushButton*, Trim> saves[] = {{ui.save_user_cal_button, Trim::user_calibration},
                                                   {ui.save_hphase_button, Trim::hphase},
                                                   {ui.save_subcarrier_button, Trim::subcarrier}};
    for (const auto& [button, trim] : saves)
        connect(button, &QAbstractButton::clicked, this, [calibration, trim = trim] { calibration->save_trim(trim); });
    // The box's state is the value.
    connect(ui.config_protect_cb, &QAbstractButton::clicked, this,
            [this, calibration] { calibration->set_protection(ui.config_protect_cb->isChecked()); });

    // Varispeed: the buttons, and Enter in the frequency field; the field gives up the
    // keyboard once the word or the release has gone out.
    auto start = [this, calibration] {
        if (calibration->start_varispeed(ui.edit_vari_text->text().toStdString()).ok()) end_editing();
    };
    connect(ui.set_vari_button, &QAbstractButton::clicked, this, start);
    connect(ui.edit_vari_text, &QLineEdit::returnPressed, this, start);
    connect(ui.release_vari_button, &QAbstractButton::clicked, this, [this, calibration] {
        if (calibration->release_varispeed().ok()) end_editing();
    });
    connect(calibration, &unit::Calibration::varispeed_changed, this,
            [this](unit::Calibration::Varispeed state) { show_varispeed(state); });
}

void zelv::show_varispeed(unit::Calibration::Varispeed state) {
    using Varispeed = unit::Calibration::Varispeed;
    QString line_1, line_2;
    switch (state) {
        case Varispeed::prompt:
            line_1 = QStringLiteral("Enter word clock frequency");
            line_2 = QStringLiteral("in milli Hertz i.e. 48000533");
            break;
        case Varispeed::running:
            line_1 = QStringLiteral("word clock is running");
            line_2 = QString::asprintf(
                "at %lld mHz", static_cast<long long>(unit_->calibration().varispeed_milli_hz().value_or(0)));
            break;
        case Varispeed::wrong_reference:
            line_1 = QStringLiteral("error: audio reference");
            line_2 = QStringLiteral("must be set to Follow Video");
            break;
        case Varispeed::wrong_value:
            line_1 = QStringLiteral("error: value must be");
            line_2 = QStringLiteral("> 40000000 and < 52025000");
            break;
        case Varispeed::not_sent:
            line_1 = QStringLiteral("error: not sent to the unit");
            line_2 = QStringLiteral("word clock not started");
            break;
    }
    ui.label_vari_1->setText(line_1);
    ui.label_vari_2->setText(line_2);
}

// The Audio tab bound to the core: its settings groups to the settings feature (as the
// Video tab's, panel/video_tab.cpp), the varispeed to the calibration feature.
#include "panel/audio_tab.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panel/window_text.h"
#include "protocol/groups.h"
#include "protocol/tables.h"
#include "ui_audio_tab.h"
#include "unit/unit.h"

namespace {

// The sample rate follows word clock 1:1, or the varispeed sets it: no rate can be chosen.
bool sample_rate_set_elsewhere(const unit::Setup& setup) {
    return setup.choice(unit::Group::audio_reference) == 9 || setup.varispeed_running;
}

}  // namespace

AudioTab::AudioTab(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::AudioTab>()) {
    ui_->setupUi(this);
    groups_ = SettingsGroups(this);
    connect(ui_->varispeed_help_button, &QAbstractButton::clicked, this, &AudioTab::varispeed_help_requested);
}

AudioTab::~AudioTab() = default;

void AudioTab::bind(unit::Unit& unit) {
    unit_ = &unit;
    bind_settings();
    bind_varispeed();
}

void AudioTab::bind_settings() {
    groups_.wire(this, unit_->settings(), [this](unit::Group group) { show_group(unit_->setup(), group); });
}

// Varispeed: the buttons, and Enter in the frequency field; the field gives up the
// keyboard once the word or the release has gone out.
void AudioTab::bind_varispeed() {
    unit::Calibration* calibration = &unit_->calibration();
    auto start = [this, calibration] {
        if (calibration->start_varispeed(ui_->edit_vari_text->text().toStdString()).ok()) end_editing(this);
    };
    connect(ui_->set_vari_button, &QAbstractButton::clicked, this, start);
    connect(ui_->edit_vari_text, &QLineEdit::returnPressed, this, start);
    connect(ui_->release_vari_button, &QAbstractButton::clicked, this, [this, calibration] {
        if (calibration->release_varispeed().ok()) end_editing(this);
    });
    connect(calibration, &unit::Calibration::varispeed_changed, this,
            [this](unit::Calibration::Varispeed state) { show_varispeed(state); });
}

void AudioTab::show_setup(const unit::Setup& setup, unit::Parts parts) {
    using unit::Parts;
    if (parts.has(Parts::cleared)) {
        reset();
    } else if (parts.has(Parts::report)) {
        show_status_report(setup);
    } else {
        for (const unit::Group group : groups_.held())
            if (parts.has(Parts::of(group))) show_group(setup, group);
    }
}

void AudioTab::show_group(const unit::Setup& setup, unit::Group group) {
    const ButtonGroup& buttons = groups_[group];
    if (group == unit::Group::sample_rate && sample_rate_set_elsewhere(setup)) {
        switch_group_off(buttons);
        return;
    }
    switch_on_alone(buttons, button_at(buttons, setup.choice(group)));
}

void AudioTab::show_status_report(const unit::Setup& setup) {
    using unit::Group;
    // A frequency that the user is typing stays.
    if (!setup.varispeed_running && !is_being_edited(ui_->edit_vari_text)) ui_->edit_vari_text->setText(QString());
    // Sample rate, and the rates the outputs carry.
    protocol::OutputTitles titles = protocol::kNoTitles;
    if (sample_rate_set_elsewhere(setup)) {
        titles = setup.varispeed_running ? protocol::kVarispeedTitles : protocol::kExtWordTitles;
        for (QAbstractButton* b : groups_[Group::sample_rate]) b->setEnabled(false);
        // Says why the sample rates cannot be chosen now.
        ui_->group_sample_rate->setTitle(setup.varispeed_running ? tr("Sample rate: set by the varispeed")
                                                                 : tr("Sample rate: follows word clock 1:1"));
    } else {
        ui_->group_sample_rate->setTitle(tr("Sample rate"));
        if (const std::optional<int> k = setup.choice(Group::sample_rate))
            titles = protocol::kSampleRateTitles[size_t(*k)];
        for (QAbstractButton* b : groups_[Group::sample_rate]) b->setEnabled(true);
    }
    const QString x1 = window_text("Settings", titles.x1), x2 = window_text("Settings", titles.x2),
                  x4 = window_text("Settings", titles.x4);
    for (QAbstractButton* b : {ui_->wc_16_x1, ui_->wc_78_x1, ui_->aes_x1, ui_->spdif_x1}) set_title(b, x1);
    for (QAbstractButton* b : {ui_->wc_16_x2, ui_->wc_78_x2, ui_->aes_x2, ui_->spdif_x2}) set_title(b, x2);
    for (QAbstractButton* b : {ui_->wc_16_x4, ui_->wc_78_x4}) set_title(b, x4);
    // Every group's choice.
    for (const unit::Group group : groups_.held()) show_group(setup, group);
}

void AudioTab::reset() {
    // Every settings group off, each button with its choice's title (the outputs' bare
    // multiples).
    groups_.reset();
    // The sample rate buttons enabled, as the window opened.
    for (QAbstractButton* b : groups_[unit::Group::sample_rate]) b->setEnabled(true);
    ui_->group_sample_rate->setTitle(tr("Sample rate"));
}

void AudioTab::show_varispeed(unit::Calibration::Varispeed state) {
    using Varispeed = unit::Calibration::Varispeed;
    QString line_1, line_2;
    switch (state) {
        case Varispeed::prompt:
            line_1 = tr("Enter word clock frequency");
            line_2 = tr("in milli Hertz i.e. 48000533");
            break;
        case Varispeed::running:
            line_1 = tr("word clock is running");
            line_2 = tr("at %1 mHz").arg(static_cast<long long>(unit_->calibration().varispeed_milli_hz().value_or(0)));
            break;
        case Varispeed::wrong_reference:
            line_1 = tr("error: audio reference");
            line_2 = tr("must be set to Follow Video");
            break;
        case Varispeed::wrong_value:
            line_1 = tr("error: value must be");
            line_2 = tr("> 40000000 and < 52025000");
            break;
        case Varispeed::not_sent:
            line_1 = tr("error: not sent to the unit");
            line_2 = tr("word clock not started");
            break;
    }
    ui_->label_vari_1->setText(line_1);
    ui_->label_vari_2->setText(line_2);
}

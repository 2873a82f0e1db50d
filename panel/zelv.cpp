// Start-up, the button groups and the reset of every setting control.
#include "panel/zelv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include <unistd.h>

#include <chrono>

#include "log/system_log.h"
#include "panel/accessibility.h"

namespace {

// The firmware update's link to the unit: the unit link, and the window for the
// reconnection's status line.
class WindowUpdateLink : public firmware::UpdateLink {
public:
    WindowUpdateLink(zelv& window, midi::UnitLink& link) : window_(window), link_(link) {}
    bool send(std::span<const uint8_t> bytes) override { return link_.send(bytes); }
    bool reconnect(const std::string& port) override { return window_.midi_reconnect(port); }
    std::string unit_port() const override { return link_.unit_port(); }
    uint64_t delivery_faults() const override { return link_.delivery_faults(); }
    bool connected() const override { return link_.connected(); }
    void end_connection() override { link_.end_connection(); }

private:
    zelv& window_;
    midi::UnitLink& link_;
};

}  // namespace

zelv::zelv(Platform platform, QWidget* parent)
    : QMainWindow(parent),
      midi_(std::move(platform.midi)),
      timers_(platform.timers ? std::move(platform.timers) : make_qt_timer_service()),
      sleep_us_(platform.sleep_us ? std::move(platform.sleep_us) : [](unsigned us) { ::usleep(us); }),
      monotonic_us_(platform.monotonic_us ? std::move(platform.monotonic_us) : [] {
          return int64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
      }),
      clock_(platform.clock ? std::move(platform.clock) : timecode::system_time_of_day),
      main_thread_(std::make_unique<MainThreadQueue>()),
      link_(std::make_unique<midi::UnitLink>(
          midi::UnitLink::Seams{*midi_, *timers_, sleep_us_, monotonic_us_, main_thread_->poster()})) {
    a11y::install();
    ui.setupUi(this);
    build_groups();
    bind_unit_link();

    connect(ui.device_select, &DeviceComboBox::willPopUp, this, [this] { device_list_opening(); });
    connect(ui.device_select, qOverload<int>(&QComboBox::activated), this, [this] { device_select(); });
    connect(ui.my_tab_view, &QTabWidget::currentChanged, this, [this](int i) { tab_selected(i); });
    connect(ui.clear_log_button, &QAbstractButton::clicked, this, [this] { clear_log_button(); });
    connect(ui.btnHelp10, &QAbstractButton::clicked, this, [this] { show_firmware_help(); });
    connect(ui.btnHelp20, &QAbstractButton::clicked, this, [this] { show_varispeed_help(); });

    // Setting controls and their actions (panel/settings.cpp).
    wire_settings();
    // The time code feature and the time code tab (panel/timecode_binding.cpp).
    bind_timecode();

    bind_firmware_update(platform.firmware_image, platform.installed_data_dir);

    ui.device_select->setPlaceholderText(tr("Choose the unit"));
    // The log keeps its newest 10,000 lines (one block a line, and the empty block after
    // the last line feed): a long session cannot grow it without limit.
    ui.myTextView->setMaximumBlockCount(10000 + 1);
    // Names for assistive technology, and a tab order that follows the layout.
    a11y::prepare_window(this);
    start_up();
}

zelv::~zelv() {
    // No send starts from here on, and one in flight ends first: the MIDI input thread
    // sends too (the timecode source request). Then the MIDI service (and its threads)
    // goes, before the controls.
    link_->close();
    midi_.reset();
}

void zelv::build_groups() {
    groups.video_reference = {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri,
                              ui.video_follow_audio};
    groups.user_profiles = {ui.user_profile_1, ui.user_profile_2, ui.user_profile_3, ui.user_profile_4};
    groups.sd_std = {ui.sd_std_ntsc, ui.sd_std_pal_25, ui.sd_std_pal_24, ui.sd_std_pal_23, ui.sd_std_bw_30};
    groups.hd_std = {ui.hd_1080i_47, ui.hd_1080i_48, ui.hd_1080i_50, ui.hd_1080i_59, ui.hd_1080i_60,
                     ui.hd_1080p_23, ui.hd_1080p_24, ui.hd_1080p_25, ui.hd_1080p_29, ui.hd_1080p_30,
                     ui.hd_1080p_50, ui.hd_1080p_59, ui.hd_1080p_60, ui.hd_720p_23,  ui.hd_720p_24,
                     ui.hd_720p_25,  ui.hd_720p_29,  ui.hd_720p_30,  ui.hd_720p_50,  ui.hd_720p_59,
                     ui.hd_720p_60};
    groups.lock_mode = {ui.lock_syncs_only, ui.lock_subcarrier};
    groups.black_burst = {ui.black_usa, ui.black_japan};
    groups.vo_13 = {ui.vo_13_sd, ui.vo_13_hd};
    groups.vo_4 = {ui.vo_4_sd, ui.vo_4_hd};
    groups.vo_5 = {ui.vo_5_sd, ui.vo_5_hd};
    groups.vo_6 = {ui.vo_6_sd, ui.vo_6_hd, ui.vo_6_black};
    groups.audio_reference = {ui.ar_follow_video,  ui.ar_ext_word_44,    ui.ar_ext_word_44_pd, ui.ar_ext_word_48,
                              ui.ar_ext_word_48_pd, ui.ar_ext_word_88,   ui.ar_ext_word_88_pd, ui.ar_ext_word_96,
                              ui.ar_ext_word_96_pd, ui.ar_ext_word_1_1,  ui.ar_ltc_23_fps,     ui.ar_ltc_24_fps,
                              ui.ar_ltc_25_fps,     ui.ar_ltc_29_fps,    ui.ar_ltc_30_fps};
    groups.sample_rate = {ui.sr_48, ui.sr_48_pu_4, ui.sr_48_pu_01, ui.sr_48_pd_01, ui.sr_48_pd_4,
                          ui.sr_44, ui.sr_44_pu_4, ui.sr_44_pu_01, ui.sr_44_pd_01, ui.sr_44_pd_4};
    groups.wc_16 = {ui.wc_16_x1, ui.wc_16_x2, ui.wc_16_x4};
    groups.wc_78 = {ui.wc_78_x1,     ui.wc_78_x2,     ui.wc_78_x4,   ui.wc_78_x256,
                    ui.wc_78_aes_x1, ui.wc_78_aes_x2, ui.wc_78_pilot};
    groups.aes = {ui.aes_x1, ui.aes_x2};
    groups.spdif = {ui.spdif_x1, ui.spdif_x2};
    groups.mmc_format = {ui.mmc_fo_24, ui.mmc_fo_25, ui.mmc_fo_DF, ui.mmc_fo_30, ui.mmc_fo_23, ui.mmc_fo_29};
}

void zelv::switch_group_off(const ButtonGroup& group) {
    for (QAbstractButton* b : group) b->setChecked(false);
}

void zelv::switch_on_alone(const ButtonGroup& group, QAbstractButton* button) {
    for (QAbstractButton* b : group)
        if (b != button) b->setChecked(false);
    if (button) button->setChecked(true);
}

void zelv::wire_radio_group(const ButtonGroup& group, std::function<void()> action) {
    for (QAbstractButton* b : group) {
        // Not auto-exclusive, so that the program can switch the whole group off; screen
        // readers still hear a radio button (panel/accessibility.cpp).
        b->setAutoExclusive(false);
        connect(b, &QAbstractButton::clicked, this, [&group, b, action] {
            switch_on_alone(group, b);
            if (action) action();
        });
    }
}

void zelv::set_title(QAbstractButton* button, const QString& title) {
    button->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString zelv::title_of(const QAbstractButton* button) {
    return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void zelv::end_editing() {
    if (QWidget* w = focusWidget()) w->clearFocus();
}

void zelv::end_editing(QWidget* field) {
    if (focusWidget() == field) field->clearFocus();
}

void zelv::bind_firmware_update(const QString& firmware_image, const QString& installed_data_dir) {
    update_link_ = std::make_unique<WindowUpdateLink>(*this, *link_);
    update_ = std::make_unique<firmware::UpdateSequence>(*update_link_, *timers_, this);
    firmware::UpdateSequence* update = update_.get();
    connect(update, &firmware::UpdateSequence::status_changed, ui.update_text_01, &QLabel::setText);
    connect(update, &firmware::UpdateSequence::progress_changed, ui.update_bar, &QProgressBar::setValue);
    connect(update, &firmware::UpdateSequence::progress_filled, this,
            [this] { ui.update_bar->setValue(ui.update_bar->maximum()); });
    connect(update, &firmware::UpdateSequence::log_line, this, [this](const QString& text) { log_line(text); });
    connect(update, &firmware::UpdateSequence::controls_enabled, this, [this](bool enabled) {
        ui.device_select->setEnabled(enabled);
        ui.update_button->setEnabled(enabled);
    });
    connect(update, &firmware::UpdateSequence::image_described, ui.update_image_text, &QLabel::setText);
    connect(update, &firmware::UpdateSequence::unit_identified, this,
            [this](int32_t serial, int32_t firmware, uint8_t opcode) {
                serial_number = serial;
                firmware_version = firmware;
                identity_opcode = opcode;
            });
    connect(update, &firmware::UpdateSequence::first_tab_requested, this, [this] {
        // The tab gate admits tab 0 once the flag is 0.
        bios_or_old_response = 0;
        select_tab(0);
        reset_all_views();
    });
    connect(update, &firmware::UpdateSequence::finished, ui.status_text_2, &QLabel::setText);
    update->set_image_source(firmware_image, installed_data_dir);
    connect(ui.update_button, &QAbstractButton::clicked, this,
            [this] { update_->start({serial_number, firmware_version, identity_opcode}); });
}

void zelv::closeEvent(QCloseEvent* event) {
    // Once the image is written (the final pause and the check after it), closing leaves
    // the unit as the image made it.
    if (update_->running() && !update_->image_written()) {
        QMessageBox ask(QMessageBox::Warning, QStringLiteral("Firmware update running"),
                        QStringLiteral("A firmware update is running. Closing the window stops it, and the unit "
                                       "may be left without firmware until it is updated again."),
                        QMessageBox::NoButton, this);
        ask.setInformativeText(QStringLiteral("Close the window anyway?"));
        QPushButton* close = ask.addButton(QStringLiteral("Close and stop the update"), QMessageBox::DestructiveRole);
        ask.addButton(QStringLiteral("Keep updating"), QMessageBox::RejectRole);
        ask.setDefaultButton(qobject_cast<QPushButton*>(ask.buttons().last()));
        ask.exec();
        if (ask.clickedButton() != close) {
            event->ignore();
            return;
        }
        update_->abandon();
    }
    QMainWindow::closeEvent(event);
}

TimerRef zelv::schedule(double seconds, bool repeats, void (zelv::*action)()) {
    return timers_->schedule(seconds, repeats, [this, action] { (this->*action)(); });
}

void zelv::start_up() {
    // The one alert, reused by both help buttons.
    alert = new QMessageBox(this);
    alert->setIcon(QMessageBox::Information);
    alert->setTextFormat(Qt::PlainText);
    // The MIDI client and input port.
    link_->open();
    log_line(QStringLiteral("Application started"));
    // The status lines: no unit connected yet.
    ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
    ui.status_text_2->setText(QString());
    // A MIDI system that did not answer the client's opening says so here.
    show_midi_status();
    ui.mtc_status_text_1->setText(QString());
    ui.mtc_status_text_2->setText(QString());
    reset_all_views();
    // The firmware update's progress bar starts empty.
    ui.update_bar->setValue(0);
    // The system-time timer, with the jam idle and the automatic jam off.
    timecode_->start();
    // The tabs start gated for a unit with the current firmware.
    select_tab(0);
}

void zelv::reset_all_views() {
    // Profiles.
    const char* profile_titles[4] = {"1:", "2:", "3:", "4:"};
    for (int i = 0; i < 4; ++i) {
        groups.user_profiles[i]->setChecked(false);
        set_title(groups.user_profiles[i], QString::fromLatin1(profile_titles[i]));
    }
    // No name waits for Save: the button is off and the name field empty.
    ui.save_profile_button->setEnabled(false);
    ui.edit_profile_name->setText(QString());
    // Video reference, lock mode, SD standard, black burst, HD standard.
    for (const ButtonGroup* g : {&groups.video_reference, &groups.lock_mode, &groups.sd_std, &groups.black_burst,
                                 &groups.hd_std})
        switch_group_off(*g);
    // Video outputs and their neutral titles.
    for (const ButtonGroup* g : {&groups.vo_13, &groups.vo_4, &groups.vo_5, &groups.vo_6}) {
        switch_group_off(*g);
        set_title((*g)[0], QStringLiteral("SD"));
        set_title((*g)[1], QStringLiteral("HD"));
    }
    // Audio reference, sample rate, word clock, AES and S/PDIF outputs.
    for (const ButtonGroup* g : {&groups.audio_reference, &groups.sample_rate, &groups.wc_16, &groups.wc_78,
                                 &groups.aes, &groups.spdif})
        switch_group_off(*g);
    // The protection box waits for the next unit's status report.
    ui.config_protect_cb->setEnabled(false);
    // What the last unit's reports enabled, disabled and titled goes back to neutral too,
    // so the next unit starts from the window as it opened: the video reference buttons
    // as for an audio reference that follows video, the sample rate buttons enabled, the
    // output buttons with their bare multiples.
    for (QAbstractButton* b : {ui.video_internal, ui.video_ext_pal, ui.video_ext_ntsc, ui.video_ext_tri})
        b->setEnabled(true);
    ui.video_follow_audio->setEnabled(false);
    for (QAbstractButton* b : groups.sample_rate) b->setEnabled(true);
    ui.group_sample_rate->setTitle(QStringLiteral("Sample rate"));
    for (const ButtonGroup* g : {&groups.wc_16, &groups.wc_78, &groups.aes, &groups.spdif}) {
        const char* multiples[3] = {"x1", "x2", "x4"};
        for (size_t i = 0; i < g->size() && i < 3; ++i) set_title((*g)[i], QString::fromLatin1(multiples[i]));
    }
    // The trims wait for the next unit's values: until its read-out has reported them,
    // there is nothing for them to change.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.stepper_subcarrier, ui.save_subcarrier_button, ui.stepper_hphase,
                                                      ui.save_hphase_button, ui.stepper_user_cal, ui.save_user_cal_button})
        w->setEnabled(false);
}

// --- the device list and the connection, on the unit link

void zelv::bind_unit_link() {
    midi::UnitLink* link = link_.get();
    // Quarter frames go to the time code's assembly on the MIDI input thread.
    link->set_quarter_frame_handler([this](uint8_t b, int64_t arrival_us) { mtc_quarter_frame(b, arrival_us); });
    connect(link, &midi::UnitLink::message_received, this,
            [this](const ReceivedMessage& message) { interpret_message(message); });
    connect(link, &midi::UnitLink::unit_lost, this, [this] { show_unit_lost(); });
    connect(link, &midi::UnitLink::messages_lost_since, this, [this](uint64_t count) { report_lost_messages(count); });
    // The sender's thread may be the MIDI input thread: the line is queued to the main
    // thread there.
    connect(
        link, &midi::UnitLink::log_line, this, [this](const QString& text) { log_line_from_any_thread(text); },
        Qt::DirectConnection);
}

void zelv::device_list_opening() {
    // The notice comes from device_select alone (its own signal). A running varispeed
    // ends, and the unit stops its sync-state reports.
    send_template(cmd.cmd_zelv_word_vari_release);
    cmd.cmd_zelv_report_sync_state[5] = 0;
    send_template(cmd.cmd_zelv_report_sync_state);
    // The source is disconnected, connected or not.
    if (link_->release()) log_line(QStringLiteral("zelvar HD connection released"));
    forget_unit(QStringLiteral("the connection to the unit ended"));
    ui.device_select->setCurrentIndex(-1);
    reset_all_views();
    ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
    ui.status_text_2->setText(QString());
    // The list, rebuilt: "index:  name".
    ui.device_select->clear();
    const std::vector<std::string> names = link_->device_names();
    show_midi_status();
    if (names.empty()) {
        ui.device_select->setCurrentIndex(-1);
        return;
    }
    for (uint32_t i = 0; i < names.size(); ++i) ui.device_select->addItem(midi::UnitLink::list_entry(i, names[i]));
    // A combo box selects its first entry when filled; the list opens with no choice.
    ui.device_select->setCurrentIndex(-1);
}

void zelv::device_select() {
    // Nothing of a unit connected before carries over to this connection.
    forget_unit(QStringLiteral("another connection started"));
    if (!link_->connect(ui.device_select->currentIndex())) return;
    // The identity request; its reply replaces the status line.
    send_template(cmd.cmd_zelv_sn_sense);
    ui.status_text_1->setText(QStringLiteral("zelvar HD not found 03"));
    ui.status_text_2->setText(QString());
    // The timers of the last connection stop.
    stop_timer(timer_read_setup);
    timecode_->device_selected();
    update_->connection_made();
}

void zelv::show_midi_status() {
    const std::string status = link_->status_text();
    if (!status.empty()) ui.status_text_2->setText(QString::fromStdString(status));
}

void zelv::forget_unit(const QString& why) {
    drop_waiting_name(why);
    current_profile = 255;
    // The frequency was the last unit's; the next report with a varispeed running shows
    // no frequency that this panel did not start on the unit it reports for.
    settings.vari_milli_hz = 0;
    show_vari_prompt();
    // A jam waits for the next unit's own HD standard.
    selected_hd_std.reset();
}

void zelv::midi_object_removed() { link_->end_connection(); }

void zelv::show_unit_lost() {
    ui.device_select->clear();
    ui.device_select->setCurrentIndex(-1);
    reset_all_views();
    ui.status_text_1->setText(QStringLiteral("zelvar HD not connected"));
    ui.status_text_2->setText(QString());
    log_line(QStringLiteral("zelvar HD connection lost"));
    forget_unit(QStringLiteral("the connection to the unit ended"));
    // A firmware update that needs the unit now stops.
    update_->unit_lost();
}

bool zelv::midi_reconnect(const std::string& port) {
    if (!link_->reconnect(port)) return false;
    ui.status_text_1->setText(QStringLiteral("zelvar HD not found 03"));
    ui.status_text_2->setText(QString());
    // The identity request.
    send_template(cmd.cmd_zelv_sn_sense);
    return true;
}

void zelv::report_lost_messages(uint64_t count) {
    log_line(QStringLiteral("%1 %2 from the unit lost: the panel could not keep up")
                 .arg(count)
                 .arg(count == 1 ? QStringLiteral("message") : QStringLiteral("messages")));
    // A lost report may have been a change of the unit's settings: the unit is asked for
    // them again (in full operation, not during a firmware update), so that the window
    // does not go on showing what has changed since. A lost byte reply of the read-out
    // would leave its trim unusable until the next connection: the trims not reported
    // yet are asked for again too.
    if (unit_connected() && current_profile <= 3 && !update_->running()) {
        send_template(cmd.cmd_zelv_mstatus_sense);
        read_unknown_trims();
    }
}

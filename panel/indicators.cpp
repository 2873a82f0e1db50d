// What the window shows at a glance: what the unit is locked to for video and audio and
// whether it holds lock, and the connection in the window's title. (Whether the current
// profile is modified shows on the Video tab, beside its Save button.)
//
// A lock indicator is a word and a colour: green while locked, red from a loss until the
// unit reports lock again, the window's own text colour while nothing is known. The green
// and the red are made lighter or darker as the palette's background needs.
#include <QAbstractButton>
#include <QLabel>
#include <QPalette>

#include "panel/contrast.h"
#include "panel/video_tab.h"
#include "panel/zelv.h"
#include "ui_zelv.h"

namespace {

using Lock = unit::Setup::Lock;

const QColor kLockedColour(0x1b, 0x6e, 0x2c);
const QColor kLostColour(0xb0, 0x10, 0x10);

// What the video clock is taken from, as the Video tab's buttons name it.
QString video_reference_name(const ButtonGroup& buttons, const unit::Setup& setup) {
    if (setup.audio_source == protocol::AudioSource::external_word_clock) return zelv::tr("the audio reference");
    const std::optional<int> choice = setup.choice(unit::Group::video_reference);
    if (!choice || *choice == 0 || *choice >= int(buttons.size())) return zelv::tr("external video reference");
    return title_of(buttons[size_t(*choice)]);
}

QString audio_reference_name(const unit::Setup& setup) {
    switch (setup.audio_source) {
        case protocol::AudioSource::external_word_clock:
        case protocol::AudioSource::word_clock_1_1: return zelv::tr("word clock");
        case protocol::AudioSource::ltc: return zelv::tr("LTC");
        case protocol::AudioSource::video: break;
    }
    return zelv::tr("external audio reference");
}

void show_indicator(QLabel* label, const QString& text, std::optional<Lock> lock) {
    label->setText(text);
    QPalette palette = label->parentWidget()->palette();
    // The colour of the state, as it reads on the window's background in this palette.
    if (lock)
        palette.setColor(QPalette::WindowText,
                         contrast::readable_on(*lock == Lock::lost ? kLostColour : kLockedColour,
                                               palette.color(QPalette::Window)));
    label->setPalette(palette);
}

}  // namespace

void zelv::show_lock() {
    const unit::Setup& setup = unit_->setup();
    if (unit_->connection() != unit::Unit::Connection::identified) {
        show_indicator(ui_->video_lock_text, tr("Video: no unit"), std::nullopt);
        show_indicator(ui_->audio_lock_text, tr("Audio: no unit"), std::nullopt);
        return;
    }
    const QString video = video_reference_name(ui_->tab_video->group(unit::Group::video_reference), setup);
    QString video_text;
    if (!setup.video_lock)
        video_text = setup.choice(unit::Group::video_reference) == 0 ? tr("Video: internal reference")
                                                                     : tr("Video: %1, lock not reported yet").arg(video);
    else if (*setup.video_lock == Lock::locked_internal)
        video_text = tr("Video: locked to internal reference");
    else
        video_text = *setup.video_lock == Lock::lost ? tr("Video: lost lock to %1").arg(video)
                                                     : tr("Video: locked to %1").arg(video);
    show_indicator(ui_->video_lock_text, video_text, setup.video_lock);

    const QString audio = audio_reference_name(setup);
    QString audio_text;
    if (setup.audio_lock)
        audio_text = *setup.audio_lock == Lock::lost ? tr("Audio: lost lock to %1").arg(audio)
                                                     : tr("Audio: locked to %1").arg(audio);
    else if (setup.audio_source == protocol::AudioSource::video)
        audio_text = tr("Audio: follows the video reference");
    else
        audio_text = tr("Audio: %1, lock not reported yet").arg(audio);
    show_indicator(ui_->audio_lock_text, audio_text, setup.audio_lock);
}

void zelv::show_title() {
    using Connection = unit::Unit::Connection;
    QString state;
    switch (unit_->connection()) {
        case Connection::none: state = tr("not connected"); break;
        case Connection::identifying: state = tr("connecting"); break;
        case Connection::identified: state = tr("#%1 connected").arg(QString::asprintf("%04d", unit_->identity()->serial)); break;
    }
    setWindowTitle(tr("zelvar HD Panel — %1").arg(state));
}

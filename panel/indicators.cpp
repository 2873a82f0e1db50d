// What the window shows at a glance: what the unit is locked to for video and audio and
// whether it holds lock, whether the current profile is modified, and the connection in
// the window's title.
//
// A lock indicator is a word and a colour: green while locked, red from a loss until the
// unit reports lock again, the window's own text colour while nothing is known. The green
// and the red are made lighter or darker as the palette's background needs.
#include <QAbstractButton>
#include <QLabel>
#include <QPalette>

#include "panel/contrast.h"
#include "panel/steady_size.h"
#include "panel/zelv.h"

namespace {

using Lock = unit::Setup::Lock;

const QColor kLockedColour(0x1b, 0x6e, 0x2c);
const QColor kLostColour(0xb0, 0x10, 0x10);

// What the video clock is taken from, as the Video tab's buttons name it.
QString video_reference_name(const zelv& window, const unit::Setup& setup) {
    if (setup.audio_source == protocol::AudioSource::external_word_clock) return QStringLiteral("the audio reference");
    const std::optional<int> choice = setup.choice(unit::Group::video_reference);
    if (!choice || *choice == 0 || *choice >= int(window.groups[unit::Group::video_reference].size()))
        return QStringLiteral("external video reference");
    return zelv::title_of(window.groups[unit::Group::video_reference][size_t(*choice)]);
}

QString audio_reference_name(const unit::Setup& setup) {
    switch (setup.audio_source) {
        case protocol::AudioSource::external_word_clock:
        case protocol::AudioSource::word_clock_1_1: return QStringLiteral("word clock");
        case protocol::AudioSource::ltc: return QStringLiteral("LTC");
        case protocol::AudioSource::video: break;
    }
    return QStringLiteral("external audio reference");
}

// The mark beside the Save button for a modified profile (0-3).
QString modified_mark(int profile) { return QStringLiteral("Profile %1 modified: not saved").arg(profile + 1); }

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
        show_indicator(ui.video_lock_text, QStringLiteral("Video: no unit"), std::nullopt);
        show_indicator(ui.audio_lock_text, QStringLiteral("Audio: no unit"), std::nullopt);
        return;
    }
    const QString video = video_reference_name(*this, setup);
    QString video_text;
    if (!setup.video_lock)
        video_text = setup.choice(unit::Group::video_reference) == 0 ? QStringLiteral("Video: internal reference")
                                                                     : QStringLiteral("Video: %1, lock not reported yet").arg(video);
    else if (*setup.video_lock == Lock::locked_internal)
        video_text = QStringLiteral("Video: locked to internal reference");
    else
        video_text = QStringLiteral("Video: %1 %2").arg(*setup.video_lock == Lock::lost ? "lost lock to" : "locked to", video);
    show_indicator(ui.video_lock_text, video_text, setup.video_lock);

    const QString audio = audio_reference_name(setup);
    QString audio_text;
    if (setup.audio_lock)
        audio_text = QStringLiteral("Audio: %1 %2").arg(*setup.audio_lock == Lock::lost ? "lost lock to" : "locked to", audio);
    else if (setup.audio_source == protocol::AudioSource::video)
        audio_text = QStringLiteral("Audio: follows the video reference");
    else
        audio_text = QStringLiteral("Audio: %1, lock not reported yet").arg(audio);
    show_indicator(ui.audio_lock_text, audio_text, setup.audio_lock);
}

// The mark's room is kept while it is empty: else the Video tab's groups move aside each
// time the mark comes and goes.
void zelv::keep_room_for_the_modified_mark() {
    QStringList marks{QString()};
    for (int profile = 0; profile < int(groups.user_profiles.size()); ++profile) marks << modified_mark(profile);
    keep_size_of_widest(ui.profile_modified_text, marks);
}

void zelv::show_modified() {
    const unit::Setup& setup = unit_->setup();
    const bool modified = setup.modified && setup.profile;
    ui.profile_modified_text->setText(modified ? modified_mark(*setup.profile) : QString());
    // The mark is on the current profile's button too, for a listener.
    for (size_t i = 0; i < groups.user_profiles.size(); ++i)
        groups.user_profiles[i]->setAccessibleDescription(
            modified && int(i) == *setup.profile ? QStringLiteral("modified, not saved") : QString());
}

void zelv::show_title() {
    using Connection = unit::Unit::Connection;
    QString state;
    switch (unit_->connection()) {
        case Connection::none: state = QStringLiteral("not connected"); break;
        case Connection::identifying: state = QStringLiteral("connecting"); break;
        case Connection::identified: state = QString::asprintf("#%04d connected", unit_->identity()->serial); break;
    }
    setWindowTitle(QStringLiteral("zelvar HD Panel — ") + state);
}

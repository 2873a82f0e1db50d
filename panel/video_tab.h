// The Video tab: the user profiles and the set-up files beside them, the video reference,
// genlock mode, black burst, the SD and HD standards and the video outputs. It shows the
// set-up it is given and turns a click into a call on the unit's settings feature.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "panel/button_groups.h"
#include "unit/setup.h"

namespace Ui {
class VideoTab;
}
namespace unit {
class Unit;
}

class VideoTab : public QWidget {
    Q_OBJECT
public:
    explicit VideoTab(QWidget* parent = nullptr);
    ~VideoTab() override;

    // The clicks into calls on the unit's features, and the set-up files.
    void bind(unit::Unit& unit);
    // Shows the parts of the set-up that changed.
    void show_setup(const unit::Setup& setup, unit::Parts parts);
    // Every control back as the tab opened, with no unit's values shown.
    void reset();

    // The settings groups on this tab (the others empty), and the profile buttons.
    const ButtonGroup& group(unit::Group group) const { return groups_[group]; }
    const ButtonGroup& user_profiles() const { return user_profiles_; }

    // --- the set-up files (panel/setup_files.cpp)
    // Back up and restore are offered: the whole set-up is known and no restore runs.
    bool setup_files_offered() const;
    void back_up_setup();
    void restore_setup();
    // Restores the set-up file at path, after showing what differs and asking.
    void restore_setup_from(const QString& path);
    // A restore has ended: the actions are offered again.
    void restore_run_ended();

signals:
    // A line for the event log.
    void event_logged(const QString& text);

private:
    void bind_settings();
    void rename_profile();
    void show_status_report(const unit::Setup& setup, bool profile_changed);
    void show_profiles(const unit::Setup& setup);
    void show_group(const unit::Setup& setup, unit::Group group);
    void keep_room_for_the_modified_mark();
    void show_modified(const unit::Setup& setup);
    void bind_setup_files();
    void show_setup_actions();

    std::unique_ptr<Ui::VideoTab> ui_;
    unit::Unit* unit_ = nullptr;
    SettingsGroups groups_;
    ButtonGroup user_profiles_;
    bool restore_running_ = false;
};

// The Firmware tab: which image the update will write, the update's status line and
// progress, the update button and the help. Its controls follow the update sequence's
// signals; the button starts the update through the unit, asking first when no digest
// vouches for the image.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FirmwareTab;
}
namespace unit {
class Unit;
}

class FirmwareTab : public QWidget {
    Q_OBJECT
public:
    explicit FirmwareTab(QWidget* parent = nullptr);
    ~FirmwareTab() override;

    void bind(unit::Unit& unit);

signals:
    // The update's end, or a refusal, to be said at once.
    void announce(const QString& text);
    // The tab's help button.
    void help_requested();

private:
    // The update button is there to be used while no update runs and an image is found.
    void show_update_button(bool no_update_runs);
    void start_update();

    std::unique_ptr<Ui::FirmwareTab> ui_;
    unit::Unit* unit_ = nullptr;
};

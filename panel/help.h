// The help alerts (the firmware update, the word clock varispeed) and the About alert,
// on one alert of the window that each reuses.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

class HelpAlerts : public QObject {
    Q_OBJECT
public:
    explicit HelpAlerts(QWidget* window);

    void show_firmware_help();
    void show_varispeed_help();
    // The program's version, licence and address.
    void show_about();

private:
    void show_help(const QString& title, const QStringList& lines);

    QMessageBox* alert_;
};

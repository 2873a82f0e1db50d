// The device list: a combo box that tells the controller just before its list opens,
// so that the list can be rebuilt from the MIDI devices present at that moment.
#pragma once

#include <QComboBox>

class DeviceComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override {
        emit willPopUp();
        QComboBox::showPopup();
    }

signals:
    void willPopUp();
};

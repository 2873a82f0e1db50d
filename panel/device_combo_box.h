// The device list: a combo box that tells the controller just before its list opens,
// so that the list can be rebuilt from the MIDI devices present at that moment.
//
// A choice is made in the open list only: the wheel does nothing here, and the keys
// that would pick another device without the list (arrows, letters) open the list.
#pragma once

#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>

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

protected:
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
                QComboBox::keyPressEvent(e);
                return;
            default:
                showPopup();
                e->accept();
        }
    }
};

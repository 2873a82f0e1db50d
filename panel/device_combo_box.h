// The device list: a combo box that tells the controller just before its list opens,
// so that the list can be rebuilt from the MIDI devices present at that moment.
//
// A choice is made in the open list only: the wheel does nothing here, and the keys
// that would pick another device without the list (arrows, letters) open the list.
// Opening the list releases the unit, so no other key opens it.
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
        if (would_change_choice(*e)) {
            showPopup();
            e->accept();
            return;
        }
        // Every other key (a lone Shift, Ctrl or Alt, a function key, Space, Tab,
        // Escape, shortcuts) is passed on: opening the list releases the unit.
        e->ignore();
    }

private:
    // The keys with which a combo box would pick another entry: the arrows, Page Up
    // and Down, Home and End, and typing an entry's first letters.
    static bool would_change_choice(const QKeyEvent& e) {
        switch (e.key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            default:
                break;
        }
        if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = e.text();
        return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
    }
};

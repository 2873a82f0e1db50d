// A small up/down stepper without a field of its own; its numeric field is a
// separate control beside it.
#pragma once

#include <QLineEdit>
#include <QSpinBox>

class Stepper : public QSpinBox {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr) : QSpinBox(parent) {
        lineEdit()->setVisible(false);
        setFixedWidth(22);
        setKeyboardTracking(false);
    }
};

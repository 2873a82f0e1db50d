// A whole number with up and down arrows, as one control: the spin box is its own
// field. Typing (taken with Enter or on leaving the field), the arrows, the Up, Down,
// Page Up and Page Down keys and the mouse wheel all work as in any spin box.
//
// `edited` is raised by the user's own input alone, once for each value the user
// gives it: a value the program sets with setValue raises nothing, so showing a value
// that the unit reported never runs the user's action.
//
// The field carries a name of its own (the fieldName property, e.g. text_user_cal),
// so it can be found by name like any other control.
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

class Stepper : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName WRITE setFieldName)
public:
    explicit Stepper(QWidget* parent = nullptr) : QSpinBox(parent) {
        // A typed value counts once it is taken, not with every digit.
        setKeyboardTracking(false);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(this, &QSpinBox::valueChanged, this, [this](int v) {
            if (user_input_ > 0) emit edited(v);
        });
    }

    QLineEdit* field() const { return lineEdit(); }
    QString fieldName() const { return lineEdit()->objectName(); }
    void setFieldName(const QString& name) { lineEdit()->setObjectName(name); }

    // Arrows, keys and the wheel all step through here.
    void stepBy(int steps) override {
        const UserInput input(this);
        QSpinBox::stepBy(steps);
    }

signals:
    void edited(int value);

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const UserInput input(this);
        QSpinBox::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        const UserInput input(this);
        QSpinBox::focusOutEvent(e);
    }

private:
    // Marks the value changes made while it lives as the user's.
    struct UserInput {
        explicit UserInput(Stepper* s) : s_(s) { ++s_->user_input_; }
        ~UserInput() { --s_->user_input_; }
        Stepper* s_;
    };
    int user_input_ = 0;
};

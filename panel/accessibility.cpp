// Accessible interfaces for buttons, tabs and status lines; names and the tab order.
#include "panel/accessibility.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

namespace a11y {

namespace {

// The read-only lines that report what the unit and the panel are doing, with what each
// reports. (The running time code, the system time and the measured time code error
// change every second or faster and are not status lines: a screen reader would read
// nothing else.)
const std::map<QString, const char*>& status_lines() {
    static const std::map<QString, const char*> lines = {
        {QStringLiteral("status_text_1"), QT_TRANSLATE_NOOP("Accessibility", "Connection")},
        {QStringLiteral("status_text_2"), QT_TRANSLATE_NOOP("Accessibility", "Unit")},
        {QStringLiteral("mtc_status_text_1"), QT_TRANSLATE_NOOP("Accessibility", "Time code source")},
        {QStringLiteral("mtc_status_text_2"), QT_TRANSLATE_NOOP("Accessibility", "Time code source")},
        {QStringLiteral("label_vari_1"), QT_TRANSLATE_NOOP("Accessibility", "Varispeed")},
        {QStringLiteral("label_vari_2"), QT_TRANSLATE_NOOP("Accessibility", "Varispeed")},
        {QStringLiteral("update_text_01"), QT_TRANSLATE_NOOP("Accessibility", "Firmware update")},
    };
    return lines;
}

bool is_status_line(const QObject* o) { return status_lines().count(o->objectName()) != 0; }

// A caption as a listener hears it: no shortcut marks, no colon at the end.
QString spoken(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

// The caption of the part of the window that holds w: its group box, else its tab.
QString group_caption_of(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* box = qobject_cast<const QGroupBox*>(p)) return spoken(box->title());
        // A tab's page sits in the tab widget's stack, inside the tab widget.
        if (p->parentWidget())
            if (auto* tabs = qobject_cast<const QTabWidget*>(p->parentWidget()->parentWidget()))
                if (const int index = tabs->indexOf(const_cast<QWidget*>(p)); index >= 0)
                    return spoken(tabs->tabText(index));
    }
    return {};
}

// The layout that holds w itself, searched from the layout of w's parent down.
QLayout* layout_holding(QLayout* layout, const QWidget* w) {
    if (!layout) return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = layout_holding(layout->itemAt(i)->layout(), w)) return found;
    return nullptr;
}

bool is_caption(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && !is_status_line(label) && !spoken(label->text()).isEmpty();
}

// The caption of w's row: a label whose buddy is w, the label before it in its grid row
// or form row, or the label before it in a row of controls.
QString row_caption_of(const QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return {};
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == w) return spoken(label->text());
    QLayout* layout = layout_holding(parent->layout(), w);
    if (!layout) return {};
    const int index = layout->indexOf(const_cast<QWidget*>(w));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row, column, rows, columns;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c); item && is_caption(item->widget()))
                return spoken(static_cast<QLabel*>(item->widget())->text());
        return {};
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        if (QWidget* label = form->labelForField(const_cast<QWidget*>(w)); label && is_caption(label))
            return spoken(static_cast<QLabel*>(label)->text());
        return {};
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft))
        for (int i = index - 1; i >= 0; --i)
            if (QWidget* before = layout->itemAt(i)->widget(); before && is_caption(before))
                return spoken(static_cast<QLabel*>(before)->text());
    return {};
}

// A control's own title: a button's text, or what a progress bar shows.
QString title_of(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = spoken(b->text());
        return text == QLatin1String("?") ? QCoreApplication::translate("Accessibility", "help") : text;
    }
    if (qobject_cast<const QProgressBar*>(w)) return QCoreApplication::translate("Accessibility", "progress");
    return {};
}

QString join_once(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts) {
        if (p.isEmpty()) continue;
        // A part that the one before already says, or that says it again, is said once.
        if (!kept.isEmpty() && p.startsWith(kept.last(), Qt::CaseInsensitive)) {
            kept.last() = p;
            continue;
        }
        if (!kept.isEmpty() && kept.last().contains(p, Qt::CaseInsensitive)) continue;
        kept << p;
    }
    return kept.join(QStringLiteral(", "));
}

// --- Buttons: the role the control is, its state, its name in context, press/toggle.
class ButtonInterface : public QAccessibleWidget {
public:
    ButtonInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = button()->accessibleName();
            return own.isEmpty() ? name_in_context(button()) : own;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled()) names << (button()->isCheckable() && role() != QAccessible::RadioButton
                                                 ? toggleAction()
                                                 : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!button()->isEnabled()) return;
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// --- Tabs: one child per tab, unavailable while the gate closes it.
class TabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabInterface(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return spoken(bar_->tabText(index_));
        if (t == QAccessible::Description) return bar_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = bar_->currentIndex() == index_;
        s.focusable = true;
        s.focused = s.selected && bar_->hasFocus();
        s.disabled = !bar_->isTabEnabled(index_);
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && bar_->isTabEnabled(index_) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        // The tab bar takes the choice as a click does; a closed tab takes none.
        if (action == pressAction() && isValid() && bar_->isTabEnabled(index_)) bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

class TabBarInterface : public QAccessibleWidget {
public:
    explicit TabBarInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
    ~TabBarInterface() override {
        for (QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) return QCoreApplication::translate("Accessibility", "Tabs");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count()) return nullptr;
        while (int(tabs_.size()) <= index)
            tabs_.push_back(QAccessible::registerAccessibleInterface(new TabInterface(bar(), int(tabs_.size()))));
        return QAccessible::accessibleInterface(tabs_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < tabs_.size(); ++i)
            if (QAccessible::accessibleInterface(tabs_[i]) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = bar()->mapFromGlobal(QPoint(x, y));
        const int index = bar()->tabAt(p);
        return index >= 0 ? child(index) : nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> tabs_;
};

// --- Status lines: the connection line is the status bar, the others are labels; the
// name is the text, what it reports is the description.
class StatusLineInterface : public QAccessibleWidget {
public:
    explicit StatusLineInterface(QWidget* w)
        : QAccessibleWidget(w, w->objectName() == QLatin1String("status_text_1") ? QAccessible::StatusBar
                                                                                   : QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        auto* label = static_cast<QLabel*>(widget());
        if (t == QAccessible::Name) return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        if (t == QAccessible::Description)
            return QCoreApplication::translate("Accessibility", status_lines().at(label->objectName()));
        return QAccessibleWidget::text(t);
    }
};

// --- Progress bars: the value read out is the bar's own text, which names the step with
// the percentage ("Erasing code flash: 40%"); the numbers stay for the value interface.
class ProgressInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::ProgressBar) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return bar()->text();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    QProgressBar* bar() const { return static_cast<QProgressBar*>(widget()); }
};

// --- Group boxes: a nameless panel. Each control's name carries its group's caption, so
// a screen reader that also said the box as the focus enters it (and as the label of
// each radio button in it) would say the caption two or three times.
class GroupBoxInterface : public QAccessibleWidget {
public:
    explicit GroupBoxInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// The tab widget a page sits in (in its stack), and the page's index there; -1: none.
int tab_page_index(const QWidget* w, const QTabWidget** tabs) {
    auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
    *tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    return *tabs ? (*tabs)->indexOf(const_cast<QWidget*>(w)) : -1;
}

// --- A tab's page: a panel named as its tab, unavailable while its tab is closed.
class TabPageInterface : public QAccessibleWidget {
public:
    explicit TabPageInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override {
        const QTabWidget* tabs = nullptr;
        const int index = tab_page_index(widget(), &tabs);
        if (t == QAccessible::Name && index >= 0 && widget()->accessibleName().isEmpty())
            return spoken(tabs->tabText(index));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QTabWidget* tabs = nullptr;
        if (const int index = tab_page_index(widget(), &tabs); index >= 0 && !tabs->isTabEnabled(index))
            s.disabled = true;
        return s;
    }
};

// --- The device list: its choice is its text (a screen reader reads a combo box's value
// from its selected entry or from its text, and Qt 6.4 offers no selection for it), or
// the hint it shows while nothing is chosen. Its one child is the open list.
class DeviceListInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DeviceListInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    QString shown() const { return list()->currentIndex() >= 0 ? list()->currentText() : list()->placeholderText(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return list()->accessibleName().isEmpty() ? shown() : list()->accessibleName();
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override { return QStringList{showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Read-only text: the choice.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// --- The announcer: a notification whose name is the last announcement.
constexpr const char* kAnnouncer = "a11y_announcer";

class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// --- Radio groups: one Tab stop, the arrows move the focus along the group.
class RadioGroupKeys : public QObject {
public:
    RadioGroupKeys(std::vector<QAbstractButton*> buttons, QObject* parent)
        : QObject(parent), buttons_(std::move(buttons)) {
        for (QAbstractButton* b : buttons_) {
            b->installEventFilter(this);
            connect(b, &QAbstractButton::toggled, this, [this] { choose_stop(nullptr); });
        }
        choose_stop(nullptr);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = static_cast<QAbstractButton*>(watched);
        if (event->type() == QEvent::EnabledChange) choose_stop(nullptr);
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Right || key == Qt::Key_Down ? 1 : key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 0;
        if (step == 0 || static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier) return false;
        const auto at = std::find(buttons_.begin(), buttons_.end(), button);
        const int n = int(buttons_.size());
        for (int k = 1; k < n; ++k) {
            QAbstractButton* next = buttons_[size_t(((at - buttons_.begin()) + step * k + n) % n)];
            if (!next->isEnabled() || next->isHidden()) continue;
            choose_stop(next);
            next->setFocus(Qt::OtherFocusReason);
            break;
        }
        return true;  // focus only: the arrows choose nothing
    }

private:
    // The group's one Tab stop: the given button, else the one that is on, else the one
    // with the focus, else the first that can be used.
    void choose_stop(QAbstractButton* stop) {
        auto usable = [](QAbstractButton* b) { return b->isEnabled(); };
        if (!stop)
            for (QAbstractButton* b : buttons_)
                if (b->isChecked() && usable(b)) stop = b;
        if (!stop)
            for (QAbstractButton* b : buttons_)
                if (b->hasFocus()) stop = b;
        if (!stop)
            for (QAbstractButton* b : buttons_)
                if (usable(b) && (b->focusPolicy() & Qt::TabFocus)) stop = stop ? stop : b;
        if (!stop)
            for (QAbstractButton* b : buttons_)
                if (usable(b)) stop = stop ? stop : b;
        for (QAbstractButton* b : buttons_) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    std::vector<QAbstractButton*> buttons_;
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (class_name == QLatin1String("QRadioButton")) return new ButtonInterface(w, QAccessible::RadioButton);
    if (class_name == QLatin1String("QCheckBox")) return new ButtonInterface(w, QAccessible::CheckBox);
    if (class_name == QLatin1String("QPushButton") && !static_cast<QPushButton*>(w)->menu())
        return new ButtonInterface(w, QAccessible::Button);
    if (class_name == QLatin1String("QTabBar")) return new TabBarInterface(w);
    if (class_name == QLatin1String("QGroupBox")) return new GroupBoxInterface(w);
    if (class_name == QLatin1String("QProgressBar")) return new ProgressInterface(w);
    if (class_name == QLatin1String("DeviceComboBox")) return new DeviceListInterface(w);
    if (class_name == QLatin1String("QWidget")) {
        const QTabWidget* tabs = nullptr;
        if (tab_page_index(w, &tabs) >= 0) return new TabPageInterface(w);
    }
    // The stack of a tab widget's pages holds them and says nothing of its own.
    if (class_name == QLatin1String("QStackedWidget") && qobject_cast<QTabWidget*>(w->parentWidget()))
        return new QAccessibleWidget(w, QAccessible::Pane);
    if (class_name == QLatin1String("QLabel") && is_status_line(w)) return new StatusLineInterface(w);
    if (class_name == QLatin1String("QLabel") && w->objectName() == QLatin1String(kAnnouncer))
        return new AnnouncerInterface(w);
    return nullptr;
}

// --- Tab order: the controls in the order of the layout, row by row.
void collect_in_layout_order(QLayout* layout, std::vector<QWidget*>& out);

void collect_widget(QWidget* w, std::vector<QWidget*>& out) {
    if (!w) return;
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        out.push_back(tabs->tabBar());
        for (int i = 0; i < tabs->count(); ++i) collect_widget(tabs->widget(i), out);
        return;
    }
    // A splitter's parts, top to bottom (the tabs above the log).
    if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < splitter->count(); ++i) collect_widget(splitter->widget(i), out);
        return;
    }
    // A page that scrolls: the controls it shows.
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        collect_widget(scroll->widget(), out);
        return;
    }
    if (w->focusPolicy() & Qt::TabFocus) {
        out.push_back(w);
        return;
    }
    collect_in_layout_order(w->layout(), out);
}

void collect_in_layout_order(QLayout* layout, std::vector<QWidget*>& out) {
    if (!layout) return;
    std::vector<int> order(size_t(layout->count()));
    for (int i = 0; i < layout->count(); ++i) order[size_t(i)] = i;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        auto position = [grid](int i) {
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return position(a) < position(b); });
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)) {
        std::reverse(order.begin(), order.end());
    }
    for (int i : order) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            collect_widget(item->widget(), out);
        else
            collect_in_layout_order(item->layout(), out);
    }
}

}  // namespace

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void make_radio_group(const std::vector<QAbstractButton*>& buttons) {
    if (!buttons.empty()) new RadioGroupKeys(buttons, buttons.front());
}

Announcer::Announcer(QWidget* window, TimerService& timers) : notification_(new QLabel(window)), timers_(&timers) {
    // Out of sight and out of the tab order; a screen reader finds it in the tree.
    notification_->setObjectName(QLatin1String(kAnnouncer));
    notification_->setTextFormat(Qt::PlainText);
    notification_->setGeometry(0, 0, 1, 1);
    notification_->setFocusPolicy(Qt::NoFocus);
    notification_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette clear = notification_->palette();
    clear.setColor(QPalette::WindowText, Qt::transparent);
    notification_->setPalette(clear);
    notification_->hide();
}

Announcer::~Announcer() { stop_timer(pause_); }

void Announcer::use_timers(TimerService& timers) {
    stop_timer(pause_);
    pending_.clear();
    timers_ = &timers;
}

void Announcer::say(const QString& text) {
    pending_ << text;
    if (!pause_) pause_ = timers_->schedule(kAnnouncementPause, false, [this] { show_pending(); });
}

void Announcer::show_pending() {
    pause_.reset();
    // Shown anew with its new text: a screen reader presents a notification that appears.
    notification_->hide();
    notification_->setText(pending_.join(QStringLiteral(". ")));
    pending_.clear();
    notification_->show();
    QAccessibleEvent name_changed(notification_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
    QAccessibleEvent alert(notification_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString name_in_context(const QWidget* control) {
    QString title = title_of(control);
    QString row = row_caption_of(control);
    if (title.isEmpty() && row.isEmpty()) {
        // A field without a caption of its own: its tool tip, or the hint it shows.
        title = control->toolTip().section(QLatin1Char('.'), 0, 0);
        if (title.isEmpty())
            if (auto* edit = qobject_cast<const QLineEdit*>(control)) title = edit->placeholderText();
    }
    return join_once({group_caption_of(control), row, title});
}

void prepare_window(QWidget* window) {
    // Names for the controls that Qt's own interfaces describe (fields, lists, steppers):
    // their captions do not change. Buttons name themselves as their titles change.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty() || qobject_cast<QAbstractButton*>(w)) continue;
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                           qobject_cast<QProgressBar*>(w);
        // The line edit inside a spin box or combo box is named by its owner.
        if (field && !(qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                                        qobject_cast<QComboBox*>(w->parentWidget()))))
            w->setAccessibleName(name_in_context(w));
    }
    // The log pane is read-only: Tab leaves it instead of being typed into it.
    for (QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>()) text->setTabChangesFocus(true);

    QWidget* root = window;
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget()) root = main->centralWidget();
    std::vector<QWidget*> order;
    collect_in_layout_order(root->layout(), order);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Tab after the last control comes back to the first.
    if (order.size() > 1) QWidget::setTabOrder(order.back(), order.front());
}

}  // namespace a11y

// Every tab laid out at the sizes the window must work at: 1280×650 (a 2560×1440 screen
// at a scale of 2, less a desktop's panel and the window's frame) and the window's own
// minimum. No text is cut and no two texts overlap; where a tab's controls need more room
// than the window has, they scroll. The suite runs these at a scale of 1 and of 2 (the
// second run's names end in .scale2).
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <ostream>
#include <string>
#include <vector>

#include "tests/window/panel_fixture.h"

namespace {

struct LayoutCase {
    const char* tab;
    // The window's size (its client area, the menu bar included); empty: its minimum.
    QSize size;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.tab << " at " << (c.size.isEmpty() ? std::string("the minimum")
                                                 : std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
}

std::string case_name(const ::testing::TestParamInfo<LayoutCase>& info) {
    const std::string size = info.param.size.isEmpty() ? "minimum"
                                                       : std::to_string(info.param.size.width()) + "x" +
                                                             std::to_string(info.param.size.height());
    return std::string(info.param.tab) + "_at_" + size;
}

QString without_mnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

// A widget that shows a text of its own.
bool shows_text(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return !button->text().isEmpty();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) return !box->title().isEmpty();
    if (auto* field = qobject_cast<const QLineEdit*>(w)) return !field->text().isEmpty();
    return false;
}

// Why w does not show all of its text at its size; empty: it does.
QString cut_of(const QWidget* w) {
    const QSize size = w->size();
    auto short_of = [&](QSize needed) {
        return size.width() < needed.width() || size.height() < needed.height()
                   ? QStringLiteral("%1x%2, needs %3x%4")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(needed.width())
                         .arg(needed.height())
                   : QString();
    };
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap()) return short_of(QSize(0, label->heightForWidth(size.width())));
        return short_of(label->minimumSizeHint());
    }
    // A push button's text within the part of it inside its bevel.
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics(button->font());
        int needed = metrics.horizontalAdvance(without_mnemonic(button->text()));
        if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        return needed > inside.width() || metrics.height() > inside.height()
                   ? QStringLiteral("text %1 wide in %2").arg(needed).arg(inside.width())
                   : QString();
    }
    if (auto* field = qobject_cast<const QLineEdit*>(w)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        // A line edit keeps 2 pixels each side of its text.
        const int needed = QFontMetrics(field->font()).horizontalAdvance(field->text()) + 4;
        return needed > inside.width() ? QStringLiteral("text %1 wide in %2").arg(needed).arg(inside.width())
                                       : QString();
    }
    // Radio buttons, check boxes, tool buttons: their indicator and text; a group box: its
    // title and what its layout holds.
    return short_of(qobject_cast<const QGroupBox*>(w) ? w->minimumSizeHint() : w->sizeHint());
}

// The part of the window a widget is drawn in: the content of the scroll area it is in,
// else the window.
const QWidget* space_of(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* scroll = qobject_cast<const QScrollArea*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            scroll && scroll->widget() == p)
            return p;
    return window;
}

QRect rect_in(const QWidget* w, const QWidget* space) { return QRect(w->mapTo(space, QPoint(0, 0)), w->size()); }

class Layout : public PanelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, NoTextIsCutAndNoTwoTextsOverlap) {
    // A unit connected and its set-up read out, so that every tab is open and shows the
    // unit's texts.
    connect_unit();
    // A unit whose firmware is out of date opens the firmware tab alone.
    if (GetParam().tab == std::string("tab_firmware"))
        identify(712, 0x0A, "0300");
    else
        identify();
    receive_names({"Studio A", "Outside bc.", "Edit suite 2", "Twelve chars"});
    receive(status_report({}));
    run_completions();

    z->show();
    // The run at a scale of 2 is one.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        ASSERT_EQ(z->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    const QSize size = GetParam().size.isEmpty() ? z->minimumSize() : GetParam().size;
    z->resize(size);
    QTabWidget* tabs = zelvar_test::main_of(*z).tab_view();
    QWidget* page = z->findChild<QWidget*>(GetParam().tab);
    ASSERT_NE(page, nullptr);
    z->select_tab(tabs->indexOf(page));
    ASSERT_EQ(tabs->currentWidget(), page);
    // The layouts take up what changed from the inside out, a turn of the loop a level.
    for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
    ASSERT_EQ(z->size(), size) << "the window's minimum is " << z->minimumSize().width() << "x"
                               << z->minimumSize().height();
    // Within 1280×720 less a panel and a frame: 1280×680 with a frame of some 30 pixels.
    EXPECT_LE(z->minimumSize().width(), 1280);
    EXPECT_LE(z->minimumSize().height(), 650);

    std::vector<const QWidget*> texts;
    for (const QWidget* w : z->findChildren<QWidget*>())
        if (w->isVisible() && shows_text(w)) texts.push_back(w);
    ASSERT_GT(texts.size(), 10u);
    for (const QWidget* w : texts) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString cut = cut_of(w);
        EXPECT_TRUE(cut.isEmpty()) << qPrintable(w->objectName()) << " is cut: " << qPrintable(cut);
        // Nor is it cut by the widget it sits in.
        const QWidget* parent = w->parentWidget();
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << qPrintable(w->objectName()) << " reaches out of " << qPrintable(parent->objectName());
    }
    // The page scroll areas and the text widgets outside them share the window; those in a
    // page share its content.
    std::vector<const QWidget*> parts = texts;
    for (const QWidget* w : z->findChildren<QScrollArea*>())
        if (w->isVisible() && qobject_cast<const QScrollArea*>(w)->widget()) parts.push_back(w);
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const QWidget* a = parts[i];
            const QWidget* b = parts[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QWidget* space = space_of(a, z.get());
            if (space_of(b, z.get()) != space) continue;
            EXPECT_FALSE(rect_in(a, space).intersects(rect_in(b, space)))
                << qPrintable(a->objectName()) << " and " << qPrintable(b->objectName()) << " overlap";
        }
    // A page whose controls need more room than it has scrolls rather than squeezes them;
    // at 1280×650 each page shows whole, the log pane below it a few lines high.
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    if (!GetParam().size.isEmpty()) {
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }
    EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width());
    EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height());
}

std::vector<LayoutCase> cases() {
    std::vector<LayoutCase> out;
    for (const char* tab : {"tab_video", "tab_audio", "tab_timecode", "tab_firmware", "tab_calibration"})
        for (const QSize size : {QSize(1280, 650), QSize()}) out.push_back({tab, size});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EachTabAtEachSize, Layout, ::testing::ValuesIn(cases()), case_name);

}  // namespace

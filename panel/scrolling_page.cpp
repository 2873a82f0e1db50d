#include "panel/scrolling_page.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Asks for the room its page's controls need: a scroll area's own size hint is capped
// at a few dozen lines, which would have the window open with its tabs scrolling.
class PageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const QMargins frame = contentsMargins();
        return widget()->sizeHint() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    // At the window's smallest a page shows some ten lines of its controls, more than the
    // log pane below it.
    QSize minimumSizeHint() const override {
        return QScrollArea::minimumSizeHint().expandedTo(QSize(0, 10 * fontMetrics().height()));
    }
};

}  // namespace

QScrollArea* scroll_when_cramped(QWidget* page) {
    QLayout* layout = page->layout();
    if (!layout) return nullptr;
    auto* scroll = new PageScrollArea(page);
    scroll->setObjectName(page->objectName() + QLatin1String("_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The page's controls take the keyboard focus, and the scroll area follows it to them;
    // the area itself is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
    });
    // The page's own background shows through, as it did with no scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(page->objectName() + QLatin1String("_content"));
    // The layout moves with its widgets (they become the content's children).
    content->setLayout(layout);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->addWidget(scroll);
    return scroll;
}

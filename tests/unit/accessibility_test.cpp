// What a screen reader learns from the window, through Qt's accessibility interface.
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>

#include <cstdio>

#include "tests/unit/panel_fixture.h"

using Accessibility = PanelTest;

// Walks the window's Tab order from the device list, printing object name, role number and
// accessible name at each stop.
TEST_F(Accessibility, Dump) {
    QWidget* w = z->ui.device_select;
    for (int i = 0; i < 400; ++i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        std::printf("%-24s %4d  %s\n", qPrintable(w->objectName()), int(a->role()), qPrintable(a->text(QAccessible::Name)));
        // The focus chain is a ring that also links widgets without Tab focus, so those are
        // stepped over.
        do { w = w->nextInFocusChain(); } while (!(w->focusPolicy() & Qt::TabFocus));
        if (w == z->ui.device_select) break;
    }
}

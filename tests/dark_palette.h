// The dark palette the contrast test reads the window in and the screenshots show it in.
#pragma once

#include <QColor>
#include <QPalette>

namespace zelvar_test {

// A dark palette for the Fusion style: every role of the active and inactive groups, and a
// Disabled group in which what cannot be used (a tab, a button, a field) is greyed out.
inline QPalette dark_palette() {
    const QColor window(0x32, 0x34, 0x37), base(0x23, 0x25, 0x28), button(0x3b, 0x3e, 0x42);
    const QColor text(0xee, 0xef, 0xf0), dim(0x80, 0x83, 0x87), highlight(0x3d, 0x8e, 0xe0);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Light, button.lighter(140));
    p.setColor(QPalette::Midlight, button.lighter(115));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(170));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xf3));
    p.setColor(QPalette::LinkVisited, QColor(0xb4, 0x8e, 0xf0));

    // Greyed out: dim texts, fields no darker than the window, no highlight.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
                                     QPalette::Link, QPalette::LinkVisited, QPalette::BrightText})
        p.setColor(QPalette::Disabled, role, dim);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, dim.darker(130));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button.lighter(120));
    // Where a style draws disabled text with an etched shadow, none shows.
    p.setColor(QPalette::Disabled, QPalette::Light, window);
    return p;
}

}  // namespace zelvar_test

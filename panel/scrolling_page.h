// A tab's page that scrolls where the window is made smaller than its controls need
// (a small screen at a large scale, a tiling window manager), rather than have its
// layouts squeeze the controls over one another. Where there is room it looks as it did:
// no frame, no scroll bars, the controls laid out over the whole page.
#pragma once

class QScrollArea;
class QWidget;

// Moves the page's layout, and the widgets in it, into a scroll area that fills the
// page. The widgets keep their objectNames and stay under the page, so that a search
// from the page finds them; the page keeps its place in its tab widget.
QScrollArea* scroll_when_cramped(QWidget* page);

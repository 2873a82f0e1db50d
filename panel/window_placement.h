// Where the window goes and how big it is, as the user's settings keep it between runs.
//
// Under X11 a window places itself: the place and size it last closed with are restored.
// A Wayland client cannot place its window (the compositor does, and Qt reports the window
// at 0,0): there the size alone is restored and saved, and the place saved last by a
// session that could place the window (an X11 session of the same user) is kept for it.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <algorithm>
#include <optional>

namespace window_placement {

// Whether windows place themselves on the Qt platform of this name.
inline bool places_itself(const QString& platform_name) {
    return !platform_name.startsWith(QLatin1String("wayland"));
}

// The geometry to save, the window's normal geometry being `now`.
inline QRect to_save(const QRect& saved, const QRect& now, bool places_itself) {
    if (places_itself || !saved.isValid()) return now;
    return QRect(saved.topLeft(), now.size());
}

// The saved geometry to restore, nullopt where it does not fit on any screen's area: the
// window then takes its designed size. Where the window cannot place itself only the size
// is taken from it, and only the size must fit.
inline std::optional<QRect> to_restore(const QRect& saved, const QList<QRect>& screen_areas, bool places_itself) {
    if (!saved.isValid()) return std::nullopt;
    const bool fits = std::any_of(screen_areas.begin(), screen_areas.end(), [&](const QRect& area) {
        return places_itself ? area.contains(saved)
                             : saved.width() <= area.width() && saved.height() <= area.height();
    });
    return fits ? std::optional<QRect>(saved) : std::nullopt;
}

// The room a window manager's frame takes about a window: a title bar and thin borders.
inline const QSize kFrameAllowance(8, 36);

// The window's designed size, made smaller where it would not fit on the screen's area
// with a frame about it (a small screen, or a large one at a large scale).
inline QSize designed_size_within(const QSize& designed, const QRect& area) {
    if (!area.isValid()) return designed;
    return designed.boundedTo(area.size() - kFrameAllowance);
}

}  // namespace window_placement

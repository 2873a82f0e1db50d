// How far apart two colours are for a reader: the contrast ratio of their relative
// luminances (1:1 to 21:1), and a colour moved until it reads on a background. The
// window's own colours come from its palette; the few it adds (the lock states, the plot's
// lines) go through readable_on() so that they read in a light palette and a dark one.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace contrast {

// Text wants 4.5:1 against its background; a line or a mark 3:1.
constexpr double kText = 4.5;
constexpr double kGraphic = 3.0;

inline double relative_luminance(const QColor& colour) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

inline double ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// colour as it is where it reads on background; else of its hue made darker (on a light
// background) or lighter (on a dark one) until it does.
inline QColor readable_on(const QColor& colour, const QColor& background, double wanted = kText) {
    if (ratio(colour, background) >= wanted) return colour;
    const bool darker = relative_luminance(background) > 0.18;
    const QColor hsl = colour.toHsl();
    QColor moved = colour;
    for (int step = 1; step <= 100; ++step) {
        const double lightness = darker ? hsl.lightnessF() * (1 - step / 100.0)
                                        : hsl.lightnessF() + (1 - hsl.lightnessF()) * step / 100.0;
        moved = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness));
        if (ratio(moved, background) >= wanted) break;
    }
    return moved.toRgb();
}

}  // namespace contrast

// SPDX-License-Identifier: MIT
#include "classiccolours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace ClassicColours {

// WCAG 2's relative luminance of an sRGB colour.
double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
           + 0.0722 * linear(rgb.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QPalette &palette)
{
    return luminance(palette.color(QPalette::Window))
           < luminance(palette.color(QPalette::WindowText));
}

QColor readableOn(const QColor &colour, const QColor &ground)
{
    if (contrast(colour, ground) >= kReadable)
        return colour;
    // Towards whichever end, white or black, stands further from the ground.
    const bool lighter = contrast(Qt::white, ground) >= contrast(Qt::black, ground);
    const QColor hsl = colour.toHsl();
    const int hue = hsl.hslHue();
    const int saturation = hsl.hslSaturation();
    for (int l = hsl.lightness(); lighter ? l <= 255 : l >= 0; l += lighter ? 1 : -1) {
        const QColor candidate = QColor::fromHsl(hue, saturation, l).toRgb();
        if (contrast(candidate, ground) >= kReadableTarget)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace ClassicColours

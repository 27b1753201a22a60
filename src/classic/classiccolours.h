// SPDX-License-Identifier: MIT
// Colours of a window laid out for a light theme, shown in whatever theme the
// desktop has: whether a palette is dark, and a colour that reads on a given
// ground. Contrast is WCAG 2's: the ratio of the lighter colour's relative
// luminance plus 0.05 to the darker one's plus 0.05, from 1 to 21.
#ifndef CLASSICCOLOURS_H
#define CLASSICCOLOURS_H

#include <QColor>

class QPalette;

namespace ClassicColours {

// The contrast that readable text needs against its ground.
inline constexpr double kReadable = 4.5;
// What a colour made readable aims at: a margin over kReadable, because small
// text hardly ever covers a whole pixel. The strokes of 12-pixel text reach
// only about 97% of their colour, which took a colour of 4.51:1 down to
// 4.32:1 on the screen.
inline constexpr double kReadableTarget = 5.0;

double luminance(const QColor &colour);
double contrast(const QColor &a, const QColor &b);

// A dark theme: the window's ground is darker than its text.
bool isDark(const QPalette &palette);

// The colour itself where it reads on the ground (kReadable); otherwise the
// same hue and saturation, made lighter on a dark ground (darker on a light
// one) just until it reaches kReadableTarget.
QColor readableOn(const QColor &colour, const QColor &ground);

} // namespace ClassicColours

#endif // CLASSICCOLOURS_H

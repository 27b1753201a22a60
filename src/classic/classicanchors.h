// SPDX-License-Identifier: MIT
#ifndef CLASSICANCHORS_H
#define CLASSICANCHORS_H

#include <QObject>

// The sides of a control that the form holds to the window (ClassicForm).
// A flag type, so that the stored description names them as C++ values
// ("ClassicAnchors::Left|ClassicAnchors::Right") and a misspelt one fails
// the build.
namespace ClassicAnchors {
Q_NAMESPACE

enum Side {
    NoSide = 0x0, // the centre keeps its place in proportion to the width
    Left = 0x1,
    Right = 0x2,
};
Q_DECLARE_FLAGS(Sides, Side)
Q_FLAG_NS(Sides)

} // namespace ClassicAnchors

Q_DECLARE_OPERATORS_FOR_FLAGS(ClassicAnchors::Sides)

#endif // CLASSICANCHORS_H

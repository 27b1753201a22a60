// SPDX-License-Identifier: MIT
#ifndef CLASSICBUTTON_H
#define CLASSICBUTTON_H

#include "classicanchors.h"

#include <QPushButton>

// A push button whose sides the form holds to the window (anchors, as
// ClassicForm says).
class ClassicButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(ClassicAnchors::Sides anchors READ anchors WRITE setAnchors)

public:
    using QPushButton::QPushButton;

    ClassicAnchors::Sides anchors() const { return m_anchors; }
    void setAnchors(ClassicAnchors::Sides sides) { m_anchors = sides; }

private:
    ClassicAnchors::Sides m_anchors = ClassicAnchors::Left;
};

#endif // CLASSICBUTTON_H

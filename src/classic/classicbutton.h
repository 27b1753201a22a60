// SPDX-License-Identifier: MIT
#ifndef CLASSICBUTTON_H
#define CLASSICBUTTON_H

#include <QPushButton>

// A push button whose sides the form holds to the window (anchors, as
// ClassicForm says).
class ClassicButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString anchors READ anchors WRITE setAnchors)

public:
    using QPushButton::QPushButton;

    QString anchors() const { return m_anchors; }
    void setAnchors(const QString &sides) { m_anchors = sides; }

private:
    QString m_anchors = QStringLiteral("left");
};

#endif // CLASSICBUTTON_H

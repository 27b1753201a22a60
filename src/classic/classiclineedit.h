// SPDX-License-Identifier: MIT
#ifndef CLASSICLINEEDIT_H
#define CLASSICLINEEDIT_H

#include <QLineEdit>

// A single-line entry field that takes text of any length and raises
// editingDone when Enter is released in it (once, however long the key
// auto-repeats; the whole text is then selected), wherever the key's press
// went, and when it loses the keyboard focus within the active window.
class ClassicLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClassicLineEdit(QWidget *parent = nullptr);

signals:
    void editingDone();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

#endif // CLASSICLINEEDIT_H

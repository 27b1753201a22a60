// SPDX-License-Identifier: MIT
#include "classiclineedit.h"

#include <QKeyEvent>

#include <limits>

ClassicLineEdit::ClassicLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit's default limit of 32767 characters would silently cut a
    // longer paste.
    setMaxLength(std::numeric_limits<int>::max());
}

static bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void ClassicLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends press and release pairs while the key is held; only
    // the final, real release counts. Where the press went does not matter:
    // an Enter whose press closed a message box is released here, after the
    // box, and finishes the edit like any other.
    if (isEnter(event) && !event->isAutoRepeat()) {
        emit editingDone();
        selectAll();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void ClassicLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Focus that leaves because the window is deactivated, or for a popup
    // menu, has not left the field within the window.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && window()->isActiveWindow())
        emit editingDone();
}

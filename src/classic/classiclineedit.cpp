// SPDX-License-Identifier: MIT
#include "classiclineedit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <limits>

ClassicLineEdit::ClassicLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit's default limit of 32767 characters would silently cut a
    // longer paste.
    setMaxLength(std::numeric_limits<int>::max());
}

// The text without the line breaks (LF, CR LF, CR, any number) at its end.
static QString withoutLineEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u'\n' || text.at(end - 1) == u'\r'))
        --end;
    return text.left(end);
}

static bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void ClassicLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // As QLineEdit chooses: Ctrl+Shift+Insert, an X11 binding, pastes
        // the primary selection, the other keys the clipboard.
        const bool primary = event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                             && event->key() == Qt::Key_Insert;
        pasteFrom(primary ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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

// The standard menu's Paste, found by what it is, whatever its caption's
// language: named "edit-paste" by later Qt versions, with the standard key
// sequence of Paste as its shortcut or, as Qt 6.4 shows it, after a tab in
// its caption.
static bool isPasteEntry(const QAction *action)
{
    const QKeySequence paste(QKeySequence::Paste);
    return action->objectName() == QLatin1String("edit-paste")
           || (!action->shortcut().isEmpty() && action->shortcut() == paste)
           || action->text().section(QLatin1Char('\t'), 1) == paste.toString(QKeySequence::NativeText);
}

void ClassicLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // QLineEdit's own menu, with its Paste going the way the keys go.
    QMenu *menu = createStandardContextMenu();
    const QList<QAction *> entries = menu->actions();
    const auto paste = std::find_if(entries.begin(), entries.end(), isPasteEntry);
    if (paste != entries.end()) {
        disconnect(*paste, nullptr, this, nullptr);
        connect(*paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ClassicLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Where the desktop has a primary selection (X11), the middle button
    // pastes it, as QLineEdit does: over the selection, which it first drops.
    if (event->button() == Qt::MiddleButton && !isReadOnly()
        && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void ClassicLineEdit::dropEvent(QDropEvent *event)
{
    // Text dragged within the field is moved or copied as it is.
    const QString text = event->mimeData()->text();
    const QString data = withoutLineEnd(text);
    if (data.size() == text.size() || event->source() == this) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (data.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData dropped;
    dropped.setText(data);
    QDropEvent drop(event->position(), event->possibleActions(), &dropped, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void ClassicLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // An input method can commit a whole text at once (from its clipboard
    // history, say).
    const QString commit = withoutLineEnd(event->commitString());
    if (commit.size() == event->commitString().size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent committed(event->preeditString(), event->attributes());
    committed.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&committed);
    event->setAccepted(committed.isAccepted());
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

// QLineEdit's paste, of the text without its line end: the text replaces the
// selection and is an undo step of its own.
void ClassicLineEdit::pasteFrom(QClipboard::Mode mode)
{
    // Line ends alone are nothing to paste: the field stays as it was.
    const QString text = withoutLineEnd(QGuiApplication::clipboard()->text(mode));
    if (text.isEmpty())
        return;
    startUndoStep();
    insert(text);
    startUndoStep();
}

// QLineEdit's undo takes back typing and an insertion next to it in one step
// unless something parted them, as its own paste does; insert() does not.
// Moving the cursor parts them, so the cursor steps aside and back (a
// selection, which the insertion replaces, parts them by itself).
void ClassicLineEdit::startUndoStep()
{
    if (hasSelectedText() || text().isEmpty())
        return;
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

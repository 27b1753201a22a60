// SPDX-License-Identifier: MIT
#ifndef CLASSICLINEEDIT_H
#define CLASSICLINEEDIT_H

#include <QClipboard>
#include <QLineEdit>

// A single-line entry field that takes text of any length and raises
// editingDone when Enter is released in it (once, however long the key
// auto-repeats; the whole text is then selected), wherever the key's press
// went, and when it loses the keyboard focus within the active window.
//
// Pasted text (Ctrl+V, Shift+Insert, the context menu's Paste, the middle
// button's paste of the primary selection, a drop, an input method's commit)
// loses the line breaks at its end, as a web browser's one-line field drops
// them: a line copied from a file or a spreadsheet cell carries its line end,
// which is no part of the data. A line break inside the text stays.
class ClassicLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClassicLineEdit(QWidget *parent = nullptr);

signals:
    void editingDone();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pasteFrom(QClipboard::Mode mode);
    void startUndoStep();
};

#endif // CLASSICLINEEDIT_H

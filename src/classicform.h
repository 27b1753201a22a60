// SPDX-License-Identifier: MIT
// Classic form behaviour on top of Qt Widgets, for a window laid out in
// pixels at 96 pixels per inch in a Qt Designer file: captions that size
// their labels, control sides anchored to the window or to each other, the
// whole window scaled to the screen's resolution once it is created, an entry
// field that reports when editing is done, and plain message boxes captioned
// with the application's title.
//
// Widgets in the stored description carry these dynamic properties:
//   fontPixelSize   int     em height of the widget's own font, in pixels
//   fontColor       color   text colour of the widget's own font
//   fontFixedPitch  bool    the font is fixed pitch
//   anchors         string  sides held to the window: "left", "right", both
//                           (stretch) or neither (the centre keeps its place
//                           in proportion to the width); default "left"
//   anchorLeftTo    string  name of a sibling: the left side follows its right
//   anchorLeftSpacing int   the gap to that sibling, in pixels
#ifndef CLASSICFORM_H
#define CLASSICFORM_H

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMessageBox;

namespace ClassicApplication {

// Must run before the QApplication is made: the form scales itself to the
// screen, so Qt's own high-DPI scaling, which would also scale the window's
// screen position, is switched off.
void setScaled();

// The title shown as the caption of message boxes. It is kept apart from
// QGuiApplication::applicationDisplayName, which Qt would append to every
// window's title.
void setTitle(const QString &title);
QString title();

// A modal box with the text and one OK button, captioned with title().
// A carriage return in the text starts a new line.
void showMessage(const QString &text);

// Tests see each message box here, fully built, instead of it being run.
using MessageObserver = std::function<void(QMessageBox &box)>;
void setMessageObserver(MessageObserver observer);

// Rounds half away from zero, as the scaling does.
int scaled(int value, double factor);

} // namespace ClassicApplication

// A label whose caption sizes it (unless autoSize is false) and that reports
// clicks.
//
// A selectable label lets the user select its text with the mouse, the way
// read-only text is selected on the desktop (drag; double click for a word,
// triple click for the whole text), and copy the selection with Ctrl+C or
// with its context menu (Copy, Select All). The clipboard, and on X11 the
// primary selection, then holds the selected characters as plain text and
// nothing else. A click that selects takes the keyboard focus, but the label
// is no stop of the Tab chain.
class ClassicLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)

public:
    explicit ClassicLabel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool isSelectable() const;
    void setSelectable(bool on);

signals:
    void captionChanged();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void copySelection() const;
    void selectAllText();
    void offerSelection() const;

    bool m_autoSize = true;
    bool m_pressed = false;
};

// A single-line entry field that takes text of any length and raises
// editingDone when Enter is released in it (once, however long the key
// auto-repeats; the whole text is then selected) and when it loses the
// keyboard focus within the active window.
class ClassicLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClassicLineEdit(QWidget *parent = nullptr);

signals:
    void editingDone();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_enterDown = false;
};

// A window built from a stored description. A derived class calls
// finishCreation() once its setupUi() has run.
class ClassicForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignDpi = 96;

    // Screen pixels per inch over the design resolution, 1 until scaled.
    double scaleFactor() const { return m_scale; }

signals:
    // Raised once, after the controls exist and before scaling.
    void created();

protected:
    explicit ClassicForm(QWidget *parent = nullptr);

    void finishCreation();
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement
    {
        QPointer<QWidget> control;
        QPointer<QWidget> leftTo;
        bool left = true;
        bool right = false;
        int leftSpacing = 0;  // at the design resolution
        int rightMargin = 0;  // at the design resolution
        double centre = 0;    // centre as a share of the window's width
    };

    void applyFonts();
    void recordPlacements();
    void scaleToScreen();
    void layOut();

    QList<Placement> m_placements;
    double m_scale = 1.0;
    bool m_created = false;
};

#endif // CLASSICFORM_H

// SPDX-License-Identifier: MIT
// Classic form behaviour on top of Qt Widgets, for a window laid out in
// pixels at 96 pixels per inch in a Qt Designer file: captions that size
// their labels, control sides anchored to the window or to each other, the
// whole window scaled to the screen's resolution once it is created and placed
// in screen pixels, an entry field that reports when editing is done, and plain
// message boxes captioned with the application's title.
//
// Widgets in the stored description carry these dynamic properties:
//   fontPixelSize   int     em height of the widget's own font, in pixels
//   fontFallbackFamilies stringlist  families asked for, in order, when the
//                           font's own family is not on the machine
//   windowsFontFamilies stringlist  on Windows, the families asked for, in
//                           order, in the place of the font's own (Windows's
//                           own fonts, for a family that only Linux has)
//   fontColor       color   text colour of the widget's own font
//   fontFixedPitch  bool    the font is fixed pitch
//   anchors         string  sides held to the window: "left", "right", both
//                           (stretch) or neither (the centre keeps its place
//                           in proportion to the width); default "left"
//   anchorLeftTo    string  name of a sibling: the left side follows its right
//   anchorLeftSpacing int   the gap to that sibling, in pixels
#ifndef CLASSICFORM_H
#define CLASSICFORM_H

#include "onelinetext.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QScreen;
class ClassicMessageBox;

namespace ClassicApplication {

// Must run before the QApplication is made. The form scales itself to the
// screen's resolution, so Qt's scaling by that same resolution is switched off
// (QT_ENABLE_HIGHDPI_SCALING=0), unless the user has set that variable. Scale
// factors the user or the desktop asks Qt for (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS) stay in force: Qt applies them on top, and the
// form keeps its screen position in spite of them (ClassicForm::moveOnScreen).
void setScaled();

// What a window laid out at 96 pixels per inch is scaled by on the screen:
// the resolution Qt reports for it over 96. Qt's own factor
// (devicePixelRatio) comes on top of this, applied by Qt.
double screenScale(const QScreen *screen);

// The title shown as the caption of message boxes. It is kept apart from
// QGuiApplication::applicationDisplayName, which Qt would append to every
// window's title.
void setTitle(const QString &title);
QString title();

// A modal ClassicMessageBox with the text over the active window; returns
// when the user has closed it.
void showMessage(const QString &text);

// Tests see each message box here, fully built, instead of it being run.
using MessageObserver = std::function<void(ClassicMessageBox &box)>;
void setMessageObserver(MessageObserver observer);

// Rounds half away from zero, as the scaling does.
int scaled(int value, double factor);

} // namespace ClassicApplication

// A label whose caption sizes it (unless autoSize is false) and that reports
// clicks. Long plain text (a few hundred characters and more) stays on one
// line however long, is measured without laying all of it out, and only the
// part that shows is drawn; its size is what Qt gives the same text on one
// line, up to the widest a widget can be (QWIDGETSIZE_MAX, 16,777,215 px),
// beyond which the label keeps that width and shows the text's start.
//
// A selectable label lets the user select its text with the mouse, the way
// read-only text is selected on the desktop (drag; double click for a word,
// triple click for the whole text), and copy the selection with Ctrl+C or
// with its context menu (Copy, Select All). The clipboard, and on X11 the
// primary selection, then holds the selected characters as plain text and
// nothing else. A click that selects takes the keyboard focus, but the label
// is no stop of the Tab chain. The selection is the label's own (Qt's
// selectable labels lay their whole text out as a document, which a long
// text can't afford), for plain text on one line.
class ClassicLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)

public:
    // From this many characters on, text is laid out as long text.
    static constexpr qsizetype kLongText = 256;

    explicit ClassicLabel(QWidget *parent = nullptr);

    // The caption is the label's text.
    void setCaption(const QString &caption) { setText(caption); }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool on);
    // The selected part of the current text (empty when none).
    QString selection() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text laid out on one line, whatever its length.
    const OneLineText &laidOut() const;
    // The same when the label draws and sizes the text itself (long plain
    // text on one line); null when QLabel's own layout does.
    const OneLineText *longText() const;
    bool drawsItself() const;
    QRect layoutRect() const;
    QPointF textOrigin(const OneLineText &line) const;
    qsizetype cursorAt(const QPointF &position) const;
    bool hasSelection() const;
    void select(qsizetype anchor, qsizetype cursor);
    void copySelection() const;
    void selectAllText();
    void offerSelection() const;

    bool m_autoSize = true;
    bool m_pressed = false;
    bool m_selectable = false;
    bool m_selecting = false;     // a drag selection is under way
    qsizetype m_anchor = 0;       // where the selection started
    qsizetype m_cursor = 0;       // where it ends now
    QString m_selectionOf;        // the text it was made in
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickAt;
    mutable std::optional<OneLineText> m_laidOut;
};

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

// A plain message box: the text, with a line break for each carriage return
// (or line feed) in it and no other, and one OK button, which Enter presses
// and Escape stands for; captioned with the application's title. It takes the
// font of the form that opens it, and its margins and button follow that
// form's scale, so that at any resolution it is the box of 96 pixels per inch,
// enlarged. (Qt's QMessageBox wraps any line wider than 500 device-independent
// pixels, which the form's scaling soon passes.)
class ClassicMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit ClassicMessageBox(const QString &text, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QPushButton *m_ok;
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

    // Moves the window so that its frame's top-left corner stands at left,
    // top in the screen's own pixels, whatever factor Qt scales its
    // coordinates by (QWidget::move would have Qt multiply the position too).
    // Where that factor is fractional, Qt cannot reach every screen pixel; a
    // nearest one is taken.
    void moveOnScreen(int left, int top);

signals:
    // Raised once, after the controls exist and before scaling.
    void created();

protected:
    explicit ClassicForm(QWidget *parent = nullptr);

    void finishCreation();
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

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

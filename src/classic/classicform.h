// SPDX-License-Identifier: MIT
// Classic form behaviour on top of Qt Widgets, for a window laid out in
// pixels at 96 pixels per inch in a Qt Designer file: captions that size
// their labels, control sides anchored to the window or to each other, the
// whole window scaled to the screen's resolution once it is created and placed
// in screen pixels, an entry field that reports when editing is done, and plain
// message boxes captioned with the application's title.
//
// When the window first becomes active, an entry field with the focus has
// its whole text selected, as after Tab, so that typing replaces it.
//
// Return and Enter press the push button that has the focus, as a click does
// (as in dialogs and on the desktop; Qt's buttons outside a dialog take only
// Space). A press on the window's ground left of a selectable label, in its
// row, starts a selection there as if the label had been pressed before its
// text. A label that is kept in view (ClassicLabel::keepInView) widens the
// window, keeping its place, to show the label whole with its paper margin,
// where the window's screen has room for that; the window never narrows for
// it, and once the user has resized the window it is left as the user made
// it.
//
// The design is given as properties of the form, its labels (ClassicLabel)
// and its buttons (ClassicButton), which the stored description sets (a
// misspelt property or anchor fails the build; a name that names no control
// is warned of when the window is made, and fails every test):
//   keyboardStops   form    names of controls that take no focus of their
//                           own (selectable labels) which Tab reaches after
//                           the last control of the tab order, in this order,
//                           and Shift+Tab before the first; Tab after the
//                           last of them goes on to the first control of the
//                           tab order. A label without text is passed over.
//   fontPixelSize   form, label  em height of its own font, in pixels
//   windowsFontFamilies form, label  on Windows, the families asked for, in
//                           order, in the place of the font's own (Windows's
//                           own fonts, for a family that only Linux has)
//   fontFallbackFamilies label  families asked for, in order, when the font's
//                           own family is not on the machine
//   fontColor       label   text colour of its own font, for a light window
//                           (see below)
//   fontFixedPitch  label   the font is fixed pitch
//   fontMissingText label   shown, in the window's own font, in place of any
//                           caption but an empty one while the machine has
//                           none of the label's font families
//   paperColor      label   on a dark window, a ground of this colour behind
//                           the label's text, which then keeps its fontColor,
//                           as if printed on paper
//   paperMargin     label   how far the paper reaches beyond the text on the
//                           left and right, in advances of paperMarginUnit
//   paperMarginUnit label   a text whose advance in the label's font is the
//                           unit of paperMargin
//   anchors         label, button  sides held to the window
//                           (ClassicAnchors): Left, Right, both (stretch)
//                           or NoSide (the centre keeps its place in
//                           proportion to the width); Left unless set
//   anchorLeftTo    label   name of a sibling: the left side follows its right
//   anchorLeftSpacing label  the gap to that sibling, in pixels
//
// The colours stand for a light window. On a dark one (its ground darker than
// its text, whatever the theme) black, grey and white text take the theme's
// own text colour, any other colour keeps its hue and is lightened until it
// reads on the window's ground (ClassicColours::readableOn), and a paper,
// where one is set, goes behind its label. They follow the theme when it
// changes while the program runs.
#ifndef CLASSICFORM_H
#define CLASSICFORM_H

#include <QList>
#include <QPointer>
#include <QWidget>

class ClassicLabel;

// A window built from a stored description. A derived class calls
// finishCreation() once its setupUi() has run.
class ClassicForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList keyboardStops READ keyboardStops WRITE setKeyboardStops)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(QStringList windowsFontFamilies READ windowsFontFamilies WRITE setWindowsFontFamilies)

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

    QStringList keyboardStops() const { return m_keyboardStopNames; }
    void setKeyboardStops(const QStringList &names) { m_keyboardStopNames = names; }
    // The window's own font, applied at once while the stored description
    // builds the window: its controls are then made in that font.
    int fontPixelSize() const { return m_fontPixelSize; }
    void setFontPixelSize(int pixels);
    QStringList windowsFontFamilies() const { return m_windowsFontFamilies; }
    void setWindowsFontFamilies(const QStringList &families);

signals:
    // Raised once, after the controls exist and before scaling.
    void created();

protected:
    explicit ClassicForm(QWidget *parent = nullptr);

    void finishCreation();
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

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

    void applyFonts(const QList<QWidget *> &widgets);
    void applyColours();
    void recordPlacements();
    void recordKeyboardStops();
    QList<QWidget *> keyboardChain() const;
    void scaleToScreen();
    void layOut();
    void keepLabelsInView();
    ClassicLabel *selectableLabelRightOf(QPoint position) const;
    bool forwardPress(QMouseEvent *event);
    void forwardMouse(QMouseEvent *event);

    QStringList m_keyboardStopNames;
    int m_fontPixelSize = 0;
    QStringList m_windowsFontFamilies;
    QList<Placement> m_placements;
    QList<QPointer<QWidget>> m_keyboardStops;
    double m_scale = 1.0;
    bool m_created = false;
    bool m_activated = false;     // the window has been active
    QSize m_ownSize;              // the size the window last gave itself
    bool m_userSized = false;     // the user has resized the window since
    qint64 m_neededWidth = 0;     // the width the kept labels asked for last
    QPointer<ClassicLabel> m_dragTarget; // a label pressed left of its text
};

#endif // CLASSICFORM_H

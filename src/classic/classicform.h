// SPDX-License-Identifier: MIT
// Classic form behaviour on top of Qt Widgets, for a window laid out in
// pixels at 96 pixels per inch in a Qt Designer file: captions that size
// their labels, control sides anchored to the window or to each other, the
// whole window scaled to the screen's resolution once it is created and placed
// in screen pixels, an entry field that reports when editing is done, and plain
// message boxes captioned with the application's title.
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
// The window itself may carry this dynamic property:
//   keyboardStops   stringlist  names of controls that take no focus of their
//                           own (selectable labels) which Tab reaches after
//                           the last control of the tab order, in this order,
//                           and Shift+Tab before the first; Tab after the
//                           last of them goes on to the first control of the
//                           tab order. A label without text is passed over.
//
// Widgets in the stored description carry these dynamic properties:
//   fontPixelSize   int     em height of the widget's own font, in pixels
//   fontFallbackFamilies stringlist  families asked for, in order, when the
//                           font's own family is not on the machine
//   windowsFontFamilies stringlist  on Windows, the families asked for, in
//                           order, in the place of the font's own (Windows's
//                           own fonts, for a family that only Linux has)
//   fontColor       color   text colour of the widget's own font, for a
//                           light window (see below)
//   fontFixedPitch  bool    the font is fixed pitch
//   fontMissingText string  shown by a label, in the window's own font, in
//                           place of any caption but an empty one while the
//                           machine has none of the label's font families
//   paper           color   on a dark window, a ground of this colour behind
//                           a label's text, which then keeps its fontColor,
//                           as if printed on paper
//   paperMargin     double  how far the paper reaches beyond the text on the
//                           left and right, in advances of paperMarginUnit
//   paperMarginUnit string  a text whose advance in the label's font is the
//                           unit of paperMargin
//   anchors         string  sides held to the window: "left", "right", both
//                           (stretch) or neither (the centre keeps its place
//                           in proportion to the width); default "left"
//   anchorLeftTo    string  name of a sibling: the left side follows its right
//   anchorLeftSpacing int   the gap to that sibling, in pixels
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
    void forwardMouse(QMouseEvent *event);

    QList<Placement> m_placements;
    QList<QPointer<QWidget>> m_keyboardStops;
    double m_scale = 1.0;
    bool m_created = false;
    QSize m_ownSize;              // the size the window last gave itself
    bool m_userSized = false;     // the user has resized the window since
    qint64 m_neededWidth = 0;     // the width the kept labels asked for last
    QPointer<ClassicLabel> m_dragTarget; // a label pressed left of its text
};

#endif // CLASSICFORM_H

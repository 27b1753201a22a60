// SPDX-License-Identifier: MIT
#ifndef CLASSICLABEL_H
#define CLASSICLABEL_H

#include "classicanchors.h"

#include <QColor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPoint>
#include <QStringList>

#include <memory>

class OneLineText;

// A label whose caption sizes it (unless autoSize is false) and that reports
// clicks. Long plain text (a few hundred characters and more) stays on one
// line however long, is measured without laying all of it out, and only the
// part that shows is drawn; its size is what Qt gives the same text on one
// line, up to the widest a widget can be (QWIDGETSIZE_MAX, 16,777,215 px),
// beyond which the label keeps that width and shows the text's start.
//
// A selectable label lets the user select its text with the mouse, the way
// read-only text is selected on the desktop (drag; a double or triple click
// for the whole text: a label shows one value, which has no words to pick
// out), and copy the selection with Ctrl+C or with its context menu (Copy,
// Select All). With nothing selected, Ctrl+C and the menu's Copy copy the
// whole text. A drag that starts left of the text, or on its first
// character, starts at the text's beginning. The clipboard, and on X11 the
// primary selection, then holds the selected characters as plain text and
// nothing else; a plain click offers nothing. A label whose text means
// something only whole (selectsWhole) selects all of it whenever it selects
// at all, and shows it on a tinted ground without recolouring its text, so
// that what it draws (bars to be scanned) stays as it is. A click that
// selects takes the keyboard focus. Its focus
// policy stays NoFocus, so Qt's Tab chain passes it by, but the form can give
// it the focus from the keyboard (ClassicForm's keyboardStops): then its
// whole text is selected, the focus is shown as the style shows it, and the
// Menu key or Shift+F10 opens its context menu, with Copy highlighted. The
// selection ends when the focus goes elsewhere. The selection is the label's
// own (Qt's selectable labels lay their whole text out as a document, which a
// long text can't afford), for plain text on one line.
class ClassicLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)
    Q_PROPERTY(bool selectsWhole READ selectsWhole WRITE setSelectsWhole)
    Q_PROPERTY(bool keepInView READ keepInView WRITE setKeepInView)
    // The design, which the form applies once it is created (ClassicForm
    // says what each means).
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(bool fontFixedPitch READ fontFixedPitch WRITE setFontFixedPitch)
    Q_PROPERTY(QStringList fontFallbackFamilies READ fontFallbackFamilies WRITE setFontFallbackFamilies)
    Q_PROPERTY(QStringList windowsFontFamilies READ windowsFontFamilies WRITE setWindowsFontFamilies)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontMissingText READ fontMissingText WRITE setFontMissingText)
    Q_PROPERTY(QColor paperColor READ paperColor WRITE setPaperColor)
    Q_PROPERTY(double paperMargin READ paperMargin WRITE setPaperMargin)
    Q_PROPERTY(QString paperMarginUnit READ paperMarginUnit WRITE setPaperMarginUnit)
    Q_PROPERTY(ClassicAnchors::Sides anchors READ anchors WRITE setAnchors)
    Q_PROPERTY(QString anchorLeftTo READ anchorLeftTo WRITE setAnchorLeftTo)
    Q_PROPERTY(int anchorLeftSpacing READ anchorLeftSpacing WRITE setAnchorLeftSpacing)

public:
    // From this many characters on, text is laid out as long text.
    static constexpr qsizetype kLongText = 256;

    explicit ClassicLabel(QWidget *parent = nullptr);
    ~ClassicLabel() override;

    // The caption is the label's text, unless a stand-in is set: then the
    // label shows the stand-in in place of any caption but an empty one (for
    // text it cannot show), and caption() keeps the caption.
    void setCaption(const QString &caption);
    QString caption() const;
    void setStandIn(const QString &text);
    bool hasStandIn() const { return !m_standIn.isEmpty(); }
    // Paper: a ground of the colour behind the text while there is text,
    // margin pixels wider than the text on the left and right, which the
    // label grows by; an invalid colour for none. The margin is kept either
    // way: it is the white that the text needs around it (a barcode's quiet
    // zone), which the window's ground gives where there is no paper.
    void showPaper(const QColor &colour, int margin);
    bool showsPaper() const { return m_paper.isValid(); }
    int paperPixels() const { return m_paperMargin; }

    int fontPixelSize() const { return m_design.fontPixelSize; }
    void setFontPixelSize(int pixels) { m_design.fontPixelSize = pixels; }
    bool fontFixedPitch() const { return m_design.fontFixedPitch; }
    void setFontFixedPitch(bool on) { m_design.fontFixedPitch = on; }
    QStringList fontFallbackFamilies() const { return m_design.fontFallbackFamilies; }
    void setFontFallbackFamilies(const QStringList &f) { m_design.fontFallbackFamilies = f; }
    QStringList windowsFontFamilies() const { return m_design.windowsFontFamilies; }
    void setWindowsFontFamilies(const QStringList &f) { m_design.windowsFontFamilies = f; }
    QColor fontColor() const { return m_design.fontColor; }
    void setFontColor(const QColor &colour) { m_design.fontColor = colour; }
    QString fontMissingText() const { return m_design.fontMissingText; }
    void setFontMissingText(const QString &text) { m_design.fontMissingText = text; }
    QColor paperColor() const { return m_design.paperColor; }
    void setPaperColor(const QColor &colour) { m_design.paperColor = colour; }
    double paperMargin() const { return m_design.paperMargin; }
    void setPaperMargin(double units) { m_design.paperMargin = units; }
    QString paperMarginUnit() const { return m_design.paperMarginUnit; }
    void setPaperMarginUnit(const QString &unit) { m_design.paperMarginUnit = unit; }
    ClassicAnchors::Sides anchors() const { return m_design.anchors; }
    void setAnchors(ClassicAnchors::Sides sides) { m_design.anchors = sides; }
    QString anchorLeftTo() const { return m_design.anchorLeftTo; }
    void setAnchorLeftTo(const QString &sibling) { m_design.anchorLeftTo = sibling; }
    int anchorLeftSpacing() const { return m_design.anchorLeftSpacing; }
    void setAnchorLeftSpacing(int pixels) { m_design.anchorLeftSpacing = pixels; }
    bool selectsWhole() const { return m_selectsWhole; }
    void setSelectsWhole(bool on) { m_selectsWhole = on; }
    // The window widens to show the label whole, with its paper margin on the
    // right (ClassicForm::layOut).
    bool keepInView() const { return m_keepInView; }
    void setKeepInView(bool on) { m_keepInView = on; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool on);
    // The selected part of the current text (empty when none).
    QString selection() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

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
    void paintText(QPaintEvent *event);
    void paintFocusFrame();
    QRect visiblePart() const;
    QRect layoutRect() const;
    QPointF textOrigin(const OneLineText &line) const;
    qsizetype cursorAt(const QPointF &position) const;
    bool hasSelection() const;
    void select(qsizetype anchor, qsizetype cursor);
    void copySelectionOrAll() const;
    void selectAllText();
    void offerSelection() const;
    void paintPaper();

    bool m_autoSize = true;
    bool m_pressed = false;
    bool m_selectable = false;
    bool m_selectsWhole = false;
    bool m_keepInView = false;
    bool m_selecting = false;     // a drag selection is under way
    qsizetype m_anchor = 0;       // where the selection started
    qsizetype m_cursor = 0;       // where it ends now
    QString m_selectionOf;        // the text it was made in
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickAt;
    mutable std::unique_ptr<OneLineText> m_laidOut;
    QString m_standIn;            // shown in place of a caption, if set
    QString m_caption;            // the caption while a stand-in shows
    QColor m_paper;               // the ground behind the text, if valid
    int m_paperMargin = 0;
    struct Design
    {
        int fontPixelSize = 0;    // 0: the font's own size
        bool fontFixedPitch = false;
        QStringList fontFallbackFamilies;
        QStringList windowsFontFamilies;
        QColor fontColor;         // invalid: the palette's
        QString fontMissingText;
        QColor paperColor;        // invalid: no paper
        double paperMargin = 0;
        QString paperMarginUnit;
        ClassicAnchors::Sides anchors = ClassicAnchors::Left;
        QString anchorLeftTo;
        int anchorLeftSpacing = 0;
    } m_design;
};

#endif // CLASSICLABEL_H

// SPDX-License-Identifier: MIT
// One line of plain text, laid out as Qt's own text layout lays it out, on
// one line whatever its length (QFontMetrics and QPainter::drawText, which
// QLabel uses, break a line past 8,388,607 px; a QTextLayout given a line
// width keeps 1,500,000 characters, 10,828,125 px, on one line, but lays out
// and keeps all of them), without laying out all of it: its natural width,
// its height, the x of each cursor position, and drawing of the part that
// shows.
//
// Latin-1 text is shaped item by item, in Qt's items of 4096 characters, by
// TextShaper: HarfBuzz called as Qt calls it, so each item's glyphs and
// advances are those of Qt's own layout. Each item is shaped once and its
// glyphs kept, for the cursor and for drawing. An item with a character that
// the font lacks (which Qt draws from a fallback font), and every item of a
// font that Qt shapes otherwise, is laid out by Qt on its own, its glyphs
// kept too. Other text is laid out by Qt whole.
#ifndef ONELINETEXT_H
#define ONELINETEXT_H

#include "textshaper.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

class OneLineText
{
public:
    OneLineText(const QFont &font, const QString &text);
    ~OneLineText();

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

    // The natural width in 1/64 px, and in whole pixels, rounded up as
    // Qt's bounding rectangles are.
    qint64 naturalWidth64() const { return m_width64; }
    qint64 width() const { return (m_width64 + 63) / 64; }
    qreal lineHeight() const { return m_ascent + m_descent; }
    int height() const;

    // The x of the cursor before the character at position (0 to the
    // text's length), from the start of the line.
    qreal cursorToX(qsizetype position) const;
    // The cursor position nearest to x.
    qsizetype xToCursor(qreal x) const;

    // Draws the line with its top left at origin, where it meets visible
    // (both in the painter's coordinates), with the painter's pen.
    void draw(QPainter *painter, const QPointF &origin, const QRectF &visible) const;

private:
    // A run of at most 4096 characters that Qt shapes on its own: shaped by
    // TextShaper into run, or (where layout is set) laid out by Qt after a
    // lead of `lead` characters.
    struct Item
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qint64 x64 = 0;       // where it starts
        qint64 advance64 = 0;
        TextShaper::Run run;
        std::unique_ptr<QTextLayout> layout;
        int lead = 0;
    };

    QStringView itemText(const Item &item) const;
    QString leadFor(QStringView run) const;
    void layOutByQt(Item &item) const;
    qsizetype runCursor(const Item &item, qint64 x64) const;
    qsizetype cursorInCluster(const Item &item, qint64 x64, qint64 edge, qsizetype glyph) const;
    void drawRun(QPainter *painter, const QPointF &origin, const Item &item, qint64 left,
                 qint64 right) const;
    QTextLayout &wholeLayout() const;

    QFont m_font;
    QString m_text;
    std::shared_ptr<TextShaper> m_shaper;
    QChar::Script m_script = QChar::Script_Latin;
    std::vector<Item> m_items; // empty: laid out by Qt whole
    qint64 m_width64 = 0;
    qint64 m_inkLeft64 = 0;  // how far the shaped glyphs' ink reaches left
    qint64 m_inkRight64 = 0; // and right of their origins
    qreal m_ascent = 0;
    qreal m_descent = 0;
    mutable std::unique_ptr<QTextLayout> m_whole;
};

#endif // ONELINETEXT_H

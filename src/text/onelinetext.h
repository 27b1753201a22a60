// SPDX-License-Identifier: MIT
// One line of plain text, laid out as Qt's own text layout lays it out but on
// one line whatever its length (Qt's layout starts a new line past
// 8,388,607 px): its natural width, its height, the x of each cursor
// position, and drawing of the part that shows.
//
// Latin-1 text is measured item by item as Qt shapes it: an item that the
// font shapes pair by pair (see FontShaping) from the measured advances,
// any other item by Qt. Drawing shapes only the characters near the part
// that shows. Other text is laid out by Qt whole.
#ifndef ONELINETEXT_H
#define ONELINETEXT_H

#include "fontshaping.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

class OneLineText
{
public:
    OneLineText() = default;
    OneLineText(const QFont &font, const QString &text);

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

    // The natural width in 1/64 px, and in whole pixels, rounded up as
    // Qt's bounding rectangles are.
    qint64 naturalWidth64() const { return m_width64; }
    qint64 width() const { return (m_width64 + 63) / 64; }
    qreal ascent() const { return m_ascent; }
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
    // A run of at most 4096 characters that Qt shapes on its own.
    struct Item
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qint64 x64 = 0;        // where it starts
        bool pairwise = false; // measured from pair advances
    };

    bool pairwise(const Item &item) const;
    qint64 pairwiseAdvance(qsizetype from, qsizetype to) const;
    qsizetype itemAt(qsizetype position) const;
    int layOutItem(QTextLayout &layout, qsizetype from, qsizetype to) const;
    QTextLayout &wholeLayout() const;

    QFont m_font;
    QString m_text;
    std::shared_ptr<FontShaping> m_shaping; // null: laid out by Qt whole
    FontShaping::Script m_script = FontShaping::Script::Latin;
    QList<Item> m_items;
    qint64 m_width64 = 0;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    mutable std::shared_ptr<QTextLayout> m_whole;
};

#endif // ONELINETEXT_H

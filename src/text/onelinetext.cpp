// SPDX-License-Identifier: MIT
#include "onelinetext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

qint64 fixed64(qreal x)
{
    return qRound64(x * 64);
}

bool holdsLatin(QStringView run)
{
    return std::any_of(run.begin(), run.end(),
                       [](QChar ch) { return ch.script() == QChar::Script_Latin; });
}

} // namespace

OneLineText::OneLineText(const QFont &font, const QString &text)
    : m_font(font)
    , m_text(text)
{
    FontShaping::CharSet present;
    bool simple = !text.isEmpty();
    for (const QChar ch : text) {
        if (!FontShaping::isSimple(ch.unicode())) {
            simple = false;
            break;
        }
        present.set(ch.unicode());
    }
    if (!simple) {
        const QTextLine line = wholeLayout().lineAt(0);
        m_width64 = fixed64(line.naturalTextWidth());
        m_ascent = text.isEmpty() ? QFontMetricsF(font).ascent() : line.ascent();
        m_descent = text.isEmpty() ? QFontMetricsF(font).descent() : line.descent();
        return;
    }

    // The line's height is that of the fonts its characters are drawn in.
    QString distinct;
    for (char16_t ch = 0; ch < 256; ++ch)
        if (present.test(ch))
            distinct += QChar(ch);
    QTextLayout heights(distinct, font);
    const QTextLine line = FontShaping::layOutOneLine(heights);
    m_ascent = line.ascent();
    m_descent = line.descent();

    m_script = holdsLatin(distinct) ? FontShaping::Script::Latin : FontShaping::Script::Common;
    m_shaping = FontShaping::forFont(font);
    m_shaping->prepare(m_script, present);
    const qsizetype size = text.size();
    qint64 x = 0;
    for (qsizetype start = 0; start < size; start += FontShaping::kItemLength) {
        Item item;
        item.start = start;
        item.end = std::min(size, start + FontShaping::kItemLength);
        item.x64 = x;
        item.pairwise = pairwise(item);
        const bool last = item.end == size;
        if (item.pairwise) {
            x += pairwiseAdvance(item.start, item.end);
            // Qt counts the ink of a last glyph that reaches past its
            // advance, unless the line ends in white space.
            if (last && text.back() != u' ')
                x += m_shaping->overhang(m_script, text.back().unicode());
        } else {
            QTextLayout layout(QString(), font);
            const int lead = layOutItem(layout, item.start, item.end);
            const QTextLine itemLine = layout.lineAt(0);
            const qreal from = itemLine.cursorToX(lead);
            x += fixed64((last ? itemLine.naturalTextWidth() : itemLine.horizontalAdvance()) - from);
        }
        m_items << item;
    }
    m_width64 = x;
}

int OneLineText::height() const
{
    return int(std::ceil(lineHeight()));
}

bool OneLineText::pairwise(const Item &item) const
{
    for (qsizetype i = item.start; i < item.end; ++i)
        if (!m_shaping->isPairwise(m_text[i].unicode()))
            return false;
    return !m_shaping->hasPatternIn(QStringView(m_text).mid(item.start, item.end - item.start));
}

// The advance of the characters from `from` to `to` of one pairwise item:
// each before the one that follows it, the item's last at the item's end.
qint64 OneLineText::pairwiseAdvance(qsizetype from, qsizetype to) const
{
    const qsizetype itemEnd = std::min(m_text.size(), (from / FontShaping::kItemLength + 1)
                                                          * FontShaping::kItemLength);
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData());
    const FontShaping &shaping = *m_shaping;
    qint64 advance = 0;
    const qsizetype pairsEnd = std::min(to, itemEnd - 1);
    for (qsizetype i = from; i < pairsEnd; ++i)
        advance += shaping.advanceBefore(m_script, text[i], text[i + 1]);
    if (to == itemEnd && from < to)
        advance += shaping.advanceAtEnd(m_script, text[itemEnd - 1]);
    return advance;
}

qsizetype OneLineText::itemAt(qsizetype position) const
{
    return std::clamp<qsizetype>(position / FontShaping::kItemLength, 0, m_items.size() - 1);
}

// Lays out the characters from `from` to `to` on their own, shaped as in
// the whole line: a text of Latin script whose run holds no Latin letter is
// preceded by one in an item of its own. Returns where the run starts in the
// layout's text.
int OneLineText::layOutItem(QTextLayout &layout, qsizetype from, qsizetype to) const
{
    const QStringView run = QStringView(m_text).mid(from, to - from);
    const bool needsLatin = m_script == FontShaping::Script::Latin && !holdsLatin(run);
    const QString lead = needsLatin ? FontShaping::kLatinLead : QString();
    layout.setText(lead + run.toString());
    FontShaping::layOutOneLine(layout);
    return int(lead.size());
}

QTextLayout &OneLineText::wholeLayout() const
{
    if (!m_whole) {
        m_whole = std::make_shared<QTextLayout>(m_text, m_font);
        FontShaping::layOutOneLine(*m_whole);
    }
    return *m_whole;
}

qreal OneLineText::cursorToX(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    if (!m_shaping)
        return wholeLayout().lineAt(0).cursorToX(int(position));
    const Item &item = m_items.at(itemAt(position));
    if (item.pairwise)
        return (item.x64 + pairwiseAdvance(item.start, position)) / 64.0;
    QTextLayout layout(QString(), m_font);
    const int prefix = layOutItem(layout, item.start, item.end);
    const QTextLine line = layout.lineAt(0);
    return item.x64 / 64.0 + line.cursorToX(int(prefix + position - item.start))
           - line.cursorToX(prefix);
}

qsizetype OneLineText::xToCursor(qreal x) const
{
    if (!m_shaping)
        return wholeLayout().lineAt(0).xToCursor(x);
    // As Qt reads x, in whole 1/64 px towards zero.
    const qint64 x64 = qint64(x * 64);
    if (x64 <= 0)
        return 0;
    // The last item that starts at or before x.
    const auto after = std::upper_bound(m_items.begin(), m_items.end(), x64,
                                        [](qint64 at, const Item &item) { return at < item.x64; });
    const Item &item = after == m_items.begin() ? m_items.front() : *(after - 1);
    if (!item.pairwise) {
        QTextLayout layout(QString(), m_font);
        const int prefix = layOutItem(layout, item.start, item.end);
        const QTextLine line = layout.lineAt(0);
        const int cursor = line.xToCursor(x - item.x64 / 64.0 + line.cursorToX(prefix));
        return std::clamp<qsizetype>(item.start + cursor - prefix, item.start, item.end);
    }
    // The nearest cursor position; of two as near, the first.
    qint64 at = item.x64;
    for (qsizetype i = item.start; i < item.end; ++i) {
        const qint64 advance = pairwiseAdvance(i, i + 1);
        if (2 * (x64 - at) <= advance)
            return i;
        at += advance;
    }
    return item.end;
}

void OneLineText::draw(QPainter *painter, const QPointF &origin, const QRectF &visible) const
{
    if (!m_shaping) {
        wholeLayout().draw(painter, origin);
        return;
    }
    // Characters shape differently at the ends of a run drawn on its own:
    // runs start and end this far outside what shows, so that none of those
    // differences shows.
    const qreal margin = 2 * lineHeight() + 2;
    const qint64 left = fixed64(visible.left() - origin.x() - margin);
    const qint64 right = fixed64(visible.right() - origin.x() + margin);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        const qint64 itemEnd = i + 1 < m_items.size() ? m_items.at(i + 1).x64 : m_width64;
        if (itemEnd < left || item.x64 > right)
            continue;
        qsizetype from = item.start;
        qsizetype to = item.end;
        qint64 fromX = item.x64;
        if (item.pairwise) {
            qint64 at = item.x64;
            for (qsizetype c = item.start; c < item.end && at <= right; ++c) {
                const qint64 next = at + pairwiseAdvance(c, c + 1);
                if (next <= left) {
                    from = c + 1;
                    fromX = next;
                }
                to = c + 1;
                at = next;
            }
            if (from >= to)
                continue;
        }
        QTextLayout layout(QString(), m_font, painter->device());
        const int prefix = layOutItem(layout, from, to);
        const QTextLine line = layout.lineAt(0);
        const QPointF shift(origin.x() + fromX / 64.0 - line.cursorToX(prefix),
                            origin.y() + m_ascent - line.ascent());
        for (const QGlyphRun &run : layout.glyphRuns(prefix, int(to - from)))
            painter->drawGlyphRun(shift, run);
    }
}

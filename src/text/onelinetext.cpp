// SPDX-License-Identifier: MIT
#include "onelinetext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

namespace {

// Qt's longest item (QTextEngine's MaxItemLength): longer runs of one script
// are shaped in pieces of this length, each on its own.
constexpr qsizetype kItemLength = 4096;

// Laid out before a run, a Latin letter in an item of its own makes the
// whole line Latin, whatever the run holds.
const QString kLatinLead = QStringLiteral("A\t");

// The Latin-1 characters that Qt lays out as plain glyphs, in one item of one
// script for up to 4096 of them: printable ASCII and Latin-1 but the soft
// hyphen, which Qt shows only where it breaks a line.
bool isSimple(char16_t ch)
{
    return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0xFF && ch != 0xAD);
}

// Qt gives Latin-1 text one script: Latin where it holds a Latin letter
// anywhere (the digits, spaces and punctuation take it), else Common.
bool holdsLatin(QStringView run)
{
    return std::any_of(run.begin(), run.end(),
                       [](QChar ch) { return ch.script() == QChar::Script_Latin; });
}

qint64 fixed64(qreal x)
{
    return qRound64(x * 64);
}

// QFixed's division, in 1/64 px: rounded to the nearest.
qint64 fixedDivide(qint64 a, qint64 b)
{
    if (b == 0)
        return INT_MAX;
    const bool negative = (a < 0) != (b < 0);
    const qint64 q = ((std::abs(a) << 6) + std::abs(b) / 2) / std::abs(b);
    return negative ? -q : q;
}

} // namespace

OneLineText::OneLineText(const QFont &font, const QString &text)
    : m_font(font)
    , m_text(text)
{
    std::bitset<256> present;
    bool simple = !text.isEmpty();
    for (const QChar ch : text) {
        if (!isSimple(ch.unicode())) {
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

    QString distinct;
    for (char16_t ch = 0; ch < 256; ++ch)
        if (present.test(ch))
            distinct += QChar(ch);
    m_script = holdsLatin(distinct) ? QChar::Script_Latin : QChar::Script_Common;
    m_shaper = TextShaper::forFont(font);
    // Characters the font lacks, which Qt draws from fallback fonts.
    std::bitset<256> lacking;
    for (const QChar ch : std::as_const(distinct))
        if (!m_shaper || m_shaper->glyph(ch.unicode()) == 0)
            lacking.set(ch.unicode());
    // The line is as high as the fonts its characters are drawn in.
    if (lacking.none()) {
        const QFontMetricsF metrics(font);
        m_ascent = metrics.ascent();
        m_descent = metrics.descent();
    } else {
        QTextLayout heights(distinct, font);
        const QTextLine line = layOutOneLine(heights);
        m_ascent = line.ascent();
        m_descent = line.descent();
    }

    const qsizetype size = text.size();
    const QStringView view(m_text);
    m_items.reserve(size_t((size + kItemLength - 1) / kItemLength));
    qint64 x = 0;
    for (qsizetype start = 0; start < size; start += kItemLength) {
        Item item;
        item.start = start;
        item.end = std::min(size, start + kItemLength);
        item.x64 = x;
        const QStringView run = view.mid(start, item.end - start);
        const bool own = lacking.none()
                         || std::none_of(run.begin(), run.end(),
                                         [&](QChar ch) { return lacking.test(ch.unicode()); });
        if (own && m_shaper->shape(run, m_script, font.kerning(), &item.run))
            item.advance64 = item.run.advance;
        else
            layOutByQt(item);
        x += item.advance64;
        m_items.push_back(std::move(item));
    }

    // Qt counts the ink of the line's last glyph (the first of its last
    // character's cluster) that reaches past its advance, unless the line
    // ends in white space. QFontMetricsF gives it for a character's own
    // glyph; any other glyph is measured in Qt's own layout of the item.
    if (text.back() != u' ') {
        Item &last = m_items.back();
        if (!last.layout) {
            const TextShaper::Run &run = last.run;
            const quint32 glyph = run.glyphs[size_t(run.cluster(last.end - last.start - 1))];
            if (glyph == m_shaper->glyph(text.back().unicode())) {
                const qreal bearing = QFontMetricsF(font).rightBearing(text.back());
                x += std::max<qint64>(0, -fixed64(bearing));
            } else {
                x -= last.advance64;
                layOutByQt(last);
                x += last.advance64;
            }
        }
        if (last.layout) {
            const QTextLine line = last.layout->lineAt(0);
            x += fixed64(line.naturalTextWidth() - line.horizontalAdvance());
        }
    }
    m_width64 = x;

    // How far the ink of the glyphs drawn reaches either side of their
    // origins, for drawing only what shows.
    std::vector<bool> seen(0x10000);
    for (const Item &item : m_items) {
        for (size_t g = 0; g < item.run.glyphs.size(); ++g) {
            const quint32 glyph = item.run.glyphs[g];
            const QPoint offset = item.run.offset(qsizetype(g));
            if (glyph < seen.size() && seen[glyph] && offset.isNull())
                continue;
            if (glyph < seen.size())
                seen[glyph] = true;
            const auto [left, right] = m_shaper->inkExtent(glyph);
            m_inkLeft64 = std::max<qint64>(m_inkLeft64, -(left + offset.x()));
            m_inkRight64 = std::max<qint64>(m_inkRight64, right + offset.x());
        }
    }
}

OneLineText::~OneLineText() = default;

int OneLineText::height() const
{
    return int(std::ceil(lineHeight()));
}

QStringView OneLineText::itemText(const Item &item) const
{
    return QStringView(m_text).mid(item.start, item.end - item.start);
}

// What an item laid out by Qt on its own is preceded by, so that it is shaped
// as in the whole line: in a line of Latin script, an item that holds no
// Latin letter gets one, in an item of its own.
QString OneLineText::leadFor(QStringView run) const
{
    return m_script == QChar::Script_Latin && !holdsLatin(run) ? kLatinLead : QString();
}

// Lays the item out on its own, shaped as in the whole line (leadFor). Its
// glyphs are kept.
void OneLineText::layOutByQt(Item &item) const
{
    const QStringView run = itemText(item);
    const QString lead = leadFor(run);
    item.run = TextShaper::Run();
    item.layout = std::make_unique<QTextLayout>(lead + run.toString(), m_font);
    item.layout->setCacheEnabled(true);
    const QTextLine line = layOutOneLine(*item.layout);
    item.lead = int(lead.size());
    item.advance64 = fixed64(line.horizontalAdvance() - line.cursorToX(item.lead));
}

QTextLayout &OneLineText::wholeLayout() const
{
    if (!m_whole) {
        m_whole = std::make_unique<QTextLayout>(m_text, m_font);
        m_whole->setCacheEnabled(true);
        layOutOneLine(*m_whole);
    }
    return *m_whole;
}

qreal OneLineText::cursorToX(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    if (m_items.empty())
        return wholeLayout().lineAt(0).cursorToX(int(position));
    const Item &item = position == m_text.size() ? m_items.back()
                                                  : m_items[size_t(position / kItemLength)];
    qint64 x = item.x64;
    if (item.layout) {
        const QTextLine line = item.layout->lineAt(0);
        x += fixed64(line.cursorToX(int(item.lead + position - item.start))
                     - line.cursorToX(item.lead));
    } else {
        x += item.run.cursorX(position - item.start, item.end - item.start);
    }
    // Qt puts no cursor left of the line's start.
    return std::max<qint64>(x, 0) / 64.0;
}

qsizetype OneLineText::xToCursor(qreal x) const
{
    if (m_items.empty())
        return wholeLayout().lineAt(0).xToCursor(x);
    // As Qt reads x, in whole 1/64 px towards zero.
    const qint64 x64 = qint64(x * 64);
    if (x64 <= 0)
        return 0;
    if (x64 >= m_width64)
        return m_text.size();
    // The first item that reaches x; past the last, x is in its last
    // glyph's ink, beyond its advance.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const Item &item) {
        return item.x64 + item.advance64 >= x64;
    });
    if (found == m_items.end())
        return m_text.size();
    const Item &item = *found;
    if (!item.layout)
        return runCursor(item, x64);
    const QTextLine line = item.layout->lineAt(0);
    const int cursor = line.xToCursor((x64 - item.x64) / 64.0 + line.cursorToX(item.lead));
    return std::clamp<qsizetype>(item.start + cursor - item.lead, item.start, item.end);
}

// As Qt finds the cursor in an item: the start of the cluster nearest to x
// (of two as near, the first), or the item's end where that is nearer.
qsizetype OneLineText::runCursor(const Item &item, qint64 x64) const
{
    const TextShaper::Run &run = item.run;
    qint64 at = item.x64;
    qsizetype nearest = -1;
    qint64 edge = 0;
    qint64 distance = qint64(INT_MAX / 256) * 64; // Qt's start: 8,388,607 px
    for (size_t g = 0; g < run.glyphs.size(); ++g) {
        if (run.startsCluster(qsizetype(g)) && std::abs(x64 - at) < distance) {
            nearest = qsizetype(g);
            edge = at;
            distance = std::abs(x64 - at);
        }
        at += run.advances[g];
    }
    if (std::abs(x64 - at) < distance)
        return cursorInCluster(item, x64, at, -1);
    return cursorInCluster(item, x64, edge, nearest);
}

// Qt's choice of a position within the cluster at edge (glyph -1: the item's
// last, which ends at edge): the cluster's characters share its first
// glyph's advance, and the nearest of their boundaries is taken.
qsizetype OneLineText::cursorInCluster(const Item &item, qint64 x64, qint64 edge,
                                       qsizetype glyph) const
{
    const TextShaper::Run &run = item.run;
    const qsizetype length = item.end - item.start;
    if (glyph == -1)
        glyph = run.cluster(length - 1);
    else if (x64 <= edge)
        --glyph;
    qsizetype first = -1;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (run.cluster(i) == glyph) {
            if (first < 0)
                first = i;
            ++characters;
        } else if (characters) {
            break;
        }
    }
    if (!characters)
        return item.start + length;
    const qint64 width = run.advances[size_t(glyph)];
    const qint64 share = width / characters;
    if (share <= 0)
        return item.start + first;
    const qint64 left = x64 > edge ? edge : edge - width;
    const qint64 n = (fixedDivide(x64 - left, share) & -64) >> 6;
    const qint64 rest = x64 - left - n * share;
    return item.start + first + (rest > share / 2 ? n + 1 : n);
}

void OneLineText::draw(QPainter *painter, const QPointF &at, const QRectF &visible) const
{
    // Qt takes a line's position in whole 1/64 px, cut towards zero
    // (QFixed::fromReal), before it places any glyph.
    const QPointF origin(std::trunc(at.x() * 64) / 64, std::trunc(at.y() * 64) / 64);
    if (m_items.empty()) {
        wholeLayout().draw(painter, origin);
        return;
    }
    // The glyphs kept are those of the font as this object measures it; a
    // device of another resolution draws in another font engine, which
    // lays its items out afresh.
    const QFont deviceFont(m_font, painter->device());
    const bool ownEngine = QRawFont::fromFont(deviceFont) == QRawFont::fromFont(m_font);
    // Where the part that shows lies on the line; items beyond it may still
    // reach into it with their ink.
    const qint64 left = qint64(std::floor((visible.left() - origin.x()) * 64));
    const qint64 right = qint64(std::ceil((visible.right() - origin.x()) * 64));
    const qint64 slack = 2 * 64; // antialiasing and sub-pixel placing
    const qint64 reachLeft = m_inkLeft64 + slack;
    const qint64 reachRight = m_inkRight64 + slack;
    const qint64 margin = fixed64(2 * lineHeight()) + slack;
    for (const Item &item : m_items) {
        if (item.x64 + item.advance64 + std::max(margin, reachRight) < left
            || item.x64 - std::max(margin, reachLeft) > right)
            continue;
        if (ownEngine && !item.layout) {
            drawRun(painter, origin, item, left - reachRight, right + reachLeft);
            continue;
        }
        QTextLayout fresh(QString(), deviceFont);
        const QTextLayout *layout = item.layout.get();
        int lead = item.lead;
        if (!ownEngine || !layout) {
            const QStringView run = itemText(item);
            const QString prefix = leadFor(run);
            fresh.setText(prefix + run.toString());
            layOutOneLine(fresh);
            layout = &fresh;
            lead = int(prefix.size());
        }
        const QTextLine line = layout->lineAt(0);
        const QPointF shift(origin.x() + item.x64 / 64.0 - line.cursorToX(lead),
                            origin.y() + m_ascent - line.ascent());
        for (const QGlyphRun &run : layout->glyphRuns(lead, int(item.end - item.start)))
            painter->drawGlyphRun(shift, run);
    }
}

// Draws the glyphs of a shaped item whose origins lie from `from` to `to`
// on the line, at the places Qt's layout gives them.
void OneLineText::drawRun(QPainter *painter, const QPointF &origin, const Item &item,
                          qint64 from, qint64 to) const
{
    const TextShaper::Run &run = item.run;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qint64 at = item.x64;
    for (size_t g = 0; g < run.glyphs.size(); ++g) {
        if (at >= from && at <= to) {
            const QPoint offset = run.offset(qsizetype(g));
            glyphs << run.glyphs[g];
            positions << QPointF((at + offset.x()) / 64.0, m_ascent + offset.y() / 64.0);
        }
        at += run.advances[g];
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun glyphRun;
    glyphRun.setRawFont(m_shaper->rawFont());
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    glyphRun.setUnderline(m_font.underline());
    glyphRun.setOverline(m_font.overline());
    glyphRun.setStrikeOut(m_font.strikeOut());
    painter->drawGlyphRun(origin, glyphRun);
}

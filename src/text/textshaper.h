// SPDX-License-Identifier: MIT
// Text shaped in one font as Qt's own text layout shapes it, by the engine Qt
// shapes with, called the way Qt 6.4 calls it: HarfBuzz (the library Qt links)
// with Qt's shaper order, features, segment properties and Unicode data, on a
// face made of the font's own tables, with the glyphs, advances and metrics
// of Qt's own font engine (through QRawFont) at Qt's scale and size, and with
// Qt's rounding of the advances. What comes out of an item is what a
// QTextLayout of the same item holds: its glyphs, their advances and offsets,
// and the cluster of each character. No table of the font is parsed here.
#ifndef TEXTSHAPER_H
#define TEXTSHAPER_H

#include <QChar>
#include <QHash>
#include <QPoint>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

class QFont;
struct hb_buffer_t;
struct hb_face_t;
struct hb_font_t;

class TextShaper
{
public:
    // One item as shaped, in 1/64 px.
    struct Run
    {
        std::vector<quint32> glyphs;
        std::vector<qint32> advances;
        std::vector<QPoint> offsets;   // empty when all are zero
        // For each character, its cluster's first glyph, and for each glyph
        // whether it starts a cluster; both empty when each character has a
        // glyph of its own, in order.
        std::vector<quint16> clusters;
        std::vector<bool> clusterStarts;
        qint64 advance = 0;            // of the whole item

        qsizetype cluster(qsizetype character) const
        {
            return clusters.empty() ? character : clusters[size_t(character)];
        }
        bool startsCluster(qsizetype glyph) const
        {
            return clusterStarts.empty() || clusterStarts[size_t(glyph)];
        }
        QPoint offset(qsizetype glyph) const
        {
            return offsets.empty() ? QPoint() : offsets[size_t(glyph)];
        }
    };

    // The shaper of the engine that Qt shapes the font's own characters with
    // (its primary one), shared by every font drawn by that engine. Null for
    // a font that Qt shapes in some other way here: with letter or word
    // spacing, a capitalization, a stretch, or without shaping.
    static std::shared_ptr<TextShaper> forFont(const QFont &font);

    TextShaper(const QRawFont &rawFont, qreal pointSize);
    ~TextShaper();
    TextShaper(const TextShaper &) = delete;
    TextShaper &operator=(const TextShaper &) = delete;

    const QRawFont &rawFont() const { return m_rawFont; }

    // The glyph of a character in this font, 0 for none (where Qt draws it
    // from a fallback font).
    quint32 glyph(char32_t ch) const;

    // Shapes one item (one script, Latin or Common, left to right, at most
    // Qt's 4096 characters) as Qt does. False where it cannot say what Qt
    // would get: HarfBuzz failed, or the item's advances have fractions and
    // it is unknown whether Qt rounds them for this font (see the .cpp).
    bool shape(QStringView text, QChar::Script script, bool kerning, Run *run) const;

    // A glyph's ink, left and right of its origin, in 1/64 px.
    std::pair<qint32, qint32> inkExtent(quint32 glyph) const;

    // What HarfBuzz asks of the font, answered from Qt's font engine.
    qint32 advance(quint32 glyph) const;
    qint32 kerning(quint32 first, quint32 second) const;

private:
    enum class Rounding { Whole, Fractional, Unknown };

    QRawFont m_rawFont;
    hb_face_t *m_face = nullptr;
    hb_font_t *m_font = nullptr;
    hb_buffer_t *m_buffer = nullptr;
    Rounding m_rounding = Rounding::Unknown;
    std::array<quint32, 256> m_latin1Glyphs{};
    mutable QHash<char32_t, quint32> m_otherGlyphs;
    mutable std::vector<qint32> m_advances;
    mutable QHash<quint64, qint32> m_kerning;
    mutable QHash<quint32, std::pair<qint32, qint32>> m_ink;
};

#endif // TEXTSHAPER_H

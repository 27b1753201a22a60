// SPDX-License-Identifier: MIT
// Text shaped in one font as Qt's own text layout shapes it, by the engine Qt
// shapes with, called the way Qt 6.4 calls it: HarfBuzz (the library Qt links)
// with Qt's shaper order, features, segment properties and Unicode data, on a
// face made of the font's own tables, with the glyphs, advances and metrics
// of Qt's own font engine (through QRawFont) at Qt's scale and size, and with
// Qt's rounding of the advances. What comes out of an item is what a
// QTextLayout of the same item holds: its glyphs, their advances and offsets,
// and the cluster of each character. No table of the font is parsed here.
//
// That is Qt's behaviour copied, and a Qt release may shape otherwise: each
// shaper checks itself against Qt's own layout when it is made (a probe text
// with kerning pairs and ligatures, kerning on and off), and a font for which
// they differ in any glyph, position or width gets no shaper, so its text is
// laid out by Qt (slower, never different). TARNEK_TEXT_LAYOUT=qt in the
// environment gives no font a shaper, as a reference.
#ifndef TEXTSHAPER_H
#define TEXTSHAPER_H

#include <QChar>
#include <QHash>
#include <QPoint>
#include <QRawFont>
#include <QStringView>
#include <QTextLayout>

#include <array>
#include <memory>
#include <vector>

class QFont;
struct hb_buffer_t;
struct hb_face_t;
struct hb_font_t;

// Lays the layout's text out on one line, as Qt's plain text drawing does
// for text that doesn't wrap: the reference that TextShaper and OneLineText
// are held to.
QTextLine layOutOneLine(QTextLayout &layout);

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
        // The x of a cursor position in the item of that many characters,
        // from its start, as Qt's layout gives it.
        qint64 cursorX(qsizetype position, qsizetype length) const;
    };

    // The shaper of the engine that Qt shapes the font's own characters with
    // (its primary one), shared by every font drawn by that engine. Null for
    // a font that Qt shapes in some other way here: with letter or word
    // spacing, a capitalization, a stretch, or without shaping; for a font
    // whose shaper does not agree with Qt's layout (agreesWithQt); and for
    // every font with TARNEK_TEXT_LAYOUT=qt.
    static std::shared_ptr<TextShaper> forFont(const QFont &font);

    // Whether the probe texts come out of shape() as out of Qt's own layout
    // in that font, for each script the shaper is given (a Latin text, and
    // one of figures and punctuation alone, which Qt gives the Common
    // script), kerning on and off: the same glyphs at the same places
    // (x and y), the same cursor positions (clusters) and the same width.
    // False where a probe cannot be shaped at all.
    bool agreesWithQt(const QFont &font) const;

    // For tests: a fault in what shape() gives, from now on, which the
    // probe must find.
    enum class Fault {
        None,
        Advances,       // every advance 5/64 px wider
        Total,          // the item's advance 1 px wider, its glyphs' not
        Positions,      // the first glyph's offset 1 px to the right
        YOffsets,       // every glyph's offset 1 px down
        Clusters,       // the second character in the first one's cluster
        KerningAlwaysOn, // kerned whether or not kerning is asked for
        ScriptAlwaysLatin, // a Common item shaped as Latin
        Unshapeable,    // no text can be shaped
    };
    static void setFaultForTesting(Fault fault);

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

    static void injectFault(Run *run, qsizetype length);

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

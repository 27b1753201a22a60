// SPDX-License-Identifier: MIT
// How Qt's text shaping treats one font, found once per font so that a long
// run of Latin-1 text can be measured without laying all of it out.
//
// Qt shapes text item by item (an item is a run of one script, at most 4096
// characters) with HarfBuzz and its default features. For most fonts and
// most Latin-1 text that shaping is pairwise: each character becomes its own
// glyph, and its advance depends only on the character that follows it
// (kerning). FontShaping reads the font's OpenType tables to find where that
// does not hold, as sequences of characters that the font may shape
// otherwise (ligatures, contextual substitution or positioning), and measures
// the pairwise advances with Qt's own text layout, so that they are exactly
// what Qt would lay out.
#ifndef FONTSHAPING_H
#define FONTSHAPING_H

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QTextLayout>
#include <QString>
#include <QStringView>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

class FontShaping
{
public:
    // A set of Latin-1 characters, indexed by code point.
    using CharSet = std::bitset<256>;
    // A sequence of characters that the font may shape other than pair by
    // pair: one character of each set in turn.
    using Pattern = QList<CharSet>;

    // Text of one script item: Latin when the whole text holds a Latin
    // letter, otherwise Common (digits, punctuation, symbols). HarfBuzz may
    // shape the same characters differently in the two.
    enum class Script { Latin, Common };

    // Shared by every user of the same font.
    static std::shared_ptr<FontShaping> forFont(const QFont &font);

    explicit FontShaping(const QFont &font);

    // The Latin-1 characters that Qt lays out as plain glyphs, one item of
    // one script for up to 4096 of them: printable ASCII and Latin-1 but
    // the soft hyphen, which Qt shows only where it breaks a line.
    static bool isSimple(char16_t ch)
    {
        return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0xFF && ch != 0xAD);
    }
    // Qt's longest item: longer runs are shaped in pieces of this length.
    static constexpr qsizetype kItemLength = 4096;
    // Laid out before a run, a Latin letter in an item of its own makes the
    // whole line Latin, whatever the run holds.
    static inline const QString kLatinLead = QStringLiteral("A\t");
    // Lays the layout's text out on one line, as Qt's plain text drawing
    // does for text that doesn't wrap.
    static QTextLine layOutOneLine(QTextLayout &layout);

    const QFont &font() const { return m_font; }

    // Whether the character is shaped pair by pair wherever no pattern
    // matches: a Latin-1 character with a glyph of its own in the font's
    // primary face, not a mark, not a random alternate. Other characters,
    // and every character of a font whose shaping can't be predicted, are
    // measured by Qt.
    bool isPairwise(char16_t ch) const { return ch < 256 && m_pairwise.test(ch); }
    const QList<Pattern> &patterns() const { return m_patterns; }

    // Whether a pattern matches anywhere inside run.
    bool hasPatternIn(QStringView run) const;

    // Makes sure that the advances of every pair of the given characters
    // are known, measuring the missing ones with Qt.
    void prepare(Script script, const CharSet &chars);

    // In 1/64 px, as Qt's text layout computes them: the advance of a when b
    // follows it in the same item, and the advance of a at the end of an
    // item. Only valid for characters prepared.
    qint32 advanceBefore(Script script, char16_t a, char16_t b) const
    {
        return table(script).before[a * 256 + b];
    }
    qint32 advanceAtEnd(Script script, char16_t a) const { return table(script).atEnd[a]; }
    // How far a glyph's ink reaches past its advance (0 or more), which Qt
    // adds to the width of a line that ends with that character.
    qint32 overhang(Script script, char16_t a) const { return table(script).overhang[a]; }

    // What a font's OpenType tables say of its Latin-1 characters, given
    // the tables and each character's glyph (0 for none). Damaged tables
    // say nothing is pairwise.
    struct Tables
    {
        QByteArray gsub;
        QByteArray gpos;
        QByteArray gdef;
        QByteArray kern;
    };
    struct Reading
    {
        CharSet pairwise;
        QList<Pattern> patterns;
    };
    static Reading read(const Tables &tables, const std::array<quint32, 256> &glyphs);

private:
    struct Table
    {
        CharSet measured;
        std::vector<qint32> before = std::vector<qint32>(256 * 256, 0);
        std::array<qint32, 256> atEnd{};
        std::array<qint32, 256> overhang{};
    };

    const Table &table(Script script) const
    {
        return script == Script::Latin ? m_latin : m_common;
    }
    void readTables();
    void measure(Script script, const CharSet &chars);

    QFont m_font;
    CharSet m_pairwise;
    QList<Pattern> m_patterns;
    CharSet m_patternStarts;
    Table m_latin;
    Table m_common;
};

#endif // FONTSHAPING_H

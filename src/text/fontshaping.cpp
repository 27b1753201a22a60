// SPDX-License-Identifier: MIT
#include "fontshaping.h"

#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace {

using CharSet = FontShaping::CharSet;
using Pattern = FontShaping::Pattern;

constexpr quint32 tag(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16
           | quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

// Big-endian reads from one font table. A read outside the table marks it
// damaged rather than reading outside it; a damaged table makes the whole
// font count as unpredictable. So does a table that takes more reads than
// any real font needs (the fonts of a desktop take well under a million):
// counts and offsets can be crafted so that reading them would take hours.
class FontTable
{
public:
    static constexpr qint64 kReads = 8'000'000;

    FontTable() = default;
    explicit FontTable(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    bool isPresent() const { return !m_bytes.isEmpty(); }
    bool isDamaged() const { return m_damaged; }
    void markDamaged() const { m_damaged = true; }

    quint16 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_bytes.size() || --m_readsLeft < 0) {
            m_damaged = true;
            return 0;
        }
        return qFromBigEndian<quint16>(m_bytes.constData() + at);
    }
    quint32 u32(qint64 at) const { return quint32(u16(at)) << 16 | u16(at + 2); }

private:
    QByteArray m_bytes;
    mutable bool m_damaged = false;
    mutable qint64 m_readsLeft = kReads;
};

// The index of glyph in the coverage table at `at`, or -1.
int coverageIndex(const FontTable &t, qint64 at, quint16 glyph)
{
    const quint16 format = t.u16(at);
    if (format != 1 && format != 2) {
        t.markDamaged();
        return -1;
    }
    const int stride = format == 1 ? 2 : 6;
    int low = 0;
    int high = int(t.u16(at + 2)) - 1;
    while (low <= high && !t.isDamaged()) {
        const int middle = (low + high) / 2;
        const qint64 entry = at + 4 + qint64(stride) * middle;
        const quint16 first = t.u16(entry);
        const quint16 last = format == 1 ? first : t.u16(entry + 2);
        if (glyph < first)
            high = middle - 1;
        else if (glyph > last)
            low = middle + 1;
        else
            return format == 1 ? middle : t.u16(entry + 4) + (glyph - first);
    }
    return -1;
}

// The class of glyph in the class definition at `at` (0 when unlisted, and
// for a missing table, offset 0).
quint16 glyphClass(const FontTable &t, qint64 base, quint16 offset, quint16 glyph)
{
    if (offset == 0)
        return 0;
    const qint64 at = base + offset;
    const quint16 format = t.u16(at);
    if (format == 1) {
        const quint16 start = t.u16(at + 2);
        if (glyph < start || glyph - start >= t.u16(at + 4))
            return 0;
        return t.u16(at + 6 + 2 * qint64(glyph - start));
    }
    if (format != 2) {
        t.markDamaged();
        return 0;
    }
    int low = 0;
    int high = int(t.u16(at + 2)) - 1;
    while (low <= high && !t.isDamaged()) {
        const int middle = (low + high) / 2;
        const qint64 range = at + 4 + 6 * qint64(middle);
        if (glyph < t.u16(range))
            high = middle - 1;
        else if (glyph > t.u16(range + 2))
            low = middle + 1;
        else
            return t.u16(range + 4);
    }
    return 0;
}

// The glyphs that each Latin-1 character may become: its own glyph and what
// substitutions that apply everywhere turn it into.
struct GlyphSets
{
    std::array<QList<quint16>, 256> of;

    template <class Test>
    CharSet charsWhere(Test test) const
    {
        CharSet chars;
        for (int ch = 0; ch < 256; ++ch) {
            for (const quint16 glyph : of[ch]) {
                if (test(glyph)) {
                    chars.set(ch);
                    break;
                }
            }
        }
        return chars;
    }

    QList<quint16> all() const
    {
        QList<quint16> glyphs;
        for (const auto &list : of)
            glyphs += list;
        std::sort(glyphs.begin(), glyphs.end());
        glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
        return glyphs;
    }
};

// The features that Qt's shaper (HarfBuzz with its defaults) applies to
// horizontal left-to-right text of a script without complex shaping.
bool isAppliedFeature(quint32 featureTag)
{
    static constexpr quint32 applied[] = {
        tag("abvm"), tag("blwm"), tag("ccmp"), tag("locl"), tag("mark"), tag("mkmk"),
        tag("rlig"), tag("calt"), tag("clig"), tag("curs"), tag("dist"), tag("kern"),
        tag("liga"), tag("rclt"), tag("rvrn"), tag("ltra"), tag("ltrm"), tag("rand"),
        tag("trak")};
    return std::find(std::begin(applied), std::end(applied), featureTag) != std::end(applied);
}

struct AppliedLookups
{
    QList<quint16> all;
    QList<quint16> random; // of the feature that picks alternates at random
};

// The lookups of a GSUB or GPOS table that shaping Latin or Common text may
// apply: those of the applied features under the Latin and default scripts
// (every script if the font has neither), in every language, with the
// alternatives of feature variations.
AppliedLookups appliedLookups(const FontTable &t)
{
    const qint64 scriptList = t.u16(4);
    const qint64 featureList = t.u16(6);
    const quint16 featureCount = t.u16(featureList);
    auto featureRecord = [&](quint16 index) -> qint64 {
        if (index >= featureCount) {
            t.markDamaged();
            return featureList;
        }
        return featureList + 2 + 6 * qint64(index);
    };

    QList<qint64> scripts;
    const quint16 scriptCount = t.u16(scriptList);
    for (int pass = 0; pass < 2 && scripts.isEmpty(); ++pass) {
        for (int i = 0; i < scriptCount && !t.isDamaged(); ++i) {
            const qint64 record = scriptList + 2 + 6 * qint64(i);
            const quint32 script = t.u32(record);
            if (pass == 1 || script == tag("latn") || script == tag("DFLT") || script == tag("dflt"))
                scripts << scriptList + t.u16(record + 4);
        }
    }

    QList<quint16> features;
    auto addLanguage = [&](qint64 langSys) {
        const quint16 required = t.u16(langSys + 2);
        if (required != 0xFFFF)
            features << required;
        const quint16 count = t.u16(langSys + 4);
        for (int i = 0; i < count && !t.isDamaged(); ++i) {
            const quint16 index = t.u16(langSys + 6 + 2 * qint64(i));
            if (isAppliedFeature(t.u32(featureRecord(index))))
                features << index;
        }
    };
    for (const qint64 script : std::as_const(scripts)) {
        if (const quint16 defaultLanguage = t.u16(script))
            addLanguage(script + defaultLanguage);
        const quint16 languages = t.u16(script + 2);
        for (int i = 0; i < languages && !t.isDamaged(); ++i)
            addLanguage(script + t.u16(script + 4 + 6 * qint64(i) + 4));
    }

    AppliedLookups lookups;
    auto addLookups = [&](qint64 feature, quint16 featureIndex) {
        const bool random = t.u32(featureRecord(featureIndex)) == tag("rand");
        const quint16 count = t.u16(feature + 2);
        for (int i = 0; i < count && !t.isDamaged(); ++i) {
            const quint16 lookup = t.u16(feature + 4 + 2 * qint64(i));
            lookups.all << lookup;
            if (random)
                lookups.random << lookup;
        }
    };
    for (const quint16 index : std::as_const(features))
        addLookups(featureList + t.u16(featureRecord(index) + 4), index);

    // Feature variations replace a feature's lookups under some axis values.
    const quint32 variations = t.u16(2) >= 1 ? t.u32(10) : 0;
    if (variations) {
        const quint32 records = std::min<quint32>(t.u32(variations + 4), 4096);
        for (quint32 r = 0; r < records && !t.isDamaged(); ++r) {
            const quint32 substitution = t.u32(variations + 8 + 8 * qint64(r) + 4);
            if (!substitution)
                continue;
            const qint64 table = qint64(variations) + substitution;
            const quint16 count = t.u16(table + 4);
            for (int s = 0; s < count && !t.isDamaged(); ++s) {
                const qint64 record = table + 6 + 6 * qint64(s);
                const quint16 index = t.u16(record);
                if (features.contains(index))
                    addLookups(table + t.u32(record + 2), index);
            }
        }
    }
    for (QList<quint16> *list : {&lookups.all, &lookups.random}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return lookups;
}

// Calls visit(type, offset) for each subtable of the lookup with the given
// index, looking through extension subtables.
template <class Visit>
void forEachSubtable(const FontTable &t, quint16 index, quint16 extensionType, Visit visit)
{
    const qint64 lookupList = t.u16(8);
    if (index >= t.u16(lookupList)) {
        t.markDamaged();
        return;
    }
    const qint64 lookup = lookupList + t.u16(lookupList + 2 + 2 * qint64(index));
    const quint16 type = t.u16(lookup);
    const quint16 count = t.u16(lookup + 4);
    for (int i = 0; i < count && !t.isDamaged(); ++i) {
        qint64 subtable = lookup + t.u16(lookup + 6 + 2 * qint64(i));
        quint16 subtableType = type;
        if (type == extensionType) {
            subtableType = t.u16(subtable + 2);
            subtable += t.u32(subtable + 4);
        }
        visit(subtableType, subtable);
    }
}

// Reads the patterns of one font table, for the characters' glyph sets.
class PatternReader
{
public:
    PatternReader(const FontTable &table, const GlyphSets &glyphs)
        : t(table)
        , sets(glyphs)
        , allGlyphs(glyphs.all())
    {
    }

    QList<Pattern> patterns;

    CharSet charsOfGlyph(quint16 wanted) const
    {
        return sets.charsWhere([wanted](quint16 glyph) { return glyph == wanted; });
    }
    CharSet charsCovered(qint64 coverage) const
    {
        return sets.charsWhere(
            [&](quint16 glyph) { return coverageIndex(t, coverage, glyph) >= 0; });
    }
    CharSet charsOfClass(qint64 base, quint16 classDef, quint16 wanted) const
    {
        return sets.charsWhere(
            [&](quint16 glyph) { return glyphClass(t, base, classDef, glyph) == wanted; });
    }

    // A pattern counts only if every one of its places can be filled.
    void add(const Pattern &pattern)
    {
        if (std::all_of(pattern.begin(), pattern.end(), [](const CharSet &s) { return s.any(); })
            && !patterns.contains(pattern))
            patterns << pattern;
    }

    // Ligatures: the first glyph, then the components.
    void ligatures(qint64 sub)
    {
        const qint64 coverage = sub + t.u16(sub + 2);
        const quint16 setCount = t.u16(sub + 4);
        for (const quint16 glyph : allGlyphs) {
            if (t.isDamaged())
                return;
            const int index = coverageIndex(t, coverage, glyph);
            if (index < 0 || index >= setCount)
                continue;
            const qint64 set = sub + t.u16(sub + 6 + 2 * qint64(index));
            const quint16 count = t.u16(set);
            for (int i = 0; i < count && !t.isDamaged(); ++i) {
                const qint64 ligature = set + t.u16(set + 2 + 2 * qint64(i));
                Pattern pattern{charsOfGlyph(glyph)};
                const quint16 components = t.u16(ligature + 2);
                for (int c = 1; c < components && !t.isDamaged(); ++c)
                    pattern << charsOfGlyph(t.u16(ligature + 4 + 2 * qint64(c - 1)));
                add(pattern);
            }
        }
    }

    // Contextual (chained or not) substitution or positioning: the sequence
    // of backtrack (read backwards), input and lookahead glyphs that a rule
    // matches.
    void contexts(qint64 sub, bool chained)
    {
        const quint16 format = t.u16(sub + 0);
        if (format == 3)
            return coverageContexts(sub, chained);
        if (format != 1 && format != 2)
            return t.markDamaged();
        const qint64 coverage = sub + t.u16(sub + 2);
        // Format 2 matches classes: backtrack, input and lookahead class
        // definitions (one for all three unless chained).
        quint16 classDefs[3] = {0, 0, 0};
        qint64 setOffsets = sub + 6;
        if (format == 2 && chained) {
            classDefs[0] = t.u16(sub + 4);
            classDefs[1] = t.u16(sub + 6);
            classDefs[2] = t.u16(sub + 8);
            setOffsets = sub + 12;
        } else if (format == 2) {
            classDefs[0] = classDefs[1] = classDefs[2] = t.u16(sub + 4);
            setOffsets = sub + 8;
        }
        const quint16 setCount = t.u16(setOffsets - 2);
        auto place = [&](int part, quint16 value) {
            return format == 1 ? charsOfGlyph(value) : charsOfClass(sub, classDefs[part], value);
        };
        for (int set = 0; set < setCount && !t.isDamaged(); ++set) {
            const quint16 offset = t.u16(setOffsets + 2 * qint64(set));
            if (!offset)
                continue;
            // The first input glyph: covered, and the set's glyph or class.
            const CharSet first = sets.charsWhere([&](quint16 glyph) {
                const int index = coverageIndex(t, coverage, glyph);
                if (index < 0)
                    return false;
                return format == 1 ? index == set
                                   : glyphClass(t, sub, classDefs[1], glyph) == set;
            });
            if (first.none())
                continue;
            const qint64 ruleSet = sub + offset;
            const quint16 rules = t.u16(ruleSet);
            for (int r = 0; r < rules && !t.isDamaged(); ++r) {
                qint64 at = ruleSet + t.u16(ruleSet + 2 + 2 * qint64(r));
                Pattern pattern;
                if (chained) {
                    const quint16 backtrack = t.u16(at);
                    for (int i = 0; i < backtrack && !t.isDamaged(); ++i)
                        pattern.prepend(place(0, t.u16(at + 2 + 2 * qint64(i))));
                    at += 2 + 2 * qint64(backtrack);
                }
                pattern << first;
                const quint16 input = t.u16(at);
                // Unchained rules give the lookup count after the input count.
                const qint64 inputs = at + (chained ? 2 : 4);
                for (int i = 1; i < input && !t.isDamaged(); ++i)
                    pattern << place(1, t.u16(inputs + 2 * qint64(i - 1)));
                if (chained) {
                    at = inputs + 2 * qint64(std::max<int>(input - 1, 0));
                    const quint16 lookahead = t.u16(at);
                    for (int i = 0; i < lookahead && !t.isDamaged(); ++i)
                        pattern << place(2, t.u16(at + 2 + 2 * qint64(i)));
                }
                add(pattern);
            }
        }
    }

    void coverageContexts(qint64 sub, bool chained)
    {
        Pattern pattern;
        if (!chained) {
            const quint16 count = t.u16(sub + 2);
            for (int i = 0; i < count && !t.isDamaged(); ++i)
                pattern << charsCovered(sub + t.u16(sub + 6 + 2 * qint64(i)));
            return add(pattern);
        }
        qint64 at = sub + 2;
        for (int part = 0; part < 3; ++part) {
            const quint16 count = t.u16(at);
            for (int i = 0; i < count && !t.isDamaged(); ++i) {
                const CharSet chars = charsCovered(sub + t.u16(at + 2 + 2 * qint64(i)));
                if (part == 0)
                    pattern.prepend(chars);
                else
                    pattern << chars;
            }
            at += 2 + 2 * qint64(count);
        }
        add(pattern);
    }

    // Reverse chained single substitution: backtrack, the covered glyph,
    // lookahead.
    void reverseChain(qint64 sub)
    {
        Pattern pattern{charsCovered(sub + t.u16(sub + 2))};
        const quint16 backtrack = t.u16(sub + 4);
        for (int i = 0; i < backtrack && !t.isDamaged(); ++i)
            pattern.prepend(charsCovered(sub + t.u16(sub + 6 + 2 * qint64(i))));
        const qint64 at = sub + 6 + 2 * qint64(backtrack);
        const quint16 lookahead = t.u16(at);
        for (int i = 0; i < lookahead && !t.isDamaged(); ++i)
            pattern << charsCovered(sub + t.u16(at + 2 + 2 * qint64(i)));
        add(pattern);
    }

private:
    const FontTable &t;
    const GlyphSets &sets;
    const QList<quint16> allGlyphs;
};

// Adds what a substitution of one glyph (single, multiple or alternate)
// makes of each character's glyphs. Returns whether anything was added.
bool addSubstitutes(const FontTable &t, quint16 type, qint64 sub, GlyphSets &glyphs,
                    CharSet *covered)
{
    const qint64 coverage = sub + t.u16(sub + 2);
    const quint16 format = t.u16(sub);
    bool added = false;
    for (int ch = 0; ch < 256; ++ch) {
        QList<quint16> &list = glyphs.of[ch];
        for (qsizetype g = 0; g < list.size() && !t.isDamaged(); ++g) {
            const int index = coverageIndex(t, coverage, list.at(g));
            if (index < 0)
                continue;
            if (covered)
                covered->set(ch);
            QList<quint16> outputs;
            if (type == 1 && format == 1) {
                outputs << quint16(list.at(g) + t.u16(sub + 4));
            } else if (type == 1 && format == 2) {
                outputs << t.u16(sub + 6 + 2 * qint64(index));
            } else {
                // Multiple: a sequence; alternate: a set to choose from.
                const qint64 at = sub + t.u16(sub + 6 + 2 * qint64(index));
                const quint16 count = t.u16(at);
                for (int i = 0; i < count && !t.isDamaged(); ++i)
                    outputs << t.u16(at + 2 + 2 * qint64(i));
            }
            for (const quint16 output : std::as_const(outputs)) {
                if (!list.contains(output) && list.size() < 64) {
                    list << output;
                    added = true;
                }
            }
        }
    }
    return added;
}

// Whether the legacy kerning table holds pair kerning only.
bool kernTableIsPairwise(const FontTable &kern)
{
    if (!kern.isPresent())
        return true;
    if (kern.u16(0) != 0)
        return false; // the Apple form, with state machines
    const quint16 tables = kern.u16(2);
    qint64 at = 4;
    for (int i = 0; i < tables && !kern.isDamaged(); ++i) {
        const quint16 length = kern.u16(at + 2);
        const quint16 coverage = kern.u16(at + 4);
        const int format = coverage >> 8;
        if ((format != 0 && format != 2) || (coverage & 0x4))
            return false;
        if (length < 6)
            return false;
        at += length;
    }
    return !kern.isDamaged();
}

qint32 fixed(qreal x)
{
    return qint32(qRound64(x * 64));
}

} // namespace

QTextLine FontShaping::layOutOneLine(QTextLayout &layout)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    return line;
}

std::shared_ptr<FontShaping> FontShaping::forFont(const QFont &font)
{
    static QHash<QString, std::shared_ptr<FontShaping>> cache;
    std::shared_ptr<FontShaping> &shaping = cache[font.toString()];
    if (!shaping)
        shaping = std::make_shared<FontShaping>(font);
    return shaping;
}

FontShaping::FontShaping(const QFont &font)
    : m_font(font)
{
    readTables();
    for (const Pattern &pattern : std::as_const(m_patterns))
        m_patternStarts |= pattern.front();
}

void FontShaping::readTables()
{
    // Spacing and case changes that Qt applies itself are left to Qt.
    const QFont plain;
    if (m_font.letterSpacing() != plain.letterSpacing()
        || m_font.letterSpacingType() != plain.letterSpacingType() || m_font.wordSpacing() != 0
        || m_font.capitalization() != QFont::MixedCase
        || (m_font.styleStrategy() & QFont::PreferNoShaping))
        return;
    const QRawFont raw = QRawFont::fromFont(m_font);
    if (!raw.isValid())
        return;
    // Apple's own layout tables can do anything.
    for (const char *aat : {"morx", "mort", "kerx"})
        if (!raw.fontTable(aat).isEmpty())
            return;
    Tables tables;
    tables.gsub = raw.fontTable("GSUB");
    tables.gpos = raw.fontTable("GPOS");
    tables.gdef = raw.fontTable("GDEF");
    tables.kern = raw.fontTable("kern");
    QString candidates;
    for (char16_t ch = 0; ch < 256; ++ch)
        if (isSimple(ch))
            candidates += QChar(ch);
    const QList<quint32> ids = raw.glyphIndexesForString(candidates);
    std::array<quint32, 256> glyphs{};
    for (qsizetype i = 0; i < candidates.size() && i < ids.size(); ++i)
        glyphs[candidates.at(i).unicode()] = ids.at(i);
    const Reading reading = read(tables, glyphs);
    m_pairwise = reading.pairwise;
    m_patterns = reading.patterns;
}

FontShaping::Reading FontShaping::read(const Tables &tables, const std::array<quint32, 256> &ids)
{
    const FontTable gsub(tables.gsub);
    const FontTable gpos(tables.gpos);
    const FontTable gdef(tables.gdef);
    const FontTable kern(tables.kern);
    if (!kernTableIsPairwise(kern))
        return {};

    GlyphSets glyphs;
    CharSet pairwise;
    for (char16_t ch = 0; ch < 256; ++ch) {
        if (isSimple(ch) && ids[ch] != 0 && ids[ch] <= 0xFFFF) {
            glyphs.of[ch] << quint16(ids[ch]);
            pairwise.set(ch);
        }
    }

    // What substitutions that apply everywhere make of each character, until
    // nothing more is added; characters with random alternates can't be
    // predicted at all.
    const AppliedLookups substitutions =
        gsub.isPresent() ? appliedLookups(gsub) : AppliedLookups();
    CharSet random;
    for (int round = 0; round < 8; ++round) {
        bool added = false;
        for (const quint16 index : substitutions.all) {
            CharSet *covered = substitutions.random.contains(index) ? &random : nullptr;
            forEachSubtable(gsub, index, 7, [&](quint16 type, qint64 sub) {
                if (type >= 1 && type <= 3)
                    added |= addSubstitutes(gsub, type, sub, glyphs, covered);
            });
        }
        if (!added)
            break;
    }
    pairwise &= ~random;

    // Marks, ligatures and components may be skipped or attached by lookups.
    if (gdef.isPresent()) {
        const quint16 classDef = gdef.u16(4);
        pairwise &= ~glyphs.charsWhere([&](quint16 glyph) {
            const quint16 cls = glyphClass(gdef, 0, classDef, glyph);
            return cls >= 2 && cls <= 4;
        });
    }

    PatternReader gsubPatterns(gsub, glyphs);
    for (const quint16 index : substitutions.all) {
        forEachSubtable(gsub, index, 7, [&](quint16 type, qint64 sub) {
            if (type == 4)
                gsubPatterns.ligatures(sub);
            else if (type == 5 || type == 6)
                gsubPatterns.contexts(sub, type == 6);
            else if (type == 8)
                gsubPatterns.reverseChain(sub);
            else if (type > 8)
                gsub.markDamaged();
        });
    }

    PatternReader gposPatterns(gpos, glyphs);
    const CharSet any = pairwise;
    if (gpos.isPresent()) {
        for (const quint16 index : appliedLookups(gpos).all) {
            forEachSubtable(gpos, index, 9, [&](quint16 type, qint64 sub) {
                const qint64 coverage = sub + gpos.u16(sub + 2);
                switch (type) {
                case 1: // one glyph, wherever it stands
                    break;
                case 2: // a pair that moves its second glyph is not skipped
                    if (gpos.u16(sub + 6) != 0)
                        gposPatterns.add({gposPatterns.charsCovered(coverage), any});
                    break;
                case 3: // cursive attachment joins neighbours
                    gposPatterns.add({gposPatterns.charsCovered(coverage),
                                      gposPatterns.charsCovered(coverage)});
                    break;
                case 4: case 5: case 6: // marks attach to what precedes them
                    gposPatterns.add({gposPatterns.charsCovered(coverage)});
                    break;
                case 7: case 8:
                    gposPatterns.contexts(sub, type == 8);
                    break;
                default:
                    gpos.markDamaged();
                }
            });
        }
    }

    if (gsub.isDamaged() || gpos.isDamaged() || gdef.isDamaged() || kern.isDamaged())
        return {};
    return {pairwise, gsubPatterns.patterns + gposPatterns.patterns};
}

bool FontShaping::hasPatternIn(QStringView run) const
{
    const qsizetype size = run.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = run[i].unicode();
        if (ch >= 256 || !m_patternStarts.test(ch))
            continue;
        for (const Pattern &pattern : m_patterns) {
            const qsizetype length = pattern.size();
            if (i + length > size)
                continue;
            qsizetype k = 0;
            while (k < length && run[i + k].unicode() < 256 && pattern[k].test(run[i + k].unicode()))
                ++k;
            if (k == length)
                return true;
        }
    }
    return false;
}

void FontShaping::prepare(Script script, const CharSet &chars)
{
    const Table &t = table(script);
    if ((chars & m_pairwise & ~t.measured).any())
        measure(script, (chars | t.measured) & m_pairwise);
}

// Measures, with Qt's own layout, the advance of each character at the end
// of an item, how far its ink reaches past it, and its advance before each
// other character. The pairs are laid out as trails through all of them, so
// that each character but the last of a trail is followed by the next:
// about one character laid out per pair. Pairs that would form a pattern
// are left out; they are never looked up.
void FontShaping::measure(Script script, const CharSet &chars)
{
    Table &t = script == Script::Latin ? m_latin : m_common;
    const QString prefix = script == Script::Latin ? kLatinLead : QString();
    // A character that a pattern matches on its own is never measured: the
    // items that hold it are left to Qt.
    QList<char16_t> list;
    for (char16_t ch = 0; ch < 256; ++ch) {
        const QChar one(ch);
        if (chars.test(ch) && !hasPatternIn(QStringView(&one, 1)))
            list << ch;
    }

    QTextLayout layout;
    layout.setFont(m_font);
    layout.setCacheEnabled(true);
    auto layOut = [&](const QString &run) {
        layout.setText(prefix + run);
        return layOutOneLine(layout);
    };
    for (const char16_t ch : std::as_const(list)) {
        const QTextLine line = layOut(QString(QChar(ch)));
        const qreal start = line.cursorToX(prefix.size());
        t.atEnd[ch] = fixed(line.horizontalAdvance() - start);
        t.overhang[ch] = fixed(line.naturalTextWidth() - line.horizontalAdvance());
    }

    auto isPatternPair = [&](char16_t a, char16_t b) {
        const QChar pair[2] = {QChar(a), QChar(b)};
        return hasPatternIn(QStringView(pair, 2));
    };
    // Trails: from each character, follow its next unmeasured pair until a
    // character has none left.
    const qsizetype n = list.size();
    std::vector<qsizetype> next(n, 0);
    QList<QString> trails;
    auto nextPair = [&](qsizetype from) -> qsizetype {
        while (next[from] < n
               && ((t.measured.test(list[from]) && t.measured.test(list[next[from]]))
                   || isPatternPair(list[from], list[next[from]])))
            ++next[from];
        return next[from] < n ? next[from]++ : -1;
    };
    for (qsizetype start = 0; start < n; ++start) {
        for (qsizetype to = nextPair(start); to >= 0; to = nextPair(start)) {
            QString trail = QString(QChar(list[start])) + QChar(list[to]);
            for (qsizetype at = nextPair(to); at >= 0; at = nextPair(at))
                trail += QChar(list[at]);
            trails << trail;
        }
    }

    // Short runs keep Qt's cursor positions cheap to read. A run in which a
    // longer pattern would match is cut inside the match, and the pair at
    // the cut is laid out on its own.
    constexpr qsizetype kRun = 96;
    QList<QString> runs;
    for (const QString &trail : std::as_const(trails)) {
        for (qsizetype from = 0; from + 1 < trail.size(); from += kRun - 1)
            runs << trail.mid(from, kRun);
    }
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QString run = runs.at(r);
        if (run.size() > 2 && hasPatternIn(run)) {
            qsizetype cut = 1;
            while (cut < run.size() && !hasPatternIn(QStringView(run).left(cut + 1)))
                ++cut;
            runs << run.mid(cut - 1, 2) << run.mid(cut);
            run.truncate(cut);
        }
        if (run.size() < 2)
            continue;
        const QTextLine line = layOut(run);
        qreal x = line.cursorToX(prefix.size());
        for (qsizetype k = 0; k + 1 < run.size(); ++k) {
            const qreal nextX = line.cursorToX(int(prefix.size() + k + 1));
            t.before[run[k].unicode() * 256 + run[k + 1].unicode()] = fixed(nextX - x);
            x = nextX;
        }
    }
    t.measured |= chars;
}

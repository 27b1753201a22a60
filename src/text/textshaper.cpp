// SPDX-License-Identifier: MIT
#include "textshaper.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <hb.h>

#include <algorithm>
#include <climits>

namespace {

qint32 fixed64(qreal x)
{
    return qint32(qRound(x * 64)); // exact: Qt's metrics are in 1/64 px
}

TextShaper::Fault g_fault = TextShaper::Fault::None;

// Kerning pairs (of Latin fonts' kern tables and GPOS), the f-ligatures,
// punctuation and figures, Latin-1 letters among them.
const char16_t kProbe[] = u"office affluent fjord AVATAR Towa WAVE Yoyo rW LT P. F, \"Quote\" "
                          u"1/2 11:40 Tw Vo \u00C4V \u00E9t\u00E9 \u00C7a fl\u00FB";
// Figures, their separators and punctuation with no letter, which Qt lays
// out in the Common script (a line of data digits).
const char16_t kCommonProbe[] = u"0123456789 1/2 11:40 1.1,17'71\"(1) [8] {9} -+*=<>!?;#$%&@^_`|~\\ "
                                u"\u00A3\u00B1\u00BD\u00D7\u00F7 2017-10-01";

// Unicode data as Qt gives it to HarfBuzz: Qt's own tables for a
// character's category, combining class and mirror, and Qt's normalization
// for composing and decomposing. Nothing else: HarfBuzz asks a character's
// script only to guess a buffer's, and every buffer here has its script.
hb_unicode_general_category_t category(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Mark_NonSpacing: return HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
    case QChar::Mark_SpacingCombining: return HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
    case QChar::Mark_Enclosing: return HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
    case QChar::Number_DecimalDigit: return HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER;
    case QChar::Number_Letter: return HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER;
    case QChar::Number_Other: return HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER;
    case QChar::Separator_Space: return HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
    case QChar::Separator_Line: return HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR;
    case QChar::Separator_Paragraph: return HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR;
    case QChar::Other_Control: return HB_UNICODE_GENERAL_CATEGORY_CONTROL;
    case QChar::Other_Format: return HB_UNICODE_GENERAL_CATEGORY_FORMAT;
    case QChar::Other_Surrogate: return HB_UNICODE_GENERAL_CATEGORY_SURROGATE;
    case QChar::Other_PrivateUse: return HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE;
    case QChar::Other_NotAssigned: return HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED;
    case QChar::Letter_Uppercase: return HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER;
    case QChar::Letter_Lowercase: return HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER;
    case QChar::Letter_Titlecase: return HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER;
    case QChar::Letter_Modifier: return HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER;
    case QChar::Letter_Other: return HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER;
    case QChar::Punctuation_Connector: return HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION;
    case QChar::Punctuation_Dash: return HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION;
    case QChar::Punctuation_Open: return HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION;
    case QChar::Punctuation_Close: return HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION;
    case QChar::Punctuation_InitialQuote: return HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION;
    case QChar::Punctuation_FinalQuote: return HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION;
    case QChar::Punctuation_Other: return HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION;
    case QChar::Symbol_Math: return HB_UNICODE_GENERAL_CATEGORY_MATH_SYMBOL;
    case QChar::Symbol_Currency: return HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL;
    case QChar::Symbol_Modifier: return HB_UNICODE_GENERAL_CATEGORY_MODIFIER_SYMBOL;
    case QChar::Symbol_Other: return HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL;
    }
    return HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED;
}

// a followed by b composes to one character when their NFC is one.
hb_bool_t compose(hb_unicode_funcs_t *, hb_codepoint_t a, hb_codepoint_t b, hb_codepoint_t *ab,
                  void *)
{
    const char32_t pair[2] = {a, b};
    const QList<uint> composed =
        QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
    *ab = composed.value(0);
    return composed.size() == 1;
}

// A character's canonical decomposition as a first part and a last
// character: what precedes the last character is composed again into one.
hb_bool_t decompose(hb_unicode_funcs_t *, hb_codepoint_t ab, hb_codepoint_t *a,
                    hb_codepoint_t *b, void *)
{
    if (QChar::decompositionTag(ab) != QChar::Canonical)
        return false;
    const QString parts = QChar::decomposition(ab);
    const QList<uint> characters = parts.toUcs4();
    if (characters.isEmpty())
        return false;
    *a = characters.first();
    *b = 0;
    if (characters.size() == 1)
        return *a != ab;
    *b = characters.last();
    const QString first = characters.size() == 2
                              ? parts
                              : parts.chopped(QChar::requiresSurrogates(*b) ? 2 : 1);
    const char32_t recomposed = first.normalized(QString::NormalizationForm_C).toUcs4().value(0);
    if (characters.size() > 2) {
        *a = recomposed;
    } else if (recomposed != *a && recomposed != ab) {
        // ab is a singleton whose one character decomposes in turn.
        *a = recomposed;
        *b = 0;
    }
    return true;
}

hb_unicode_funcs_t *unicodeFuncs()
{
    static hb_unicode_funcs_t *const funcs = [] {
        hb_unicode_funcs_t *f = hb_unicode_funcs_create(nullptr);
        hb_unicode_funcs_set_combining_class_func(
            f,
            [](hb_unicode_funcs_t *, hb_codepoint_t ch, void *) {
                return hb_unicode_combining_class_t(QChar::combiningClass(ch));
            },
            nullptr, nullptr);
        hb_unicode_funcs_set_general_category_func(
            f, [](hb_unicode_funcs_t *, hb_codepoint_t ch, void *) { return category(ch); },
            nullptr, nullptr);
        hb_unicode_funcs_set_mirroring_func(
            f,
            [](hb_unicode_funcs_t *, hb_codepoint_t ch, void *) {
                return hb_codepoint_t(QChar::mirroredChar(ch));
            },
            nullptr, nullptr);
        hb_unicode_funcs_set_compose_func(f, compose, nullptr, nullptr);
        hb_unicode_funcs_set_decompose_func(f, decompose, nullptr, nullptr);
        hb_unicode_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

const TextShaper &shaperOf(void *fontData)
{
    return *static_cast<const TextShaper *>(fontData);
}

hb_bool_t nominalGlyph(hb_font_t *, void *data, hb_codepoint_t ch, hb_codepoint_t *glyph, void *)
{
    *glyph = shaperOf(data).glyph(ch);
    return *glyph != 0;
}

// What HarfBuzz asks of the font, answered as Qt's own font functions answer
// it, from the font engine: glyphs, advances, extents, the font's ascent,
// descent and leading, and (for a font with a kern table, which Qt's engine
// reads for it) kerning. Qt also answers the position of a point of a glyph's
// outline, used by some fonts' anchors for attaching marks; QRawFont offers
// no way to ask for it, so HarfBuzz takes the anchor's own coordinates.
hb_font_funcs_t *fontFuncs(bool kerning)
{
    auto make = [](bool withKerning) {
        hb_font_funcs_t *f = hb_font_funcs_create();
        hb_font_funcs_set_font_h_extents_func(
            f,
            [](hb_font_t *, void *data, hb_font_extents_t *extents, void *) -> hb_bool_t {
                const QRawFont &raw = shaperOf(data).rawFont();
                extents->ascender = fixed64(raw.ascent());
                extents->descender = fixed64(raw.descent()); // as Qt: positive
                extents->line_gap = fixed64(raw.leading());
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_set_nominal_glyph_func(f, nominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_variation_glyph_func(
            f,
            [](hb_font_t *font, void *data, hb_codepoint_t ch, hb_codepoint_t,
               hb_codepoint_t *glyph, void *user) { return nominalGlyph(font, data, ch, glyph, user); },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(
            f,
            [](hb_font_t *, void *data, hb_codepoint_t glyph, void *) -> hb_position_t {
                return shaperOf(data).advance(glyph);
            },
            nullptr, nullptr);
        if (withKerning)
            hb_font_funcs_set_glyph_h_kerning_func(
                f,
                [](hb_font_t *, void *data, hb_codepoint_t first, hb_codepoint_t second,
                   void *) -> hb_position_t { return shaperOf(data).kerning(first, second); },
                nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(
            f,
            [](hb_font_t *, void *data, hb_codepoint_t glyph, hb_glyph_extents_t *extents,
               void *) -> hb_bool_t {
                const QRectF box = shaperOf(data).rawFont().boundingRect(glyph);
                extents->x_bearing = fixed64(box.x());
                extents->y_bearing = fixed64(box.y());
                extents->width = fixed64(box.width());
                extents->height = fixed64(box.height());
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    };
    static hb_font_funcs_t *const plain = make(false);
    static hb_font_funcs_t *const kerned = make(true);
    return kerning ? kerned : plain;
}

// The font's tables, as Qt's font engine reads them for its own face.
hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *data)
{
    // NUL-terminated: Qt 6.8 takes the tag's length with strlen (and returns
    // nothing for any other length than four), Qt 6.4 reads four bytes.
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), '\0'};
    auto *bytes = new QByteArray(static_cast<const QRawFont *>(data)->fontTable(name));
    if (bytes->isEmpty()) {
        delete bytes;
        return hb_blob_get_empty();
    }
    return hb_blob_create(bytes->data(), unsigned(bytes->size()), HB_MEMORY_MODE_WRITABLE, bytes,
                          [](void *p) { delete static_cast<QByteArray *>(p); });
}

constexpr qint32 kUnknownAdvance = INT_MIN;

} // namespace

std::shared_ptr<TextShaper> TextShaper::forFont(const QFont &font)
{
    // Qt adds letter and word spacing after shaping, and turns ligatures off
    // with letter spacing; capitalization changes the text and its items; a
    // stretch other than the font's own scales the font; PreferNoShaping
    // leaves HarfBuzz out. Those are left to Qt.
    static const bool qtLayout = qgetenv("TARNEK_TEXT_LAYOUT") == "qt";
    if (qtLayout || font.letterSpacing() != 0 || font.wordSpacing() != 0
        || font.capitalization() != QFont::MixedCase || font.stretch() != QFont::AnyStretch
        || (font.styleStrategy() & QFont::PreferNoShaping))
        return nullptr;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return nullptr;
    // A few engines in use at a time (the window uses three): the latest
    // ones are kept. Everything that changes how Qt shapes (family, style,
    // size, hinting, style strategy) makes an engine of its own; kerning is
    // a feature of each shaping.
    // A font that failed the probe is kept as such, with no shaper.
    struct Kept
    {
        QRawFont raw;
        std::shared_ptr<TextShaper> shaper;
    };
    static std::vector<Kept> cache;
    const auto found = std::find_if(cache.begin(), cache.end(),
                                    [&](const Kept &k) { return k.raw == raw; });
    if (found != cache.end()) {
        std::rotate(found, found + 1, cache.end());
        return cache.back().shaper;
    }
    constexpr size_t kKept = 8;
    if (cache.size() == kKept)
        cache.erase(cache.begin());
    auto shaper = std::make_shared<TextShaper>(raw, QFontInfo(font).pointSizeF());
    if (!shaper->agreesWithQt(font)) {
        qWarning("Tarnek: the text shaper differs from Qt's layout in %s %g px: Qt lays it out",
                 qPrintable(raw.familyName()), raw.pixelSize());
        shaper.reset();
    }
    cache.push_back({raw, shaper});
    return cache.back().shaper;
}

void TextShaper::setFaultForTesting(Fault fault)
{
    g_fault = fault;
}

qint64 TextShaper::Run::cursorX(qsizetype position, qsizetype length) const
{
    // The advances of the glyphs before its cluster, and inside a cluster of
    // several characters (a ligature) the characters' share of its first
    // glyph's advance.
    if (position == length)
        return advance;
    const qsizetype glyph = cluster(position);
    qint64 x = 0;
    for (qsizetype g = 0; g < glyph; ++g)
        x += advances[size_t(g)];
    qsizetype before = 0;
    while (position - before > 0 && cluster(position - before - 1) == glyph)
        ++before;
    if (before > 0) {
        qsizetype characters = before;
        while (position - before + characters < length
               && cluster(position - before + characters) == glyph)
            ++characters;
        x += advances[size_t(glyph)] * before / characters;
    }
    return x;
}

QTextLine layOutOneLine(QTextLayout &layout)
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

bool TextShaper::agreesWithQt(const QFont &font) const
{
    const std::pair<QChar::Script, QStringView> probes[] = {
        {QChar::Script_Latin, QStringView(kProbe)},
        {QChar::Script_Common, QStringView(kCommonProbe)},
    };
    for (const auto &[script, text] : probes) {
        // The probe's characters that the font has: the others Qt would
        // draw from a fallback font, which this shaper leaves to Qt anyway.
        QString probe;
        for (const QChar ch : text)
            if (ch == u' ' || glyph(ch.unicode()))
                probe += ch;
        for (const bool kerning : {true, false}) {
            // A probe that cannot be shaped has checked nothing: the font
            // is left to Qt.
            Run run;
            if (!shape(probe, script, kerning, &run))
                return false;
            QFont f(font);
            f.setKerning(kerning);
            QTextLayout layout(probe, f);
            const QTextLine line = layOutOneLine(layout);
            if (fixed64(line.horizontalAdvance()) != run.advance)
                return false;
            // Qt's positions start at the line's left and its baseline, with
            // each glyph's offset added.
            const qint64 baseline = fixed64(line.ascent());
            qsizetype g = 0;
            qint64 x = 0;
            for (const QGlyphRun &glyphs : line.glyphRuns()) {
                const QList<quint32> indexes = glyphs.glyphIndexes();
                const QList<QPointF> positions = glyphs.positions();
                for (qsizetype i = 0; i < indexes.size(); ++i, ++g) {
                    if (g >= qsizetype(run.glyphs.size()) || indexes[i] != run.glyphs[size_t(g)])
                        return false;
                    const QPoint offset = run.offset(g);
                    if (fixed64(positions[i].x()) != x + offset.x()
                        || fixed64(positions[i].y()) != baseline + offset.y())
                        return false;
                    x += run.advances[size_t(g)];
                }
            }
            if (g != qsizetype(run.glyphs.size()))
                return false;
            // The clusters, as the cursor positions they give (the last
            // one, at the end, is the width above).
            for (qsizetype position = 0; position < probe.size(); ++position)
                if (fixed64(line.cursorToX(int(position))) != run.cursorX(position, probe.size()))
                    return false;
        }
    }
    return true;
}

TextShaper::TextShaper(const QRawFont &rawFont, qreal pointSize)
    : m_rawFont(rawFont)
{
    m_face = hb_face_create_for_tables(referenceTable, &m_rawFont, nullptr);
    hb_face_set_upem(m_face, unsigned(m_rawFont.unitsPerEm()));
    m_font = hb_font_create(m_face);
    hb_font_set_funcs(m_font, fontFuncs(!m_rawFont.fontTable("kern").isEmpty()), this, nullptr);
    // As Qt sets its fonts up: the pixel size in 1/64 px (the stretch is
    // 100), the y axis down; whole pixels per em; the size in points.
    const qreal pixelSize = m_rawFont.pixelSize();
    const int scale = int(pixelSize * 64);
    hb_font_set_scale(m_font, scale, -scale);
    hb_font_set_ppem(m_font, unsigned(pixelSize), unsigned(pixelSize));
    hb_font_set_ptem(m_font, float(pointSize));
    m_buffer = hb_buffer_create();
    hb_buffer_set_unicode_funcs(m_buffer, unicodeFuncs());

    QChar latin1[256];
    for (int ch = 0; ch < 256; ++ch)
        latin1[ch] = QChar(ch);
    int count = 256;
    m_rawFont.glyphIndexesForChars(latin1, 256, m_latin1Glyphs.data(), &count);

    // Qt rounds the shaped advances to whole pixels unless the engine places
    // glyphs at fractions of a pixel, which Qt's FreeType engine does exactly
    // when it lays text out with the font's design advances (light or no
    // hinting). Those are the advances QRawFont gives with or without
    // UseDesignMetrics; with full hinting its own advances are the hinted,
    // whole ones, which differ. When no advance tells (all whole and equal),
    // an item whose advances come out with fractions is left to Qt.
    QList<quint32> glyphs;
    for (char16_t ch = 0x21; ch < 0x7F; ++ch)
        if (m_latin1Glyphs[ch])
            glyphs << m_latin1Glyphs[ch];
    QList<QPointF> own(glyphs.size());
    QList<QPointF> design(glyphs.size());
    if (!glyphs.isEmpty()
        && m_rawFont.advancesForGlyphIndexes(glyphs.constData(), own.data(), int(glyphs.size()),
                                             QRawFont::SeparateAdvances)
        && m_rawFont.advancesForGlyphIndexes(glyphs.constData(), design.data(),
                                             int(glyphs.size()), QRawFont::UseDesignMetrics)) {
        bool fractions = false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (own[i].x() != design[i].x()) {
                m_rounding = Rounding::Whole;
                break;
            }
            fractions |= fixed64(own[i].x()) % 64 != 0;
        }
        if (m_rounding == Rounding::Unknown && fractions)
            m_rounding = Rounding::Fractional;
    }
}

TextShaper::~TextShaper()
{
    hb_buffer_destroy(m_buffer);
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

quint32 TextShaper::glyph(char32_t ch) const
{
    if (ch < 256)
        return m_latin1Glyphs[ch];
    const auto found = m_otherGlyphs.constFind(ch);
    if (found != m_otherGlyphs.constEnd())
        return *found;
    const QString s = QString::fromUcs4(&ch, 1);
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    m_rawFont.glyphIndexesForChars(s.constData(), int(s.size()), glyphs, &count);
    m_otherGlyphs.insert(ch, glyphs[0]);
    return glyphs[0];
}

qint32 TextShaper::advance(quint32 glyph) const
{
    // Glyph numbers are 16-bit in the fonts Qt reads.
    if (glyph >= m_advances.size() && glyph <= 0xFFFF)
        m_advances.resize(glyph + 1, kUnknownAdvance);
    if (glyph < m_advances.size() && m_advances[glyph] != kUnknownAdvance)
        return m_advances[glyph];
    QPointF advance;
    m_rawFont.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances);
    const qint32 a = fixed64(advance.x()) + (g_fault == Fault::Advances ? 5 : 0);
    if (glyph < m_advances.size())
        m_advances[glyph] = a;
    return a;
}

qint32 TextShaper::kerning(quint32 first, quint32 second) const
{
    const quint64 key = quint64(first) << 32 | second;
    const auto found = m_kerning.constFind(key);
    if (found != m_kerning.constEnd())
        return *found;
    // The engine's kerning of the pair is what it adds to the first advance.
    const quint32 pair[2] = {first, second};
    QPointF kerned[2];
    m_rawFont.advancesForGlyphIndexes(pair, kerned, 2, QRawFont::KernedAdvances);
    const qint32 k = fixed64(kerned[0].x()) - advance(first);
    m_kerning.insert(key, k);
    return k;
}

std::pair<qint32, qint32> TextShaper::inkExtent(quint32 glyph) const
{
    const auto found = m_ink.constFind(glyph);
    if (found != m_ink.constEnd())
        return *found;
    const QRectF box = m_rawFont.boundingRect(glyph);
    const std::pair<qint32, qint32> ink(fixed64(box.left()), fixed64(box.right()));
    m_ink.insert(glyph, ink);
    return ink;
}

bool TextShaper::shape(QStringView text, QChar::Script script, bool kerning, Run *run) const
{
    if (g_fault == Fault::Unshapeable)
        return false;
    const int length = int(text.size());
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf16(m_buffer, reinterpret_cast<const uint16_t *>(text.utf16()), length, 0,
                        length);
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = HB_DIRECTION_LTR;
    props.script = script == QChar::Script_Latin || g_fault == Fault::ScriptAlwaysLatin
                       ? HB_SCRIPT_LATIN
                       : HB_SCRIPT_COMMON;
    props.language = hb_language_get_default(); // the locale's, as Qt
    hb_buffer_set_segment_properties(m_buffer, &props);
    hb_buffer_set_flags(m_buffer, HB_BUFFER_FLAG_DEFAULT);
    // Qt's features: kerning as the font asks, everything else HarfBuzz's
    // defaults; its shapers: Graphite first, then OpenType.
    const bool kerned = kerning || g_fault == Fault::KerningAlwaysOn;
    const hb_feature_t kern = {HB_TAG('k', 'e', 'r', 'n'), kerned ? 1u : 0u,
                               HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    static const char *const shapers[] = {"graphite2", "ot", "fallback", nullptr};
    if (!hb_shape_full(m_font, m_buffer, &kern, 1, shapers))
        return false;
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    if (count == 0 || count > 0xFFFF)
        return false;

    Run r;
    r.glyphs.resize(count);
    r.advances.resize(count);
    bool fractions = false;
    bool offsets = false;
    bool oneToOne = count == unsigned(length);
    for (unsigned int i = 0; i < count; ++i) {
        r.glyphs[i] = infos[i].codepoint;
        r.advances[i] = positions[i].x_advance;
        fractions |= positions[i].x_advance % 64 != 0;
        offsets |= positions[i].x_offset != 0 || positions[i].y_offset != 0;
        oneToOne &= infos[i].cluster == i;
    }
    if (fractions && m_rounding == Rounding::Unknown)
        return false;
    if (fractions && m_rounding == Rounding::Whole)
        for (qint32 &advance : r.advances)
            advance = (advance + 32) & ~63; // as QFixed::round()
    if (offsets) {
        r.offsets.resize(count);
        for (unsigned int i = 0; i < count; ++i)
            r.offsets[i] = QPoint(positions[i].x_offset, positions[i].y_offset);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.8 rounds the offsets along the line too where it rounds the
        // advances (its engine does not place glyphs at fractions of a
        // pixel).
        bool offsetFractions = false;
        for (const QPoint &offset : r.offsets)
            offsetFractions |= offset.x() % 64 != 0;
        if (offsetFractions && m_rounding == Rounding::Unknown)
            return false;
        if (m_rounding == Rounding::Whole)
            for (QPoint &offset : r.offsets)
                offset.setX((offset.x() + 32) & ~63);
#endif
    }
    if (!oneToOne) {
        // Each character's glyph as Qt maps HarfBuzz's clusters onto the
        // characters: a glyph starts a cluster where its cluster number
        // changes, and the characters up to that number take the glyph that
        // started the cluster before.
        r.clusters.resize(size_t(length));
        r.clusterStarts.resize(count);
        unsigned int character = 0;
        unsigned int lastCluster = UINT_MAX;
        unsigned int lastStart = 0;
        for (unsigned int i = 0; i < count; ++i) {
            const unsigned int cluster = infos[i].cluster;
            if (cluster == lastCluster)
                continue;
            r.clusterStarts[i] = true;
            // Counting from UINT_MAX, the first glyph fills nothing (the
            // count wraps to 0), as in Qt.
            while (lastCluster++ < cluster && character < unsigned(length))
                r.clusters[character++] = quint16(lastStart);
            lastStart = i;
            lastCluster = cluster;
        }
        while (character < unsigned(length))
            r.clusters[character++] = quint16(lastStart);
    }
    for (const qint32 advance : r.advances)
        r.advance += advance;
    if (g_fault != Fault::None)
        injectFault(&r, length);
    *run = std::move(r);
    return true;
}

void TextShaper::injectFault(Run *run, qsizetype length)
{
    const size_t count = run->glyphs.size();
    switch (g_fault) {
    case Fault::Total:
        run->advance += 64;
        break;
    case Fault::Positions:
    case Fault::YOffsets:
        run->offsets.resize(count);
        for (size_t i = 0; i < count; ++i)
            if (g_fault == Fault::YOffsets)
                run->offsets[i].ry() += 64;
        if (g_fault == Fault::Positions)
            run->offsets[0].rx() += 64;
        break;
    case Fault::Clusters:
        if (length < 2 || count < 2)
            break;
        if (run->clusters.empty()) {
            run->clusters.resize(size_t(length));
            run->clusterStarts.assign(count, true);
            for (qsizetype i = 0; i < length; ++i)
                run->clusters[size_t(i)] = quint16(i);
        }
        run->clusters[1] = run->clusters[0];
        break;
    default:
        break;
    }
}

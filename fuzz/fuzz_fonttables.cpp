// SPDX-License-Identifier: MIT
// libFuzzer target over the reading of a font's OpenType layout tables, the
// one place where the program parses font data itself. The input is split
// into a GSUB, GPOS, GDEF and kern table (shares of it, by its first bytes).
// For any bytes: no read outside them, no endless loop, and what is read is
// sane: only printable Latin-1 characters are pairwise, and every place of
// every pattern can be filled.
#include "fontshaping.h"
#include "fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // Each of the first three bytes is the share (of 255) of what remains
    // that goes to the next table; the kern table takes the rest.
    const QByteArray rest(reinterpret_cast<const char *>(data) + 4, qsizetype(size - 4));
    QByteArray parts[4];
    qsizetype at = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype remaining = rest.size() - at;
        parts[i] = rest.mid(at, i == 3 ? remaining : remaining * data[i] / 255);
        at += parts[i].size();
    }
    FontShaping::Tables tables{parts[0], parts[1], parts[2], parts[3]};
    // Glyph numbers small enough for the tables' coverages to name them.
    std::array<quint32, 256> glyphs{};
    for (int ch = 0; ch < 256; ++ch)
        glyphs[ch] = ch % 7 == 0 ? 0 : ch;
    const FontShaping::Reading reading = FontShaping::read(tables, glyphs);
    for (int ch = 0; ch < 256; ++ch)
        if (reading.pairwise.test(ch))
            check(FontShaping::isSimple(char16_t(ch)) && glyphs[ch] != 0, "pairwise character");
    for (const FontShaping::Pattern &pattern : reading.patterns) {
        check(!pattern.isEmpty(), "empty pattern");
        for (const FontShaping::CharSet &place : pattern)
            check(place.any(), "a place no character fills");
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// libFuzzer target over code sets A and C, the shortest text and GS1-128.
// For any bytes: no crash; each way succeeds exactly for the bytes it can
// code; every text it makes reads back as its data with the tests' own
// reader (tests/code128reader.h, written from the symbology's tables), its
// symbol count is the reader's, and the shortest is never longer than set B
// with a Shift before each control character, nor shorter than two digits a
// symbol allow. A GS1-128 text starts with FNC1 and holds no character
// outside the GS1 set but its separators. The shortest text written into a
// caller's buffer (iWriteShortest) is Generate's, within the room it asks,
// and the search within sets B and C gives the search over all three's text.
#include "code128reader.h"
#include "code128sets.h"
#include "gs1.h"

#include "fuzzcheck.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void checkReads(const TCode128Text &text, const QByteArray &data, const char *what)
{
    const code128reader::Reading reading = code128reader::read(text.sTo);
    check(reading.error.isEmpty(), what);
    check(reading.data == data, what);
    check(!reading.fnc1First, what);
    check(code128reader::valuesOfText(text.sTo).size() == text.iSymbols, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bool ascii = true, inA = true, digits = true;
    qsizetype controls = 0;
    for (size_t i = 0; i < size; ++i) {
        ascii = ascii && data[i] < 128;
        inA = inA && data[i] < 96;
        digits = digits && data[i] >= '0' && data[i] <= '9';
        controls += data[i] < 32;
    }
    TCode128Sets sets;

    const TCode128Text shortest = sets.Generate(bytes, TCodeSetChoice::Shortest);
    check(shortest.boSucceeded() == ascii, "the shortest codes ASCII, nothing else");
    if (ascii) {
        checkReads(shortest, bytes, "the shortest reads as its data");
        check(shortest.iSymbols <= bytes.size() + controls + 3, "no longer than set B with Shifts");
        check(shortest.iSymbols >= (bytes.size() + 1) / 2 + 3, "no shorter than digit pairs");
    }
    const qsizetype room = TCode128Sets::iShortestRoom(bytes.size());
    QByteArray written(room + 16, '\x7F');
    const qsizetype writtenSize = sets.iWriteShortest(bytes, written.data());
    check((writtenSize > 0) == ascii, "the written shortest fails exactly where Generate does");
    check(written.mid(room) == QByteArray(16, '\x7F'), "nothing written past the room");
    if (ascii)
        check(written.left(writtenSize) == shortest.sTo, "the written shortest is Generate's");
    // The search within sets B and C, for data with no control character,
    // gives the search over all three sets' text; a byte from 128 on stands
    // for FNC1 here.
    std::vector<int> elements;
    for (size_t i = 0; i < size; ++i)
        elements.push_back(data[i] >= 128 ? kiFnc1 : data[i]);
    TCode128Text quick, overAll;
    sets.GenerateShortest(elements, &quick);
    sets.GenerateShortestOverAllSets(elements, &overAll);
    check(quick.sTo == overAll.sTo && quick.iSymbols == overAll.iSymbols,
          "the search within B and C is the search over all sets");
    const TCode128Text a = sets.Generate(bytes, TCodeSetChoice::A);
    check(a.boSucceeded() == inA, "set A codes bytes 0 to 95");
    if (inA) {
        checkReads(a, bytes, "set A reads as its data");
        check(a.iSymbols == bytes.size() + 3, "set A: a symbol a byte");
    }
    const TCode128Text c = sets.Generate(bytes, TCodeSetChoice::C);
    check(c.boSucceeded() == (digits && size % 2 == 0), "set C codes digit pairs");
    if (c.boSucceeded())
        checkReads(c, bytes, "set C reads as its data");

    TGs1128 gs1;
    for (const bool add : {false, true}) {
        const TGs1Text text = gs1.Generate(bytes, add);
        check(text.boSucceeded() != text.sHumanReadable.isEmpty(), "a human-readable line exactly on success");
        if (!text.boSucceeded())
            continue;
        const code128reader::Reading reading = code128reader::read(text.sTo);
        check(reading.error.isEmpty() && reading.fnc1First, "GS1-128 reads, FNC1 first");
        check(reading.data.size() <= 48, "at most 48 characters");
        for (const char ch : reading.data)
            check(ch == 29 || (ch > 32 && ch < 127 && !std::strchr("#$@[\\]^`{|}~", ch)),
                  "GS1 characters and separators only");
        if (!add)
            check(text.sHumanReadable == bytes, "the human-readable line is the data");
    }
    return 0;
}

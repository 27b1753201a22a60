// SPDX-License-Identifier: MIT
// A reader of Code 128 barcode texts for the tests, written from the
// symbology's tables alone and sharing nothing with the encoder: the font's
// characters back to symbol values, the check character verified, and the
// values read in their code sets (ISO/IEC 15417, table 1) back to the data.
#ifndef CODE128READER_H
#define CODE128READER_H

#include <QByteArray>
#include <QList>

namespace code128reader {

// The meaning of symbol value v in code set A or B (C is read on its own):
// a data byte 0 to 127, or one of these.
enum : int { kFnc1 = -1, kFnc2 = -2, kFnc3 = -3, kFnc4 = -4, kShift = -5, kToA = -6, kToB = -7,
             kToC = -8 };

inline int meaningInA(int v)
{
    if (v < 64)
        return v + 32;      // space to "_"
    if (v < 96)
        return v - 64;      // NUL to US
    const int special[] = {kFnc3, kFnc2, kShift, kToC, kToB, kFnc4, kFnc1};
    return special[v - 96];
}

inline int meaningInB(int v)
{
    if (v < 96)
        return v + 32;      // space to DEL
    const int special[] = {kFnc3, kFnc2, kShift, kToC, kFnc4, kToA, kFnc1};
    return special[v - 96];
}

// The symbol values of a barcode text: "Ì" (C3 8C) and the other characters
// from U+00C3 print 95 to 106, ASCII 32 to 126 prints 0 to 94. Empty on any
// other byte.
inline QList<int> valuesOfText(const QByteArray &text)
{
    QList<int> values;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 32 && b <= 126) {
            values.append(b - 32);
        } else if (b == 0xC3 && i + 1 < text.size()) {
            const auto t = static_cast<unsigned char>(text[++i]);
            if (t < 0x83 || t > 0x8E)
                return {};
            values.append(95 + (t - 0x83));
        } else {
            return {};
        }
    }
    return values;
}

struct Reading
{
    QString error;            // empty when the text reads
    QByteArray data;          // FNC1 after Start is left out, any other FNC1 is GS (29)
    bool fnc1First = false;   // GS1-128
};

inline Reading read(const QByteArray &text)
{
    Reading r;
    const QList<int> v = valuesOfText(text);
    if (v.size() < 3 || v.back() != 106)
        return {QStringLiteral("no Start ... Stop"), {}, false};
    if (v.front() < 103 || v.front() > 105)
        return {QStringLiteral("no Start"), {}, false};
    // Reduced as it goes: the plain sum of a million symbols passes 2^31.
    qint64 sum = v.front();
    for (qsizetype i = 1; i + 2 < v.size(); ++i)
        sum = (sum + i * v[i]) % 103;
    if (sum % 103 != v[v.size() - 2])
        return {QStringLiteral("wrong check character"), {}, false};
    char set = "ABC"[v.front() - 103];
    bool shifted = false;
    for (qsizetype i = 1; i + 2 < v.size(); ++i) {
        const int value = v[i];
        if (value > 102)
            return {QStringLiteral("a Start or Stop inside"), {}, false};
        int meaning;
        if (set == 'C' && !shifted) {
            if (value < 100) {
                r.data += char('0' + value / 10);
                r.data += char('0' + value % 10);
                continue;
            }
            meaning = value == 100 ? kToB : value == 101 ? kToA : kFnc1;
        } else {
            const bool inA = (set == 'A') != shifted;
            meaning = inA ? meaningInA(value) : meaningInB(value);
            if (shifted && meaning < 0)
                return {QStringLiteral("Shift before a function character"), {}, false};
            shifted = false;
        }
        switch (meaning) {
        case kShift: shifted = true; break;
        case kToA: set = 'A'; break;
        case kToB: set = 'B'; break;
        case kToC: set = 'C'; break;
        case kFnc1:
            if (i == 1)
                r.fnc1First = true;
            else
                r.data += char(29);
            break;
        case kFnc2: case kFnc3: case kFnc4:
            return {QStringLiteral("FNC2, FNC3 or FNC4"), {}, false};
        default: r.data += char(meaning);
        }
    }
    if (shifted)
        return {QStringLiteral("Shift at the end"), {}, false};
    return r;
}

} // namespace code128reader

#endif // CODE128READER_H

// SPDX-License-Identifier: MIT
// Code 128 in all three code sets: set A (control characters, digits, upper
// case), set B (the window's set), set C (two digits in one symbol), and the
// shortest text, which switches among them wherever that saves symbols. The
// result is the text that prints as the barcode in a "Code 128" font, whose
// characters print the symbol values 0 to 106. Needs Qt Core only.
#ifndef CODE128SETS_H
#define CODE128SETS_H

#include "code128setb.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <vector>

// Symbol values with a meaning of their own (ISO/IEC 15417, table 1). In sets
// A and B, 98 shifts the next character into the other of the two and 99
// switches to set C; 100 switches A and C to B, 101 B and C to A.
inline constexpr quint8 kbFnc1 = 102;
inline constexpr quint8 kbShift = 98;
inline constexpr quint8 kbCodeC = 99;
inline constexpr quint8 kbCodeB = 100;
inline constexpr quint8 kbCodeA = 101;
inline constexpr quint8 kbStartA = 103;
inline constexpr quint8 kbStartB = 104;
inline constexpr quint8 kbStartC = 105;
inline constexpr quint8 kbStop = 106;

// The font character that prints symbol value bValue (0 to 106), as UTF-8:
// values 0 to 94 the ASCII character value + 32 (value 0 a space), 95 to 106
// "Ã" (U+00C3) to "Î" (U+00CE), so Start A "Ë", Start B "Ì", Start C "Í"
// and Stop "Î". Empty for values above 106.
inline QByteArrayView sFontCharOfValue(quint8 bValue)
{
    // Values 0 to 94 print as the ASCII characters 32 to 126, 95 to 106 as
    // U+00C3 to U+00CE (two bytes each in UTF-8: C3 83 to C3 8E).
    static constexpr char kPrintable[] = " !\"#$%&'()*+,-./0123456789:;<=>?@"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    static constexpr char kHigh[] = "\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87\xC3\x88"
                                    "\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D\xC3\x8E";
    if (bValue <= 94)
        return QByteArrayView(kPrintable + bValue, 1);
    if (bValue <= kbStop)
        return QByteArrayView(kHigh + 2 * (bValue - 95), 2);
    return {};
}

// What a data byte stands for in the data given to the encoder: 0 to 127 an
// ASCII character; kiFnc1 the function character FNC1 (GS1-128's separator).
inline constexpr int kiFnc1 = 256;

// How the character at byte iAt of sText is named in a message: itself in
// quotes when it prints ("a", "é" whole as UTF-8 has it), else "the space",
// "the control character 9 (0x09)" or "the byte 0xC3".
QByteArray sNameOfCharacterAt(QByteArrayView sText, qsizetype iAt);

enum class TCodeSetChoice { A, B, C, Shortest };

// One encoding: sErr is "0" (ksSuccess) or the message saying why the data
// cannot be coded. On success sTo is the whole barcode text (Start, the data's
// symbols, the check character, Stop), sChkChar the check character and
// iSymbols the number of symbols from Start to Stop, both included (the bars
// are 11 modules a symbol, and 2 more for Stop's last bar).
struct TCode128Text
{
    QByteArray sErr;
    QByteArray sTo;
    QByteArray sChkChar;
    int iSymbols = 0;

    bool boSucceeded() const { return sErr.size() == 1 && sErr[0] == ksSuccess[0]; }
    // The width of the bars in modules, quiet zones not included.
    int iModules() const { return 11 * iSymbols + 2; }
};

// The encoder keeps its working memory from one call to the next, so that
// coding line after line allocates nothing but the results.
class TCode128Sets
{
public:
    // Data as bytes: set A codes bytes 0 to 95, set B bytes 32 to 126 (as the
    // window does: the same text, the same message), set C an even number of
    // digits, and the shortest any ASCII byte (0 to 127).
    TCode128Text Generate(QByteArrayView sData, TCodeSetChoice choice);

    // The shortest text for a sequence of ASCII bytes (0 to 127) and FNC1
    // (kiFnc1), as GS1-128 needs; the caller has checked every element.
    TCode128Text GenerateShortest(const std::vector<int> &aiData);

    // The same two into *pResult, all of whose fields they set: given the
    // same result line after line, its text keeps its room, and a line is
    // coded without allocating.
    void Generate(QByteArrayView sData, TCodeSetChoice choice, TCode128Text *pResult);
    void GenerateShortest(const std::vector<int> &aiData, TCode128Text *pResult);
    // The same text by the search over all three code sets, never the quicker
    // one for data within set B that GenerateShortest uses there: the two
    // must agree to the byte (tst_code128sets compares them).
    void GenerateShortestOverAllSets(const std::vector<int> &aiData, TCode128Text *pResult);

    // Room enough for the shortest text of any data of n bytes: the shortest
    // is never longer than set B with Shift, two symbols a byte, each at
    // most two bytes of UTF-8, after Start and before the check and Stop.
    static constexpr qsizetype iShortestRoom(qsizetype n) { return 4 * n + 6; }
    // The text that Generate gives sData with TCodeSetChoice::Shortest,
    // written to pTo (room for iShortestRoom(sData.size()) bytes) without
    // allocating. Returns the bytes written, or 0 for data beyond ASCII
    // (Generate's message).
    qsizetype iWriteShortest(QByteArrayView sData, char *pTo);

private:
    // The fewest symbols that code aiData from position i on, the code set at
    // i being A, B or C (0, 1, 2), with a switch first or without; filled
    // from the end back.
    struct TStep
    {
        std::array<quint32, 3> aiCost;
        std::array<quint32, 3> aiHere;
    };
    std::vector<TStep> aSteps;
    // For the search within sets B and C: bit 0 set where a switch from B to
    // C comes before element i, bit 1 where one from C to B does.
    std::vector<quint8> abSwitch;
    std::vector<quint8> abValues;
    std::vector<int> aiScratch;

    // The values of the shortest text into abValues; false, with the first
    // byte beyond ASCII, when there is one.
    bool boShortestValues(QByteArrayView sData, qsizetype *piNotAscii);
    void digitValues(QByteArrayView sDigits);
    void shortestValues(const std::vector<int> &aiData);
    void shortestValuesOverAllSets(const std::vector<int> &aiData);
    bool boShortestValuesInSetsBAndC(const std::vector<int> &aiData);
    quint8 bCheckOfValues() const;
    // Writes abValues, the check character and Stop; returns the bytes.
    qsizetype iWriteValues(char *pTo, quint8 bCheck) const;
    void textOfValues(TCode128Text *pResult);
};

#endif // CODE128SETS_H

// SPDX-License-Identifier: MIT
#include "code128sets.h"

#include "code128setb.h"

#include <algorithm>


namespace {

enum TSet : int { kSetA = 0, kSetB = 1, kSetC = 2 };

// No way to code the rest in that set; small enough that adding to it cannot
// overflow 32 bits.
constexpr quint32 kiNoWay = 0x3FFFFFFF;

// Set A: ASCII 0 to 95 (control characters, space, digits, upper case and
// punctuation to "_"); set B: 32 to 127; FNC1 (value 102) in all three sets.
constexpr bool boInSetA(int iElement)
{
    return iElement == kiFnc1 || (iElement >= 0 && iElement < 96);
}
constexpr bool boInSetB(int iElement)
{
    return iElement == kiFnc1 || (iElement >= 32 && iElement < 128);
}
constexpr bool boDigit(int iElement)
{
    return iElement >= '0' && iElement <= '9';
}
// Set A's values: space to "_" are 0 to 63, the control characters 0 to 31
// follow as 64 to 95. Set B's: space to DEL are 0 to 95.
constexpr quint8 bValueInSetA(int iElement)
{
    return iElement == kiFnc1 ? kbFnc1 : static_cast<quint8>(iElement < 32 ? iElement + 64 : iElement - 32);
}
constexpr quint8 bValueInSetB(int iElement)
{
    return iElement == kiFnc1 ? kbFnc1 : static_cast<quint8>(iElement - 32);
}

} // namespace

QByteArray sNameOfCharacterAt(QByteArrayView sData, qsizetype iAt)
{
    const quint8 b = static_cast<quint8>(sData[iAt]);
    if (b >= 33 && b <= 126)
        return '"' + QByteArray(1, char(b)) + '"';
    if (b == 32)
        return "the space";
    if (b < 32 || b == 127)
        return "the control character " + QByteArray::number(b) + " (0x"
               + QByteArray::number(b, 16).toUpper().rightJustified(2, '0') + ")";
    // A whole UTF-8 sequence starting here, or the byte on its own.
    const qsizetype iLength = b > 0xF4 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    bool boWhole = iLength > 0 && iAt + iLength <= sData.size();
    for (qsizetype i = 1; boWhole && i < iLength; ++i)
        boWhole = (static_cast<quint8>(sData[iAt + i]) & 0xC0) == 0x80;
    if (boWhole)
        return '"' + sData.sliced(iAt, iLength).toByteArray() + '"';
    return "the byte 0x" + QByteArray::number(b, 16).toUpper();
}

namespace {

QByteArray sAtPosition(qsizetype iAt)
{
    return " (byte " + QByteArray::number(iAt + 1) + " of the data)";
}

} // namespace

// A result that failed with sErr: no text.
static void fail(TCode128Text *pResult, QByteArray sErr)
{
    pResult->sErr = std::move(sErr);
    pResult->sTo.clear();
    pResult->sChkChar.clear();
    pResult->iSymbols = 0;
}

quint8 TCode128Sets::bCheckOfValues() const
{
    // The check value is (Start's value + the sum of position * value) modulo
    // 103 over the symbols after Start, positions counted from 1. The weight
    // is kept modulo 103 (below 103) and the sum reduced every 2^20 symbols,
    // so it stays below 2^20 * 102 * 106 + 103, far from overflowing 64 bits.
    quint64 iCS = abValues.front();
    quint64 iWeight = 0;
    for (size_t i = 1; i < abValues.size(); ++i) {
        if (++iWeight == 103)
            iWeight = 0;
        iCS += iWeight * abValues[i];
        if ((i & 0xFFFFF) == 0)
            iCS %= 103;
    }
    return static_cast<quint8>(iCS % 103);
}

qsizetype TCode128Sets::iWriteValues(char *pTo, quint8 bCheck) const
{
    char *p = pTo;
    const auto put = [&p](quint8 bValue) {
        const QByteArrayView sChar = sFontCharOfValue(bValue);
        p[0] = sChar[0];
        if (sChar.size() == 2)
            p[1] = sChar[1];
        p += sChar.size();
    };
    for (const quint8 bValue : abValues)
        put(bValue);
    put(bCheck);
    put(kbStop);
    return p - pTo;
}

void TCode128Sets::textOfValues(TCode128Text *pResult)
{
    const quint8 bCheck = bCheckOfValues();
    TCode128Text &result = *pResult;
    // The texts of success and of the check character are the constants'
    // own bytes, not copies.
    result.sErr = QByteArray::fromRawData(ksSuccess, 1);
    const QByteArrayView sCheck = sFontCharOfValue(bCheck);
    result.sChkChar = QByteArray::fromRawData(sCheck.data(), sCheck.size());
    result.iSymbols = static_cast<int>(abValues.size()) + 2;
    // At most two bytes a symbol: written in place, then cut to length (in
    // the room of the text before, when it is large enough).
    result.sTo.resize(static_cast<qsizetype>(2 * abValues.size() + 4));
    result.sTo.truncate(iWriteValues(result.sTo.data(), bCheck));
}

TCode128Text TCode128Sets::Generate(QByteArrayView sData, TCodeSetChoice choice)
{
    TCode128Text result;
    Generate(sData, choice, &result);
    return result;
}

TCode128Text TCode128Sets::GenerateShortest(const std::vector<int> &aiData)
{
    TCode128Text result;
    GenerateShortest(aiData, &result);
    return result;
}

void TCode128Sets::Generate(QByteArrayView sData, TCodeSetChoice choice, TCode128Text *pResult)
{
    switch (choice) {
    case TCodeSetChoice::B: {
        // The window's own encoder, so that the text and the message are
        // the window's to the byte.
        TCode128SetB encoder;
        const TBarcodeText text = encoder.Generate(sData.toByteArray());
        if (!text.boSucceeded())
            return fail(pResult, text.sErr);
        pResult->sErr = text.sErr;
        pResult->sTo = text.sTo;
        pResult->sChkChar = text.sChkChar;
        pResult->iSymbols = static_cast<int>(sData.size()) + 3;
        return;
    }
    case TCodeSetChoice::A:
        abValues.assign(1, kbStartA);
        for (qsizetype i = 0; i < sData.size(); ++i) {
            const quint8 b = static_cast<quint8>(sData[i]);
            if (b >= 96)
                return fail(pResult, "Code 128 set A cannot code " + sNameOfCharacterAt(sData, i)
                                         + sAtPosition(i)
                                         + ": it codes control characters, space, digits, upper case and"
                                           " punctuation up to \"_\"");
            abValues.push_back(bValueInSetA(b));
        }
        return textOfValues(pResult);
    case TCodeSetChoice::C:
        for (qsizetype i = 0; i < sData.size(); ++i) {
            if (!boDigit(static_cast<quint8>(sData[i])))
                return fail(pResult, "Code 128 set C codes digits only: " + sNameOfCharacterAt(sData, i)
                                         + sAtPosition(i) + " is not a digit");
        }
        if (sData.size() % 2 != 0)
            return fail(pResult, "Code 128 set C codes digits in pairs: " + QByteArray::number(sData.size())
                                     + " digits are an odd number");
        abValues.assign(1, kbStartC);
        for (qsizetype i = 0; i < sData.size(); i += 2)
            abValues.push_back(static_cast<quint8>((sData[i] - '0') * 10 + (sData[i + 1] - '0')));
        return textOfValues(pResult);
    case TCodeSetChoice::Shortest: {
        qsizetype i = 0;
        if (!boShortestValues(sData, &i))
            return fail(pResult, "Code 128 cannot code " + sNameOfCharacterAt(sData, i) + sAtPosition(i)
                                     + ": it codes ASCII characters only");
        return textOfValues(pResult);
    }
    }
}

qsizetype TCode128Sets::iWriteShortest(QByteArrayView sData, char *pTo)
{
    qsizetype iNotAscii = 0;
    if (!boShortestValues(sData, &iNotAscii))
        return 0;
    return iWriteValues(pTo, bCheckOfValues());
}

bool TCode128Sets::boShortestValues(QByteArrayView sData, qsizetype *piNotAscii)
{
    // One pass over every byte, no early way out, which the compiler turns
    // into a few wide steps: whether all are ASCII, and digits.
    quint8 bAllBytes = 0;
    quint8 bNotDigit = 0;
    for (const char ch : sData) {
        const quint8 b = static_cast<quint8>(ch);
        bAllBytes |= b;
        bNotDigit |= static_cast<quint8>(static_cast<quint8>(b - '0') > 9);
    }
    if (bAllBytes & 0x80) {
        *piNotAscii = std::find_if(sData.begin(), sData.end(), [](char ch) { return ch & 0x80; })
                      - sData.begin();
        return false;
    }
    if (!bNotDigit && !sData.isEmpty()) {
        digitValues(sData);
    } else {
        aiScratch.assign(sData.begin(), sData.end());
        shortestValues(aiScratch);
    }
    return true;
}

// Digits alone, the commonest data, need no search: the search's text for
// them is set C's pairs, after one digit in set B when their number is odd,
// and three digits all in set B. (tst_code128sets compares the two for every
// length up to 1000; the search over 3,000,000 numbers of 6 to 20 digits
// took 0.16 s of tarnek-codes's 0.32 s.)
void TCode128Sets::digitValues(QByteArrayView sDigits)
{
    const qsizetype n = sDigits.size();
    // Start, the digits in set B and the switch to C, then the pairs.
    const qsizetype iInB = n % 2 == 0 ? 0 : n == 3 ? 3 : 1;
    const qsizetype iSwitch = iInB > 0 && iInB < n ? 1 : 0;
    abValues.resize(static_cast<size_t>(1 + iInB + iSwitch + (n - iInB) / 2));
    quint8 *pValue = abValues.data();
    *pValue++ = iInB > 0 ? kbStartB : kbStartC;
    qsizetype i = 0;
    for (; i < iInB; ++i)
        *pValue++ = bValueInSetB(sDigits[i]);
    if (iSwitch)
        *pValue++ = kbCodeC;
    for (; i < n; i += 2)
        *pValue++ = static_cast<quint8>((sDigits[i] - '0') * 10 + (sDigits[i + 1] - '0'));
}

void TCode128Sets::GenerateShortest(const std::vector<int> &aiData, TCode128Text *pResult)
{
    shortestValues(aiData);
    textOfValues(pResult);
}

void TCode128Sets::GenerateShortestOverAllSets(const std::vector<int> &aiData, TCode128Text *pResult)
{
    shortestValuesOverAllSets(aiData);
    textOfValues(pResult);
}

void TCode128Sets::shortestValues(const std::vector<int> &aiData)
{
    if (!boShortestValuesInSetsBAndC(aiData))
        shortestValuesOverAllSets(aiData);
}

// Data with every element in set B (no control character), as all GS1 data
// is, never needs set A: coding an element costs A at least what it costs B,
// so from the end back the fewest symbols from any position in A are never
// below those in B, and of equal ways B is chosen before A. What is left is
// the search below over B and C alone, with the same costs and the same
// choices, two states a step instead of three and no Shift to place. It gives
// the search over all three sets its text to the byte (tst_code128sets
// compares the two on every text of up to eight elements of digits, letters
// and FNC1, and on random longer ones); over 3,000,000 lines of GS1 data it
// took the search from 0.31 s to NN s.
bool TCode128Sets::boShortestValuesInSetsBAndC(const std::vector<int> &aiData)
{
    const size_t n = aiData.size();
    for (const int e : aiData) {
        if (!boInSetB(e))
            return false;
    }
    abSwitch.resize(n);
    // Costs at i + 1 and C's at i + 2, as in the search over all sets.
    quint32 iNextB = 0;
    quint32 iNextC = 0;
    quint32 iNextNextC = 0;
    quint32 iHereB = 0;
    quint32 iHereC = 0;
    bool boDigitAfter = false;
    for (size_t i = n; i-- > 0;) {
        const int e = aiData[i];
        const bool boDigitHere = boDigit(e);
        iHereB = 1 + iNextB;
        iHereC = e == kiFnc1 ? 1 + iNextC : (boDigitHere && boDigitAfter) ? 1 + iNextNextC : kiNoWay;
        boDigitAfter = boDigitHere;
        const quint32 iCostB = std::min(iHereB, iHereC + 1);
        const quint32 iCostC = std::min(iHereC, iHereB + 1);
        abSwitch[i] = static_cast<quint8>((iCostB != iHereB ? 1 : 0) | (iCostC != iHereC ? 2 : 0));
        iNextNextC = iNextC;
        iNextB = iCostB;
        iNextC = iCostC;
    }
    // Start B unless C is strictly shorter, as the search over all sets
    // chooses; a switch goes to the other set (the only one that can give
    // the cost).
    bool boInC = n > 0 && iHereC < iHereB;
    abValues.resize(2 * n + 1);
    quint8 *pValue = abValues.data();
    *pValue++ = boInC ? kbStartC : kbStartB;
    for (size_t i = 0; i < n;) {
        if (abSwitch[i] & (boInC ? 2 : 1)) {
            boInC = !boInC;
            *pValue++ = boInC ? kbCodeC : kbCodeB;
        }
        const int e = aiData[i];
        if (boInC && e != kiFnc1) {
            *pValue++ = static_cast<quint8>((e - '0') * 10 + (aiData[i + 1] - '0'));
            i += 2;
        } else {
            *pValue++ = bValueInSetB(e);
            i += 1;
        }
    }
    abValues.resize(static_cast<size_t>(pValue - abValues.data()));
    return true;
}

void TCode128Sets::shortestValuesOverAllSets(const std::vector<int> &aiData)
{
    // A dynamic programme over (position, code set): aSteps[i].aiCost[s] is
    // the fewest symbols that code the elements from i on when the symbol at
    // i is read in set s, aiHere[s] the same without a switch first. Every
    // way to code the data is a path through these states (a character in
    // the set, Shift and a character of the other of A and B, a digit pair or
    // FNC1 in C, or a Code A/B/C switch first), so the minimum over the three
    // Starts is exact.
    const size_t n = aiData.size();
    aSteps.resize(n + 1);
    aSteps[n].aiCost = {0, 0, 0};
    // The costs at i + 1 and set C's at i + 2 stay in locals from one step
    // to the next: read back from memory, they would make every step wait
    // for the store of the step before.
    std::array<quint32, 3> aiNext = {0, 0, 0};
    quint32 iNextNextC = 0;
    bool boDigitAfter = false; // whether element i + 1 is a digit
    for (size_t i = n; i-- > 0;) {
        const int e = aiData[i];
        const bool boDigitHere = boDigit(e);
        std::array<quint32, 3> &aiHere = aSteps[i].aiHere;
        aiHere[kSetA] = (boInSetA(e) ? 1 : 2) + aiNext[kSetA];
        aiHere[kSetB] = (boInSetB(e) ? 1 : 2) + aiNext[kSetB];
        if (e == kiFnc1)
            aiHere[kSetC] = 1 + aiNext[kSetC];
        else if (boDigitHere && boDigitAfter)
            aiHere[kSetC] = 1 + iNextNextC;
        else
            aiHere[kSetC] = kiNoWay;
        boDigitAfter = boDigitHere;
        const quint32 iSwitched = std::min({aiHere[0], aiHere[1], aiHere[2]}) + 1;
        iNextNextC = aiNext[kSetC];
        for (int s = 0; s < 3; ++s)
            aiNext[s] = std::min(aiHere[s], iSwitched);
        aSteps[i].aiCost = aiNext;
    }

    // Of equal ways, the one that stays in its set; of equal sets to start
    // or switch to, B (so that text with nothing to gain from A or C gets the
    // window's set B text), then C, then A.
    static constexpr int kOrder[] = {kSetB, kSetC, kSetA};
    int s = kSetB;
    for (const int t : kOrder) {
        if (n > 0 && aSteps[0].aiHere[t] < aSteps[0].aiHere[s])
            s = t;
    }
    static constexpr quint8 kStart[] = {kbStartA, kbStartB, kbStartC};
    static constexpr quint8 kSwitchTo[] = {kbCodeA, kbCodeB, kbCodeC};
    abValues.reserve(2 * n + 1);
    abValues.assign(1, kStart[s]);
    for (size_t i = 0; i < n;) {
        const TStep &step = aSteps[i];
        if (step.aiHere[s] != step.aiCost[s]) {
            for (const int t : kOrder) {
                if (t != s && step.aiHere[t] + 1 == step.aiCost[s]) {
                    s = t;
                    break;
                }
            }
            abValues.push_back(kSwitchTo[s]);
        }
        const int e = aiData[i];
        if (s == kSetC) {
            if (e == kiFnc1) {
                abValues.push_back(kbFnc1);
                i += 1;
            } else {
                abValues.push_back(static_cast<quint8>((e - '0') * 10 + (aiData[i + 1] - '0')));
                i += 2;
            }
            continue;
        }
        const bool boInA = boInSetA(e);
        const bool boInB = boInSetB(e);
        if ((s == kSetA && !boInA) || (s == kSetB && !boInB))
            abValues.push_back(kbShift);
        // A character read in set A: coded here in A, or shifted into A from B.
        const bool boReadInA = s == kSetA ? boInA : !boInB;
        abValues.push_back(boReadInA ? bValueInSetA(e) : bValueInSetB(e));
        i += 1;
    }
}

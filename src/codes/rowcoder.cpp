// SPDX-License-Identifier: MIT
#include "rowcoder.h"

// Returns whether the row could be coded. sData is kept as a view because check() needs its size
// and humanReadable() may return it. Set B's result lands in sSetBText and iSetBSize, that of the
// other ways in other, and the getters choose between the two by coding.
bool RowCoder::code(QByteArrayView sData)
{
    data = sData;
    switch (coding) {
    case RowCoding::SetB: {
        // Generate's text without its four allocations, which cost a 25-byte
        // line some 97 ns, more than all else tarnek-codes does for it.
        const qsizetype iRoom = sData.size() + TCode128SetB::kiMostFraming;
        // The buffer grows but never shrinks, so iSetBSize, not the buffer's size, tells where the
        // current text ends.
        if (sSetBText.size() < iRoom)
            sSetBText.resize(iRoom);
        iSetBSize = TCode128SetB::iWriteText(sData, sSetBText.data());
        return iSetBSize > 0;
    }
    case RowCoding::SetA:
        sets.Generate(sData, TCodeSetChoice::A, &other);
        break;
    case RowCoding::SetC:
        sets.Generate(sData, TCodeSetChoice::C, &other);
        break;
    case RowCoding::Shortest:
        sets.Generate(sData, TCodeSetChoice::Shortest, &other);
        break;
    case RowCoding::Gs1:
    case RowCoding::Gs1CheckDigit:
        gs1.Generate(sData, coding == RowCoding::Gs1CheckDigit, &other);
        break;
    }
    return other.boSucceeded();
}

qsizetype RowCoder::textRoom(qsizetype iSize) const
{
    switch (coding) {
    case RowCoding::SetB:
        return iSize + TCode128SetB::kiMostFraming;
    case RowCoding::Shortest:
        return TCode128Sets::iShortestRoom(iSize);
    default:
        return 0;
    }
}

qsizetype RowCoder::writeText(QByteArrayView sData, char *pTo)
{
    // Whatever is not set B takes the shortest coder here, so call this just for the two ways to
    // which textRoom() gives room.
    return coding == RowCoding::SetB ? TCode128SetB::iWriteText(sData, pTo) : sets.iWriteShortest(sData, pTo);
}

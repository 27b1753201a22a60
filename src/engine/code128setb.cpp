// SPDX-License-Identifier: MIT
#include "code128setb.h"

#include <algorithm>
#include <cstring>

// Set B codes the printable ASCII bytes, space (32) to "~" (126).
static constexpr bool boCodableInSetB(quint8 b)
{
    return b > 31 && b < 127;
}

bool TCode128SetB::boValidUSKeyboardCharacter(char chCheckThis)
{
    boTmp = false;
    bTmp = static_cast<quint8>(chCheckThis);
    if (boCodableInSetB(bTmp))
        boTmp = true;
    return boTmp;
}

// The set B value of one byte, or the error code.
static constexpr quint8 bValueOfByte(quint8 bAsciiEquiv)
{
    return boCodableInSetB(bAsciiEquiv) ? bAsciiEquiv - 32 : kbErrNotCodable;
}

quint8 TCode128SetB::bCharValOrErrCode(QByteArrayView sToL) const
{
    // Empty text has no byte to code: it is not codable.
    if (sToL.isEmpty())
        return kbErrNotCodable;
    return bValueOfByte(static_cast<quint8>(sToL.front()));
}

// The font's characters of the values 95 to 102.
static constexpr const char *kHighValues[] = {ksVal95, ksVal96, ksVal97, ksVal98,
                                              ksVal99, ksVal100, ksVal101, ksVal102};

QByteArray TCode128SetB::sCharFrmVal(quint8 bToConvert)
{
    if (bToConvert <= 94)
        sTmp = QByteArray(1, static_cast<char>(bToConvert + 32));
    else if (bToConvert <= 102)
        sTmp = kHighValues[bToConvert - 95];
    return sTmp;
}

// Whether every byte is codable. The verdicts are gathered, none skipped, so
// that the scan runs at memory speed.
static bool boAllCodableInSetB(QByteArrayView sToCode)
{
    bool boUncodable = false;
    for (const char ch : sToCode)
        boUncodable |= !boCodableInSetB(static_cast<quint8>(ch));
    return !boUncodable;
}

QByteArray TCode128SetB::sSeeThatOnlyCodeableCharactersAskedFor(QByteArrayView sToCode)
{
    sTmp = ksSuccess;
    // Every byte is tested; afterwards bTmp and boTmp describe the last byte:
    // it is tested once more to leave exactly what testing each byte in turn
    // would have left.
    const bool boCodable = boAllCodableInSetB(sToCode);
    if (!sToCode.isEmpty())
        boValidUSKeyboardCharacter(sToCode.back());
    if (!boCodable)
        sTmp = ksErrNotCodable;
    return sTmp;
}

// The check value of sBCData, and in *pboCodable whether every byte was
// codable (a value, not an error code): the values are below 128, the error
// code is not, so an OR of them all tells.
static quint8 bChecksumOf(QByteArrayView sBCData, bool *pboCodable)
{
    // The check value is (104 + sum of position * value) modulo 103, with
    // positions counted from 1 and 104 the value of Start B.
    //
    // The sum is taken in blocks of kBlock bytes. Within a block, with j the
    // position inside the block (1 to kBlock) and v <= 201 (the largest value
    // or error code), sum(j * v) <= 201 * kBlock * (kBlock + 1) / 2, which is
    // below 2^32 for kBlock = 4096, so an unsigned 32-bit sum can't overflow.
    // A block starting after `offset` earlier bytes adds
    // sum((offset + j) * v) = sum(j * v) + offset * sum(v), reduced modulo 103
    // before anything is multiplied, so the total never grows past 103 * 103
    // whatever the length of the data.
    constexpr qsizetype kBlock = 4096;
    qint64 iCS = 104;
    const auto *bytes = reinterpret_cast<const quint8 *>(sBCData.data());
    const qsizetype iLength = sBCData.size();
    quint32 iAnyValue = 0;
    for (qsizetype offset = 0; offset < iLength; offset += kBlock) {
        const quint32 iCount = static_cast<quint32>(std::min(kBlock, iLength - offset));
        const quint8 *block = bytes + offset;
        quint32 iWeighted = 0;
        quint32 iPlain = 0;
        for (quint32 i = 0; i < iCount; ++i) {
            // The same value that bCharValOrErrCode gives the one-byte text.
            const quint32 bValue = bValueOfByte(block[i]);
            iWeighted += (i + 1) * bValue;
            iPlain += bValue;
            iAnyValue |= bValue;
        }
        iCS = (iCS + iWeighted % 103 + (offset % 103) * (iPlain % 103)) % 103;
    }
    static_assert(kbErrNotCodable & 0x80);
    *pboCodable = !(iAnyValue & 0x80);
    return static_cast<quint8>(iCS % 103);
}

quint8 TCode128SetB::bGenChecksumChar(QByteArrayView sBCData) const
{
    bool boCodable;
    return bChecksumOf(sBCData, &boCodable);
}

TBarcodeText TCode128SetB::Generate(const QByteArray &sData)
{
    TBarcodeText result;
    result.sBCData = sData;
    result.sErr = sSeeThatOnlyCodeableCharactersAskedFor(result.sBCData);
    if (result.sErr == ksSuccess)
        bValReturned = bGenChecksumChar(result.sBCData);
    // This reads the field whether or not it was set above: an error code
    // that the value tester left there fails the generation too.
    if (bValReturned >= kbFirstErrCode)
        result.sErr = ksErrValue;
    if (result.sErr != ksSuccess)
        return result;
    result.sChkChar = sCharFrmVal(bValReturned);
    result.sTo.reserve(result.sBCData.size() + 6);
    result.sTo.append(ksStartCodeB).append(result.sBCData).append(result.sChkChar).append(ksStopCode);
    return result;
}

qsizetype TCode128SetB::iWriteText(QByteArrayView sData, char *pTo)
{
    bool boCodable;
    const quint8 bCheck = bChecksumOf(sData, &boCodable);
    if (!boCodable)
        return 0;
    // As sCharFrmVal; a check value is below 103.
    char *p = pTo;
    std::memcpy(p, ksStartCodeB, 2);
    p += 2;
    p = std::copy(sData.begin(), sData.end(), p);
    if (bCheck <= 94) {
        *p++ = static_cast<char>(bCheck + 32);
    } else {
        std::memcpy(p, kHighValues[bCheck - 95], 2);
        p += 2;
    }
    std::memcpy(p, ksStopCode, 2);
    return p + 2 - pTo;
}

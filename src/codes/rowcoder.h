// SPDX-License-Identifier: MIT
// One row's data in, what tarnek-codes writes for it out: the barcode text
// (Start, data, check character, Stop), the check character alone and the
// line printed under the bars; or, when the data cannot be coded, the
// message. Set B, the default, is the window's engine's text, byte for byte,
// with the window's message, written without allocating; the other ways are the engine's other code sets, the
// shortest text over all three, and GS1-128.
#ifndef ROWCODER_H
#define ROWCODER_H

#include "code128setb.h"
#include "code128sets.h"
#include "gs1.h"

#include <QByteArrayView>

enum class RowCoding { SetB, SetA, SetC, Shortest, Gs1, Gs1CheckDigit };

class RowCoder
{
public:
    explicit RowCoder(RowCoding coding = RowCoding::SetB) : coding(coding) {}

    // Codes sData, UTF-8 bytes that are not empty. The views that the
    // getters give stay valid until the next call (and the human-readable
    // line while sData's bytes do).
    bool code(QByteArrayView sData);

    QByteArrayView barcode() const { return boSetB() ? QByteArrayView(sSetBText.constData(), iSetBSize) : other.sTo; }
    // Set B's check character is the text's between the data and Stop.
    QByteArrayView check() const
    {
        return boSetB() ? barcode().sliced(2 + data.size(), iSetBSize - 4 - data.size()) : other.sChkChar;
    }
    // The data itself, or GS1-128's human-readable form.
    QByteArrayView humanReadable() const { return boGs1() ? QByteArrayView(other.sHumanReadable) : data; }
    QByteArrayView error() const { return boSetB() ? QByteArrayView(ksErrNotCodable) : other.sErr; }
    bool boGs1() const { return coding == RowCoding::Gs1 || coding == RowCoding::Gs1CheckDigit; }

    // Set B and the shortest can write the barcode text alone into the
    // caller's buffer, without allocating: the room that needs for iSize
    // bytes of data, or 0 for the other ways.
    qsizetype textRoom(qsizetype iSize) const;
    // Writes sData's text to pTo (textRoom bytes); the bytes written, or 0
    // when it cannot be coded (code() then says why).
    qsizetype writeText(QByteArrayView sData, char *pTo);

private:
    RowCoding coding;
    QByteArray sSetBText; // as long as the longest text yet: allocated once
    qsizetype iSetBSize = 0;
    TCode128Sets sets;
    TGs1128 gs1;
    TGs1Text other;
    QByteArrayView data;

    bool boSetB() const { return coding == RowCoding::SetB; }
};

#endif // ROWCODER_H

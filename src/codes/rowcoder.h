// SPDX-License-Identifier: MIT
// One row's data in, what tarnek-codes writes for it out: the barcode text
// (Start, data, check character, Stop), the check character alone and the
// line printed under the bars; or, when the data cannot be coded, the
// window's own message. The encoding is the window's engine, byte for byte.
#ifndef ROWCODER_H
#define ROWCODER_H

#include "code128setb.h"

#include <QByteArrayView>

class RowCoder
{
public:
    // Codes sData, UTF-8 bytes that are not empty. The views that the
    // getters give stay valid until the next call (and the human-readable
    // line while sData's bytes do).
    bool code(QByteArrayView sData);

    QByteArrayView barcode() const { return result.sTo; }
    QByteArrayView check() const { return result.sChkChar; }
    QByteArrayView humanReadable() const { return data; }
    QByteArrayView error() const { return result.sErr; }

private:
    TCode128SetB engine;
    TBarcodeText result;
    QByteArrayView data;
};

#endif // ROWCODER_H

// SPDX-License-Identifier: MIT
#include "rowcoder.h"

bool RowCoder::code(QByteArrayView sData)
{
    data = sData;
    switch (coding) {
    case RowCoding::SetB:
        // The bytes stay where they are (in the reader's buffer): the engine
        // takes them without a copy, and its result shares them only until
        // the next call.
        result = engine.Generate(QByteArray::fromRawData(sData.data(), sData.size()));
        return result.boSucceeded();
    case RowCoding::SetA:
        static_cast<TCode128Text &>(other) = sets.Generate(sData, TCodeSetChoice::A);
        break;
    case RowCoding::SetC:
        static_cast<TCode128Text &>(other) = sets.Generate(sData, TCodeSetChoice::C);
        break;
    case RowCoding::Shortest:
        static_cast<TCode128Text &>(other) = sets.Generate(sData, TCodeSetChoice::Shortest);
        break;
    case RowCoding::Gs1:
    case RowCoding::Gs1CheckDigit:
        other = gs1.Generate(sData, coding == RowCoding::Gs1CheckDigit);
        break;
    }
    return other.boSucceeded();
}

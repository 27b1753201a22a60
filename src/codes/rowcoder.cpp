// SPDX-License-Identifier: MIT
#include "rowcoder.h"

bool RowCoder::code(QByteArrayView sData)
{
    data = sData;
    // The bytes stay where they are (in the reader's buffer): the engine
    // takes them without a copy, and its result shares them only until the
    // next call.
    result = engine.Generate(QByteArray::fromRawData(sData.data(), sData.size()));
    return result.boSucceeded();
}

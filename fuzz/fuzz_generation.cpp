// SPDX-License-Identifier: MIT
// libFuzzer target over the generation. For any bytes: no crash; success
// exactly when every byte is from 32 to 126; a success is Start B + data +
// check character + Stop, 5 or 6 bytes longer than the data, with the check
// value of an independent 64-bit computation; a failure leaves the value
// field as it was. The text written into a caller's buffer (iWriteText) is
// Generate's, byte for byte, and fails exactly where Generate does.
#include "code128setb.h"

#include "fuzzcheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class TOpenEncoder : public TCode128SetB
{
public:
    using TCode128SetB::bValReturned;
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bool codable = true;
    uint64_t expected = 104 % 103; // Start B
    for (size_t i = 0; i < size && codable; ++i) {
        codable = data[i] >= 32 && data[i] <= 126;
        expected = (expected + uint64_t(i + 1) % 103 * uint64_t(data[i] - 32)) % 103;
    }

    TOpenEncoder encoder;
    encoder.bValReturned = 42; // as a previous generation might have left it
    const TBarcodeText result = encoder.Generate(bytes);
    check(result.boSucceeded() == codable, "succeeds exactly for bytes 32 to 126");
    QByteArray written(bytes.size() + TCode128SetB::kiMostFraming, Qt::Uninitialized);
    const qsizetype writtenSize = TCode128SetB::iWriteText(bytes, written.data());
    check((writtenSize > 0) == codable, "the written text fails exactly where Generate does");
    if (codable)
        check(written.left(writtenSize) == result.sTo, "the written text is Generate's");
    if (!codable) {
        check(result.sErr == ksErrNotCodable, "the scheme B message");
        check(encoder.bValReturned == 42, "a failure leaves the value field");
        return 0;
    }
    check(encoder.bValReturned == expected, "check value");
    const qsizetype extra = expected <= 94 ? 5 : 6;
    check(result.sTo.size() == bytes.size() + extra, "length");
    check(result.sTo.startsWith(ksStartCodeB), "Start B");
    check(result.sTo.endsWith(ksStopCode), "Stop");
    check(result.sTo.mid(2, bytes.size()) == bytes, "data as it is");
    check(result.sTo.mid(2 + bytes.size(), extra - 4) == result.sChkChar, "check character");
    const QByteArray character = expected <= 94
                                     ? QByteArray(1, char(expected + 32))
                                     : QByteArray("\xC3") + char(0x83 + expected - 95);
    check(result.sChkChar == character, "character of the check value");
    return 0;
}

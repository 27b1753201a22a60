// SPDX-License-Identifier: MIT
// GS1-128: data in the human-readable form, Application Identifiers in
// parentheses ("(01)09501101530003(17)251231(10)AB-123"), checked against the
// common Application Identifiers that GS1 defines, and coded
// in the fewest Code 128 symbols: FNC1 after Start, then each AI and its field,
// with FNC1 as the separator after every field that a reader cannot tell the
// end of by its AI alone. Needs Qt Core only.
#ifndef GS1_H
#define GS1_H

#include "code128sets.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <vector>

// A GS1-128 encoding: the barcode (as for any code set) and, on success, the
// line printed under the bars, in the human-readable form.
struct TGs1Text : TCode128Text
{
    QByteArray sHumanReadable;
};

// The GS1 mod 10 check digit of a string of digits (the check digit itself not
// included): weights 3 and 1 alternate from the rightmost digit, which has 3.
int iGs1CheckDigit(QByteArrayView sDigits);

class TGs1128
{
public:
    // With boAddCheckDigit, a field of a GTIN, SSCC or GLN type that lacks
    // just its check digit gets the right one appended (and shown in the
    // human-readable line); otherwise a missing or wrong one is an error.
    TGs1Text Generate(QByteArrayView sData, bool boAddCheckDigit = false);
    // The same into *pResult, all of whose fields it sets: given the same
    // result line after line, its texts keep their room.
    void Generate(QByteArrayView sData, bool boAddCheckDigit, TGs1Text *pResult);

private:
    TCode128Sets encoder;
    // The message of a failure, or empty with *pResult's code.
    QByteArray generate(QByteArrayView sData, bool boAddCheckDigit, TGs1Text *pResult);
    std::vector<int> aiData;
    std::vector<QByteArray> asCompleted; // fields given their check digit
    // The elements of the line so far: their AIs' rules and digits, and
    // their fields. Kept here, not made afresh (and zeroed) every line. An
    // element takes at least three characters of GS1-128's 48, so no line
    // that fits has more.
    struct TSeen
    {
        const void *pRule;
        QByteArrayView sAi;
        QByteArrayView sField;
    };
    std::array<TSeen, 48> aSeen;
};

#endif // GS1_H

// SPDX-License-Identifier: MIT
// The Code 128 set B encoding: a line of data as UTF-8 bytes in, the text that
// prints as its barcode in a "Code 128" font out. Needs Qt Core only; the
// window and tarnek-codes both use it.
#ifndef CODE128SETB_H
#define CODE128SETB_H

#include <QByteArray>
#include <QByteArrayView>

// Characters of the "Code 128" barcode font beyond printable ASCII, as UTF-8.
// Values 0 to 94 print as the ASCII byte value + 32; these print the rest.
inline constexpr char ksVal95[] = "\xC3\x83";      // Ã
inline constexpr char ksVal96[] = "\xC3\x84";      // Ä
inline constexpr char ksVal97[] = "\xC3\x85";      // Å
inline constexpr char ksVal98[] = "\xC3\x86";      // Æ
inline constexpr char ksVal99[] = "\xC3\x87";      // Ç
inline constexpr char ksVal100[] = "\xC3\x88";     // È
inline constexpr char ksVal101[] = "\xC3\x89";     // É
inline constexpr char ksVal102[] = "\xC3\x8A";     // Ê
inline constexpr char ksStartCodeB[] = "\xC3\x8C"; // Ì, Start B (symbol value 104)
inline constexpr char ksStopCode[] = "\xC3\x8E";   // Î, Stop

// Outcome texts of the encoding. "0" is success.
inline constexpr char ksSuccess[] = "0";
inline constexpr char ksErrNotCodable[] =
    "Code 128 (scheme B) cannot put one of those characters in a barcode";
inline constexpr char ksErrValue[] = "Error arose trying to convert character to value";

// Value results of 200 and above are error codes; this is the one yielded.
inline constexpr quint8 kbErrNotCodable = 201;
inline constexpr quint8 kbFirstErrCode = 200;

// The outcome of one generation: either a failure message in sErr, or
// sErr == "0" and the three result texts.
struct TBarcodeText
{
    QByteArray sErr;
    QByteArray sBCData;
    QByteArray sChkChar;
    QByteArray sTo;

    bool boSucceeded() const { return sErr == ksSuccess; }
};

// Code 128 set B encoding, text as UTF-8 bytes. It touches no control: it
// works on its arguments and on its four working fields, which keep their
// contents from one call to the next (the window derives from it).
class TCode128SetB
{
public:
    bool boValidUSKeyboardCharacter(char chCheckThis);
    quint8 bCharValOrErrCode(QByteArrayView sToL) const;
    QByteArray sCharFrmVal(quint8 bToConvert);
    QByteArray sSeeThatOnlyCodeableCharactersAskedFor(QByteArrayView sToCode);
    quint8 bGenChecksumChar(QByteArrayView sBCData) const;

    // The generation: validates sData, computes its check character and
    // frames it with Start B and Stop.
    TBarcodeText Generate(const QByteArray &sData);

    // The longest framing: Start B, a two-byte check character and Stop.
    static constexpr qsizetype kiMostFraming = 6;
    // The text that Generate gives sData on success, written to pTo (room for
    // sData.size() + kiMostFraming bytes) without allocating and without
    // touching the working fields. Returns the bytes written, or 0 when a
    // byte of sData is not codable in set B (Generate's ksErrNotCodable).
    static qsizetype iWriteText(QByteArrayView sData, char *pTo);

protected:
    quint8 bTmp = 0;         // the byte most recently tested for codability
    quint8 bValReturned = 0; // the value most recently computed
    bool boTmp = false;      // the verdict of that test
    QByteArray sTmp;         // scratch: last character or validation result
};

#endif // CODE128SETB_H

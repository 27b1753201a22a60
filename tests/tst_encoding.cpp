// SPDX-License-Identifier: MIT
// The Code 128 set B encoding, without any window. Expected check values are
// worked from the symbology: (104 + sum of position * (byte - 32)) mod 103.
#include "code128setb.h"
#include "ownwarnings.h"

#include <QTest>

// Opens the working fields to the tests.
class TEncoder : public TCode128SetB
{
public:
    using TCode128SetB::bTmp;
    using TCode128SetB::bValReturned;
    using TCode128SetB::boTmp;
    using TCode128SetB::sTmp;
};

// Qt Test runs the private slots as test functions in declaration order. A slot whose name ends in
// _data is not a test: it builds the table for the slot of the same name, which then runs once per
// row. Rows and QFETCH calls are matched by column name and type at run time, so a renamed or
// retyped column must change in both places.
class TstEncoding : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function, and again before each data row, so a row
    // does not depend on an earlier one for this setup.
    void init() { failOnOwnWarnings(); }
    void freshFields();
    void validByte_data();
    void validByte();
    void charValue_data();
    void charValue();
    void charValueOfEmptyTextReadsNothing();
    void charFromValue_data();
    void charFromValue();
    void charFromOutOfRangeValueKeepsScratch_data();
    void charFromOutOfRangeValueKeepsScratch();
    void validation_data();
    void validation();
    void validationOfEmptyTextTestsNoByte();
    void checkValue_data();
    void checkValue();
    void generation_data();
    void generation();
    void failedGeneration_data();
    void failedGeneration();
};

// Later tests build on these starting values: charValue compares untouched fields with 0 and
// false, and the first row of failedGeneration expects a check value of 0 that no earlier run has
// set.
void TstEncoding::freshFields()
{
    const TEncoder e;
    QCOMPARE(e.bTmp, 0);
    QCOMPARE(e.bValReturned, 0);
    QCOMPARE(e.boTmp, false);
    QVERIFY(e.sTmp.isEmpty());
}

void TstEncoding::validByte_data()
{
    // The byte is held as an int so that values above 127 keep their unsigned form in the table,
    // whatever the sign of char on the platform.
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("codable");
    QTest::newRow("NUL") << 0 << false;
    QTest::newRow("31, last control byte") << 31 << false;
    QTest::newRow("32, space") << 32 << true;
    QTest::newRow("65, A") << 65 << true;
    QTest::newRow("126, tilde") << 126 << true;
    QTest::newRow("127, DEL") << 127 << false;
    QTest::newRow("128") << 128 << false;
    QTest::newRow("0xC3, lead byte of A tilde") << 0xC3 << false;
    QTest::newRow("0x83, trail byte of A tilde") << 0x83 << false;
    QTest::newRow("200") << 200 << false;
    QTest::newRow("255") << 255 << false;
}

void TstEncoding::validByte()
{
    QFETCH(int, byte);
    QFETCH(bool, codable);
    TEncoder e;
    // Where char is signed, the cast turns 200 into -56. A range test done on the signed value
    // would see a negative number here, which is why the rows go on past 127.
    QCOMPARE(e.boValidUSKeyboardCharacter(static_cast<char>(byte)), codable);
    // The tested byte stays in bTmp as an unsigned number: 0xC3 must read back as 195, not -61.
    // The validation tests use this to tell which byte was tested last.
    QCOMPARE(int(e.bTmp), byte);
    QCOMPARE(e.boTmp, codable);
}

void TstEncoding::charValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("space is 0") << QByteArray(" ") << 0;
    QTest::newRow("A is 33") << QByteArray("A") << 33;
    QTest::newRow("tilde is 94") << QByteArray("~") << 94;
    QTest::newRow("AB: only the first byte counts") << QByteArray("AB") << 33;
    QTest::newRow("A then a non-ASCII byte") << QByteArray("A\xC3\x83") << 33;
    QTest::newRow("31 is an error") << QByteArray("\x1F") << 201;
    QTest::newRow("DEL is an error") << QByteArray("\x7F") << 201;
    // The count-and-fill constructor is needed: QByteArray("\0") would stop at the terminator and
    // give an empty array, repeating the empty row instead of testing a zero byte.
    QTest::newRow("NUL is an error") << QByteArray(1, '\0') << 201;
    QTest::newRow("A tilde (C3 83) is an error") << QByteArray("\xC3\x83") << 201;
    QTest::newRow("trail byte 0x83 is an error") << QByteArray("\x83") << 201;
    QTest::newRow("255 is an error") << QByteArray("\xFF") << 201;
    QTest::newRow("empty text is an error") << QByteArray() << 201;
}

void TstEncoding::charValue()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    TEncoder e;
    // A non-empty marker makes a stray write to sTmp visible, which the initial empty value could
    // not do if the method cleared the field.
    e.sTmp = "scratch";
    QCOMPARE(int(e.bCharValOrErrCode(text)), value);
    // It changes no working field.
    QCOMPARE(e.bTmp, 0);
    QCOMPARE(e.boTmp, false);
    QCOMPARE(e.bValReturned, 0);
    QCOMPARE(e.sTmp, QByteArray("scratch"));
}

void TstEncoding::charValueOfEmptyTextReadsNothing()
{
    // An empty view that points at a codable byte: reading that byte would
    // yield 33 instead of the error code.
    const char buffer[] = "A";
    const TEncoder e;
    // The view has length 0 but a valid pointer to "A", so the expected 201 can come only from a
    // check of the length, not from the byte or from a null pointer.
    QCOMPARE(int(e.bCharValOrErrCode(QByteArrayView(buffer, 0))), 201);
}

void TstEncoding::charFromValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("character");
    QTest::newRow("0 is a space") << 0 << QByteArray(" ");
    QTest::newRow("33 is A") << 33 << QByteArray("A");
    QTest::newRow("55 is W") << 55 << QByteArray("W");
    QTest::newRow("94 is tilde") << 94 << QByteArray("~");
    // 95 to 102: the font's characters U+00C3 to U+00CA, in UTF-8 C3 83 to C3 8A.
    QTest::newRow("95 is A tilde, C3 83") << 95 << QByteArray("\xC3\x83");
    QTest::newRow("96 is A diaeresis, C3 84") << 96 << QByteArray("\xC3\x84");
    QTest::newRow("97 is A ring, C3 85") << 97 << QByteArray("\xC3\x85");
    QTest::newRow("98 is AE, C3 86") << 98 << QByteArray("\xC3\x86");
    QTest::newRow("99 is C cedilla, C3 87") << 99 << QByteArray("\xC3\x87");
    QTest::newRow("100 is E grave, C3 88") << 100 << QByteArray("\xC3\x88");
    QTest::newRow("101 is E acute, C3 89") << 101 << QByteArray("\xC3\x89");
    QTest::newRow("102 is E circumflex, C3 8A") << 102 << QByteArray("\xC3\x8A");
}

void TstEncoding::charFromValue()
{
    QFETCH(int, value);
    QFETCH(QByteArray, character);
    TEncoder e;
    QCOMPARE(e.sCharFrmVal(static_cast<quint8>(value)), character);
    // The character is both returned and left in sTmp. The out-of-range test and the end of
    // generation() depend on this second copy.
    QCOMPARE(e.sTmp, character);
}

void TstEncoding::charFromOutOfRangeValueKeepsScratch_data()
{
    QTest::addColumn<int>("value");
    // 103 is the first value past the end of the table, since a remainder mod 103 runs from 0 to
    // 102.
    QTest::newRow("103") << 103;
    QTest::newRow("104, Start B has no data character") << 104;
    QTest::newRow("201, the error code") << 201;
    QTest::newRow("255") << 255;
}

void TstEncoding::charFromOutOfRangeValueKeepsScratch()
{
    QFETCH(int, value);
    TEncoder e;
    // Puts "A" in sTmp first, so that a kept value can be told apart from an empty result.
    e.sCharFrmVal(33);
    // An out-of-range value gives no error of its own: the call returns what sTmp already held,
    // here the "A" of value 33. A caller must therefore check the range before trusting the
    // character.
    QCOMPARE(e.sCharFrmVal(static_cast<quint8>(value)), QByteArray("A"));
    QCOMPARE(e.sTmp, QByteArray("A"));
}

void TstEncoding::validation_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("result");
    // lastByte and lastCodable describe the working fields after the scan, not the verdict. The
    // two can disagree: "A\tB" is refused, yet the last byte tested is a codable B.
    QTest::addColumn<int>("lastByte");
    QTest::addColumn<bool>("lastCodable");
    const QByteArray bad(ksErrNotCodable);
    QTest::newRow("PJJ123C") << QByteArray("PJJ123C") << QByteArray("0") << int('C') << true;
    QTest::newRow("space and tilde") << QByteArray(" ~") << QByteArray("0") << int('~') << true;
    QTest::newRow("e acute, C3 A9") << QByteArray("\xC3\xA9") << bad << 0xA9 << false;
    // The literal is split because a hex escape takes in all hex digits that follow: "\xA9A" would
    // be read as one escape. The final A also shows that a later good byte does not undo an
    // earlier bad one.
    QTest::newRow("bad byte first, the scan goes on") << QByteArray("\xC3\xA9" "A") << bad
                                                      << int('A') << true;
    QTest::newRow("DEL last") << QByteArray("AB\x7F") << bad << 127 << false;
    QTest::newRow("tab") << QByteArray("A\tB") << bad << int('B') << true;
    QTest::newRow("newline") << QByteArray("A\n") << bad << int('\n') << false;
    // The explicit length 3 keeps the bytes after the NUL. Without it the array would end at "A"
    // and pass as codable.
    QTest::newRow("NUL inside") << QByteArray("A\0B", 3) << bad << int('B') << true;
}

void TstEncoding::validation()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, result);
    QFETCH(int, lastByte);
    QFETCH(bool, lastCodable);
    TEncoder e;
    QCOMPARE(e.sSeeThatOnlyCodeableCharactersAskedFor(data), result);
    // The verdict is left in sTmp as well as returned, so validation overwrites any character that
    // was kept there.
    QCOMPARE(e.sTmp, result);
    QCOMPARE(int(e.bTmp), lastByte);
    QCOMPARE(e.boTmp, lastCodable);
}

void TstEncoding::validationOfEmptyTextTestsNoByte()
{
    TEncoder e;
    // Leaves 200 in bTmp as a marker. If the scan of empty text tested any byte, such as a
    // terminator, bTmp would change to that byte.
    e.boValidUSKeyboardCharacter(static_cast<char>(200));
    // Empty text counts as codable, which lets Generate encode it as a barcode of Start, check
    // character and Stop.
    QCOMPARE(e.sSeeThatOnlyCodeableCharactersAskedFor(QByteArray()), QByteArray("0"));
    QCOMPARE(int(e.bTmp), 200);
    QCOMPARE(e.boTmp, false);
}

void TstEncoding::checkValue_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("value");
    // 104 + 48*1 + 42*2 + 42*3 + 17*4 + 18*5 + 19*6 + 35*7 = 879 = 8*103 + 55
    QTest::newRow("PJJ123C") << QByteArray("PJJ123C") << 55;
    QTest::newRow("Welcome!") << QByteArray("Welcome!") << 81;
    // With no data the sum is just the start value: 104 - 103 = 1.
    QTest::newRow("empty: Start B alone, 104 mod 103") << QByteArray() << 1;
    // Two bytes: 104 + first + 2 * second; "9" is 57 - 32 = 25, so X9 gives
    // 104 + 50 + X = 154 + X, and each letter from K (43) on adds one.
    QTest::newRow("BB: 104 + 34 + 2*34 = 206 = 2*103 + 0") << QByteArray("BB") << 0;
    QTest::newRow("K9: 104 + 43 + 2*25 = 197 = 103 + 94") << QByteArray("K9") << 94;
    QTest::newRow("L9: 104 + 44 + 2*25 = 198 = 103 + 95") << QByteArray("L9") << 95;
    QTest::newRow("M9: 104 + 45 + 2*25 = 199 = 103 + 96") << QByteArray("M9") << 96;
    QTest::newRow("N9: 104 + 46 + 2*25 = 200 = 103 + 97") << QByteArray("N9") << 97;
    QTest::newRow("O9: 104 + 47 + 2*25 = 201 = 103 + 98") << QByteArray("O9") << 98;
    QTest::newRow("P9: 104 + 48 + 2*25 = 202 = 103 + 99") << QByteArray("P9") << 99;
    QTest::newRow("AA: 104 + 33 + 2*33 = 203 = 103 + 100") << QByteArray("AA") << 100;
    QTest::newRow("R9: 104 + 50 + 2*25 = 204 = 103 + 101") << QByteArray("R9") << 101;
    QTest::newRow("AB: 104 + 33 + 2*34 = 205 = 103 + 102") << QByteArray("AB") << 102;
    // The values are 50, 6 and 36, so 104 + 50 + 2*6 + 3*36 = 274 = 2*103 + 68.
    QTest::newRow("R&D") << QByteArray("R&D") << 68;
    QTest::newRow("%") << QByteArray("%") << 6;
    // 104 + 94 * n(n+1)/2, far beyond 32 bits for the larger n.
    QTest::newRow("4096 tildes") << QByteArray(4096, '~') << 92;
    // One more tilde adds 94 * 4097 = 385118 = 3739*103 + 1, so the check value moves up by one
    // from the row before.
    QTest::newRow("4097 tildes") << QByteArray(4097, '~') << 93;
    // The sum is 104 + 94 * 50005000 = 4700470104, which leaves 8. Wrapped at 32 bits it would be
    // 405502808, which leaves 48, so this row catches a sum kept in too narrow a type.
    QTest::newRow("10000 tildes") << QByteArray(10000, '~') << 8;
    // 104 + 90 * 500000500000
    QTest::newRow("1000000 z") << QByteArray(1000000, 'z') << 73;
}

void TstEncoding::checkValue()
{
    QFETCH(QByteArray, data);
    QFETCH(int, value);
    // The const encoder compiles only while bGenChecksumChar can be called on a const object.
    // Storing the value in bValReturned belongs to Generate, as generation() checks.
    const TEncoder e;
    QCOMPARE(int(e.bGenChecksumChar(data)), value);
}

void TstEncoding::generation_data()
{
    // The expected barcode is Start B, the data unchanged, the check character, then Stop. For
    // check values up to 94 the check character is the byte value + 32: 81 gives 113, which is
    // "q".
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("checkCharacter");
    QTest::addColumn<QByteArray>("barcode");
    // Start B is C3 8C, Stop C3 8E.
    QTest::newRow("Welcome!") << QByteArray("Welcome!") << 81 << QByteArray("q")
                              << QByteArray("\xC3\x8CWelcome!q\xC3\x8E");
    QTest::newRow("PJJ123C") << QByteArray("PJJ123C") << 55 << QByteArray("W")
                             << QByteArray("\xC3\x8CPJJ123CW\xC3\x8E");
    QTest::newRow("empty") << QByteArray() << 1 << QByteArray("!")
                           << QByteArray("\xC3\x8C!\xC3\x8E");
    // The literal is split after \x8C because B is a hex digit and would be drawn into the escape.
    // The trailing space is the check character for value 0 and must not be trimmed.
    QTest::newRow("BB, check character a space") << QByteArray("BB") << 0 << QByteArray(" ")
                                                 << QByteArray("\xC3\x8C" "BB \xC3\x8E");
    QTest::newRow("K9, check character tilde") << QByteArray("K9") << 94 << QByteArray("~")
                                               << QByteArray("\xC3\x8CK9~\xC3\x8E");
    // Check values 95 to 102 (worked in checkValue_data) print as the
    // two-byte characters U+00C3 to U+00CA, C3 83 to C3 8A.
    QTest::newRow("L9, 95, check character A tilde")
        << QByteArray("L9") << 95 << QByteArray("\xC3\x83")
        << QByteArray("\xC3\x8CL9\xC3\x83\xC3\x8E");
    QTest::newRow("M9, 96, check character A diaeresis")
        << QByteArray("M9") << 96 << QByteArray("\xC3\x84")
        << QByteArray("\xC3\x8CM9\xC3\x84\xC3\x8E");
    QTest::newRow("N9, 97, check character A ring")
        << QByteArray("N9") << 97 << QByteArray("\xC3\x85")
        << QByteArray("\xC3\x8CN9\xC3\x85\xC3\x8E");
    QTest::newRow("O9, 98, check character AE")
        << QByteArray("O9") << 98 << QByteArray("\xC3\x86")
        << QByteArray("\xC3\x8CO9\xC3\x86\xC3\x8E");
    QTest::newRow("P9, 99, check character C cedilla")
        << QByteArray("P9") << 99 << QByteArray("\xC3\x87")
        << QByteArray("\xC3\x8CP9\xC3\x87\xC3\x8E");
    QTest::newRow("AA, 100, check character E grave")
        << QByteArray("AA") << 100 << QByteArray("\xC3\x88")
        << QByteArray("\xC3\x8C" "AA\xC3\x88\xC3\x8E");
    QTest::newRow("R9, 101, check character E acute")
        << QByteArray("R9") << 101 << QByteArray("\xC3\x89")
        << QByteArray("\xC3\x8CR9\xC3\x89\xC3\x8E");
    QTest::newRow("AB, 102, check character E circumflex")
        << QByteArray("AB") << 102 << QByteArray("\xC3\x8A")
        << QByteArray("\xC3\x8C" "AB\xC3\x8A\xC3\x8E");
    // A space has value 0 but still takes up a position: 104 + 33 + 2*0 + 3*34 = 239 = 2*103 + 33.
    // Dropping it would move B to position 2 and change the check value.
    QTest::newRow("A B keeps its space") << QByteArray("A B") << 33 << QByteArray("A")
                                         << QByteArray("\xC3\x8C" "A BA\xC3\x8E");
    QTest::newRow("R&D") << QByteArray("R&D") << 68 << QByteArray("d")
                         << QByteArray("\xC3\x8CR&Dd\xC3\x8E");
    QTest::newRow("10000 tildes") << QByteArray(10000, '~') << 8 << QByteArray("(")
                                  << QByteArray("\xC3\x8C") + QByteArray(10000, '~')
                                         + QByteArray("(\xC3\x8E");
}

void TstEncoding::generation()
{
    QFETCH(QByteArray, data);
    QFETCH(int, value);
    QFETCH(QByteArray, checkCharacter);
    QFETCH(QByteArray, barcode);
    TEncoder e;
    const TBarcodeText result = e.Generate(data);
    QVERIFY(result.boSucceeded());
    // Success is reported as the text "0", the same one that validation returns, not as an empty
    // string.
    QCOMPARE(result.sErr, QByteArray("0"));
    QCOMPARE(result.sBCData, data);
    QCOMPARE(result.sChkChar, checkCharacter);
    QCOMPARE(result.sTo, barcode);
    QCOMPARE(int(e.bValReturned), value);
    // Validation leaves "0" in sTmp and the conversion of the check value then replaces it, so the
    // final content also shows the order of the two steps.
    QCOMPARE(e.sTmp, checkCharacter);
}

void TstEncoding::failedGeneration_data()
{
    // Because empty means no first run, a row cannot ask for a first run on empty data, even
    // though that would succeed.
    QTest::addColumn<QByteArray>("before");   // generated first; empty: nothing
    // -1 lies outside the range of a quint8, so 0 to 255 all remain usable as presets.
    QTest::addColumn<int>("preset");          // then put in bValReturned; -1: nothing
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("message");  // empty: the generation succeeds
    QTest::addColumn<int>("valueAfter");
    const QByteArray notCodable(ksErrNotCodable);
    const QByteArray valueError(ksErrValue);
    QTest::newRow("e acute on a fresh window keeps 0")
        << QByteArray() << -1 << QByteArray("\xC3\xA9") << notCodable << 0;
    // Refused data does not reset bValReturned: the 81 from the earlier success is still there
    // after the failure.
    QTest::newRow("e acute after Welcome! keeps 81")
        << QByteArray("Welcome!") << -1 << QByteArray("\xC3\xA9") << notCodable << 81;
    QTest::newRow("tab after PJJ123C keeps 55")
        << QByteArray("PJJ123C") << -1 << QByteArray("A\tB") << notCodable << 55;
    // When validation fails, the value left in bValReturned still decides the message: 200 and 201
    // give ksErrValue in place of ksErrNotCodable, while 33, 55 and 81 do not.
    QTest::newRow("error code left by the tester replaces the message")
        << QByteArray() << 201 << QByteArray("\xC3\xA9") << valueError << 201;
    QTest::newRow("error code left by the tester, value 200")
        << QByteArray() << 200 << QByteArray("\x7F") << valueError << 200;
    // With codable data the check value is computed afresh, so the preset 201 is replaced by 55
    // before it can count as an error.
    QTest::newRow("codable data overwrites the tester's error code")
        << QByteArray() << 201 << QByteArray("PJJ123C") << QByteArray() << 55;
    QTest::newRow("a value below 200 from the tester is harmless")
        << QByteArray() << 33 << QByteArray("\xC3\xA9") << notCodable << 33;
}

void TstEncoding::failedGeneration()
{
    QFETCH(QByteArray, before);
    QFETCH(int, preset);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, message);
    QFETCH(int, valueAfter);
    TEncoder e;
    // The first run must succeed, or bValReturned would not hold the check value that the row
    // expects to find later.
    if (!before.isEmpty())
        QVERIFY(e.Generate(before).boSucceeded());
    // The preset comes after the first run, since a successful Generate would overwrite it.
    if (preset >= 0)
        e.bValReturned = static_cast<quint8>(preset);
    const TBarcodeText result = e.Generate(data);
    // Compared before the branch, so that it covers the rows that succeed as well as those that
    // fail.
    QCOMPARE(int(e.bValReturned), valueAfter);
    if (message.isEmpty()) {
        QVERIFY(result.boSucceeded());
        return;
    }
    QVERIFY(!result.boSucceeded());
    QCOMPARE(result.sErr, message);
    // A failed result carries no partial output: both the check character and the barcode stay
    // empty.
    QVERIFY(result.sChkChar.isEmpty());
    QVERIFY(result.sTo.isEmpty());
    // The validation scanned every byte: the fields describe the last one.
    QCOMPARE(int(e.bTmp), int(static_cast<quint8>(data.back())));
    // sTmp keeps the validation message even in the rows where sErr is ksErrValue, so the
    // replacement reaches the result but not the working field.
    QCOMPARE(e.sTmp, QByteArray(ksErrNotCodable));
}

QTEST_GUILESS_MAIN(TstEncoding)
#include "tst_encoding.moc"

// SPDX-License-Identifier: MIT
// GS1-128 from the human-readable form, without any window. The element
// strings, the separators and the errors are worked by hand from GS1's
// rules: FNC1 after Start; FNC1 after every field whose AI
// is not of a predefined length (those beginning 00 to 04, 11 to 20, 31 to 36
// and 41), unless it is last; mod 10 check digits with weights 3 and 1 from
// the right.
#include "code128reader.h"
#include "gs1.h"

#include <QFile>
#include <QTest>

class TstGs1 : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data();
    void checkDigit();
    void valid_data();
    void valid();
    void handWorkedText_data();
    void handWorkedText();
    void invalid_data();
    void invalid();
    void oneResultLineAfterLine();
    void everyByteInAField();
};

void TstGs1::checkDigit_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("check");
    // 0*3 + 0 + 0*3 + 3 + 5*3 + 1 + 0*3 + 1 + 1*3 + 0 + 5*3 + 9 + 0*3 = 47: 3.
    QTest::newRow("GTIN 0950110153000") << QByteArray("0950110153000") << 3;
    // The SSCC 10614141123456789: the sum is 143, so 7.
    QTest::newRow("SSCC 10614141123456789") << QByteArray("10614141123456789") << 7;
    // 1*3 + 0 + 0 + 2 + 0 + 1 + 0 + 1 + 1*3 + 0 + 5*3 + 9 = 34: 6.
    QTest::newRow("GLN 950110102001") << QByteArray("950110102001") << 6;
    QTest::newRow("a sum of 30 gives 0") << QByteArray("55") << 0; // 5*3 + 5 = 20: 0
    QTest::newRow("one digit") << QByteArray("1") << 7;            // 3: 7
}

void TstGs1::checkDigit()
{
    QFETCH(QByteArray, digits);
    QFETCH(int, check);
    QCOMPARE(iGs1CheckDigit(digits), check);
}

// Rows of valid data, from gs1_valid.tsv (which the decoders read too): the
// human-readable line and the element string that a GS1 reader gets.
void TstGs1::valid_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("addCheckDigit");
    QTest::addColumn<QByteArray>("humanReadable");
    QTest::addColumn<QByteArray>("elementString");
    QFile file(QStringLiteral(":/gs1_valid.tsv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    int rows = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().chopped(1);
        if (line.startsWith('#'))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        QCOMPARE(cells.size(), 5);
        QTest::newRow(cells[0].constData())
            << cells[1] << (cells[2] == "1") << (cells[3] == "=" ? cells[1] : cells[3])
            << QByteArray(cells[4]).replace('|', char(29));
        ++rows;
    }
    QVERIFY(rows >= 20);
}

void TstGs1::valid()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, addCheckDigit);
    QFETCH(QByteArray, humanReadable);
    QFETCH(QByteArray, elementString);
    TGs1128 gs1;
    const TGs1Text result = gs1.Generate(data, addCheckDigit);
    QCOMPARE(result.sErr, QByteArray("0"));
    QCOMPARE(result.sHumanReadable, humanReadable);
    const code128reader::Reading reading = code128reader::read(result.sTo);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QVERIFY(reading.fnc1First);
    QCOMPARE(reading.data, elementString);
    QCOMPARE(code128reader::valuesOfText(result.sTo).size(), result.iSymbols);
}

void TstGs1::handWorkedText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("symbols");
    // Start C, FNC1 102, the 26 digits as 13 pairs (01 09 50 11 01 53 00 03 17
    // 25 12 31 10), Code B 100, "AB-123": the weighted sum with Start C's 105
    // is 5949 = 78 mod 103, "n". 21 symbols of data; in set B it would be 35.
    QTest::newRow("GTIN, expiry, batch")
        << QByteArray("(01)09501101530003(17)251231(10)AB-123")
        << QByteArray("\xC3\x8D\xC3\x8A!)R+!U #19,?*\xC3\x88" "AB-123n\xC3\x8E") << 24;
    // Start B, FNC1 102, 1 17, 0 16, A 33, B 34, 1 17, FNC1 (staying in B:
    // the same count as switching first), Code C 99, 21, 12: 104 + 102 + 34 +
    // 48 + 132 + 170 + 102 + 714 + 792 + 189 + 120 = 2507 = 35 mod 103, "C".
    // Start C, FNC1, 10, Code B, A, B, 1... is as short: B is taken first.
    QTest::newRow("batch, FNC1, serial")
        << QByteArray("(10)AB1(21)12") << QByteArray("\xC3\x8C\xC3\x8A" "10AB1\xC3\x8A\xC3\x87" "5,C\xC3\x8E")
        << 13;
}

void TstGs1::handWorkedText()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    QFETCH(int, symbols);
    TGs1128 gs1;
    const TGs1Text result = gs1.Generate(data);
    QCOMPARE(result.sErr, QByteArray("0"));
    QCOMPARE(result.sTo, text);
    QCOMPARE(result.iSymbols, symbols);
}

void TstGs1::invalid_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("addCheckDigit");
    QTest::addColumn<QByteArray>("message");
    auto row = [](const char *tag, const QByteArray &data, const char *message, bool add = false) {
        QTest::newRow(tag) << data << add << QByteArray(message);
    };
    const char *begin = "GS1 data begins with an Application Identifier in parentheses, such as (01)";
    row("empty", "", "GS1: no data");
    row("no parentheses", "0109501101530003", begin);
    row("an unclosed AI", "(01", begin);
    row("one digit is no AI", "(1)23", begin);
    row("unknown AI 23", "(23)12", "GS1: unknown Application Identifier (23)");
    row("unknown AI 3106, beyond 3105", "(3106)000100", "GS1: unknown Application Identifier (3106)");
    row("five digits in parentheses are no AI", "(01)09501101530003(99999)1", "GS1 (01): the field has 14 digits, not 22");
    row("unknown AI 317n", "(01)09501101530003(3170)000001", "GS1: unknown Application Identifier (3170)");
    row("GTIN short", "(01)0950110153000", "GS1 (01): the field has 14 digits, not 13");
    row("GTIN long", "(01)095011015300031", "GS1 (01): the field has 14 digits, not 15");
    row("GTIN check digit", "(01)09501101530004", "GS1 (01): the check digit is 4, but the digits before it give 3");
    row("GTIN letter", "(01)0950110153000A", "GS1 (01): \"A\" (character 14 of the field) is not a digit");
    row("content GTIN 02 check digit", "(02)09501101530002", "GS1 (02): the check digit is 2, but the digits before it give 3");
    row("SSCC check digit", "(00)106141411234567890", "GS1 (00): the check digit is 0, but the digits before it give 7");
    row("GLN 414 check digit", "(414)9501101020017", "GS1 (414): the check digit is 7, but the digits before it give 6");
    row("GLN 410 short", "(410)950110102001", "GS1 (410): the field has 13 digits, not 12");
    row("batch too long", "(10)ABCDEFGHIJKLMNOPQRSTU", "GS1 (10): the field has at most 20 characters, not 21");
    row("batch with #", "(10)AB#1", "GS1 (10): \"#\" (character 3 of the field) is not in the GS1 character set");
    row("batch with a space", "(10)AB 1", "GS1 (10): the space (character 3 of the field) is not in the GS1 character set");
    row("serial with e acute", "(21)Caf\xC3\xA9", "GS1 (21): \"\xC3\xA9\" (character 4 of the field) is not in the GS1 character set");
    row("batch with a tab", "(10)A\tB", "GS1 (10): the control character 9 (0x09) (character 2 of the field) is not in the GS1 character set");
    row("empty batch", "(10)(21)1", "GS1 (10): the field is empty");
    row("empty last field", "(01)09501101530003(10)", "GS1 (10): the field is empty");
    row("count 30 too long", "(30)123456789", "GS1 (30): the field has at most 8 digits, not 9");
    row("count 37 with a letter", "(37)12x", "GS1 (37): \"x\" (character 3 of the field) is not a digit");
    row("postal code 421 too short", "(421)12", "GS1 (421): the field has 3 to 12 characters, not 2");
    row("postal code 421 country with a letter", "(421)8A6EC1", "GS1 (421): \"A\" (character 2 of the field) is not a digit");
    row("month 13", "(17)251331", "GS1 (17): \"251331\" is not a date of the form YYMMDD");
    row("30 February", "(11)250230", "GS1 (11): \"250230\" is not a date of the form YYMMDD");
    row("29 February of 2025", "(17)250229", "GS1 (17): \"250229\" is not a date of the form YYMMDD");
    row("31 April", "(15)250431", "GS1 (15): \"250431\" is not a date of the form YYMMDD");
    row("month 00", "(13)250001", "GS1 (13): \"250001\" is not a date of the form YYMMDD");
    row("hour 24", "(8008)25123124", "GS1 (8008): \"25123124\" is not a date of the form YYMMDDHH");
    row("variant 20 of one digit", "(20)1", "GS1 (20): the field has 2 digits, not 1");
    row("weight 3103 of five digits", "(3103)12345", "GS1 (3103): the field has 6 digits, not 5");
    row("the same AI with two fields", "(10)A(10)B", "GS1 (10): given twice, with different fields");
    row("49 characters", "(91)12345678901234567890123456789012345678901234567",
        "GS1-128 holds at most 48 characters of data (Application Identifiers and separators counted); "
        "this has 49");
    // 2 + 20, FNC1, 2 + 19, FNC1, 2 + 2: 47 characters and two separators.
    row("49 with the separators", "(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJKLMNOPQRS(20)12",
        "GS1-128 holds at most 48 characters of data (Application Identifiers and separators counted); "
        "this has 49");
    row("a wrong check digit is not completed", "(01)09501101530004", "GS1 (01): the check digit is 4, but the digits before it give 3", true);
    row("two digits short is not completed", "(01)095011015300", "GS1 (01): the field has 14 digits, not 12", true);
    row("a batch is not completed", "(10)", "GS1 (10): the field is empty", true);
}

void TstGs1::invalid()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, addCheckDigit);
    QFETCH(QByteArray, message);
    TGs1128 gs1;
    const TGs1Text result = gs1.Generate(data, addCheckDigit);
    QCOMPARE(result.sErr, message);
    QVERIFY(result.sTo.isEmpty());
    QVERIFY(result.sHumanReadable.isEmpty());
}

// tarnek-codes gives every line the same result to write into: each comes
// out as a fresh coder's fresh result, whatever the line before left. The
// valid rows one after the other, then again with invalid ones between.
void TstGs1::oneResultLineAfterLine()
{
    QList<QPair<QByteArray, bool>> valid;
    QList<QPair<QByteArray, bool>> lines;
    QFile file(QStringLiteral(":/gs1_valid.tsv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().chopped(1);
        if (line.startsWith('#'))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        valid.append({cells[1], cells[2] == "1"});
        lines.append(valid.back());
        lines.append({"(01)0950110153000", false}); // a digit short
        lines.append({"(99)", false});              // an empty field
    }
    lines.append({"(00)00950110153000000", true});  // its check digit added
    lines = valid + lines;
    TGs1128 gs1;
    TGs1Text result;
    int iSucceeded = 0;
    int iFailed = 0;
    for (const auto &[sData, boAdd] : lines) {
        gs1.Generate(sData, boAdd, &result);
        const TGs1Text fresh = TGs1128().Generate(sData, boAdd);
        QCOMPARE(result.sErr, fresh.sErr);
        QCOMPARE(result.sTo, fresh.sTo);
        QCOMPARE(result.sChkChar, fresh.sChkChar);
        QCOMPARE(result.iSymbols, fresh.iSymbols);
        QCOMPARE(result.sHumanReadable, fresh.sHumanReadable);
        (fresh.boSucceeded() ? iSucceeded : iFailed) += 1;
    }
    QVERIFY(iSucceeded >= 40);
    QVERIFY(iFailed >= 40);
}

// Every byte in a batch number (X..20): the GS1 character set 82 is the
// digits, the letters and these twenty marks, nothing else.
void TstGs1::everyByteInAField()
{
    const QByteArray marks = "!\"%&'()*+,-./:;<=>?_";
    TGs1128 gs1;
    for (int b = 0; b < 256; ++b) {
        const char ch = char(b);
        const bool inSet = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')
                           || (b != 0 && marks.contains(ch));
        const TGs1Text text = gs1.Generate(QByteArray("(10)A") + ch + 'B', false);
        QVERIFY2(text.boSucceeded() == inSet, qPrintable(QString::number(b) + ": " + QString::fromUtf8(text.sErr)));
        if (inSet) {
            const code128reader::Reading reading = code128reader::read(text.sTo);
            QVERIFY(reading.error.isEmpty());
            QCOMPARE(reading.data, QByteArray("10A") + ch + 'B');
        }
    }
}

QTEST_GUILESS_MAIN(TstGs1)
#include "tst_gs1.moc"

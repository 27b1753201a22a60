// SPDX-License-Identifier: MIT
// Code 128 in sets A, B and C and the shortest text, without any window.
// Expected texts are worked by hand from the symbology: the check value is
// (Start's value + the sum of position * value) mod 103 over the symbols after
// Start; set A's values are byte - 32 for space to "_" and byte + 64 for the
// control characters, set B's byte - 32, set C's the two digits' number;
// Start A 103 "Ë", Start B 104 "Ì", Start C 105 "Í", Code C 99 "Ç", Code B 100
// "È", Code A 101 "É", Shift 98 "Æ", Stop "Î".
#include "code128reader.h"
#include "code128setb.h"
#include "code128sets.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(TCodeSetChoice)

class TstCode128Sets : public QObject
{
    Q_OBJECT

private slots:
    void fontCharacter_data();
    void fontCharacter();
    void generation_data();
    void generation();
    void failure_data();
    void failure();
    void setBIsTheWindowsText_data();
    void setBIsTheWindowsText();
    void shortestIsTheMinimum_data();
    void shortestIsTheMinimum();
    void longData_data();
    void longData();
    void encoderKeepsNothingBetweenCalls();
    void oneResultLineAfterLine();
    void digitsAsTheSearchCodesThem();
    void withinSetBAsTheSearchOverAllSets();
    void shortestWrittenInPlace();
};

void TstCode128Sets::fontCharacter_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("character");
    QTest::newRow("0, a space") << 0 << QByteArray(" ");
    QTest::newRow("33, A") << 33 << QByteArray("A");
    QTest::newRow("94, tilde") << 94 << QByteArray("~");
    QTest::newRow("95, A tilde") << 95 << QByteArray("\xC3\x83");
    QTest::newRow("98, Shift, AE") << 98 << QByteArray("\xC3\x86");
    QTest::newRow("102, FNC1, E circumflex") << 102 << QByteArray("\xC3\x8A");
    QTest::newRow("103, Start A, E diaeresis") << 103 << QByteArray("\xC3\x8B");
    QTest::newRow("104, Start B, I grave") << 104 << QByteArray("\xC3\x8C");
    QTest::newRow("105, Start C, I acute") << 105 << QByteArray("\xC3\x8D");
    QTest::newRow("106, Stop, I circumflex") << 106 << QByteArray("\xC3\x8E");
    QTest::newRow("107, none") << 107 << QByteArray();
    QTest::newRow("255, none") << 255 << QByteArray();
}

void TstCode128Sets::fontCharacter()
{
    QFETCH(int, value);
    QFETCH(QByteArray, character);
    QCOMPARE(sFontCharOfValue(static_cast<quint8>(value)).toByteArray(), character);
}

void TstCode128Sets::generation_data()
{
    QTest::addColumn<TCodeSetChoice>("choice");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("symbols");
    QTest::addColumn<QByteArray>("check");
    const auto A = TCodeSetChoice::A;
    const auto B = TCodeSetChoice::B;
    const auto C = TCodeSetChoice::C;
    const auto S = TCodeSetChoice::Shortest;

    // 103 + 48 + 42*2 + 42*3 + 17*4 + 18*5 + 19*6 + 35*7 = 878 = 54 mod 103, "V".
    QTest::newRow("A: PJJ123C") << A << QByteArray("PJJ123C") << QByteArray("\xC3\x8BPJJ123CV\xC3\x8E")
                                << 10 << QByteArray("V");
    // Tab is 9 + 64 = 73, "i"; 103 + 73 = 176 = 73 mod 103.
    QTest::newRow("A: tab") << A << QByteArray("\t") << QByteArray("\xC3\x8Bii\xC3\x8E") << 4
                            << QByteArray("i");
    // A 33, CR 77 "m", LF 74 "j": 103 + 33 + 154 + 222 = 512 = 100 mod 103, "È".
    QTest::newRow("A: A CR LF") << A << QByteArray("A\r\n") << QByteArray("\xC3\x8B" "Amj\xC3\x88\xC3\x8E")
                                << 6 << QByteArray("\xC3\x88");
    // NUL is 64, "`": 103 + 64 = 167 = 64 mod 103.
    QTest::newRow("A: NUL") << A << QByteArray(1, '\0') << QByteArray("\xC3\x8B``\xC3\x8E") << 4
                            << QByteArray("`");
    // "_" is 63: 103 + 63 = 166 = 63 mod 103.
    QTest::newRow("A: underscore, the last") << A << QByteArray("_") << QByteArray("\xC3\x8B__\xC3\x8E")
                                             << 4 << QByteArray("_");
    QTest::newRow("A: empty, check 103 mod 103 = 0, a space")
        << A << QByteArray() << QByteArray("\xC3\x8B \xC3\x8E") << 3 << QByteArray(" ");

    QTest::newRow("B: PJJ123C, the window's") << B << QByteArray("PJJ123C")
                                              << QByteArray("\xC3\x8CPJJ123CW\xC3\x8E") << 10 << QByteArray("W");
    QTest::newRow("B: empty, the window's") << B << QByteArray() << QByteArray("\xC3\x8C!\xC3\x8E") << 3
                                            << QByteArray("!");
    QTest::newRow("B: digits stay in B") << B << QByteArray("AB") << QByteArray("\xC3\x8C" "AB\xC3\x8A\xC3\x8E")
                                         << 5 << QByteArray("\xC3\x8A");

    // 12 prints ","; 105 + 12 = 117 = 14 mod 103, ".".
    QTest::newRow("C: 12") << C << QByteArray("12") << QByteArray("\xC3\x8D,.\xC3\x8E") << 4 << QByteArray(".");
    // 12 ",", 34 "B", 56 "X": 105 + 12 + 68 + 168 = 353 = 44 mod 103, "L".
    QTest::newRow("C: 123456") << C << QByteArray("123456") << QByteArray("\xC3\x8D,BXL\xC3\x8E") << 6
                               << QByteArray("L");
    // 00 is value 0, a space: 105 = 2 mod 103, '"'.
    QTest::newRow("C: 00 is a space") << C << QByteArray("00") << QByteArray("\xC3\x8D \"\xC3\x8E") << 4
                                      << QByteArray("\"");
    // 99 is "Ç"; 105 + 99 = 204 = 101 mod 103, "É".
    QTest::newRow("C: 99") << C << QByteArray("99") << QByteArray("\xC3\x8D\xC3\x87\xC3\x89\xC3\x8E") << 4
                           << QByteArray("\xC3\x89");
    QTest::newRow("C: ten zeros") << C << QByteArray("0000000000") << QByteArray("\xC3\x8D     \"\xC3\x8E")
                                  << 8 << QByteArray("\"");
    QTest::newRow("C: empty") << C << QByteArray() << QByteArray("\xC3\x8D\"\xC3\x8E") << 3 << QByteArray("\"");

    QTest::newRow("shortest: empty is the window's") << S << QByteArray() << QByteArray("\xC3\x8C!\xC3\x8E")
                                                     << 3 << QByteArray("!");
    QTest::newRow("shortest: one digit in B") << S << QByteArray("1") << QByteArray("\xC3\x8C" "12\xC3\x8E")
                                              << 4 << QByteArray("2");
    QTest::newRow("shortest: 12 in C") << S << QByteArray("12") << QByteArray("\xC3\x8D,.\xC3\x8E") << 4
                                       << QByteArray(".");
    // Start C, 12 ",", 34 "B": 105 + 12 + 68 = 185 = 82 mod 103, "r".
    QTest::newRow("shortest: 1234 in C") << S << QByteArray("1234") << QByteArray("\xC3\x8D,Br\xC3\x8E") << 5
                                         << QByteArray("r");
    QTest::newRow("shortest: 123456 in C") << S << QByteArray("123456") << QByteArray("\xC3\x8D,BXL\xC3\x8E")
                                           << 6 << QByteArray("L");
    // Start C 12 34 Code B 5 and Start B 1 Code C 23 45 are both 4 symbols;
    // B is taken first. 104 + 17 + 99*2 + 23*3 + 45*4 = 568 = 53 mod 103, "U".
    QTest::newRow("shortest: 12345, B then C") << S << QByteArray("12345")
                                               << QByteArray("\xC3\x8C" "1\xC3\x87" "7MU\xC3\x8E") << 7
                                               << QByteArray("U");
    // Three digits gain nothing from C: the window's text.
    QTest::newRow("shortest: PJJ123C stays B") << S << QByteArray("PJJ123C")
                                               << QByteArray("\xC3\x8CPJJ123CW\xC3\x8E") << 10 << QByteArray("W");
    // Start B, A 33, B 34, Code C 99, 12, 34, 56, 78: 104 + 33 + 68 + 297 +
    // 48 + 170 + 336 + 546 = 1602 = 57 mod 103, "Y".
    QTest::newRow("shortest: AB12345678, B then C")
        << S << QByteArray("AB12345678") << QByteArray("\xC3\x8C" "AB\xC3\x87,BXnY\xC3\x8E") << 10
        << QByteArray("Y");
    // Start C, 12, 34, Code B 100, a 65, b 66: 105 + 12 + 68 + 300 + 260 +
    // 330 = 1075 = 45 mod 103, "M".
    QTest::newRow("shortest: 1234ab, C then B") << S << QByteArray("1234ab")
                                                << QByteArray("\xC3\x8D,B\xC3\x88" "abM\xC3\x8E") << 8
                                                << QByteArray("M");
    // Start B, a 65, Code C 99, 12, 34: 104 + 65 + 198 + 36 + 136 = 539 = 24
    // mod 103, "8".
    QTest::newRow("shortest: a1234, B then C") << S << QByteArray("a1234")
                                               << QByteArray("\xC3\x8C" "a\xC3\x87,B8\xC3\x8E") << 7
                                               << QByteArray("8");
    // Start B, a 65, Shift 98, tab in A 73 "i", b 66: 104 + 65 + 196 + 219 +
    // 264 = 848 = 24 mod 103, "8".
    QTest::newRow("shortest: a tab b, a Shift") << S << QByteArray("a\tb")
                                                << QByteArray("\xC3\x8C" "a\xC3\x86ib8\xC3\x8E") << 7
                                                << QByteArray("8");
    // Start A, tab 73, tab 73, A 33: 103 + 73 + 146 + 99 = 421 = 9 mod 103, ")".
    QTest::newRow("shortest: tab tab A in A") << S << QByteArray("\t\tA") << QByteArray("\xC3\x8Bii" "A)\xC3\x8E")
                                              << 6 << QByteArray(")");
    // Shift and Code A cost the same at the end: the Shift, staying in B.
    // 104 + 65 + 132 + 201 + 98*4 + 65*5 = 1219 = 86 mod 103, "v".
    QTest::newRow("shortest: abc SOH, a Shift at the end")
        << S << QByteArray("abc\x01") << QByteArray("\xC3\x8C" "abc\xC3\x86" "av\xC3\x8E") << 8 << QByteArray("v");
    // DEL is set B's value 95, "Ã": 104 + 95 = 199 = 96 mod 103, "Ä".
    QTest::newRow("shortest: DEL in B") << S << QByteArray("\x7F") << QByteArray("\xC3\x8C\xC3\x83\xC3\x84\xC3\x8E")
                                        << 4 << QByteArray("\xC3\x84");
}

void TstCode128Sets::generation()
{
    QFETCH(TCodeSetChoice, choice);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    QFETCH(int, symbols);
    QFETCH(QByteArray, check);
    TCode128Sets encoder;
    const TCode128Text result = encoder.Generate(data, choice);
    QCOMPARE(result.sErr, QByteArray("0"));
    QCOMPARE(result.sTo, text);
    QCOMPARE(result.iSymbols, symbols);
    QCOMPARE(result.sChkChar, check);
    QCOMPARE(result.iModules(), 11 * symbols + 2);
}

void TstCode128Sets::failure_data()
{
    QTest::addColumn<TCodeSetChoice>("choice");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("message");
    const auto A = TCodeSetChoice::A;
    const auto B = TCodeSetChoice::B;
    const auto C = TCodeSetChoice::C;
    const auto S = TCodeSetChoice::Shortest;
    const QByteArray sAHas = ": it codes control characters, space, digits, upper case and punctuation up to \"_\"";
    QTest::newRow("A: lower case") << A << QByteArray("Ab") << QByteArray("Code 128 set A cannot code \"b\" (byte 2 of the data)") + sAHas;
    QTest::newRow("A: backquote, the first of B's own") << A << QByteArray("AB`")
                                                        << QByteArray("Code 128 set A cannot code \"`\" (byte 3 of the data)") + sAHas;
    QTest::newRow("A: DEL") << A << QByteArray("\x7F")
                            << QByteArray("Code 128 set A cannot code the control character 127 (0x7F) (byte 1 of the data)") + sAHas;
    QTest::newRow("A: e acute, whole") << A << QByteArray("CAF\xC3\xA9")
                                       << QByteArray("Code 128 set A cannot code \"\xC3\xA9\" (byte 4 of the data)") + sAHas;
    QTest::newRow("A: a lone byte") << A << QByteArray("\xC3")
                                    << QByteArray("Code 128 set A cannot code the byte 0xC3 (byte 1 of the data)") + sAHas;
    const QByteArray sB = "Code 128 (scheme B) cannot put one of those characters in a barcode";
    QTest::newRow("B: tab, the window's message") << B << QByteArray("a\tb") << sB;
    QTest::newRow("B: DEL, as the window") << B << QByteArray("\x7F") << sB;
    QTest::newRow("B: e acute") << B << QByteArray("\xC3\xA9") << sB;
    QTest::newRow("C: odd count") << C << QByteArray("123")
                                  << QByteArray("Code 128 set C codes digits in pairs: 3 digits are an odd number");
    QTest::newRow("C: a letter") << C << QByteArray("12a4")
                                 << QByteArray("Code 128 set C codes digits only: \"a\" (byte 3 of the data) is not a digit");
    QTest::newRow("C: a space") << C << QByteArray(" 1")
                                << QByteArray("Code 128 set C codes digits only: the space (byte 1 of the data) is not a digit");
    QTest::newRow("C: a letter before an odd count") << C << QByteArray("1a3")
                                                     << QByteArray("Code 128 set C codes digits only: \"a\" (byte 2 of the data) is not a digit");
    QTest::newRow("shortest: e acute") << S << QByteArray("Caf\xC3\xA9")
                                       << QByteArray("Code 128 cannot code \"\xC3\xA9\" (byte 4 of the data): it codes ASCII characters only");
    QTest::newRow("shortest: euro sign, three bytes") << S << QByteArray("\xE2\x82\xAC" "5")
                                                      << QByteArray("Code 128 cannot code \"\xE2\x82\xAC\" (byte 1 of the data): it codes ASCII characters only");
    QTest::newRow("shortest: 0xF8 leads no UTF-8 sequence") << S << QByteArray("\xF8\x80\x80\x80")
                                                         << QByteArray("Code 128 cannot code the byte 0xF8 (byte 1 of the data): it codes ASCII characters only");
    QTest::newRow("shortest: a cut sequence") << S << QByteArray("12\xE2\x82")
                                              << QByteArray("Code 128 cannot code the byte 0xE2 (byte 3 of the data): it codes ASCII characters only");
}

void TstCode128Sets::failure()
{
    QFETCH(TCodeSetChoice, choice);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, message);
    TCode128Sets encoder;
    const TCode128Text result = encoder.Generate(data, choice);
    QVERIFY(!result.boSucceeded());
    QCOMPARE(result.sErr, message);
    QVERIFY(result.sTo.isEmpty());
    QVERIFY(result.sChkChar.isEmpty());
}

void TstCode128Sets::setBIsTheWindowsText_data()
{
    // Random texts of every byte, most of them codable in set B.
    QTest::addColumn<QByteArray>("data");
    QRandomGenerator random(31);
    for (int row = 0; row < 300; ++row) {
        QByteArray data;
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            data += char(row % 10 == 0 ? random.bounded(256) : 32 + random.bounded(95));
        QTest::addRow("random %d", row) << data;
    }
    QTest::newRow("ten thousand tildes") << QByteArray(10000, '~');
}

void TstCode128Sets::setBIsTheWindowsText()
{
    QFETCH(QByteArray, data);
    TCode128SetB window;
    const TBarcodeText expected = window.Generate(data);
    TCode128Sets encoder;
    const TCode128Text result = encoder.Generate(data, TCodeSetChoice::B);
    QCOMPARE(result.sErr, expected.sErr);
    QCOMPARE(result.sTo, expected.sTo);
    QCOMPARE(result.sChkChar, expected.sChkChar);
    if (expected.boSucceeded())
        QCOMPARE(result.iSymbols, int(data.size()) + 3);
}

namespace {

// FNC1 among the data, as the encoder takes it.
constexpr int kFnc1Element = kiFnc1;

// The fewest data symbols (Start, check and Stop not counted) of any valid
// Code 128 symbol sequence that reads as the data: every value 0 to 102 is
// tried after each Start and after every symbol, read as the symbology reads
// it, and a sequence is followed as long as what it reads is the start of the
// data and it is shorter than the best found.
class TNaiveSearch
{
public:
    explicit TNaiveSearch(const std::vector<int> &data) : data(data) {}
    int fewest()
    {
        for (const char set : {'A', 'B', 'C'})
            search(set, false, 0, 0);
        return best;
    }

private:
    const std::vector<int> &data;
    // Set B codes every element in one symbol or two (Shift and a control
    // character): no sequence of more symbols need be followed.
    int best = 2 * int(data.size()) + 1;

    bool is(size_t at, int element) const { return at < data.size() && data[at] == element; }

    void search(char set, bool shifted, size_t at, int symbols)
    {
        using namespace code128reader;
        if (at == data.size() && !shifted) {
            best = std::min(best, symbols);
            return;
        }
        // One symbol codes at most two characters.
        if (symbols + 1 + int(data.size() - at - 1) / 2 > best)
            return;
        for (int v = 0; v <= 102; ++v) {
            if (set == 'C' && !shifted) {
                if (v < 100) {
                    if (is(at, '0' + v / 10) && is(at + 1, '0' + v % 10))
                        search('C', false, at + 2, symbols + 1);
                } else if (v == 100) {
                    search('B', false, at, symbols + 1);
                } else if (v == 101) {
                    search('A', false, at, symbols + 1);
                } else if (is(at, kFnc1Element)) {
                    search('C', false, at + 1, symbols + 1);
                }
                continue;
            }
            const bool inA = (set == 'A') != shifted;
            const int meaning = inA ? meaningInA(v) : meaningInB(v);
            if (meaning >= 0) {
                if (is(at, meaning))
                    search(set, false, at + 1, symbols + 1);
            } else if (!shifted) {
                if (meaning == kShift)
                    search(set, true, at, symbols + 1);
                else if (meaning == kToA || meaning == kToB || meaning == kToC)
                    search(meaning == kToA ? 'A' : meaning == kToB ? 'B' : 'C', false, at, symbols + 1);
                else if (meaning == kFnc1 && is(at, kFnc1Element))
                    search(set, false, at + 1, symbols + 1);
            }
        }
    }
};

} // namespace

void TstCode128Sets::shortestIsTheMinimum_data()
{
    QTest::addColumn<QList<int>>("alphabet");
    QTest::addColumn<int>("texts");
    // Digits, a letter in both A and B, one in B only and a control
    // character (in A only).
    QTest::newRow("1 2 A a tab") << QList<int>{'1', '2', 'A', 'a', '\t'} << 1 + 5 + 25 + 125 + 625 + 3125 + 15625;
    // With FNC1 (GS1-128's separator), which every set has.
    QTest::newRow("1 2 a tab FNC1") << QList<int>{'1', '2', 'a', '\t', kFnc1Element}
                                    << 1 + 5 + 25 + 125 + 625 + 3125 + 15625;
}

void TstCode128Sets::shortestIsTheMinimum()
{
    // Every text of up to six characters of the alphabet.
    QFETCH(QList<int>, alphabet);
    QFETCH(int, texts);
    TCode128Sets encoder;
    int tried = 0;
    QList<int> digits;
    for (int length = 0; length <= 6; ++length) {
        digits.fill(0, length);
        for (;;) {
            std::vector<int> data;
            QByteArray readable;   // as a reader gives it: FNC1 first left out, else GS
            bool fnc1First = false;
            for (const int d : digits) {
                data.push_back(alphabet[d]);
                if (alphabet[d] != kFnc1Element)
                    readable += char(alphabet[d]);
                else if (data.size() == 1)
                    fnc1First = true;
                else
                    readable += char(29);
            }
            const QString name = QString::fromLatin1(readable.toPercentEncoding());
            const TCode128Text result = encoder.GenerateShortest(data);
            QVERIFY2(result.boSucceeded(), qPrintable(name));
            const int fewest = TNaiveSearch(data).fewest();
            if (result.iSymbols != fewest + 3)
                QFAIL(qPrintable(QStringLiteral("\"%1\"%2: %3 symbols, the fewest are %4")
                                     .arg(name, fnc1First ? " after FNC1" : "")
                                     .arg(result.iSymbols).arg(fewest + 3)));
            const code128reader::Reading reading = code128reader::read(result.sTo);
            QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error + ": " + name));
            QCOMPARE(reading.data, readable);
            QCOMPARE(reading.fnc1First, fnc1First);
            QCOMPARE(code128reader::valuesOfText(result.sTo).size(), result.iSymbols);
            if (!alphabet.contains(kFnc1Element))
                QCOMPARE(encoder.Generate(readable, TCodeSetChoice::Shortest).sTo, result.sTo);
            ++tried;
            // The next text of this length, counting in base 5.
            qsizetype i = 0;
            while (i < length && ++digits[i] == alphabet.size())
                digits[i++] = 0;
            if (i == length)
                break;
        }
    }
    QCOMPARE(tried, texts);
}

void TstCode128Sets::longData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("symbols");
    // A million digits are 500,000 pairs in C, and Start, check and Stop.
    QTest::newRow("a million digits") << QByteArray(1000000, '7') << 500003;
    // 99,999 digits: B for the first, 49,999 pairs after Code C (or the other
    // way round), one symbol more.
    QTest::newRow("99,999 digits") << QByteArray(99999, '3') << 50004;
    QByteArray mixed;
    for (int i = 0; i < 20000; ++i)
        mixed += "ab\t12345678";
    // Each repeat: a b, Shift tab (2), Code C 12 34 56 78 (5), Code B (1).
    QTest::newRow("20,000 mixed repeats") << mixed << 20000 * 10 + 3 - 1;
}

void TstCode128Sets::longData()
{
    QFETCH(QByteArray, data);
    QFETCH(int, symbols);
    TCode128Sets encoder;
    const TCode128Text result = encoder.Generate(data, TCodeSetChoice::Shortest);
    QCOMPARE(result.iSymbols, symbols);
    const code128reader::Reading reading = code128reader::read(result.sTo);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.data, data);
}

void TstCode128Sets::encoderKeepsNothingBetweenCalls()
{
    // Long data, then short data, a failure between: the short texts come out
    // as from a fresh encoder.
    TCode128Sets encoder;
    encoder.Generate(QByteArray(5000, '5') + "ab", TCodeSetChoice::Shortest);
    encoder.Generate("abc\xC3\xA9", TCodeSetChoice::Shortest);
    QCOMPARE(encoder.Generate("1234", TCodeSetChoice::Shortest).sTo, QByteArray("\xC3\x8D,Br\xC3\x8E"));
    QCOMPARE(encoder.Generate("12", TCodeSetChoice::C).sTo, QByteArray("\xC3\x8D,.\xC3\x8E"));
    QCOMPARE(encoder.Generate("\t", TCodeSetChoice::A).sTo, QByteArray("\xC3\x8Bii\xC3\x8E"));
}

// tarnek-codes gives every line the same result to write into: each comes
// out as a fresh encoder's fresh result, whatever the line before left.
void TstCode128Sets::oneResultLineAfterLine()
{
    const QByteArray kLines[] = {QByteArray(3000, '7') + "xyz", "12", "abc\xC3\xA9", "1234567", "",
                                 "\t\x01", "A~", "\x7F", QByteArray(600, 'q'), "9"};
    const TCodeSetChoice kChoices[] = {TCodeSetChoice::Shortest, TCodeSetChoice::A, TCodeSetChoice::C,
                                       TCodeSetChoice::B};
    TCode128Sets encoder;
    TCode128Text result;
    int iSucceeded = 0;
    int iFailed = 0;
    for (int iRound = 0; iRound < 3; ++iRound) {
        for (const TCodeSetChoice choice : kChoices) {
            for (const QByteArray &sLine : kLines) {
                encoder.Generate(sLine, choice, &result);
                const TCode128Text fresh = TCode128Sets().Generate(sLine, choice);
                QCOMPARE(result.sErr, fresh.sErr);
                QCOMPARE(result.sTo, fresh.sTo);
                QCOMPARE(result.sChkChar, fresh.sChkChar);
                QCOMPARE(result.iSymbols, fresh.iSymbols);
                (fresh.boSucceeded() ? iSucceeded : iFailed) += 1;
            }
        }
    }
    QVERIFY(iSucceeded > 30);
    QVERIFY(iFailed > 30);
}

// The shortest text of digits alone is made without the search: it is the
// search's text (which, for digits, depends on their number only) for every
// number of digits up to 1000.
void TstCode128Sets::digitsAsTheSearchCodesThem()
{
    QRandomGenerator random(1000);
    TCode128Sets encoder;
    for (int n = 1; n <= 1000; ++n) {
        QByteArray sDigits(n, Qt::Uninitialized);
        std::vector<int> aiDigits;
        for (char &ch : sDigits) {
            ch = char('0' + random.bounded(10));
            aiDigits.push_back(ch);
        }
        const TCode128Text searched = encoder.GenerateShortest(aiDigits);
        const TCode128Text made = encoder.Generate(sDigits, TCodeSetChoice::Shortest);
        QCOMPARE(made.sErr, searched.sErr);
        QCOMPARE(made.sTo, searched.sTo);
        QCOMPARE(made.sChkChar, searched.sChkChar);
        QCOMPARE(made.iSymbols, searched.iSymbols);
    }
}

// Data with no control character is searched over sets B and C alone; the
// text must be the one the search over all three sets gives, to the byte:
// every text of up to eight elements of two digits, a letter of A and B, one
// of B only and FNC1, then random longer ones, digit runs among them.
void TstCode128Sets::withinSetBAsTheSearchOverAllSets()
{
    const auto compare = [](TCode128Sets &encoder, const std::vector<int> &data) {
        TCode128Text quick;
        TCode128Text overAll;
        encoder.GenerateShortest(data, &quick);
        encoder.GenerateShortestOverAllSets(data, &overAll);
        if (quick.sTo != overAll.sTo || quick.iSymbols != overAll.iSymbols || quick.sChkChar != overAll.sChkChar) {
            QByteArray name;
            for (const int e : data)
                name += e == kFnc1Element ? QByteArray("<FNC1>") : QByteArray(1, char(e));
            qWarning("%s: %s, over all sets %s", name.constData(), quick.sTo.constData(), overAll.sTo.constData());
            return false;
        }
        return quick.boSucceeded();
    };
    TCode128Sets encoder;
    const int alphabet[] = {'1', '2', 'A', 'a', kFnc1Element};
    std::vector<int> data;
    for (int length = 0; length <= 8; ++length) {
        QList<int> digits(length, 0);
        for (;;) {
            data.clear();
            for (const int d : digits)
                data.push_back(alphabet[d]);
            QVERIFY(compare(encoder, data));
            qsizetype i = 0;
            while (i < length && ++digits[i] == 5)
                digits[i++] = 0;
            if (i == length)
                break;
        }
    }
    QRandomGenerator random(31);
    for (int round = 0; round < 20000; ++round) {
        data.clear();
        const int length = int(random.bounded(1, 120));
        while (int(data.size()) < length) {
            const quint32 kind = random.bounded(10);
            if (kind < 5) {
                for (int n = int(random.bounded(1, 20)); n > 0; --n)
                    data.push_back('0' + int(random.bounded(10)));
            } else if (kind < 7) {
                data.push_back(kFnc1Element);
            } else {
                data.push_back(int(random.bounded(32, 128)));
            }
        }
        QVERIFY(compare(encoder, data));
    }
}

// iWriteShortest, the shortest text written into a caller's buffer (what
// tarnek-codes codes each line with), gives Generate's text, fails where it
// fails, and writes nothing past the room it asks for: random ASCII of every
// kind, digits, text that needs a Shift at every other byte, and bytes
// beyond ASCII.
void TstCode128Sets::shortestWrittenInPlace()
{
    QRandomGenerator random(31);
    QList<QByteArray> lines = {"", "7", "123", "12345", "abc", QByteArray(300, '\x01'),
                               QByteArray("a\x01").repeated(150), QByteArray("\x01a\x02b").repeated(75),
                               "caf\xC3\xA9", QByteArray(2000, '5') + "x"};
    for (int i = 0; i < 3000; ++i) {
        QByteArray sLine(random.bounded(120), Qt::Uninitialized);
        const int iKind = i % 4;
        for (char &ch : sLine) {
            ch = char(iKind == 0   ? random.bounded(128)
                      : iKind == 1 ? '0' + random.bounded(10)
                      : iKind == 2 ? (random.bounded(2) ? '0' + random.bounded(10) : random.bounded(32))
                                   : random.bounded(129));
        }
        lines.append(sLine);
    }
    constexpr char kGuard = '\x7F';
    TCode128Sets encoder;
    int iWritten = 0;
    for (const QByteArray &sLine : lines) {
        const qsizetype iRoom = TCode128Sets::iShortestRoom(sLine.size());
        QByteArray sBuffer(iRoom + 16, kGuard);
        const qsizetype iSize = encoder.iWriteShortest(sLine, sBuffer.data());
        const TCode128Text expected = TCode128Sets().Generate(sLine, TCodeSetChoice::Shortest);
        QCOMPARE(iSize > 0, expected.boSucceeded());
        QCOMPARE(sBuffer.mid(iRoom), QByteArray(16, kGuard));
        if (iSize > 0) {
            QCOMPARE(sBuffer.left(iSize), expected.sTo);
            ++iWritten;
        }
    }
    QVERIFY(iWritten > 2000);
    QVERIFY(iWritten < lines.size());
}

QTEST_GUILESS_MAIN(TstCode128Sets)
#include "tst_code128sets.moc"

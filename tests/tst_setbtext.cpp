// SPDX-License-Identifier: MIT
// TCode128SetB::iWriteText, the set B text written into a caller's buffer
// (what tarnek-codes codes every line with), against hand-worked texts and
// against Generate, the window's own generation, on the same data.
#include "code128setb.h"

#include <QRandomGenerator>
#include <QtTest>

#define START "\xC3\x8C"
#define STOP "\xC3\x8E"

namespace {

// The bytes after the room the caller gives; none may be written.
constexpr char kGuard = '\x7F';
constexpr qsizetype kGuardBytes = 16;

// iWriteText's result as text, or a null QByteArray for "not codable".
QByteArray written(QByteArrayView sData)
{
    QByteArray sBuffer(sData.size() + TCode128SetB::kiMostFraming + kGuardBytes, kGuard);
    const qsizetype iSize = TCode128SetB::iWriteText(sData, sBuffer.data());
    const qsizetype iRoom = sData.size() + TCode128SetB::kiMostFraming;
    for (qsizetype i = iRoom; i < sBuffer.size(); ++i)
        if (sBuffer[i] != kGuard)
            qFatal("iWriteText wrote past its room at %lld", static_cast<long long>(i));
    if (iSize == 0)
        return QByteArray();
    if (iSize < sData.size() + 5 || iSize > iRoom)
        qFatal("iWriteText gave %lld bytes for %lld", static_cast<long long>(iSize),
               static_cast<long long>(sData.size()));
    return sBuffer.left(iSize);
}

// What Generate gives the same data, in the same form.
QByteArray generated(QByteArrayView sData)
{
    TCode128SetB engine;
    const TBarcodeText result = engine.Generate(sData.toByteArray());
    if (!result.boSucceeded()) {
        if (result.sErr != ksErrNotCodable)
            qFatal("Generate failed with another message: %s", result.sErr.constData());
        return QByteArray();
    }
    return result.sTo;
}

} // namespace

class TestSetBText : public QObject
{
    Q_OBJECT

private slots:
    void handWorked_data();
    void handWorked();
    void sameAsGenerate_data();
    void sameAsGenerate();
    void randomSameAsGenerate();
};

void TestSetBText::handWorked_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text"); // null: not codable
    // Nothing: 104 = 103+1, "!"
    QTest::newRow("empty") << QByteArray("") << QByteArray(START "!" STOP);
    // A33: 104+33 = 137 = 103+34, "B"
    QTest::newRow("one letter") << QByteArray("A") << QByteArray(START "AB" STOP);
    // ~94: 104+94 = 198 = 103+95, "Ã" (two bytes)
    QTest::newRow("check value 95") << QByteArray("~") << QByteArray(START "~\xC3\x83" STOP);
    // A33 B34: 104+33+68 = 205 = 103+102, "Ê"
    QTest::newRow("check value 102") << QByteArray("AB") << QByteArray(START "AB\xC3\x8A" STOP);
    // B34 B34: 104+34+68 = 206 = 2*103, value 0, a space
    QTest::newRow("check value 0") << QByteArray("BB") << QByteArray(START "BB " STOP);
    // space0 ~94 at the two ends of the set
    // 104+0+188 = 292 = 2*103+86, "v"
    QTest::newRow("space and tilde") << QByteArray(" ~") << QByteArray(START " ~v" STOP);
    QTest::newRow("unit separator") << QByteArray("A\x1F") << QByteArray();
    QTest::newRow("delete") << QByteArray("\x7F" "A") << QByteArray();
    QTest::newRow("UTF-8 letter") << QByteArray("caf\xC3\xA9") << QByteArray();
    QTest::newRow("NUL") << QByteArray("A\0B", 3) << QByteArray();
    QTest::newRow("byte 255") << QByteArray("\xFF") << QByteArray();
}

void TestSetBText::handWorked()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    const QByteArray sWritten = written(data);
    QCOMPARE(sWritten.isNull(), text.isNull());
    QCOMPARE(sWritten, text);
}

void TestSetBText::sameAsGenerate_data()
{
    QTest::addColumn<QByteArray>("data");
    QByteArray sAll;
    for (int i = 0; i < 256; ++i)
        sAll.append(char(i));
    QTest::newRow("every byte") << sAll;
    QByteArray sPrintable;
    for (int i = 32; i < 127; ++i)
        sPrintable.append(char(i));
    QTest::newRow("every codable byte") << sPrintable;
    // Longer than the checksum's blocks of 4096 bytes, and longer than
    // tarnek-codes's read blocks.
    QByteArray sLong;
    for (int i = 0; i < 300000; ++i)
        sLong.append(char(32 + (i * 7 + i / 95) % 95));
    QTest::newRow("300,000 codable bytes") << sLong;
    QTest::newRow("4096 tildes") << QByteArray(4096, '~');
    QTest::newRow("4097 tildes") << QByteArray(4097, '~');
    QTest::newRow("long, a bad last byte") << sLong + '\n';
    QTest::newRow("long, a bad first byte") << '\t' + sLong;
}

void TestSetBText::sameAsGenerate()
{
    QFETCH(QByteArray, data);
    QCOMPARE(written(data), generated(data));
}

// Random data of every length up to 300: bytes from the whole range, from
// the codable range, and codable with one byte from anywhere.
void TestSetBText::randomSameAsGenerate()
{
    QRandomGenerator random(20270103);
    int iCodable = 0;
    for (int iRound = 0; iRound < 20000; ++iRound) {
        const int iLength = random.bounded(301);
        const int iKind = iRound % 3;
        QByteArray sData(iLength, Qt::Uninitialized);
        for (char &ch : sData)
            ch = char(iKind == 0 ? random.bounded(256) : 32 + random.bounded(95));
        if (iKind == 2 && iLength > 0)
            sData[random.bounded(iLength)] = char(random.bounded(256));
        const QByteArray sWritten = written(sData);
        const QByteArray sGenerated = generated(sData);
        if (sWritten != sGenerated || sWritten.isNull() != sGenerated.isNull())
            QFAIL(qPrintable(QStringLiteral("differs from Generate for %1")
                                 .arg(QString::fromLatin1(sData.toHex()))));
        iCodable += !sWritten.isNull();
    }
    // Both outcomes were compared, many times.
    QVERIFY(iCodable > 5000);
    QVERIFY(iCodable < 19000);
}

QTEST_APPLESS_MAIN(TestSetBText)
#include "tst_setbtext.moc"

// SPDX-License-Identifier: MIT
// The main window on a screen of 144 pixels per inch: run on Qt's offscreen
// platform with a screen of that resolution (offscreen-144dpi.json).
#include "windowtest.h"

#include <QScreen>

class TstScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowScaledInPlace();
    void controls_data();
    void controls();
    void fonts_data();
    void fonts();
    void anchorsKeepScaledMargins();

private:
    std::unique_ptr<TTarnekf1> w;
};

void TstScaling::initTestCase()
{
    failOnOwnWarnings();
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 144.0);
    // Qt's own scaling is off: one logical pixel is one screen pixel.
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

void TstScaling::init()
{
    failOnOwnWarnings();
    w = shownWindow();
}

void TstScaling::cleanup()
{
    w.reset();
}

void TstScaling::windowScaledInPlace()
{
    REQUIRE_BARCODE_FONT(w.get());
    // 425 x 341 times 1.5 is 637.5 x 511.5, rounded half away from zero.
    QCOMPARE(w->size(), QSize(638, 512));
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(140, 100));
    QCOMPARE(w->scaleFactor(), 1.5);
}

void TstScaling::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("eDataToGoToBC 16,88 136x23") << "eDataToGoToBC" << QRect(24, 132, 204, 35);
    QTest::newRow("buDoIt 16,120 191x25") << "buDoIt" << QRect(24, 180, 287, 38);
    QTest::newRow("buTstCalcValue 270,216 90x25") << "buTstCalcValue" << QRect(405, 324, 135, 38);
    // Anchored right: 13 px from the right edge becomes 20.
    QTest::newRow("buQuit 312,64 100x25") << "buQuit" << QRect(468, 96, 150, 38);
    QTest::newRow("buReqs 240,14 172x25") << "buReqs" << QRect(360, 21, 258, 38);
}

void TstScaling::controls()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QCOMPARE(w->findChild<QWidget *>(name)->geometry(), geometry);
}

void TstScaling::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("window font 11 px") << "Tarnekf1" << 17;
    QTest::newRow("buDoIt, window font") << "buDoIt" << 17;
    QTest::newRow("laFullBCContents 19 px") << "laFullBCContents" << 29;
    QTest::newRow("laBarcode 64 px") << "laBarcode" << 96;
    QTest::newRow("laBCData 12 px") << "laBCData" << 18;
    QTest::newRow("laChkChar 11 px") << "laChkChar" << 17;
}

void TstScaling::fonts()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    const QWidget *widget = name == w->objectName() ? w.get() : w->findChild<QWidget *>(name);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
}

void TstScaling::anchorsKeepScaledMargins()
{
    REQUIRE_BARCODE_FONT(w.get());
    const QLabel *laBCData = control(w.get(), "laBCData");
    const QLabel *laChkChar = control(w.get(), "laChkChar");
    // 57 x 15 and a gap of 65 px, times 1.5.
    QCOMPARE(laChkChar->size(), QSize(86, 23));
    QCOMPARE(laChkChar->x(), laBCData->x() + laBCData->width() + 98);
    QCOMPARE(laBCData->x(), 60);
    // laTxtChkCodeData: 16 px from the left, 17 (26) from the right.
    QCOMPARE(control(w.get(), "laTxtChkCodeData")->geometry().left(), 24);
    QCOMPARE(control(w.get(), "laTxtChkCodeData")->width(), 638 - 24 - 26);
    w->resize(838, 512);
    QCOMPARE(control<QPushButton>(w.get(), "buQuit")->geometry(), QRect(468, 96, 350, 38));
    const QRect clickMe = control(w.get(), "laClickMe")->geometry();
    QVERIFY(qAbs(clickMe.x() + clickMe.width() / 2.0 - 319.0 * 838 / 425) <= 1.0);
}

TARNEK_WINDOW_TEST_MAIN(TstScaling)
#include "tst_scaling.moc"

// SPDX-License-Identifier: MIT
// The window when Qt scales too: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS or
// Qt's own scaling by the resolution (QT_ENABLE_HIGHDPI_SCALING=1), on
// offscreen screens of 96 to 192 pixels per inch. In screen pixels the
// window's top-left stands at 140,100 and its size is the design size times
// the resolution Qt reports over 96 times Qt's factor.
#include "windowtest.h"

namespace {

// What Qt reports for the screen, and the window in screen pixels there,
// worked by hand from the design's 425 x 341 at 140,100 and its 11 px font.
struct Case
{
    double dpi;
    double dpr;
    QPoint topLeft;
    QSize size;
    int fontPixels;    // the window's, in Qt's device-independent pixels
    int barcodePixels; // laBarcode's, likewise
};
constexpr Case kCases[] = {
    // QT_SCALE_FACTOR=2 at 96 ppi; or 192 ppi with QT_SCREEN_SCALE_FACTORS=2,
    // which Qt then reports as 96 ppi: the window is not scaled twice.
    {96, 2, {140, 100}, {850, 682}, 11, 64},
    // QT_SCALE_FACTOR=1.25: 531.25 x 426.25; 140,100 is 112,80 to Qt.
    {96, 1.25, {140, 100}, {531, 426}, 11, 64},
    // Qt's own scaling at 144 ppi, by 1.5: 637.5 x 511.5. No position maps
    // to the screen's row 100: 66 gives 99, 67 gives 100.5, that is 101.
    {96, 1.5, {140, 101}, {638, 512}, 11, 64},
    // QT_SCALE_FACTOR=2 at 144 ppi: the form scales by 1.5 to 638 x 512 and
    // Qt doubles that; the fonts are 16.5, 17 px and 96 px.
    {144, 2, {140, 100}, {1276, 1024}, 17, 96},
};

// Qt puts a point of its coordinates at origin + (point - origin) * factor on
// the screen, the origin being the screen's top-left corner.
QPoint onScreen(QPoint point, const QScreen *screen)
{
    const QPoint origin = screen->geometry().topLeft();
    return origin + (point - origin) * screen->devicePixelRatio();
}

} // namespace

class TstScreenScale : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void initTestCase();
    void windowInScreenPixels();
    void notScaledTwice();

private:
    const Case *expected = nullptr;
};

void TstScreenScale::initTestCase()
{
    failOnOwnWarnings();
    expected = rowForThisScreen(kCases);
    QVERIFY2(expected, "a screen these tests have no expectations for");
}

void TstScreenScale::windowInScreenPixels()
{
    const auto w = shownWindow();
    QCOMPARE(w->devicePixelRatio(), expected->dpr);
    QCOMPARE(onScreen(w->frameGeometry().topLeft(), w->screen()), expected->topLeft);
    QCOMPARE(w->size() * w->devicePixelRatio(), expected->size);
}

void TstScreenScale::notScaledTwice()
{
    const auto w = shownWindow();
    QCOMPARE(w->font().pixelSize(), expected->fontPixels);
    QCOMPARE(control(w.get(), "laBarcode")->font().pixelSize(), expected->barcodePixels);
}

TARNEK_WINDOW_TEST_MAIN(TstScreenScale)
#include "tst_screenscale.moc"

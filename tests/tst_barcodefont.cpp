// SPDX-License-Identifier: MIT
// The window on a machine without a barcode font (run with a fontconfig that
// rejects both "Code 128" and "Libre Barcode 128"): in the bars' place a line
// in the window's own font says what is missing and what to do, and nothing
// runs over the other controls.
#include "windowtest.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QMimeData>

namespace {

const QString kNoFont = QStringLiteral(
    "No barcode font: install \"Libre Barcode 128\" (see Program requirements)");

void tripleClick(const QWidget *widget, QPoint local)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(widget, local));
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(widget, local));
}

// Pixels of the window that differ between two pictures of it, in the area.
int differing(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

class TstBarcodeFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noticeInTheBarsPlace();
    void nothingOverOtherControls();
    void noticeCopiedAsShown();
    void failureShowsOnlyItsMessage();

private:
    QImage shot() const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<TTarnekf1> w;
    QLabel *bars = nullptr;
};

void TstBarcodeFont::initTestCase()
{
    failOnOwnWarnings();
    // The machine this runs on has neither family.
    for (const char *family : {"Code 128", "Libre Barcode 128"})
        QVERIFY2(QFontInfo(QFont(QLatin1String(family))).family() != QLatin1String(family), family);
}

void TstBarcodeFont::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    letEventLoopRun();
    bars = control(w.get(), "laBarcode");
}

void TstBarcodeFont::cleanup()
{
    w.reset();
}

void TstBarcodeFont::noticeInTheBarsPlace()
{
#ifdef Q_OS_WIN
    // (Under Wine's Windows platform tests/e2e_wine.sh reads the notice off
    // the screen.)
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Qt's offscreen platform on Windows has none of Windows's fonts, and hints "
              "DejaVu Sans to other widths than Linux");
#endif
    // Drawn as a plain label of the window's font and colours draws it.
    QWidget holder;
    holder.setFont(w->font());
    holder.setPalette(w->palette());
    QLabel plain(&holder);
    plain.setTextFormat(Qt::PlainText);
    plain.setText(kNoFont);
    plain.resize(plain.sizeHint());
    QCOMPARE(bars->geometry(), QRect(QPoint(16, 200), plain.sizeHint()));
    QCOMPARE(bars->grab().toImage(), plain.grab().toImage());
    // One line of the window's font, within the window.
    QCOMPARE(bars->height(), QFontMetrics(w->font()).height());
    QVERIFY(bars->geometry().right() < w->width());
    // A screen reader reads the same.
    QCOMPARE(QAccessible::queryAccessibleInterface(bars)->text(QAccessible::Name), kNoFont);
    // The whole text keeps the barcode text.
    QCOMPARE(caption(w.get(), "laFullBCContents"), QString::fromUtf8("\u00CCWelcome!q\u00CE"));
}

void TstBarcodeFont::nothingOverOtherControls()
{
    // The notice's line meets no other control shown.
    for (const QWidget *other : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != bars && other->isVisible())
            QVERIFY2(!bars->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    // And the rows below it, the data line's above all, look as they do
    // with nothing in the bars' place.
    const QImage withNotice = shot();
    bars->hide();
    const QImage without = shot();
    bars->show();
    const QRect dataRow(0, control(w.get(), "laBCData")->y(), w->width(),
                        control(w.get(), "laBCData")->height());
    QCOMPARE(differing(withNotice, without, dataRow), 0);
    const QRect below(0, bars->geometry().bottom() + 1, w->width(),
                      w->height() - bars->geometry().bottom() - 1);
    QCOMPARE(differing(withNotice, without, below), 0);
    // While the notice itself is drawn.
    QVERIFY(differing(withNotice, without, bars->geometry()) > 0);
}

void TstBarcodeFont::noticeCopiedAsShown()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    tripleClick(bars, QPoint(bars->width() / 2, bars->height() / 2));
    QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->data(QStringLiteral("text/plain")), kNoFont.toUtf8());
}

void TstBarcodeFont::failureShowsOnlyItsMessage()
{
    auto *edit = control<QLineEdit>(w.get(), "eDataToGoToBC");
    const QImage before = shot();
    edit->setText(QString::fromUtf8("\u00E9"));
    QTest::keyClick(edit, Qt::Key_Return);
    letEventLoopRun();
    // The failure picture: the message line, and no notice (nothing to draw).
    QCOMPARE(caption(w.get(), "laErrorMsgs"),
             QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode"));
    QCOMPARE(bars->text(), QString());
    const QImage failed = shot();
    const QRect noticeRow(0, 200, w->width(), control(w.get(), "laErrorMsgs")->y() - 200);
    QVERIFY(differing(before, failed, noticeRow) > 0);
    const QRgb ground = w->palette().color(QPalette::Window).rgb();
    int drawn = 0;
    for (int y = noticeRow.top(); y <= noticeRow.bottom(); ++y)
        for (int x = noticeRow.left(); x <= noticeRow.right(); ++x)
            drawn += failed.pixel(x, y) != ground;
    QCOMPARE(drawn, 0);
    // A conversion that succeeds brings the notice back.
    edit->setText(QStringLiteral("Welcome!"));
    QTest::keyClick(edit, Qt::Key_Return);
    letEventLoopRun();
    QCOMPARE(differing(before, shot(), noticeRow), 0);
}

TARNEK_WINDOW_TEST_MAIN(TstBarcodeFont)
#include "tst_barcodefont.moc"

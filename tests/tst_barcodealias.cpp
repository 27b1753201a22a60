// SPDX-License-Identifier: MIT
// The window where the barcode font has a family of its own and answers to
// "Code 128" only through fontconfig's alias (run with tests' fonts-alias.conf:
// the barcode font renamed "Tarnek Test Bars", aliased, and no "Libre Barcode
// 128"), as a font package's alias or a user's own rule gives it: the bars
// are drawn in that font.
#include "windowtest.h"

#include <QFontDatabase>
#include <QFontInfo>

class TstBarcodeAlias : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void barsInTheAliasedFont();
};

void TstBarcodeAlias::barsInTheAliasedFont()
{
    const QString family = QStringLiteral("Tarnek Test Bars");
    if (!QFontDatabase::families().contains(family))
        QFAIL("the renamed barcode font was not made (tests/renamed_font.py, python3-fonttools)");
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Libre Barcode 128")));
    const auto w = shownWindow();
    auto *bars = control<ClassicLabel>(w.get(), "laBarcode");
    QVERIFY2(!bars->hasStandIn(), qPrintable(bars->text()));
    QCOMPARE(QFontInfo(bars->font()).family(), family);
    QCOMPARE(caption(w.get(), "laBarcode"), QString::fromUtf8("\u00CCWelcome!q\u00CE"));
    // Bars across the label's middle row.
    const QImage shown = drawn(bars);
    int dark = 0;
    for (int x = 0; x < shown.width(); ++x)
        dark += qGray(shown.pixel(x, shown.height() / 2)) < 128;
    QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
}

TARNEK_WINDOW_TEST_MAIN(TstBarcodeAlias)
#include "tst_barcodealias.moc"

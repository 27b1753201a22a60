// SPDX-License-Identifier: MIT
// The window in the desktop's theme: the design's own colours in a light one;
// in a dark one every text readable on its ground and the bars dark on light
// paper with a quiet zone, so that a scanner reads them off the screen; and a
// change of theme while the program runs; the same colours while the window
// is inactive behind a message box. Checked on the drawn pixels.
#include "windowtest.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2: readable text has a contrast of 4.5:1 with its ground; a barcode
// needs a quiet zone of ten modules on either side of its bars.
constexpr double kReadable = 4.5;
constexpr double kQuietModules = 10;
// "ÌWelcome!qÎ": Start B, eight data characters and the check character of
// 11 modules each, and Stop of 13.
constexpr int kWelcomeModules = 10 * 11 + 13;

double luminance(QRgb rgb)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString rgbText(QRgb rgb)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

// The colour most of the area holds: the ground the text stands on.
QRgb groundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++count[image.pixel(x, y) | 0xff000000];
    return std::max_element(count.cbegin(), count.cend())
        .key(); // the most frequent colour
}

// The pixel that stands out most from the ground: the core of a stroke.
QRgb textOf(const QImage &image, const QRect &area, QRgb ground)
{
    QRgb best = ground;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (contrast(image.pixel(x, y), ground) > contrast(best, ground))
                best = image.pixel(x, y);
    return best;
}

// Whether every pixel of the area is a mix of the ground and the colour, as
// anti-aliased text of that colour is, and some pixel nearly all colour.
bool drawnIn(const QImage &image, const QRect &area, QRgb ground, QRgb colour)
{
    const int span[3] = {qRed(colour) - qRed(ground), qGreen(colour) - qGreen(ground),
                         qBlue(colour) - qBlue(ground)};
    const double length = span[0] * span[0] + span[1] * span[1] + span[2] * span[2];
    double most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int v[3] = {qRed(p) - qRed(ground), qGreen(p) - qGreen(ground),
                              qBlue(p) - qBlue(ground)};
            const double share =
                std::clamp((v[0] * span[0] + v[1] * span[1] + v[2] * span[2]) / length, 0.0, 1.0);
            for (int c = 0; c < 3; ++c)
                if (std::abs(v[c] - share * span[c]) > 2)
                    return false;
            most = std::max(most, share);
        }
    return most >= 0.9;
}

// A dark theme's palette: its ground and text, the rest as themes have them.
QPalette darkPalette(const QColor &ground, const QColor &text)
{
    QPalette p = QApplication::palette();
    for (const auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, ground);
    p.setColor(QPalette::Base, ground.darker(130));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    p.setColor(QPalette::Highlight, QColor(21, 83, 158));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The bars on the row through their middle: their first and last column, and
// how many columns of their ground lie beyond them on either side.
struct Bars
{
    int first = -1;
    int last = -1;
    int before = 0;
    int after = 0;
    QRgb ground = 0;
};

Bars barsOf(const QImage &image, const QRect &label)
{
    Bars bars;
    // The bars hang from the top of the label; 20 pixels down, at 64-pixel
    // letters, is their middle.
    const int y = label.top() + 20;
    bars.ground = groundOf(image, label);
    const auto isGround = [&](int x) { return (image.pixel(x, y) | 0xff000000) == bars.ground; };
    int first = label.left();
    while (first < label.right() && (isGround(first) || luminance(image.pixel(first, y))
                                                            > luminance(bars.ground)))
        ++first;
    int last = label.right();
    while (last > first && isGround(last))
        --last;
    if (first >= last)
        return bars;
    bars.first = first;
    bars.last = last;
    while (first - bars.before - 1 >= 0 && isGround(first - bars.before - 1))
        ++bars.before;
    while (last + bars.after + 1 < image.width() && isGround(last + bars.after + 1))
        ++bars.after;
    return bars;
}

} // namespace

class TstTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lightKeepsDesignColours_data();
    void lightKeepsDesignColours();
    void darkTextsRead_data();
    void darkTextsRead();
    void darkBarsOnPaper_data();
    void darkBarsOnPaper();
    void followsThemeChange();
    void darkFailureLeavesNoPaper();
    void coloursWhileInactive_data();
    void coloursWhileInactive();

private:
    QImage shot() const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect area(const char *name) const { return control<QWidget>(w.get(), name)->geometry(); }
    void addDarkRows();
    QImage shotInDark(const QColor &ground, const QColor &text);

    std::unique_ptr<TTarnekf1> w;
    QPalette light;
};

void TstTheme::initTestCase()
{
    failOnOwnWarnings();
    light = QApplication::palette();
    // The offscreen platform's own palette is a light one.
    QVERIFY(luminance(light.color(QPalette::Window).rgb())
            > luminance(light.color(QPalette::WindowText).rgb()));
}

void TstTheme::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    letEventLoopRun();
}

void TstTheme::cleanup()
{
    w.reset();
    QApplication::setPalette(light);
}

void TstTheme::lightKeepsDesignColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("the whole text black") << "laFullBCContents" << QColor(0, 0, 0);
    QTest::newRow("the bars black") << "laBarcode" << QColor(0, 0, 0);
    QTest::newRow("the data black") << "laBCData" << QColor(0, 0, 0);
    QTest::newRow("the check character black") << "laChkChar" << QColor(0, 0, 0);
    QTest::newRow("the address blue") << "laTxtLinkToTut" << QColor(0, 0, 255);
    QTest::newRow("click me navy") << "laClickMe" << QColor(0, 0, 128);
}

void TstTheme::lightKeepsDesignColours()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    const QImage image = shot();
    const QRect label = area(qPrintable(name));
    const QRgb ground = groundOf(image, label);
    QCOMPARE(rgbText(ground), rgbText(light.color(QPalette::Window).rgb()));
    QVERIFY2(drawnIn(image, label, ground, colour.rgb()),
             qPrintable(QStringLiteral("the text's strongest pixel is %1")
                            .arg(rgbText(textOf(image, label, ground)))));
    if (name == QLatin1String("laBarcode")) {
        // No paper: the bars begin where the label does, at 16 px (Start B
        // begins with a bar).
        const Bars bars = barsOf(image, label);
        QCOMPARE(bars.first, 16);
        QCOMPARE(bars.before, 16);
    }
}

void TstTheme::addDarkRows()
{
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("text");
    QTest::newRow("grey 50 ground, near-white text") << QColor(50, 50, 50) << QColor(238, 238, 236);
    QTest::newRow("black ground, grey text") << QColor(0, 0, 0) << QColor(170, 170, 170);
    QTest::newRow("blue-grey ground, white text") << QColor(35, 38, 41) << QColor(252, 252, 252);
    QTest::newRow("grey 90 ground, light grey text") << QColor(90, 90, 90) << QColor(220, 220, 220);
}

// The window in a dark theme of that ground and text.
QImage TstTheme::shotInDark(const QColor &ground, const QColor &text)
{
    QApplication::setPalette(darkPalette(ground, text));
    letEventLoopRun();
    return shot();
}

void TstTheme::darkTextsRead_data()
{
    addDarkRows();
}

void TstTheme::darkTextsRead()
{
    QFETCH(QColor, ground);
    QFETCH(QColor, text);
    const QImage image = shotInDark(ground, text);
    int rows = 0;
    for (const QLabel *label : w->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++rows;
        const QRgb labelGround = groundOf(image, label->geometry());
        const QRgb labelText = textOf(image, label->geometry(), labelGround);
        const double ratio = contrast(labelGround, labelText);
        QVERIFY2(ratio >= kReadable,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(label->objectName(), rgbText(labelText), rgbText(labelGround))
                                .arg(ratio, 0, 'f', 2)));
    }
    // Every label with text in the window as it opens: all but the hidden
    // tester's and the empty message line.
    QCOMPARE(rows, 13);
}

void TstTheme::darkBarsOnPaper_data()
{
    addDarkRows();
}

void TstTheme::darkBarsOnPaper()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QColor, ground);
    QFETCH(QColor, text);
    const QImage image = shotInDark(ground, text);
    const Bars bars = barsOf(image, area("laBarcode"));
    QVERIFY(bars.first >= 0);
    // Paper: lighter than the window, the bars dark on it.
    QVERIFY2(luminance(bars.ground) > luminance(ground.rgb()) + 0.5, qPrintable(rgbText(bars.ground)));
    const QRgb barColour = textOf(image, area("laBarcode"), bars.ground);
    QVERIFY(luminance(barColour) < luminance(bars.ground));
    QVERIFY(contrast(barColour, bars.ground) >= kReadable);
    // The module from the bars as drawn.
    const double module = (bars.last - bars.first + 1) / double(kWelcomeModules);
    QVERIFY2(bars.before >= kQuietModules * module,
             qPrintable(QStringLiteral("%1 px on the left, module %2 px").arg(bars.before).arg(module)));
    QVERIFY2(bars.after >= kQuietModules * module,
             qPrintable(QStringLiteral("%1 px on the right, module %2 px").arg(bars.after).arg(module)));
    // The paper is the label's: nothing of it under the message line below
    // the bars, which is empty, nor beyond the label.
    const QRect label = area("laBarcode");
    QCOMPARE(rgbText(image.pixel(label.left() - 1, label.center().y())), rgbText(ground.rgb()));
    QCOMPARE(rgbText(image.pixel(label.right() + 1, label.center().y())), rgbText(ground.rgb()));
    QCOMPARE(rgbText(image.pixel(label.left(), label.bottom() + 1)), rgbText(ground.rgb()));
}

void TstTheme::followsThemeChange()
{
    REQUIRE_BARCODE_FONT(w.get());
    const QImage before = shot();
    // Dark while running: paper comes, the address turns a lighter blue.
    const QImage dark = shotInDark(QColor(50, 50, 50), QColor(238, 238, 236));
    const Bars bars = barsOf(dark, area("laBarcode"));
    QCOMPARE(rgbText(bars.ground), QStringLiteral("255,255,255"));
    // The same bars, whole, moved right by the quiet zone.
    const Bars lightBars = barsOf(before, area("laBarcode"));
    QCOMPARE(bars.last - bars.first, lightBars.last - lightBars.first);
    QVERIFY(bars.first > lightBars.first);
    const QRect address = area("laTxtLinkToTut");
    const QRgb addressText = textOf(dark, address, groundOf(dark, address));
    QVERIFY2(qBlue(addressText) > qRed(addressText) && contrast(addressText, qRgb(50, 50, 50)) >= kReadable,
             qPrintable(rgbText(addressText)));
    // And light again: the window as it was, pixel for pixel.
    QApplication::setPalette(light);
    letEventLoopRun();
    const QImage after = shot();
    QCOMPARE(after.size(), before.size());
    // (The field's text cursor blinks meanwhile.)
    const QRect field = area("eDataToGoToBC");
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            differing += !field.contains(x, y) && after.pixel(x, y) != before.pixel(x, y);
    QCOMPARE(differing, 0);
}

void TstTheme::darkFailureLeavesNoPaper()
{
    QApplication::setPalette(darkPalette(QColor(50, 50, 50), QColor(238, 238, 236)));
    auto *edit = control<QLineEdit>(w.get(), "eDataToGoToBC");
    edit->setText(QString::fromUtf8("\u00E9"));
    QTest::keyClick(edit, Qt::Key_Return);
    letEventLoopRun();
    // The message stands where the bars were, on the window's own ground.
    const QImage image = shot();
    const QRect message = area("laErrorMsgs");
    const QRect row = area("laBarcode").united(message);
    QCOMPARE(rgbText(groundOf(image, row)), QStringLiteral("50,50,50"));
    const QRgb text = textOf(image, message, qRgb(50, 50, 50));
    QVERIFY2(contrast(text, qRgb(50, 50, 50)) >= kReadable, qPrintable(rgbText(text)));
    int light = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            light += !message.contains(x, y) && luminance(image.pixel(x, y)) > 0.5;
    QCOMPARE(light, 0);
}

void TstTheme::coloursWhileInactive_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A theme may give an inactive window other text colours; the design's
// colours hold in every colour group. The window is made inactive as the user
// makes it: a click on the address opens "URL copied to clipboard" over it.
void TstTheme::coloursWhileInactive()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(bool, dark);
    if (dark) {
        QPalette p = darkPalette(QColor(50, 50, 50), QColor(238, 238, 236));
        // Inactive text dimmed, as some themes have it.
        p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(150, 150, 150));
        QApplication::setPalette(p);
    } else {
        QPalette p = light;
        p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(110, 110, 110));
        QApplication::setPalette(p);
    }
    letEventLoopRun();
    QVERIFY(w->isActiveWindow());
    const QImage active = shot();
    // Photographed from within the box's own loop, once the window has
    // become inactive (or a second has passed), then the box is closed.
    QImage inactive;
    bool stillActive = true;
    int waited = 0;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || (w->isActiveWindow() && ++waited < 50))
            return;
        stillActive = w->isActiveWindow();
        inactive = shot();
        box->accept();
        poll.stop();
    });
    poll.start();
    auto *address = control(w.get(), "laTxtLinkToTut");
    QTest::mouseClick(windowOf(address), Qt::LeftButton, {}, inWindow(address, address->rect().center()));
    QTRY_VERIFY(!inactive.isNull());
    QVERIFY(!stillActive);
    // The fixed colours: in a light window all of the design's; in a dark
    // one the coloured texts and the bars on their paper (black text there
    // takes the theme's text colour, of whichever group).
    QStringList fixed{"laTxtLinkToTut", "laClickMe", "laBarcode"};
    if (!dark)
        fixed << "laFullBCContents" << "laBCData" << "laChkChar";
    for (const QString &name : fixed) {
        const QRect r = area(qPrintable(name));
        QVERIFY2(active.copy(r) == inactive.copy(r), qPrintable(name));
    }
    // In a dark window the black texts take the theme's text colour of the
    // window's group: the dimmed one while the box is open.
    if (dark) {
        for (const char *name : {"laFullBCContents", "laBCData", "laChkChar"}) {
            const QRect r = area(name);
            const QRgb before = textOf(active, r, groundOf(active, r));
            const QRgb after = textOf(inactive, r, groundOf(inactive, r));
            QVERIFY2(qGray(after) + 40 < qGray(before),
                     qPrintable(QStringLiteral("%1: %2 active, %3 inactive")
                                    .arg(QLatin1String(name), rgbText(before), rgbText(after))));
        }
    }
    // And the address is still its blue, not the inactive text colour.
    const QRect r = area("laTxtLinkToTut");
    const QRgb text = textOf(inactive, r, groundOf(inactive, r));
    QVERIFY2(qBlue(text) > std::max(qRed(text), qGreen(text)) + 60, qPrintable(rgbText(text)));
}

TARNEK_WINDOW_TEST_MAIN(TstTheme)
#include "tst_theme.moc"

// SPDX-License-Identifier: MIT
// The window's message boxes as drawn, on a screen of 96, 120, 144 or 192
// pixels per inch (offscreen-*dpi.json), or with Qt's own factor of 2: each
// carriage return starts a line and no other break appears, and the box's font
// and sizes follow the window's scale.
#include "windowtest.h"

#include <QLayout>
#include <QPushButton>
#include <QTextLayout>

namespace {

const QString kReqsLine1 = QStringLiteral("To use this program, your computer will need");
const QString kReqsLine2 =
    QStringLiteral("a font for the Code128 barcode characters. I got mine (free)");
const QString kReqsLine3 = QStringLiteral("from https://graphicore.github.io/librebarcode/");

// The screens these tests run on and what the box measures there, in Qt's
// device-independent pixels, worked by hand from the 96 ppi design: an 11 px
// font, a 75 x 25 px OK button and 12 px margins, times the resolution over
// 96, rounded half up. With Qt's factor of 2 the design stays as it is and Qt
// doubles it.
struct Screen
{
    double dpi;
    double dpr;
    int fontPixels;
    QSize okButton;
    int margin;
};
constexpr Screen kScreens[] = {
    {96, 1, 11, {75, 25}, 12},
    {120, 1, 14, {94, 31}, 15},  // 13.75, 93.75 x 31.25, 15
    {144, 1, 17, {113, 38}, 18}, // 16.5, 112.5 x 37.5, 18
    {192, 1, 22, {150, 50}, 24},
    {96, 2, 11, {75, 25}, 12},
};

// Lines of the label's text as Qt lays them out at the label's width in its
// font, breaking where a line does not fit.
int laidOutLines(const QLabel *label)
{
    int lines = 0;
    const auto paragraphs = label->text().split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

// Rows of text drawn in the image: runs of pixel rows that hold dark ink.
int inkBands(const QImage &image)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

// What one message box showed, measured while it was up.
struct Shown
{
    QStringList lines;
    int laidOut = 0;
    int drawnLines = 0;
    bool labelShowsWholeText = false;
    int fontPixels = 0;
    QString fontFamily;
    QSize okButton;
    QMargins margins;
    bool onScreen = false;
    double dpr = 0;
    int keyClosed = -1; // the dialog's result after the key, -1 if still open
};

} // namespace

class TstMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requirementsNoteOnThreeLines();
    void oneLineMessage();
    void followsTheWindowsScale();
    void keysClose_data();
    void keysClose();

private:
    void measure(ClassicMessageBox &box);

    std::unique_ptr<TTarnekf1> w;
    QList<Shown> shown;
    // A key to send to the box once it is up, Qt::Key_unknown for none.
    Qt::Key key = Qt::Key_unknown;
};

void TstMessageBox::initTestCase()
{
    failOnOwnWarnings();
    QVERIFY2(rowForThisScreen(kScreens), "a screen these tests have no expectations for");
    ClassicApplication::setMessageObserver([this](ClassicMessageBox &box) { measure(box); });
}

void TstMessageBox::init()
{
    failOnOwnWarnings();
    shown.clear();
    key = Qt::Key_unknown;
    w = shownWindow();
}

void TstMessageBox::cleanup()
{
    w.reset();
}

void TstMessageBox::measure(ClassicMessageBox &box)
{
    Shown s;
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        qWarning("the message box was not exposed");
    QLabel *label = box.label();
    s.lines = label->text().split(QLatin1Char('\n'));
    s.laidOut = laidOutLines(label);
    s.drawnLines = inkBands(label->grab().toImage());
    s.labelShowsWholeText = label->contentsRect().contains(
        label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()), label->text()));
    s.fontPixels = label->font().pixelSize();
    s.fontFamily = label->font().family();
    s.okButton = box.okButton()->size();
    s.margins = box.layout()->contentsMargins();
    s.onScreen = box.screen()->availableGeometry().contains(box.frameGeometry());
    s.dpr = box.devicePixelRatio();
    if (key != Qt::Key_unknown) {
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            qWarning("the message box did not become active");
        QTest::keyClick(box.windowHandle(), key);
        if (!box.isVisible())
            s.keyClosed = box.result();
    }
    box.close();
    shown << s;
}

void TstMessageBox::requirementsNoteOnThreeLines()
{
    QTest::mouseClick(control<QPushButton>(w.get(), "buReqs"), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    const Shown &s = shown[0];
    QCOMPARE(s.lines, (QStringList{kReqsLine1, kReqsLine2, kReqsLine3}));
    // Each line fits the label's width: no line breaks again.
    QCOMPARE(s.laidOut, 3);
    QVERIFY(s.labelShowsWholeText);
    QCOMPARE(s.drawnLines, 3);
    QVERIFY(s.onScreen);
}

void TstMessageBox::oneLineMessage()
{
    QTest::mouseClick(control(w.get(), "laTxtLinkToTut"), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].lines, QStringList{QStringLiteral("URL copied to clipboard")});
    QCOMPARE(shown[0].laidOut, 1);
    QCOMPARE(shown[0].drawnLines, 1);
}

void TstMessageBox::followsTheWindowsScale()
{
    const Screen *expected = rowForThisScreen(kScreens);
    QTest::mouseClick(control<QPushButton>(w.get(), "buReqs"), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    const Shown &s = shown[0];
    // The window's font, at the window's size.
    QCOMPARE(s.fontFamily, w->font().family());
    QCOMPARE(s.fontPixels, expected->fontPixels);
    QCOMPARE(w->font().pixelSize(), expected->fontPixels);
    // (The style may widen a button for its text: Fusion makes it 80 px.)
    QCOMPARE(s.okButton.height(), expected->okButton.height());
    QVERIFY(s.okButton.width() >= expected->okButton.width());
    const int m = expected->margin;
    QCOMPARE(s.margins, QMargins(m, m, m, m));
    QCOMPARE(s.dpr, expected->dpr);
}

void TstMessageBox::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter presses OK") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("space presses the focused OK") << int(Qt::Key_Space) << int(QDialog::Accepted);
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TstMessageBox::keysClose()
{
    QFETCH(int, key);
    QFETCH(int, result);
    this->key = Qt::Key(key);
    QTest::mouseClick(control<QPushButton>(w.get(), "buReqs"), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].keyClosed, result);
}

TARNEK_WINDOW_TEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"

// SPDX-License-Identifier: MIT
// The main window at 96 pixels per inch, driven through its real widgets.
#include "windowtest.h"

#include <QFontInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Drives the main window as a user would and reads back captions, geometry, focus and drawn
// pixels. A test starts from a new window that already shows the barcode for "Welcome!". Most then
// put text into the entry and finish the edit, which makes the entry emit editingDone and the
// window convert the text; the Convert button is a second way to the same conversion. Tests of
// layout let the event loop run after a conversion before they measure. Expected barcodes are put
// together from the start character, the data, the check character and the stop character.
const QString kStart = QString::fromUtf8("\u00CC");
const QString kStop = QString::fromUtf8("\u00CE");
const QString kBelow = QStringLiteral("Below:  ALL of the characters in the barcode:");
const QString kChkCodeData =
    QStringLiteral("Data in barcode   /   checksum character. (Above this line)");
const QString kNotCodable =
    QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode");

// The four labels that hold the parts of a result. A failed conversion has to leave all of them
// empty.
const char *const kResultLabels[] = {"laFullBCContents", "laBarcode", "laBCData", "laChkChar"};

// Replaces the entry's text by typing, as the user would, without
// finishing the edit.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Selecting and deleting comes before the typing loop so that an empty text works too: the
    // loop then types nothing and the field is left empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key with the character as the key's text, which also types
    // characters outside ASCII.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Sends both the press and the release. The release matters, since it is what finishes the edit; a
// press alone converts nothing.
void pressEnter(QLineEdit *edit)
{
    QTest::keyClick(edit, Qt::Key_Return);
}

QKeyEvent autoRepeatedEnter(QEvent::Type type)
{
    // The last argument marks the event as auto-repeat, which is how a key held down differs from
    // one pressed again. QTest::keyClick sends unmarked events, so these have to be built by hand.
    return QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
}

// The label as drawn, beside the same text drawn plainly in its font.
QImage drawn(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // With DrawChildren alone the label's own background is not painted, so the white fill stays
    // as the ground and the picture can be compared with the one from drawnLiterally.
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage drawnLiterally(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(QPalette::WindowText));
    // Only the alignment is passed as flags. Without the mnemonic flag the painter draws an
    // ampersand as an ampersand, and it knows no markup, so this is the reference for literal
    // text.
    painter.drawText(label->contentsRect(), int(label->alignment()), label->text());
    return image;
}

} // namespace

class TstWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupPicture();
    void storedDescription_data();
    void storedDescription();
    void tabOrderAndFirstFocus();
    void typingIntoFreshWindowReplacesText();
    void buttonsAndEntryLieAboveLabels();
    void fonts_data();
    void fonts();
    void storedCaptionsShownWhole();
    void entryTakesTextOfAnyLength();
    void longDataStaysOnOneLine_data();
    void longDataStaysOnOneLine();

    void conversion_data();
    void conversion();
    void failureThenSuccessClearsMessage();
    void literalDrawing_data();
    void literalDrawing();

    void editingDone_data();
    void editingDone();
    void enterThatClosedAMessageBox_data();
    void enterThatClosedAMessageBox();
    void clickOnConvertWhileEditingConvertsTwice();
    void noConversionWhenWindowDeactivated();

    void checkCharacterFollowsData_data();
    void checkCharacterFollowsData();
    void anchorsOnResize_data();
    void anchorsOnResize();
    void longCodeWidensWindow_data();
    void longCodeWidensWindow();

    void quitting_data();
    void quitting();

private:
    std::unique_ptr<TTarnekf1> w;
    // Owned by the window in w, so it is invalid once cleanup has destroyed the window, until init
    // fetches it again.
    ClassicLineEdit *edit = nullptr;
};

void TstWindow::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    edit = control<ClassicLineEdit>(w.get(), "eDataToGoToBC");
}

void TstWindow::cleanup()
{
    w.reset();
}

void TstWindow::startupPicture()
{
    REQUIRE_BARCODE_FONT(w.get());
    // The sum for "Welcome!" is 104 + 55 + 2*69 + 3*76 + 4*67 + 5*79 + 6*77 + 7*69 + 8*1 = 2141 =
    // 20*103 + 81, and value 81 is the character with code 113, "q".
    const QString welcome = kStart + QStringLiteral("Welcome!q") + kStop;
    QCOMPARE(w->windowTitle(), QStringLiteral("Tarnek-Barcode generator. Vers:1 Sept 20b"));
    QCOMPARE(ClassicApplication::title(), QStringLiteral("Tarnek"));
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(140, 100));
    QCOMPARE(w->size(), QSize(425, 341));
    QCOMPARE(edit->text(), QStringLiteral("Welcome!"));
    QCOMPARE(caption(w.get(), "laFullBCContents"), welcome);
    QCOMPARE(caption(w.get(), "laBarcode"), welcome);
    QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("Welcome!"));
    QCOMPARE(caption(w.get(), "laChkChar"), QStringLiteral("q"));
    QCOMPARE(caption(w.get(), "laTxtFullContents"), kBelow);
    QCOMPARE(caption(w.get(), "laTxtChkCodeData"), kChkCodeData);
    QCOMPARE(caption(w.get(), "laErrorMsgs"), QString());
    QCOMPARE(control<QPushButton>(w.get(), "buDoIt")->text(),
             QStringLiteral("Convert to Code 128 (B) barcode"));
    QVERIFY(control<QPushButton>(w.get(), "buTstCalcValue")->isHidden());
    QVERIFY(control(w.get(), "laDebugRoutinesOutput")->isHidden());
    // The icon is set once the first frame is out: one picture in six sizes.
    const QList<QSize> iconSizes = {QSize(16, 16),   QSize(32, 32),   QSize(48, 48),
                                    QSize(64, 64),   QSize(128, 128), QSize(256, 256)};
    QTRY_COMPARE(w->windowIcon().availableSizes(), iconSizes);
    // The list of sizes alone would not show that a picture can really be produced from the icon.
    QVERIFY(!w->windowIcon().pixmap(QSize(48, 48)).toImage().isNull());
}

// The window as it opens: typing, with no click first, replaces "Welcome!";
// later activations leave the field's selection as the user made it.
void TstWindow::typingIntoFreshWindowReplacesText()
{
    REQUIRE_BARCODE_FONT(w.get());
    // The keys below go to the window, not to the field, so they reach the entry only if it has
    // the focus from the start.
    QCOMPARE(QApplication::focusWidget(), edit);
    for (const QChar ch : QStringLiteral("PJJ123C"))
        QTest::sendKeyEvent(QTest::Click, windowOf(w.get()), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    QTest::keyClick(windowOf(w.get()), Qt::Key_Return);
    // Were the opening text not selected, the typed characters would have been added to "Welcome!"
    // instead of replacing it.
    QCOMPARE(edit->text(), QStringLiteral("PJJ123C"));
    QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("PJJ123C"));
    QCOMPARE(caption(w.get(), "laBarcode"), kStart + "PJJ123CW" + kStop);
    // The window inactive and active again: the cursor stays where it was.
    edit->setCursorPosition(3);
    // A second top-level window takes the activation away, so that the first can get it back
    // further down.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(!edit->hasSelectedText());
    // Selecting everything on activation would have put the cursor at the end, position 7, so
    // position 3 shows that the field was left alone.
    QCOMPARE(edit->cursorPosition(), 3);
}

void TstWindow::storedDescription_data()
{
    // Controls whose size the text does not change, at their stored places.
    QTest::addColumn<QString>("name");
    // A -1 for x, width or height means that the value depends on text or font and is not
    // compared. The y coordinate has no such exemption and must be given in every row.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("eDataToGoToBC") << "eDataToGoToBC" << QRect(16, 88, 136, 23) << "Welcome!";
    QTest::newRow("buDoIt") << "buDoIt" << QRect(16, 120, 191, 25)
                            << "Convert to Code 128 (B) barcode";
    QTest::newRow("buTstCalcValue") << "buTstCalcValue" << QRect(270, 216, 90, 25)
                                    << "buTstCalcValue";
    QTest::newRow("buQuit") << "buQuit" << QRect(312, 64, 100, 25) << "&Quit";
    QTest::newRow("buReqs") << "buReqs" << QRect(240, 14, 172, 25) << "Program requirements";
    QTest::newRow("laChkChar, fixed size") << "laChkChar" << QRect(-1, 272, 57, 15) << "q";
    QTest::newRow("laTxtPrgmSrc at its place")
        << "laTxtPrgmSrc" << QRect(16, 8, -1, -1) << "Code 128 barcodes generator";
    QTest::newRow("laTxtDataToGoIn at its place")
        << "laTxtDataToGoIn" << QRect(16, 67, -1, -1) << "What do you want put in the barcode?";
    QTest::newRow("laSampleTxt1") << "laSampleTxt1" << QRect(232, 120, -1, -1)
                                  << "( PJJ123C should create";
    QTest::newRow("laSampleTxt2") << "laSampleTxt2" << QRect(232, 136, -1, -1)
                                  << QString::fromUtf8("barcode with \u00CCPJJ123CW\u00CE   )");
    QTest::newRow("laTxtLinkToTut") << "laTxtLinkToTut" << QRect(16, 44, -1, -1)
                                    << "https://graphicore.github.io/librebarcode/";
    QTest::newRow("laTxtPrgmSrc1") << "laTxtPrgmSrc1" << QRect(16, 24, -1, -1)
                                   << "from graphicore.github.io";
    QTest::newRow("laClickMe") << "laClickMe" << QRect(-1, 44, -1, -1) << "< click me!";
    QTest::newRow("laBarcode") << "laBarcode" << QRect(16, 200, -1, -1)
                               << kStart + "Welcome!q" + kStop;
    // The caption reaches from 16 to 408, which leaves 17 pixels to the window's right edge at
    // 425. anchorsOnResize relies on the same margin.
    QTest::newRow("laTxtChkCodeData, stretched")
        << "laTxtChkCodeData" << QRect(16, 296, 392, -1) << kChkCodeData;
}

void TstWindow::storedDescription()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    auto *c = w->findChild<QWidget *>(name);
    QVERIFY(c);
    // Geometry is relative to the parent, so the stored places are places in the window only while
    // the control is its direct child.
    QCOMPARE(c->parentWidget(), w.get());
    const QRect g = c->geometry();
    if (geometry.x() >= 0)
        QCOMPARE(g.x(), geometry.x());
    QCOMPARE(g.y(), geometry.y());
    if (geometry.width() >= 0)
        QCOMPARE(g.width(), geometry.width());
    if (geometry.height() >= 0)
        QCOMPARE(g.height(), geometry.height());
    // The text is read according to the kind of control, and whatever is neither label nor button
    // is taken for a line edit. A row naming another kind of control needs its own branch here.
    if (auto *label = qobject_cast<QLabel *>(c))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(qobject_cast<QLineEdit *>(c)->text(), text);
}

void TstWindow::tabOrderAndFirstFocus()
{
    QCOMPARE(QApplication::focusWidget(), edit);
    // The stored tab order, then the two results that can be copied.
    const QStringList expected = {"buDoIt", "buQuit", "buReqs", "laFullBCContents", "laBarcode",
                                  "eDataToGoToBC"};
    QStringList seen;
    // As many Tabs as there are expected stops. The last one has to lead back to the entry, which
    // shows that the chain closes with no further stop in it.
    for (int i = 0; i < expected.size(); ++i) {
        // The first Tab leaves the entry and thereby finishes the edit. The text is still
        // "Welcome!", so that conversion yields the same captions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    // buTstCalcValue sits between buDoIt and buQuit but is hidden.
    QCOMPARE(seen, expected);
}

void TstWindow::buttonsAndEntryLieAboveLabels()
{
    // children() is the stacking order, bottom first.
    bool windowedSeen = false;
    int count = 0;
    for (QObject *child : w->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // children() may also hold objects that are not widgets; these have no place in the
        // stacking order.
        if (!widget)
            continue;
        ++count;
        const bool isLabel = qobject_cast<QLabel *>(widget) != nullptr;
        // Once a button or the entry has been passed, a label may not follow, because it would lie
        // on top of it and could cover it.
        QVERIFY2(!(isLabel && windowedSeen), qPrintable(widget->objectName()));
        windowedSeen |= !isLabel;
    }
    // Proves that the loop met the whole set of controls. Adding or removing one in the design
    // means changing this number.
    QCOMPARE(count, 20);
}

void TstWindow::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("laFullBCContents") << "laFullBCContents" << "Segoe UI" << 19 << false
                                      << QColor(Qt::black);
    QTest::newRow("laBarcode") << "laBarcode" << "Code 128" << 64 << false << QColor(Qt::black);
    QTest::newRow("laBCData") << "laBCData" << "Consolas" << 12 << false << QColor(Qt::black);
    QTest::newRow("laChkChar") << "laChkChar" << "Segoe UI" << 11 << true << QColor(Qt::black);
    QTest::newRow("laTxtLinkToTut") << "laTxtLinkToTut" << "Segoe UI" << 12 << false
                                    << QColor(Qt::blue);
    QTest::newRow("laClickMe") << "laClickMe" << "Segoe UI" << 12 << false
                               << QColor(0, 0, 128);
}

void TstWindow::fonts()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    const QLabel *label = control(w.get(), qPrintable(name));
    // The font drawn is the one Qt itself gives the design's family on this
    // machine (the window may ask for it by the name of what Qt would take).
    QFont design(family);
    design.setPixelSize(pixelSize);
    design.setBold(bold);
    if (family == "Consolas") {
        design.setFixedPitch(true);
        design.setStyleHint(QFont::Monospace);
    }
    // The barcode font may be installed under either name, so the second is tried where the first
    // is not found.
    if (family == "Code 128")
        design.setFamilies({family, QStringLiteral("Libre Barcode 128")});
    QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(design).family());
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
}

void TstWindow::storedCaptionsShownWhole()
{
#ifdef Q_OS_WIN
    // (Under Wine's Windows platform tests/e2e_wine.sh reads the captions
    // off the screen.)
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Qt's offscreen platform on Windows has none of Windows's fonts, and no font "
              "stands in by pitch");
#endif
    // The window's default font is chosen so that each button's caption
    // fits the button's stored size.
    QCOMPARE(w->font().pixelSize(), 11);
    // (The hidden tester's button keeps its stored name as its caption.)
    for (const char *name : {"buDoIt", "buQuit", "buReqs"}) {
        const auto *button = control<QPushButton>(w.get(), name);
        // A caption wider than the stored width would be cut off: the button keeps its stored size
        // and does not grow with its text.
        QVERIFY2(button->sizeHint().width() <= button->width(), name);
        QVERIFY2(button->sizeHint().height() <= button->height(), name);
    }
    const auto *laBCData = control(w.get(), "laBCData");
    QVERIFY(laBCData->font().fixedPitch());
    // Whatever stands in for "Consolas" is fixed pitch.
    const QFontMetrics data(laBCData->font());
    // A narrow and a wide letter have the same advance only in a font that is fixed pitch in fact,
    // not just by its flag.
    QCOMPARE(data.horizontalAdvance(QLatin1Char('i')), data.horizontalAdvance(QLatin1Char('M')));
    // Labels that size themselves take the room their text needs.
    for (const char *name : {"laTxtPrgmSrc", "laTxtLinkToTut", "laBarcode", "laBCData"}) {
        const QLabel *label = control(w.get(), name);
        QCOMPARE(label->size(), label->sizeHint());
    }
    // The address ends before its "< click me!" neighbour begins.
    QVERIFY(control(w.get(), "laTxtLinkToTut")->geometry().right()
            < control(w.get(), "laClickMe")->geometry().left());
}

void TstWindow::entryTakesTextOfAnyLength()
{
    // A plain QLineEdit cuts its text at 32767 characters by default; 100,000 goes well beyond
    // that, so the entry must have raised the limit.
    const QString data(100000, QLatin1Char('x'));
    edit->setText(data);
    QCOMPARE(edit->text().size(), data.size());
    pressEnter(edit);
    QCOMPARE(caption(w.get(), "laBCData"), data);
}

void TstWindow::longDataStaysOnOneLine_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("unit");
    QTest::newRow("400,000 characters") << 400000 << "Welcome!";
    QTest::newRow("1,000,000 characters") << 1000000 << "PJJ123C ";
    QTest::newRow("1,000,000 characters with ligatures") << 1000000 << "office, ";
}

void TstWindow::longDataStaysOnOneLine()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(int, size);
    QFETCH(QString, unit);
    // One unit more than the division gives, then cut to length, so the text is never short. For
    // 400,000 and a unit of 8 that is 50,001 units or 400,008 characters, cut to 400,000.
    const QString data = unit.repeated(size / unit.size() + 1).left(size);
    const char *const rows[] = {"laFullBCContents", "laBarcode", "laBCData"};
    // Taken while the rows still show "Welcome!", which fits on one line, so these are the heights
    // of a single line in each row's font.
    QList<int> heights;
    for (const char *name : rows)
        heights << control(w.get(), name)->height();
    const QLabel *laTxtChkCodeData = control(w.get(), "laTxtChkCodeData");
    // This caption lies below the results and keeps its text when a conversion succeeds, so any
    // difference in the later picture comes from a result painted over it.
    const QImage captionBefore = w->grab(laTxtChkCodeData->geometry()).toImage();

    edit->setText(data);
    pressEnter(edit);
    letEventLoopRun();

    // Each result stays on the one line of its font, however long.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(control(w.get(), rows[i])->height(), heights[i]);
    const QLabel *laBCData = control(w.get(), "laBCData");
    const QLabel *laChkChar = control(w.get(), "laChkChar");
    // The check character stands 65 pixels after the end of the data line, even when this puts it
    // far outside the window.
    QCOMPARE(laChkChar->x(), laBCData->x() + laBCData->width() + 65);
    // No widget is wider than QWIDGETSIZE_MAX: beyond it the bars keep that
    // width and show their start.
    const QLabel *laBarcode = control(w.get(), "laBarcode");
    QVERIFY(laBarcode->width() <= QWIDGETSIZE_MAX);
    // QWIDGETSIZE_MAX is 16,777,215 pixels, so a million characters exceed it as soon as one takes
    // more than about 16.8 pixels. At this letter size the bars do.
    if (size == 1000000)
        QCOMPARE(laBarcode->width(), QWIDGETSIZE_MAX);

    // Nothing is drawn over the line below the results, and each row shows
    // the start of its own text, as a label holding just that start draws
    // it: data in the data line, bars in the barcode's row.
    QCOMPARE(w->grab(laTxtChkCodeData->geometry()).toImage(), captionBefore);
    for (const char *name : {"laBCData", "laBarcode", "laFullBCContents"}) {
        const QLabel *row = control(w.get(), name);
        QLabel start;
        start.setFont(row->font());
        start.setPalette(row->palette());
        start.setTextFormat(Qt::PlainText);
        // Laying out the first 300 characters is enough as long as they fill the visible part of
        // the row. If they did not, the two pictures below would differ.
        start.setText(row->text().left(300));
        start.resize(start.sizeHint());
        // The row can be millions of pixels wide, so only its overlap with the window is
        // photographed.
        const QRect shown = QRect(row->pos(), row->size()) & w->rect();
        QCOMPARE(start.height(), shown.height());
        QCOMPARE(w->grab(shown).toImage(),
                 start.grab(QRect(QPoint(0, 0), shown.size())).toImage());
    }
}

void TstWindow::conversion_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("check"); // empty: the data fails
    QTest::newRow("PJJ123C") << "PJJ123C" << "W";
    // With no data the sum is the start value 104 alone, 104 = 103 + 1, and check value 1 is "!".
    QTest::newRow("empty") << "" << "!";
    // 104 + 1*34 + 2*34 = 206 = 2*103, so the check value is 0, a space. It must survive as a
    // caption and not be trimmed away.
    QTest::newRow("BB, a space as check character") << "BB" << " ";
    // 104 + 1*44 + 2*25 = 198 = 103 + 95. Value 95 is past the printable ASCII characters, which
    // end at 94, so the font has it at U+00C3.
    QTest::newRow("L9, two-byte check character") << "L9" << QString::fromUtf8("\u00C3");
    // 104 + 1*5 = 109 = 103 + 6, and value 6 is the ampersand.
    QTest::newRow("percent, ampersand as check character") << "%" << "&";
    QTest::newRow("e acute") << QString::fromUtf8("\u00E9") << "";
    QTest::newRow("codable text then e acute") << QString::fromUtf8("abc\u00E9") << "";
    QTest::newRow("euro sign") << QString::fromUtf8("\u20AC") << "";
}

void TstWindow::conversion()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, data);
    QFETCH(QString, check);
    typeInto(edit, data);
    pressEnter(edit);
    // The conversion leaves the entry as typed, also when the data cannot be coded, so that the
    // user can correct it.
    QCOMPARE(edit->text(), data);
    if (check.isEmpty()) {
        QCOMPARE(caption(w.get(), "laErrorMsgs"), kNotCodable);
        for (const char *name : kResultLabels)
            QVERIFY2(caption(w.get(), name).isEmpty(), name);
        // The caption that describes the data line goes away with the results on a failure, while
        // the one above the full contents stays.
        QCOMPARE(caption(w.get(), "laTxtChkCodeData"), QString());
        QCOMPARE(caption(w.get(), "laTxtFullContents"), kBelow);
        return;
    }
    const QString whole = kStart + data + check + kStop;
    QCOMPARE(caption(w.get(), "laFullBCContents"), whole);
    QCOMPARE(caption(w.get(), "laBarcode"), whole);
    QCOMPARE(caption(w.get(), "laBCData"), data);
    QCOMPARE(caption(w.get(), "laChkChar"), check);
    QCOMPARE(caption(w.get(), "laTxtChkCodeData"), kChkCodeData);
    QCOMPARE(caption(w.get(), "laTxtFullContents"), kBelow);
    QCOMPARE(caption(w.get(), "laErrorMsgs"), QString());
}

void TstWindow::failureThenSuccessClearsMessage()
{
    REQUIRE_BARCODE_FONT(w.get());
    typeInto(edit, QString::fromUtf8("\u00E9"));
    pressEnter(edit);
    QCOMPARE(caption(w.get(), "laErrorMsgs"), kNotCodable);
    typeInto(edit, QStringLiteral("PJJ123C"));
    pressEnter(edit);
    QCOMPARE(caption(w.get(), "laErrorMsgs"), QString());
    QCOMPARE(caption(w.get(), "laBarcode"), kStart + QStringLiteral("PJJ123CW") + kStop);
    // The failure had emptied this caption, so a success has to put it back as well as clear the
    // message.
    QCOMPARE(caption(w.get(), "laTxtChkCodeData"), kChkCodeData);
}

void TstWindow::literalDrawing_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("label");
    QTest::newRow("R&D whole text") << "R&D" << "laFullBCContents";
    QTest::newRow("R&D data line") << "R&D" << "laBCData";
    QTest::newRow("R&D bars") << "R&D" << "laBarcode";
    // The data "%" has the check character "&". A label that took it for a shortcut mark would
    // draw nothing or something else.
    QTest::newRow("ampersand check character") << "%" << "laChkChar";
    QTest::newRow("markup whole text") << "<b>x</b>" << "laFullBCContents";
    QTest::newRow("markup data line") << "<b>x</b>" << "laBCData";
    QTest::newRow("entity data line") << "&amp;" << "laBCData";
}

void TstWindow::literalDrawing()
{
    QFETCH(QString, data);
    QFETCH(QString, label);
    typeInto(edit, data);
    pressEnter(edit);
    QLabel *l = control(w.get(), qPrintable(label));
    QVERIFY(!l->text().isEmpty());
    QImage blank(l->size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    const QImage image = drawn(l);
    // Without this check two blank pictures would pass the comparison below as equal.
    QVERIFY(image != blank);
    QCOMPARE(image, drawnLiterally(l));
}

void TstWindow::editingDone_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("conversions");
    QTest::addColumn<bool>("allSelected");
    QTest::newRow("Enter pressed and released") << "enter" << 1 << true;
    QTest::newRow("Enter held: auto-repeat, then release") << "held" << 1 << true;
    QTest::newRow("Enter still down") << "press" << 0 << false;
    QTest::newRow("Enter released, its press made elsewhere") << "release" << 1 << true;
    QTest::newRow("Tab leaves the field") << "tab" << 1 << false;
    // This name has no branch in the test, so nothing follows the typing and the opening barcode
    // must still stand.
    QTest::newRow("typing alone") << "type" << 0 << false;
}

void TstWindow::editingDone()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, how);
    QFETCH(int, conversions);
    QFETCH(bool, allSelected);
    typeInto(edit, QStringLiteral("AB"));
    // Created after the typing, so the count covers only what the chosen way of finishing does.
    QSignalSpy done(edit, &ClassicLineEdit::editingDone);
    if (how == "enter") {
        pressEnter(edit);
    } else if (how == "held") {
        QTest::keyPress(edit, Qt::Key_Return);
        // A held key arrives here as pairs of release and press, all marked as auto-repeat. Taking
        // those releases for real ones would convert five times before the key is let go.
        for (int i = 0; i < 5; ++i) {
            QKeyEvent release = autoRepeatedEnter(QEvent::KeyRelease);
            QApplication::sendEvent(edit, &release);
            QKeyEvent press = autoRepeatedEnter(QEvent::KeyPress);
            QApplication::sendEvent(edit, &press);
        }
        QCOMPARE(done.count(), 0);
        QTest::keyRelease(edit, Qt::Key_Return);
    } else if (how == "press") {
        QTest::keyPress(edit, Qt::Key_Return);
    } else if (how == "release") {
        QTest::keyRelease(edit, Qt::Key_Return);
    } else if (how == "tab") {
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QCOMPARE(done.count(), conversions);
    // For "AB" the sum is 104 + 1*33 + 2*34 = 205 = 103 + 102, and value 102 is U+00CA in the
    // font. Without a conversion the opening barcode is expected.
    const QString expected = conversions ? kStart + QStringLiteral("AB") + QString::fromUtf8("\u00CA") + kStop
                                         : kStart + QStringLiteral("Welcome!q") + kStop;
    QCOMPARE(caption(w.get(), "laBarcode"), expected);
    // Enter selects the whole text so that the next entry replaces it. Leaving by Tab, or not
    // finishing at all, must not.
    QCOMPARE(edit->selectedText() == edit->text(), allSelected);
}

void TstWindow::enterThatClosedAMessageBox_data()
{
    QTest::addColumn<int>("repeats");
    QTest::newRow("pressed in the box, released in the field") << 0;
    QTest::newRow("held from the box into the field, auto-repeating") << 5;
}

void TstWindow::enterThatClosedAMessageBox()
{
    REQUIRE_BARCODE_FONT(w.get());
    // Type "ABC" without Enter, click the tutorial address, close the box that
    // confirms the copy with Enter: the key's release lands in the field.
    QFETCH(int, repeats);
    typeInto(edit, QStringLiteral("ABC"));
    QSignalSpy done(edit, &ClassicLineEdit::editingDone);
    QString boxTitle;
    QTimer poll;
    // The click further down does not return while the box is open, so the box has to be handled
    // from a timer that runs inside the box's own event loop.
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // Stopped before the key is sent, so that the timer cannot fire again while the key press
        // is being handled.
        poll.stop();
        boxTitle = box->windowTitle();
        // Through the window system, to whatever has the focus in the box.
        QTest::keyPress(box->windowHandle(), Qt::Key_Return);
        // Should the press not close it, the test must not hang.
        if (box->isVisible())
            box->close();
    });
    poll.start(10);
    QTest::mouseClick(control(w.get(), "laTxtLinkToTut"), Qt::LeftButton);
    // The title is set only by the timer's function, so this also proves that a box was open and
    // was met there.
    QCOMPARE(boxTitle, QStringLiteral("Tarnek"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The window system gives the window back its activation, as a window
    // manager does when a dialog closes (the offscreen platform does not).
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), edit);
    // Neither the click nor the box has finished the edit.
    QCOMPARE(done.count(), 0);
    QCOMPARE(caption(w.get(), "laBarcode"), kStart + QStringLiteral("Welcome!q") + kStop);
    // With five repeats the still held key reaches the field as marked pairs first; they must not
    // add to the single conversion expected after the real release.
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent release = autoRepeatedEnter(QEvent::KeyRelease);
        QApplication::sendEvent(edit, &release);
        QKeyEvent press = autoRepeatedEnter(QEvent::KeyPress);
        QApplication::sendEvent(edit, &press);
    }
    // Sent to whichever window has the focus, as the window system does, so it reaches the field
    // only through the window's own focus handling.
    QTest::keyRelease(QGuiApplication::focusWindow(), Qt::Key_Return);
    QCOMPARE(done.count(), 1);
    // 104 + 1*33 + 2*34 + 3*35 = 310 = 3*103 + 1: check value 1, "!".
    QCOMPARE(caption(w.get(), "laBarcode"), kStart + QStringLiteral("ABC!") + kStop);
    QCOMPARE(edit->selectedText(), QStringLiteral("ABC"));
}

void TstWindow::clickOnConvertWhileEditingConvertsTwice()
{
    REQUIRE_BARCODE_FONT(w.get());
    typeInto(edit, QStringLiteral("PJJ123C"));
    auto *buDoIt = control<QPushButton>(w.get(), "buDoIt");
    QSignalSpy done(edit, &ClassicLineEdit::editingDone);
    QSignalSpy clicked(buDoIt, &QPushButton::clicked);
    QTest::mouseClick(buDoIt, Qt::LeftButton);
    // The press moves the focus from the entry to the button, which finishes the edit; the release
    // then makes the click. Both convert the same text, so the result is that of a single
    // conversion.
    QCOMPARE(done.count(), 1);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(caption(w.get(), "laBarcode"), kStart + QStringLiteral("PJJ123CW") + kStop);
}

void TstWindow::noConversionWhenWindowDeactivated()
{
    typeInto(edit, QStringLiteral("AB"));
    QSignalSpy done(edit, &ClassicLineEdit::editingDone);
    QWidget other;
    other.setGeometry(600, 100, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The field loses the keyboard here too, but to another window. Unlike leaving by Tab, that
    // does not count as finishing the edit, and neither does coming back.
    QCOMPARE(done.count(), 0);
    // Back in the window the focus is still in the field.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(done.count(), 0);
}

void TstWindow::checkCharacterFollowsData_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("one character") << "A";
    QTest::newRow("Welcome!") << "Welcome!";
    QTest::newRow("forty characters") << QString(40, QLatin1Char('M'));
    // The label for empty data still has a place and a width of its own, so the distance to the
    // check character is tested at its smallest.
    QTest::newRow("empty") << "";
}

void TstWindow::checkCharacterFollowsData()
{
    QFETCH(QString, data);
    typeInto(edit, data);
    pressEnter(edit);
    // Widths and positions are measured only after pending layout work has been done.
    letEventLoopRun();
    const QLabel *laBCData = control(w.get(), "laBCData");
    const QLabel *laChkChar = control(w.get(), "laChkChar");
    QCOMPARE(laBCData->width(), laBCData->sizeHint().width());
    // The gap of 65 pixels is counted from the right end of the data line, so the check character
    // moves with the length of the data while its size stays fixed.
    QCOMPARE(laChkChar->x(), laBCData->x() + laBCData->width() + 65);
    QCOMPARE(laChkChar->size(), QSize(57, 15));
    QCOMPARE(laBCData->x(), 40);
}

void TstWindow::anchorsOnResize_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wider by 200") << 625;
    QTest::newRow("narrower by 25") << 400;
    // At 250 the window is 175 narrower than its design. The Quit button would be 100 - 175 wide
    // and the requirements button 172 - 175, so both must stop at 0, while the caption keeps 392 -
    // 175 = 217.
    QTest::newRow("narrower than the buttons' margins") << 250;
    QTest::newRow("a sliver") << 20;
    QTest::newRow("back to 425") << 425;
}

void TstWindow::anchorsOnResize()
{
    QFETCH(int, width);
    const QRect entry = edit->geometry();
    const QRect prompt = control(w.get(), "laTxtDataToGoIn")->geometry();
    const QRect chkChar = control(w.get(), "laChkChar")->geometry();
    w->resize(width, 341);
    // The window has to accept the width as given. A minimum size would make the figures derived
    // from it below wrong.
    QCOMPARE(w->width(), width);
    const int grown = width - 425;
    // Stretched controls follow the width, down to none at all.
    QCOMPARE(control<QPushButton>(w.get(), "buQuit")->geometry(),
             QRect(312, 64, std::max(0, 100 + grown), 25));
    QCOMPARE(control<QPushButton>(w.get(), "buReqs")->geometry(),
             QRect(240, 14, std::max(0, 172 + grown), 25));
    const QRect chk = control(w.get(), "laTxtChkCodeData")->geometry();
    QCOMPARE(chk.x(), 16);
    QCOMPARE(chk.width(), std::max(0, 392 + grown));
    // The centre of "< click me!" stays at 319/425 of the width.
    const QRect clickMe = control(w.get(), "laClickMe")->geometry();
    // One pixel of tolerance for rounding to whole pixels: at a width of 625 the centre should be
    // at 319*625/425, about 469.1.
    QVERIFY(qAbs(clickMe.x() + clickMe.width() / 2.0 - 319.0 * width / 425) <= 1.0);
    // The entry, its prompt and the check character are tied to the left edge alone, so a change
    // of width must not touch them.
    QCOMPARE(edit->geometry(), entry);
    QCOMPARE(control(w.get(), "laTxtDataToGoIn")->geometry(), prompt);
    QCOMPARE(control(w.get(), "laChkChar")->geometry(), chkChar);
}

void TstWindow::longCodeWidensWindow_data()
{
    // Each step converts its data, or (a number) is the user resizing the
    // window through the window system to that width.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected"); // "bars" (just enough), "same" or a width
    // Exactly 20 characters. With start, check and stop that makes 11*22 + 13 = 255 modules, and
    // doubled to 40 characters 11*42 + 13 = 475.
    const QString twenty = QStringLiteral("INV-2027-0001234-AB9");
    const QString forty = twenty + twenty;
    QTest::newRow("a short code: the design width") << QStringList{"PJJ123C"} << "425";
    QTest::newRow("20 characters: just wide enough for the bars and their quiet zone")
        << QStringList{twenty} << "bars";
    QTest::newRow("a shorter code after it: no shrinking back")
        << QStringList{twenty, "PJJ123C"} << "same";
    QTest::newRow("40 characters, too wide for the screen: left as it is")
        << QStringList{forty} << "425";
    QTest::newRow("resized by the user: left as the user made it")
        << QStringList{"450", twenty} << "450";
}

// The bars of a long code in view: the window widens, keeping its place,
// just enough to show them with ten modules of white on the right, where its
// screen has room.
void TstWindow::longCodeWidensWindow()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    const QPoint place = w->pos();
    const QLabel *bars = control(w.get(), "laBarcode");
    // Holds the width before the last step only, which is what "same" is compared with.
    int widthBefore = 0;
    for (const QString &step : steps) {
        widthBefore = w->width();
        bool isWidth = false;
        // A step that reads as a whole number is a width, so data made up of digits alone cannot
        // be used as a step.
        const int width = step.toInt(&isWidth);
        if (isWidth) {
            // Resizing the native window, not the widget, makes the change arrive from outside as
            // the user's would. The widget learns of it through events, hence the waiting
            // comparison.
            w->windowHandle()->resize(width, w->height());
            QTRY_COMPARE(w->width(), width);
            continue;
        }
        edit->setText(step);
        pressEnter(edit);
        letEventLoopRun();
    }
    QCOMPARE(w->pos(), place);
    QCOMPARE(w->height(), 341);
    if (expected == "bars") {
        // Start B, the data and the check character of 11 modules each,
        // Stop of 13.
        const int modules = 11 * (int(steps.last().size()) + 2) + 13;
        // The label is as wide as its bars, so its width divided by the number of modules gives
        // the width of one module.
        const double module = bars->width() / double(modules);
        const double right = bars->x() + bars->width();
        // The lower bound is the quiet zone of ten modules; the upper one allows two pixels for
        // rounding, so that a window much wider than needed fails as well.
        QVERIFY2(w->width() >= right + 10 * module && w->width() <= right + 10 * module + 2,
                 qPrintable(QStringLiteral("width %1, bars end at %2, module %3")
                                .arg(w->width()).arg(right).arg(module)));
        QVERIFY(w->frameGeometry().right() <= w->screen()->availableGeometry().right());
    } else if (expected == "same") {
        // The longer code before it must have widened the window beyond 425; otherwise an
        // unchanged width would prove nothing about shrinking back.
        QVERIFY(widthBefore > 425);
        QCOMPARE(w->width(), widthBefore);
    } else {
        QCOMPARE(w->width(), expected.toInt());
    }
}

void TstWindow::quitting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("quit button") << "button";
    QTest::newRow("Alt+Q") << "alt+q";
    QTest::newRow("window frame") << "close";
}

void TstWindow::quitting()
{
    QFETCH(QString, how);
    TTarnekf1 *window = w.get();
    // Runs once the event loop below has started. Quitting before exec() would have no loop to
    // end, and the test would then wait for the fallback timer.
    QTimer::singleShot(0, window, [window, how] {
        if (how == "button")
            QTest::mouseClick(control<QPushButton>(window, "buQuit"), Qt::LeftButton);
        else if (how == "alt+q")
            QTest::keyClick(window, Qt::Key_Q, Qt::AltModifier);
        else
            window->close();
    });
    // Should the program not end, this ends the loop with a failing code.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    // 0 means that the program ended by itself through the chosen way; the fallback would return
    // 99.
    QCOMPARE(QCoreApplication::exec(), 0);
}

TARNEK_WINDOW_TEST_MAIN(TstWindow)
#include "tst_window.moc"

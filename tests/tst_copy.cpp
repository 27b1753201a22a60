// SPDX-License-Identifier: MIT
// Copying the result: the user selects the whole barcode text (or, with a
// drag across the readable text, part of it) in the window with the mouse and
// copies it with Ctrl+C or the labels' context menu. Every gesture that does
// not plainly choose a part copies the whole barcode. All input goes through
// the window as the platform delivers it; what counts is what the clipboard
// then holds.
#include "windowtest.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace {

const QByteArray kLeftAlone = "left alone";

// The whole texts, worked by hand: Start B (C3 8C), the data, the check
// character, Stop (C3 8E).
const QByteArray kWelcome = "\xC3\x8CWelcome!q\xC3\x8E";
const QByteArray kPJJ123C = "\xC3\x8CPJJ123CW\xC3\x8E";
// 104 + 40 + 69*2 + 76*3 + 76*4 + 79*5 + 0*6 + 55*7 + 79*8 + 82*9 + 76*10 + 68*11
// = 4472, which is 43 modulo 103: "K".
const QByteArray kHelloWorld = "\xC3\x8CHello WorldK\xC3\x8E";

void leftClick(const QWidget *widget, QPoint local)
{
    QTest::mouseClick(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, local));
}

void doubleClick(const QWidget *widget, QPoint local)
{
    QTest::mouseDClick(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, local));
}

void tripleClick(const QWidget *widget, QPoint local)
{
    doubleClick(widget, local);
    leftClick(widget, local);
}

// Presses at fromX, moves in steps to toX (which may lie beyond the widget,
// as a user overshoots) and releases there, on the widget's middle line.
void drag(const QWidget *widget, int fromX, int toX)
{
    const int y = widget->height() / 2;
    QWindow *window = windowOf(widget);
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(widget, QPoint(fromX, y)));
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(window, inWindow(widget, QPoint(fromX + (toX - fromX) * i / 4, y)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(widget, QPoint(toX, y)));
}

// A right click, and the context menu it opened (null if none).
QMenu *contextMenu(const QWidget *widget, QPoint local)
{
    QTest::mouseClick(windowOf(widget), Qt::RightButton, {}, inWindow(widget, local));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu && !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    return menu;
}

// The entry as the user reads it: the caption without its access-key
// marker, then the shortcut shown beside it.
QString entry(const QAction *action)
{
    QString text = action->text().remove(QLatin1Char('&'));
    if (!action->shortcut().isEmpty())
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    return text;
}

QAction *entryNamed(const QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == name)
            return action;
    return nullptr;
}

// Chooses an entry with the mouse; false if there is no such entry.
bool choose(QMenu *menu, const QString &name)
{
    QAction *action = entryNamed(menu, name);
    if (!action)
        return false;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(action).center());
    return true;
}

QStringList clipboardFormats()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList();
}


} // namespace

class TstCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyWholeText_data();
    void copyWholeText();
    void copyPart_data();
    void copyPart();
    void dragStartsAtBeginning_data();
    void dragStartsAtBeginning();
    void doubleClickSelectsWhole_data();
    void doubleClickSelectsWhole();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void nothingSelectedCopiesWhole_data();
    void nothingSelectedCopiesWhole();
    void selectionEndsWithFocus();
    void failurePictureCopiesNothing();
    void copyLongText();
    void selectionIsDrawnUntilFocusLeaves();
    void clickingLabelFinishesEditing();

private:
    // Replaces the entry's text and converts it with Enter.
    void convert(const QString &data);

    std::unique_ptr<TTarnekf1> w;
    ClassicLineEdit *edit = nullptr;
};

void TstCopy::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    edit = control<ClassicLineEdit>(w.get(), "eDataToGoToBC");
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kLeftAlone));
}

void TstCopy::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    w.reset();
}

void TstCopy::convert(const QString &data)
{
    leftClick(edit, QPoint(edit->width() / 2, edit->height() / 2));
    press(edit, Qt::Key_A, Qt::ControlModifier);
    press(edit, Qt::Key_Delete);
    type(data);
    press(edit, Qt::Key_Return);
}

void TstCopy::copyWholeText_data()
{
    QTest::addColumn<QString>("data"); // empty: the start-up picture
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("drag across the text, Ctrl+C")
        << "" << "laFullBCContents" << "drag, Ctrl+C" << kWelcome;
    QTest::newRow("drag across the bars, Ctrl+C")
        << "PJJ123C" << "laBarcode" << "drag, Ctrl+C" << kPJJ123C;
    QTest::newRow("a short drag in the middle of the bars, Ctrl+C")
        << "PJJ123C" << "laBarcode" << "short drag, Ctrl+C" << kPJJ123C;
    QTest::newRow("a short drag at the end of the bars, menu Copy")
        << "Hello World" << "laBarcode" << "end drag, menu Copy" << kHelloWorld;
    QTest::newRow("triple click, Ctrl+C, text with a space")
        << "Hello World" << "laFullBCContents" << "triple, Ctrl+C" << kHelloWorld;
    QTest::newRow("triple click on the bars, menu Copy, space as check character")
        << "BB" << "laBarcode" << "triple, menu Copy" << QByteArray("\xC3\x8C" "BB \xC3\x8E");
    QTest::newRow("double click on a one-word text, two-byte check character")
        << "L9" << "laFullBCContents" << "double, Ctrl+C" << QByteArray("\xC3\x8CL9\xC3\x83\xC3\x8E");
    QTest::newRow("menu Select All, menu Copy, ampersand in the data")
        << "R&D" << "laFullBCContents" << "menu Select All, menu Copy"
        << QByteArray("\xC3\x8CR&Dd\xC3\x8E");
    QTest::newRow("menu Select All on the bars, Ctrl+C, ampersand as check character")
        << "%" << "laBarcode" << "menu Select All, Ctrl+C" << QByteArray("\xC3\x8C%&\xC3\x8E");
    QTest::newRow("click, Ctrl+A, Ctrl+C")
        << "PJJ123C" << "laFullBCContents" << "click, Ctrl+A, Ctrl+C" << kPJJ123C;
    QTest::newRow("one trip: nothing selected, menu Copy")
        << "PJJ123C" << "laFullBCContents" << "menu Copy" << kPJJ123C;
    QTest::newRow("one trip on the bars: nothing selected, menu Copy, two-byte check character")
        << "L9" << "laBarcode" << "menu Copy" << QByteArray("\xC3\x8CL9\xC3\x83\xC3\x8E");
}

void TstCopy::copyWholeText()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, data);
    QFETCH(QString, label);
    QFETCH(QString, how);
    QFETCH(QByteArray, copied);
    if (!data.isEmpty())
        convert(data);
    QLabel *l = control(w.get(), qPrintable(label));
    const QPoint middle(l->width() / 2, l->height() / 2);
    if (how.startsWith("drag")) {
        drag(l, 0, l->width() + 30);
    } else if (how.startsWith("short drag")) {
        drag(l, middle.x(), middle.x() + 25);
    } else if (how.startsWith("end drag")) {
        drag(l, l->width() - 30, l->width() + 10);
    } else if (how.startsWith("triple")) {
        tripleClick(l, middle);
    } else if (how.startsWith("double")) {
        doubleClick(l, middle);
    } else if (how.startsWith("click")) {
        leftClick(l, middle);
        press(l, Qt::Key_A, Qt::ControlModifier);
    } else if (how.startsWith("menu Select All")) {
        QMenu *menu = contextMenu(l, middle);
        QVERIFY(menu);
        QVERIFY(choose(menu, "Select All"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(clipboardBytes(), kLeftAlone); // selecting alone copies nothing
    if (how.endsWith("menu Copy")) {
        QMenu *menu = contextMenu(l, middle);
        QVERIFY(menu);
        QVERIFY(choose(menu, "Copy"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        press(l, Qt::Key_C, Qt::ControlModifier);
    }
    // The characters alone, as UTF-8: no rich-text form beside them, no
    // line end after them.
    QCOMPARE(clipboardFormats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(clipboardBytes(), copied);
}

void TstCopy::copyPart_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("before"); // the text left of the press
    QTest::addColumn<QString>("upTo");   // the text left of the release
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("copied");
    const QString start = QString::fromUtf8("\u00CC");
    QTest::newRow("drag over the first four characters")
        << "PJJ123C" << "" << start + "PJJ" << "drag" << QByteArray("\xC3\x8CPJJ");
    QTest::newRow("drag from the middle to beyond the end")
        << "PJJ123C" << start + "PJJ" << "" << "drag" << QByteArray("123CW\xC3\x8E");
    QTest::newRow("drag from the second character")
        << "PJJ123C" << start << start + "PJJ" << "drag" << QByteArray("PJJ");
}

void TstCopy::copyPart()
{
    QFETCH(QString, data);
    QFETCH(QString, before);
    QFETCH(QString, upTo);
    QFETCH(QString, how);
    QFETCH(QByteArray, copied);
    convert(data);
    QLabel *l = control(w.get(), "laFullBCContents");
    const QFontMetrics metrics(l->font());
    const int x = l->contentsRect().left() + metrics.horizontalAdvance(before) + 1;
    const int toX = upTo.isEmpty() ? l->width() + 30
                                   : l->contentsRect().left() + metrics.horizontalAdvance(upTo) + 1;
    drag(l, x, toX);
    // A right click keeps the selection; the menu's Copy copies it.
    QMenu *menu = contextMenu(l, QPoint(l->width() / 2, l->height() / 2));
    QVERIFY(menu);
    QVERIFY(choose(menu, "Copy"));
    QCOMPARE(clipboardBytes(), copied);
}

// A drag that starts left of the text or on its first character takes the
// Start character with it.
void TstCopy::dragStartsAtBeginning_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("copied");
    const QByteArray start = "\xC3\x8C";
    QTest::newRow("the text, from the Start character's right half")
        << "laFullBCContents" << "start, right half" << start + "PJJ";
    QTest::newRow("the text, from the window's margin left of it")
        << "laFullBCContents" << "margin" << start + "PJJ";
    QTest::newRow("the text, from the window's edge")
        << "laFullBCContents" << "edge" << start + "PJJ";
    QTest::newRow("the bars, from the window's margin left of them")
        << "laBarcode" << "margin" << kPJJ123C;
}

void TstCopy::dragStartsAtBeginning()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, label);
    QFETCH(QString, from);
    QFETCH(QByteArray, copied);
    convert(QStringLiteral("PJJ123C"));
    QLabel *l = control(w.get(), qPrintable(label));
    const QFontMetricsF metrics(l->font());
    const QString startB = QString::fromUtf8("\u00CC");
    const int left = l->contentsRect().left();
    int x = 0; // in the label
    if (from == "start, right half")
        x = int(std::floor(left + 0.8 * metrics.horizontalAdvance(startB)));
    else if (from == "margin")
        x = -l->x() / 2;
    else
        x = -l->x();
    QVERIFY(l->x() + x >= 0);
    const int toX = left + int(metrics.horizontalAdvance(startB + QStringLiteral("PJJ"))) + 1;
    drag(l, x, toX);
    press(w.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), copied);
}

void TstCopy::doubleClickSelectsWhole_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("before"); // the whole text left of the character pointed at
    QTest::addColumn<QString>("under");  // that character
    QTest::addColumn<bool>("rightHalf"); // on its right half, else its left half
    QTest::addColumn<QByteArray>("copied");
    // Wherever it is, a double click takes the whole barcode: a word of it
    // (the Start character and the data up to a space or punctuation) is
    // no barcode.
    const QString start = QString::fromUtf8("\u00CC");
    QTest::newRow("right half of a word's last letter")
        << "Hello World" << start + "Hell" << "o" << true << kHelloWorld;
    QTest::newRow("on the space between words")
        << "Hello World" << start + "Hello" << " " << false << kHelloWorld;
    QTest::newRow("left half of the last word's first letter")
        << "Hello World" << start + "Hello " << "W" << false << kHelloWorld;
    QTest::newRow("right half of the text's last character")
        << "Hello World" << start + "Hello WorldK" << QString::fromUtf8("\u00CE") << true
        << kHelloWorld;
    QTest::newRow("before a hyphen")
        << "INV-2027-000123" << start + "IN" << "V" << true
        // 104 + 41 + 46*2 + 54*3 + 13*4 + 18*5 + 16*6 + 18*7 + 23*8 + 13*9
        // + 16*10 + 16*11 + 16*12 + 17*13 + 18*14 + 19*15 = 2350, which is 84
        // modulo 103: "t".
        << QByteArray("\xC3\x8CINV-2027-000123t\xC3\x8E");
    QTest::newRow("before a colon")
        << "Lib:0042/a~b" << start + "Li" << "b" << true
        // 104 + 44 + 73*2 + 66*3 + 26*4 + 16*5 + 16*6 + 20*7 + 18*8 + 15*9
        // + 65*10 + 94*11 + 66*12 = 3667, which is 62 modulo 103: "^".
        << QByteArray("\xC3\x8CLib:0042/a~b^\xC3\x8E");
    QTest::newRow("right half of a letter before an ampersand")
        << "R&D" << start << "R" << true << QByteArray("\xC3\x8CR&Dd\xC3\x8E");
}

void TstCopy::doubleClickSelectsWhole()
{
    QFETCH(QString, data);
    QFETCH(QString, before);
    QFETCH(QString, under);
    QFETCH(bool, rightHalf);
    QFETCH(QByteArray, copied);
    convert(data);
    QLabel *l = control(w.get(), "laFullBCContents");
    // A fifth of the character's width from its edge, whole pixels inward:
    // the narrowest character here (the Stop) is some five pixels wide.
    const QFontMetricsF metrics(l->font());
    const qreal left = l->contentsRect().left() + metrics.horizontalAdvance(before);
    const qreal width = metrics.horizontalAdvance(under);
    const int x = rightHalf ? int(std::floor(left + 0.8 * width))
                            : int(std::ceil(left + 0.2 * width));
    doubleClick(l, QPoint(x, l->height() / 2));
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), copied);
}

void TstCopy::contextMenuEntries_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("selected");
    QTest::newRow("text, nothing selected") << "laFullBCContents" << false;
    QTest::newRow("text, all selected") << "laFullBCContents" << true;
    QTest::newRow("bars, nothing selected") << "laBarcode" << false;
    QTest::newRow("bars, all selected") << "laBarcode" << true;
}

void TstCopy::contextMenuEntries()
{
    QFETCH(QString, label);
    QFETCH(bool, selected);
    QLabel *l = control(w.get(), qPrintable(label));
    const QPoint middle(l->width() / 2, l->height() / 2);
    if (selected)
        tripleClick(l, middle);
    QMenu *menu = contextMenu(l, middle);
    QVERIFY(menu);
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << entry(action);
    QCOMPARE(entries, (QStringList{QStringLiteral("Copy\tCtrl+C"), QStringLiteral("Select All\tCtrl+A")}));
    // Copy copies the whole text when nothing is selected: one trip.
    QVERIFY(entryNamed(menu, "Copy")->isEnabled());
    QVERIFY(entryNamed(menu, "Select All")->isEnabled());
    // Escape closes the menu and copies nothing.
    press(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(clipboardBytes(), kLeftAlone);
}

void TstCopy::nothingSelectedCopiesWhole_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("how");
    QTest::newRow("the text: a click, Ctrl+C") << "laFullBCContents" << "click";
    QTest::newRow("the text: a selection undone by a click, Ctrl+C") << "laFullBCContents" << "undone";
    QTest::newRow("the bars: a click, Ctrl+C") << "laBarcode" << "click";
}

// Ctrl+C with nothing selected copies the whole text, as the menu's Copy
// does: copying nothing would leave the old clipboard with no sign.
void TstCopy::nothingSelectedCopiesWhole()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, label);
    QFETCH(QString, how);
    QLabel *l = control(w.get(), qPrintable(label));
    const QPoint middle(l->width() / 2, l->height() / 2);
    if (how == "undone")
        tripleClick(l, middle);
    leftClick(l, middle);
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), kWelcome);
}

// A part selected before the focus went elsewhere is not what the menu's Copy
// copies when the user comes back: the selection ended with the focus.
void TstCopy::selectionEndsWithFocus()
{
    convert(QStringLiteral("PJJ123C"));
    QLabel *l = control(w.get(), "laFullBCContents");
    const QFontMetrics metrics(l->font());
    drag(l, l->width() / 2, l->width() + 30);
    leftClick(edit, QPoint(edit->width() / 2, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QMenu *menu = contextMenu(l, QPoint(l->width() / 2, l->height() / 2));
    QVERIFY(menu);
    QVERIFY(choose(menu, "Copy"));
    QCOMPARE(clipboardBytes(), kPJJ123C);
}

void TstCopy::failurePictureCopiesNothing()
{
    QLabel *text = control(w.get(), "laFullBCContents");
    QLabel *bars = control(w.get(), "laBarcode");
    const QRect textArea = text->geometry();
    const QRect barsArea = bars->geometry();
    // A selection of the success picture does not outlive it.
    tripleClick(text, QPoint(text->width() / 2, text->height() / 2));
    convert(QString::fromUtf8("\u00E9"));
    QCOMPARE(caption(w.get(), "laFullBCContents"), QString());
    // A click at the field's end leaves nothing selected there either.
    leftClick(edit, QPoint(edit->width() - 3, edit->height() / 2));
    QVERIFY(!edit->hasSelectedText());
    for (const QRect &area : {textArea, barsArea}) {
        const int y = area.center().y();
        QTest::mousePress(windowOf(w.get()), Qt::LeftButton, {}, QPoint(area.left(), y));
        QTest::mouseMove(windowOf(w.get()), QPoint(area.center().x(), y));
        QTest::mouseMove(windowOf(w.get()), QPoint(area.right(), y));
        QTest::mouseRelease(windowOf(w.get()), Qt::LeftButton, {}, QPoint(area.right(), y));
        press(w.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardBytes(), kLeftAlone);
        QTest::mouseClick(windowOf(w.get()), Qt::RightButton, {}, area.center());
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            if (QAction *copy = entryNamed(menu, "Copy"))
                QVERIFY(!copy->isEnabled());
            menu->close();
        }
        QCOMPARE(clipboardBytes(), kLeftAlone);
    }
}

void TstCopy::copyLongText()
{
    // 1,000,000 "x": 104 + 88 * (1 + ... + 1000000) = 44000044000104, which
    // is 92 modulo 103: "|".
    const QString data(1000000, QLatin1Char('x'));
    edit->setText(data);
    press(edit, Qt::Key_Return);
    letEventLoopRun();
    QLabel *l = control(w.get(), "laFullBCContents");
    // The first click takes the focus from the field, which converts again.
    leftClick(l, QPoint(20, l->height() / 2));
    tripleClick(l, QPoint(20, l->height() / 2));
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), QByteArray("\xC3\x8C") + data.toLatin1() + "|\xC3\x8E");
    // A drag over what shows copies just that: the first few characters.
    const QFontMetrics metrics(l->font());
    const QString start = QString::fromUtf8("\u00CC") + QStringLiteral("xxx");
    drag(l, 0, l->contentsRect().left() + metrics.horizontalAdvance(start) + 1);
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), start.toUtf8());
}

void TstCopy::selectionIsDrawnUntilFocusLeaves()
{
    for (const char *name : {"laFullBCContents", "laBarcode"}) {
        QLabel *l = control(w.get(), name);
        const QImage plain = drawn(l);
        tripleClick(l, QPoint(l->width() / 2, l->height() / 2));
        QVERIFY2(drawn(l) != plain, name);
        // Back in the field, the label is drawn as before.
        leftClick(edit, QPoint(edit->width() / 2, edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY2(drawn(l) == plain, name);
    }
}

void TstCopy::clickingLabelFinishesEditing()
{
    // Typed, but not yet converted.
    leftClick(edit, QPoint(edit->width() / 2, edit->height() / 2));
    press(edit, Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("PJJ123C"));
    QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("Welcome!"));
    // Leaving the field for the label is editing done: the label shows the
    // new text, and copying it copies that.
    QLabel *l = control(w.get(), "laFullBCContents");
    leftClick(l, QPoint(5, l->height() / 2));
    QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("PJJ123C"));
    tripleClick(l, QPoint(l->width() / 2, l->height() / 2));
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), kPJJ123C);
    // Back in the field, Enter converts again.
    leftClick(edit, QPoint(edit->width() / 2, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    press(edit, Qt::Key_End);
    type(QStringLiteral("9"));
    press(edit, Qt::Key_Return);
    QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("PJJ123C9"));
    QCOMPARE(edit->selectedText(), QStringLiteral("PJJ123C9"));
}

TARNEK_WINDOW_TEST_MAIN(TstCopy)
#include "tst_copy.moc"

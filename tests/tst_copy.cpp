// SPDX-License-Identifier: MIT
// Copying the result: the user selects the whole barcode text (or part of it)
// in the window with the mouse and copies it with Ctrl+C or the labels'
// context menu. All input goes through the window as the platform delivers
// it; what counts is what the clipboard then holds.
#include "windowtest.h"

#include <QClipboard>
#include <QElapsedTimer>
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
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void nothingSelectedCopiesNothing_data();
    void nothingSelectedCopiesNothing();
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
    QTest::newRow("double click on the first word")
        << "Hello World" << start + "He" << "" << "double" << QByteArray("\xC3\x8CHello");
    QTest::newRow("double click on the last word")
        << "Hello World" << start + "Hello Wo" << "" << "double"
        << QByteArray("WorldK\xC3\x8E");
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
    if (how == "drag") {
        const int toX = upTo.isEmpty() ? l->width() + 30
                                       : l->contentsRect().left() + metrics.horizontalAdvance(upTo) + 1;
        drag(l, x, toX);
    } else {
        doubleClick(l, QPoint(x, l->height() / 2));
    }
    // A right click keeps the selection; the menu's Copy copies it.
    QMenu *menu = contextMenu(l, QPoint(l->width() / 2, l->height() / 2));
    QVERIFY(menu);
    QVERIFY(choose(menu, "Copy"));
    QCOMPARE(clipboardBytes(), copied);
}

void TstCopy::doubleClickSelectsWord_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("before"); // the whole text left of the character pointed at
    QTest::addColumn<QString>("under");  // that character
    QTest::addColumn<bool>("rightHalf"); // on its right half, else its left half
    QTest::addColumn<QByteArray>("copied");
    // A point on the right half of a character stands nearer the boundary
    // after it: the boundary at a word's end, which belongs to that word.
    const QString start = QString::fromUtf8("\u00CC");
    QTest::newRow("right half of a word's last letter")
        << "Hello World" << start + "Hell" << "o" << true << QByteArray("\xC3\x8CHello");
    QTest::newRow("just past a word's end, on the space after it")
        << "Hello World" << start + "Hello" << " " << false << QByteArray("\xC3\x8CHello");
    QTest::newRow("left half of a word's first letter")
        << "Hello World" << start + "Hello " << "W" << false << QByteArray("WorldK\xC3\x8E");
    QTest::newRow("right half of the text's last character")
        << "Hello World" << start + "Hello WorldK" << QString::fromUtf8("\u00CE") << true
        << QByteArray("WorldK\xC3\x8E");
    QTest::newRow("right half of a letter before an ampersand")
        << "R&D" << start << "R" << true << QByteArray("\xC3\x8CR");
}

void TstCopy::doubleClickSelectsWord()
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

void TstCopy::nothingSelectedCopiesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click, Ctrl+C") << "click";
    QTest::newRow("a selection undone by a click, Ctrl+C") << "undone";
}

void TstCopy::nothingSelectedCopiesNothing()
{
    QFETCH(QString, how);
    QLabel *l = control(w.get(), "laFullBCContents");
    const QPoint middle(l->width() / 2, l->height() / 2);
    if (how == "undone")
        tripleClick(l, middle);
    leftClick(l, middle);
    press(l, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), kLeftAlone);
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
    QElapsedTimer timer;
    timer.start();
    tripleClick(l, QPoint(20, l->height() / 2));
    press(l, Qt::Key_C, Qt::ControlModifier);
    // Selecting and copying don't freeze the window.
    QVERIFY2(timer.elapsed() < 200, qPrintable(QString::number(timer.elapsed())));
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

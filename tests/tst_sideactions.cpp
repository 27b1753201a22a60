// SPDX-License-Identifier: MIT
// The window's side actions: the tutorial address, the requirements note and
// the hidden value tester; and the message box they speak through.
#include "windowtest.h"

#include <QClipboard>
#include <QDialogButtonBox>

namespace {

// Clicks the window's side controls and checks the message boxes, clipboard and captions that
// result. An observer installed once for the whole run turns a message box into a Shown record and
// appends it to a shared list. A test acts on the fresh window that init gives it, then compares
// the records, so the list has to be empty when the test starts. The hidden value tester opens no
// box. It is checked through its output caption and through the error message of the conversion
// that follows it.
const QString kUrl = QStringLiteral("https://graphicore.github.io/librebarcode/");

// What one message box showed.
struct Shown
{
    QString caption;
    QString text;
    QStringList lines; // as the box's label draws them
    QStringList buttons;
    bool modal = false;
    bool okIsDefault = false;
    // The clipboard's text at the moment the observer ran, which lets a test tell whether the copy
    // came before the box.
    QString clipboardMeanwhile;
};

} // namespace

class TstSideActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressGoesToClipboard();
    void clickMeDoesNothing();
    void pointerShape_data();
    void pointerShape();
    void requirementsNote();
    void messageLineBreaks_data();
    void messageLineBreaks();
    void valueTester_data();
    void valueTester();
    void valueTesterFeedsNextConversion_data();
    void valueTesterFeedsNextConversion();

private:
    std::unique_ptr<TTarnekf1> w;
    // Filled by the observer from whichever test is running; a test that expects no further box
    // clears it first and then checks for size 0.
    QList<Shown> shown;
};

void TstSideActions::initTestCase()
{
    failOnOwnWarnings();
    // The observer is set once and captures this object, so it writes into the same list for all
    // tests. It reads the box while the box still exists; afterwards only the copied values in the
    // record are left.
    ClassicApplication::setMessageObserver([this](ClassicMessageBox &box) {
        Shown s;
        s.caption = box.windowTitle();
        const auto labels = box.findChildren<QLabel *>();
        // With no label or with several, text and lines stay empty, so a test comparing them fails
        // instead of reading the wrong label.
        if (labels.size() == 1) {
            s.text = labels[0]->text();
            s.lines = s.text.split(QLatin1Char('\n'));
        }
        // Qt marks a button's shortcut letter with an ampersand, so a caption stored as "&OK" is
        // recorded as "OK".
        for (QAbstractButton *button : box.findChildren<QAbstractButton *>())
            s.buttons << button->text().remove(QLatin1Char('&'));
        s.modal = box.windowModality() != Qt::NonModal;
        s.okIsDefault = box.okButton()->isDefault();
        s.clipboardMeanwhile = QGuiApplication::clipboard()->text();
        shown << s;
    });
}

void TstSideActions::init()
{
    failOnOwnWarnings();
    // Cleared before the window is made, so a box that appears while the window opens is counted
    // too and upsets the tests' size checks.
    shown.clear();
    w = shownWindow();
}

void TstSideActions::cleanup()
{
    // Assigning in init alone would create the next window before the old one was destroyed.
    w.reset();
}

void TstSideActions::addressGoesToClipboard()
{
    // Different text is put on the clipboard first, so that the comparison after the click cannot
    // pass on an address left there earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("something the user copied"));
    QLabel *address = control(w.get(), "laTxtLinkToTut");
    QCOMPARE(address->text(), kUrl);
    QTest::mouseClick(address, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), kUrl);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("URL copied to clipboard"));
    QCOMPARE(shown[0].caption, QStringLiteral("Tarnek"));
    QCOMPARE(shown[0].buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(shown[0].modal);
    QVERIFY(shown[0].okIsDefault);
    // The address is on the clipboard before the box says so.
    QCOMPARE(shown[0].clipboardMeanwhile, kUrl);
    // A press that ends outside the label is no click.
    shown.clear();
    // The release position is relative to the label's top left corner, so (-5, -5) lies outside it
    // although the press was inside.
    QTest::mousePress(address, Qt::LeftButton);
    QTest::mouseRelease(address, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(shown.size(), 0);
}

void TstSideActions::clickMeDoesNothing()
{
    const QString before = QStringLiteral("left alone");
    QGuiApplication::clipboard()->setText(before);
    const QString barcode = caption(w.get(), "laBarcode");
    // A click here could show itself in three ways: a box, a changed clipboard or a new barcode.
    // All three are compared with the state before.
    QTest::mouseClick(control(w.get(), "laClickMe"), Qt::LeftButton);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), before);
    QCOMPARE(caption(w.get(), "laBarcode"), barcode);
}

void TstSideActions::requirementsNote()
{
    QTest::mouseClick(control<QPushButton>(w.get(), "buReqs"), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Tarnek"));
    QCOMPARE(shown[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(shown[0].lines,
             (QStringList{QStringLiteral("To use this program, your computer will need"),
                          QStringLiteral("a font for the Code128 barcode characters. I got mine (free)"),
                          QStringLiteral("from https://graphicore.github.io/librebarcode/")}));
}

void TstSideActions::messageLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("carriage return") << "one\rtwo" << QStringList{"one", "two"};
    // The pair counts as one break. If both characters broke the line, the result would hold an
    // empty line between the words, as the row with two carriage returns does.
    QTest::newRow("carriage return, line feed") << "one\r\ntwo" << QStringList{"one", "two"};
    QTest::newRow("line feed") << "one\ntwo" << QStringList{"one", "two"};
    QTest::newRow("two carriage returns, an empty line") << "one\r\rtwo"
                                                         << QStringList{"one", "", "two"};
    QTest::newRow("markup is shown as typed") << "<b>one</b>" << QStringList{"<b>one</b>"};
}

void TstSideActions::messageLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // Called directly, without any control of the window, so that the text handling is tested for
    // arbitrary input.
    ClassicApplication::showMessage(text);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].lines, lines);
}

void TstSideActions::valueTester_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("output");
    const QString error = QStringLiteral("Error seen during bValFrmCharOr200plusForError");
    // The value is the character's code less 32: "A" is 65 and gives 33, space is 32 and gives 0,
    // tilde is 126 and gives 94.
    QTest::newRow("A is 33") << "A" << "33";
    QTest::newRow("AB: the first character counts") << "AB" << "33";
    QTest::newRow("space is 0") << " " << "0";
    QTest::newRow("tilde is 94") << "~" << "94";
    QTest::newRow("e acute is an error") << QString::fromUtf8("\u00E9") << error;
    QTest::newRow("empty field is an error") << "" << error;
    QTest::newRow("lone surrogate is an error") << QString(QChar(0xDC00)) << error;
}

void TstSideActions::valueTester()
{
    QFETCH(QString, entry);
    QFETCH(QString, output);
    control<QLineEdit>(w.get(), "eDataToGoToBC")->setText(entry);
    // Read after the entry is filled, so the later comparison concerns what the tester does and
    // not what setText does.
    const QString barcode = caption(w.get(), "laBarcode");
    auto *tester = control<QPushButton>(w.get(), "buTstCalcValue");
    QVERIFY(tester->isHidden());
    // The button is hidden, so the test calls click() instead of sending mouse events, which need
    // a visible widget.
    tester->click();
    QCOMPARE(caption(w.get(), "laDebugRoutinesOutput"), output);
    QVERIFY(control(w.get(), "laDebugRoutinesOutput")->isHidden());
    QCOMPARE(caption(w.get(), "laBarcode"), barcode);
    QCOMPARE(shown.size(), 0);
}

// The tester's result outlives its click. After an error code, the next conversion that fails
// reports the value error in place of the usual message; a conversion that succeeds is not
// disturbed.
void TstSideActions::valueTesterFeedsNextConversion_data()
{
    QTest::addColumn<QString>("tested");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QString>("message"); // empty: a barcode
    const QString valueError = QStringLiteral("Error arose trying to convert character to value");
    const QString notCodable =
        QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode");
    QTest::newRow("error code, then data it cannot code")
        << QString::fromUtf8("\u00E9") << QString::fromUtf8("\u00E9") << valueError;
    QTest::newRow("empty field's error code, then data it cannot code")
        << "" << QString::fromUtf8("x\u00E9") << valueError;
    QTest::newRow("a value, then data it cannot code")
        << "A" << QString::fromUtf8("\u00E9") << notCodable;
    // Codable data converts normally even after an error code. The weighted sum for "PJJ123C" is
    // 879 = 8*103 + 55, and value 55 is the character with code 87, "W".
    QTest::newRow("error code, then codable data") << "" << "PJJ123C" << "";
}

void TstSideActions::valueTesterFeedsNextConversion()
{
    QFETCH(QString, tested);
    QFETCH(QString, converted);
    QFETCH(QString, message);
    auto *edit = control<QLineEdit>(w.get(), "eDataToGoToBC");
    edit->setText(tested);
    control<QPushButton>(w.get(), "buTstCalcValue")->click();
    edit->setText(converted);
    control<QPushButton>(w.get(), "buDoIt")->click();
    QCOMPARE(caption(w.get(), "laErrorMsgs"), message);
    if (message.isEmpty())
        QCOMPARE(caption(w.get(), "laChkChar"), QStringLiteral("W"));
    else
        QCOMPARE(caption(w.get(), "laBarcode"), QString());
}

void TstSideActions::pointerShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shape");
    QTest::newRow("the address can be clicked: a pointing hand")
        << "laTxtLinkToTut" << int(Qt::PointingHandCursor);
    QTest::newRow("click me has no handler: the arrow") << "laClickMe" << int(Qt::ArrowCursor);
    QTest::newRow("the credit above the address: the arrow") << "laTxtPrgmSrc1" << int(Qt::ArrowCursor);
    QTest::newRow("the whole text is selectable: the I-beam")
        << "laFullBCContents" << int(Qt::IBeamCursor);
    QTest::newRow("the field: the I-beam") << "eDataToGoToBC" << int(Qt::IBeamCursor);
}

// The pointer's shape as the window shows it to the user, with the pointer
// moved there as the window system moves it (entering and leaving controls).
void TstSideActions::pointerShape()
{
    QFETCH(QString, name);
    QFETCH(int, shape);
    QWindow *window = w->windowHandle();
    // From the window's empty bottom right corner, where the arrow shows.
    QTest::mouseMove(window, QPoint(w->width() - 2, w->height() - 2));
    // Establishes that the arrow shows before the move, so a shape found over the target comes
    // from entering that control.
    QCOMPARE(int(window->cursor().shape()), int(Qt::ArrowCursor));
    const QWidget *target = control<QWidget>(w.get(), qPrintable(name));
    // geometry() is relative to the parent and is used here as a position in the window, so a row
    // may only name direct children of the window.
    QTest::mouseMove(window, target->geometry().center());
    // Makes sure nothing else covers the target's centre; otherwise the shape compared next would
    // belong to another control.
    QCOMPARE(QApplication::widgetAt(window->mapToGlobal(target->geometry().center())), target);
    QCOMPARE(int(window->cursor().shape()), shape);
}

TARNEK_WINDOW_TEST_MAIN(TstSideActions)
#include "tst_sideactions.moc"

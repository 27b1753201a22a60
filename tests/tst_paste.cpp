// SPDX-License-Identifier: MIT
// Pasting into the entry field: a line copied from a file or a spreadsheet
// cell carries its line end, which the field drops, as a web browser's
// one-line field does; a line break inside the text, or any other control
// character, stays and gets the failure message. Every way text is pasted is
// driven as the platform delivers it, and what counts is the result the
// window then shows.
#include "windowtest.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace {

const QString kNotCodable =
    QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode");

// Worked by hand: Start B "Ì", the data, the check character, Stop "Î".
// "PJJ123C": 104 + 48 + 42*2 + 42*3 + 17*4 + 18*5 + 19*6 + 35*7 = 879, 55
// modulo 103: "W". A space after it adds 0*8: the same check character.
const QString kPJJ123C = QString::fromUtf8("\u00CCPJJ123CW\u00CE");
const QString kPJJ123CSpace = QString::fromUtf8("\u00CCPJJ123C W\u00CE");
// Empty data: 104 modulo 103 is 1, "!".
const QString kEmpty = QString::fromUtf8("\u00CC!\u00CE");
// The stored text: 104 + 55*1 + 69*2 + 76*3 + 67*4 + 79*5 + 77*6 + 69*7 + 1*8
// = 2141, 81 modulo 103: "q".
const QString kWelcome = QString::fromUtf8("\u00CCWelcome!q\u00CE");

QAction *entryNamed(const QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == name)
            return action;
    return nullptr;
}

// A drag from another program that ends over the field's middle.
void drop(QWidget *field, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(field->width() / 2.0, field->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &dropped);
}

} // namespace

class TstPaste : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pastedLineEnds_data();
    void pastedLineEnds();
    void pasteIsOneUndoStep_data();
    void pasteIsOneUndoStep();

private:
    // Pastes the text the given way over the field's whole text.
    void paste(const QString &how, const QString &text);
    void pasteFromMenu();

    std::unique_ptr<TTarnekf1> w;
    ClassicLineEdit *edit = nullptr;
};

void TstPaste::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    edit = control<ClassicLineEdit>(w.get(), "eDataToGoToBC");
}

void TstPaste::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    w.reset();
}

// A right click in the field, then its menu's Paste, with the mouse.
void TstPaste::pasteFromMenu()
{
    const QPoint middle(edit->width() / 2, edit->height() / 2);
    QTest::mouseClick(windowOf(edit), Qt::RightButton, {}, edit->mapTo(w.get(), middle));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction *entry = entryNamed(menu, "Paste");
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TstPaste::paste(const QString &how, const QString &text)
{
    QCOMPARE(QApplication::focusWidget(), edit);
    press(edit, Qt::Key_A, Qt::ControlModifier);
    if (how == "Ctrl+V") {
        QGuiApplication::clipboard()->setText(text);
        press(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (how == "Shift+Insert") {
        QGuiApplication::clipboard()->setText(text);
        press(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == "menu Paste") {
        QGuiApplication::clipboard()->setText(text);
        pasteFromMenu();
    } else if (how == "drop") {
        // A drop inserts where it lands: the field is emptied first.
        press(edit, Qt::Key_Delete);
        drop(edit, text);
    } else if (how == "input method") {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    } else {
        QFAIL(qPrintable("no way to paste: " + how));
    }
}

void TstPaste::pastedLineEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("pasted");
    // The whole barcode text, or the message; null: the field's text as it
    // was before the paste (a drop lands in an emptied field).
    QTest::addColumn<QString>("shown");
    const struct
    {
        const char *tag;
        const char *pasted;
        QString shown;
    } cases[] = {
        {"LF at the end dropped", "PJJ123C\n", kPJJ123C},
        {"CR LF at the end dropped", "PJJ123C\r\n", kPJJ123C},
        {"CR at the end dropped", "PJJ123C\r", kPJJ123C},
        {"two line ends at the end dropped", "PJJ123C\n\n", kPJJ123C},
        {"two CR LF at the end dropped", "PJJ123C\r\n\r\n", kPJJ123C},
        {"a space before the line end is data", "PJJ123C \n", kPJJ123CSpace},
        {"a line end alone pastes nothing", "\n", QString()},
        {"line ends alone paste nothing", "\r\n\r\n", QString()},
        {"no line end, as it is", "PJJ123C", kPJJ123C},
        {"a line break inside stays", "PJJ\n123C", kNotCodable},
        {"a line end in front stays", "\nPJJ123C", kNotCodable},
        {"a tab at the end stays", "PJJ123C\t", kNotCodable},
        {"a form feed at the end stays", "PJJ123C\f", kNotCodable},
        {"a control character before the line end stays", "PJJ123C\x01\n", kNotCodable},
    };
    for (const char *how : {"Ctrl+V", "Shift+Insert", "menu Paste", "drop", "input method"})
        for (const auto &c : cases)
            QTest::addRow("%s: %s", how, c.tag) << how << QString::fromLatin1(c.pasted) << c.shown;
}

void TstPaste::pastedLineEnds()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, how);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    paste(how, pasted);
    if (QTest::currentTestFailed())
        return;
    press(edit, Qt::Key_Return);
    if (shown.isNull())
        shown = how == "drop" ? kEmpty : kWelcome;
    const bool failed = shown == kNotCodable;
    QCOMPARE(caption(w.get(), "laErrorMsgs"), failed ? shown : QString());
    QCOMPARE(caption(w.get(), "laFullBCContents"), failed ? QString() : shown);
    QCOMPARE(caption(w.get(), "laBarcode"), failed ? QString() : shown);
}

void TstPaste::pasteIsOneUndoStep_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+V") << "Ctrl+V";
    QTest::newRow("menu Paste") << "menu Paste";
}

void TstPaste::pasteIsOneUndoStep()
{
    // Typed, pasted, typed, each undone in turn, as QLineEdit's own paste is.
    QFETCH(QString, how);
    press(edit, Qt::Key_A, Qt::ControlModifier);
    press(edit, Qt::Key_Delete);
    type(QStringLiteral("AB"));
    QGuiApplication::clipboard()->setText(QStringLiteral("CD\n"));
    if (how == "Ctrl+V")
        press(edit, Qt::Key_V, Qt::ControlModifier);
    else
        pasteFromMenu();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(edit->text(), QStringLiteral("ABCD"));
    type(QStringLiteral("EF"));
    QCOMPARE(edit->text(), QStringLiteral("ABCDEF"));
    QStringList undone;
    for (int i = 0; i < 2; ++i) {
        press(edit, Qt::Key_Z, Qt::ControlModifier);
        undone << edit->text();
    }
    QCOMPARE(undone, (QStringList{"ABCD", "AB"}));
}

TARNEK_WINDOW_TEST_MAIN(TstPaste)
#include "tst_paste.moc"

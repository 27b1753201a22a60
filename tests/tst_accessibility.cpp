// SPDX-License-Identifier: MIT
// The window as assistive technology (a screen reader) is given it: roles,
// names, relations and what counts as showing, read through QAccessible
// after the user's own input.
#include "windowtest.h"

#include <QAccessible>

namespace {

const QString kPrompt = QStringLiteral("What do you want put in the barcode?");
const QString kNotCodable =
    QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode");

QAccessibleInterface *accessible(const QWidget *window, const char *name)
{
    return QAccessible::queryAccessibleInterface(control<QWidget>(window, name));
}

QString accessibleName(const QWidget *window, const char *name)
{
    return accessible(window, name)->text(QAccessible::Name);
}

} // namespace

class TstAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void entryNamedByItsPrompt();
    void buttonsNamedByTheirCaptions_data();
    void buttonsNamedByTheirCaptions();
    void resultsNamedByWhatTheyShow_data();
    void resultsNamedByWhatTheyShow();
    void onlyWhatIsShownIsShowing();

private:
    std::unique_ptr<TTarnekf1> w;
};

void TstAccessibility::init()
{
    failOnOwnWarnings();
    w = shownWindow();
}

void TstAccessibility::cleanup()
{
    w.reset();
}

void TstAccessibility::window()
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.get());
    QVERIFY(iface);
    // A top-level window (a frame on AT-SPI), named by its title.
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name),
             QStringLiteral("Tarnek-Barcode generator. Vers:1 Sept 20b"));
    QVERIFY(iface->state().active);
    // Every control is one of its children, and nothing else is.
    QCOMPARE(iface->childCount(), 20);
}

void TstAccessibility::entryNamedByItsPrompt()
{
    QAccessibleInterface *entry = accessible(w.get(), "eDataToGoToBC");
    QCOMPARE(entry->role(), QAccessible::EditableText);
    QCOMPARE(entry->text(QAccessible::Name), kPrompt);
    QCOMPARE(entry->text(QAccessible::Value), QStringLiteral("Welcome!"));
    QVERIFY(entry->state().focused);
    QVERIFY(entry->state().editable);
    // The prompt labels the field, and the field is labelled by it.
    QAccessibleInterface *prompt = accessible(w.get(), "laTxtDataToGoIn");
    const auto labels = entry->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, prompt);
    const auto labelled = prompt->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first, entry);
    QCOMPARE(prompt->text(QAccessible::Name), kPrompt);
    // The field's text as a text, which a screen reader reads and edits.
    QAccessibleTextInterface *text = entry->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Welcome!"));
    QAccessibleEditableTextInterface *editable = entry->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(0, text->characterCount(), QStringLiteral("PJJ123C"));
    QCOMPARE(control<QLineEdit>(w.get(), "eDataToGoToBC")->text(), QStringLiteral("PJJ123C"));
}

void TstAccessibility::buttonsNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("convert") << "buDoIt" << "Convert to Code 128 (B) barcode" << "";
    QTest::newRow("quit, without its access-key marker") << "buQuit" << "Quit" << "Alt+Q";
    QTest::newRow("requirements") << "buReqs" << "Program requirements" << "";
}

void TstAccessibility::buttonsNamedByTheirCaptions()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, shortcut);
    QAccessibleInterface *iface = accessible(w.get(), qPrintable(button));
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Accelerator), shortcut);
    QVERIFY(!iface->state().invisible);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void TstAccessibility::resultsNamedByWhatTheyShow_data()
{
    // Worked by hand: Start B "Ì", the data, the check character, Stop "Î".
    QTest::addColumn<QString>("data"); // null: the start-up picture
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("dataLine");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("message");
    QTest::newRow("start-up")
        << QString() << QString::fromUtf8("\u00CCWelcome!q\u00CE") << "Welcome!" << "q" << "";
    QTest::newRow("PJJ123C")
        << "PJJ123C" << QString::fromUtf8("\u00CCPJJ123CW\u00CE") << "PJJ123C" << "W" << "";
    QTest::newRow("ampersand kept in the names")
        << "R&D" << QString::fromUtf8("\u00CCR&Dd\u00CE") << "R&D" << "d" << "";
    QTest::newRow("ampersand as check character")
        << "%" << QString::fromUtf8("\u00CC%&\u00CE") << "%" << "&" << "";
    QTest::newRow("two-byte check character")
        << "L9" << QString::fromUtf8("\u00CCL9\u00C3\u00CE") << "L9" << QString::fromUtf8("\u00C3")
        << "";
    QTest::newRow("failure: only the message")
        << QString::fromUtf8("\u00E9") << "" << "" << "" << kNotCodable;
}

void TstAccessibility::resultsNamedByWhatTheyShow()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, data);
    QFETCH(QString, whole);
    QFETCH(QString, dataLine);
    QFETCH(QString, check);
    QFETCH(QString, message);
    if (!data.isNull()) {
        // The other picture first, so that every name has to change.
        auto *edit = control<QLineEdit>(w.get(), "eDataToGoToBC");
        edit->setText(message.isEmpty() ? QString::fromUtf8("\u00E9") : QStringLiteral("PJJ123C"));
        QTest::keyClick(edit, Qt::Key_Return);
        edit->setText(data);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(accessibleName(w.get(), "laFullBCContents"), whole);
    QCOMPARE(accessibleName(w.get(), "laBarcode"), whole);
    QCOMPARE(accessibleName(w.get(), "laBCData"), dataLine);
    QCOMPARE(accessibleName(w.get(), "laChkChar"), check);
    QCOMPARE(accessibleName(w.get(), "laErrorMsgs"), message);
    for (const char *name : {"laFullBCContents", "laBarcode", "laBCData", "laChkChar", "laErrorMsgs"}) {
        QAccessibleInterface *iface = accessible(w.get(), name);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QVERIFY(!iface->state().invisible);
        // Where Qt offers the label's text as a text, it is the same.
        if (QAccessibleTextInterface *text = iface->textInterface())
            QCOMPARE(text->text(0, text->characterCount()), iface->text(QAccessible::Name));
    }
}

void TstAccessibility::onlyWhatIsShownIsShowing()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w.get());
    QStringList hidden;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child->state().invisible)
            hidden << child->object()->objectName();
    }
    hidden.sort();
    QCOMPARE(hidden, (QStringList{QStringLiteral("buTstCalcValue"),
                                  QStringLiteral("laDebugRoutinesOutput")}));
}

TARNEK_WINDOW_TEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"

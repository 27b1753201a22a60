// SPDX-License-Identifier: MIT
// Hostile input pasted into the real window: each paste ends in the scheme B
// message or a correct barcode of what the field holds, and the program
// drops nothing that was pasted.
#include "windowtest.h"

#include <QClipboard>

class TstHostile : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void paste_data();
    void paste();
};

void TstHostile::paste_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("codable");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("A") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
    QTest::newRow("newline") << QStringLiteral("a\nb") << false;
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
    QTest::newRow("1,000,000 characters") << QString(1000000, QLatin1Char('x')) << true;
}

void TstHostile::paste()
{
    QFETCH(QString, pasted);
    QFETCH(bool, codable);
    auto w = shownWindow();
    auto *edit = control<QLineEdit>(w.get(), "eDataToGoToBC");
    QGuiApplication::clipboard()->setText(pasted);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), pasted.size());
    QCOMPARE(edit->text(), pasted);
    QTest::keyClick(edit, Qt::Key_Return);
    if (!codable) {
        QCOMPARE(caption(w.get(), "laErrorMsgs"),
                 QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode"));
        QCOMPARE(caption(w.get(), "laBarcode"), QString());
        return;
    }
    QCOMPARE(caption(w.get(), "laErrorMsgs"), QString());
    QCOMPARE(caption(w.get(), "laBCData"), pasted);
    // 104 + 88 * 500000500000 = 44000044000104, which is 92 modulo 103.
    QCOMPARE(caption(w.get(), "laChkChar"), QStringLiteral("|"));
}

TARNEK_WINDOW_TEST_MAIN(TstHostile)
#include "tst_hostile.moc"

// SPDX-License-Identifier: MIT
// Long one-line text measured and drawn without Qt laying all of it out must
// come out exactly as Qt lays it out: the same width and height as Qt's own
// bounding rectangle and QLabel's size, the same cursor positions, the same
// pixels. Checked on thousands of random texts in the fonts the window uses
// (and their substitutes on this machine), whatever those fonts do:
// kerning, ligatures, glyphs from fallback fonts.
#include "classic.h"
#include "onelinetext.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>
#include <QTextLayout>

namespace {

QFont pixelFont(const QString &family, int pixelSize, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Characters of the kinds that the window's labels show.
const QString kPrintable = [] {
    QString s;
    for (char16_t ch = 0x20; ch < 0x7F; ++ch)
        s += QChar(ch);
    return s;
}();
const QString kLatin1 = [] {
    QString s = kPrintable;
    for (char16_t ch = 0xA0; ch <= 0xFF; ++ch)
        if (ch != 0xAD)
            s += QChar(ch);
    return s;
}();
const QString kCommon = QStringLiteral("0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

QString randomText(QRandomGenerator &random, const QString &alphabet, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

// What QLabel measures a plain text label's text with.
QRect qtBoundingRect(const QFont &font, const QString &text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text);
}

QTextLine qtLine(QTextLayout &layout)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    return line;
}

QImage rendered(QWidget &widget, const QRect &area)
{
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    return image;
}

void addFontRows()
{
    QTest::addColumn<QFont>("font");
    // The window's fonts; "Segoe UI" and "Consolas" stand for whatever this
    // machine substitutes (DejaVu Sans, which forms ligatures, and DejaVu
    // Sans Mono on Debian).
    QTest::newRow("Segoe UI 19 px") << pixelFont(QStringLiteral("Segoe UI"), 19);
    QTest::newRow("Segoe UI 11 px bold") << pixelFont(QStringLiteral("Segoe UI"), 11, true);
    QTest::newRow("Consolas 12 px") << pixelFont(QStringLiteral("Consolas"), 12);
    QTest::newRow("Code 128 64 px") << pixelFont(QStringLiteral("Code 128"), 64);
    QTest::newRow("DejaVu Serif 13 px") << pixelFont(QStringLiteral("DejaVu Serif"), 13);
}

} // namespace

class TstOneLineText : public QObject
{
    Q_OBJECT

private slots:
    void widthAndHeightAsQt_data();
    void widthAndHeightAsQt();
    void longLabelSizedAsQLabel_data();
    void longLabelSizedAsQLabel();
    void cursorPositionsAsQt_data();
    void cursorPositionsAsQt();
    void longLabelDrawnAsQLabel_data();
    void longLabelDrawnAsQLabel();
    void beyondQtsLineStaysOneLine();
};

void TstOneLineText::widthAndHeightAsQt_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("texts");
    struct Kind
    {
        const char *name;
        QString alphabet;
        int shortest, longest, texts;
    };
    const Kind kinds[] = {
        {"printable ASCII, 1 to 40", kPrintable, 1, 40, 1500},
        {"Latin-1, 1 to 40", kLatin1, 1, 40, 1000},
        {"digits and punctuation only, 1 to 40", kCommon, 1, 40, 500},
        {"ligature letters f, i, l often", QStringLiteral("fiflffx."), 1, 30, 300},
        {"4,000 to 13,000 across Qt's items", kLatin1, 4000, 13000, 40},
    };
    struct FontRow
    {
        const char *name;
        QFont font;
    };
    const FontRow fonts[] = {
        {"Segoe UI 19 px", pixelFont(QStringLiteral("Segoe UI"), 19)},
        {"Segoe UI 11 px bold", pixelFont(QStringLiteral("Segoe UI"), 11, true)},
        {"Consolas 12 px", pixelFont(QStringLiteral("Consolas"), 12)},
        {"Code 128 64 px", pixelFont(QStringLiteral("Code 128"), 64)},
        {"DejaVu Serif 13 px", pixelFont(QStringLiteral("DejaVu Serif"), 13)},
    };
    for (const FontRow &f : fonts)
        for (const Kind &k : kinds)
            QTest::addRow("%s, %s", f.name, k.name)
                << f.font << k.alphabet << k.shortest << k.longest << k.texts;
}

void TstOneLineText::widthAndHeightAsQt()
{
    QFETCH(QFont, font);
    QFETCH(QString, alphabet);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    QFETCH(int, texts);
    QRandomGenerator random(0x7a6e);
    for (int i = 0; i < texts; ++i) {
        const QString text =
            randomText(random, alphabet, shortest + random.bounded(longest - shortest + 1));
        // A trailing space changes how Qt counts the last glyph.
        const QString withSpace = text + QLatin1Char(' ');
        for (const QString &t : {text, withSpace}) {
            const OneLineText line(font, t);
            const QRect qt = qtBoundingRect(font, t);
            if (line.width() != qt.width() || line.height() != qt.height())
                QFAIL(qPrintable(QStringLiteral("\"%1\": %2x%3, Qt %4x%5")
                                     .arg(t.left(80))
                                     .arg(line.width())
                                     .arg(line.height())
                                     .arg(qt.width())
                                     .arg(qt.height())));
        }
    }
}

void TstOneLineText::longLabelSizedAsQLabel_data()
{
    addFontRows();
}

void TstOneLineText::longLabelSizedAsQLabel()
{
    QFETCH(QFont, font);
    QRandomGenerator random(0x51ce);
    ClassicLabel ours;
    QLabel qts;
    for (QLabel *label : {static_cast<QLabel *>(&ours), &qts}) {
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
    }
    for (int i = 0; i < 300; ++i) {
        const int size = int(ClassicLabel::kLongText) + random.bounded(i % 10 == 0 ? 9000 : 700);
        const QString text = randomText(random, kLatin1, size);
        ours.setText(text);
        qts.setText(text);
        QCOMPARE(ours.sizeHint(), qts.sizeHint());
        QCOMPARE(ours.minimumSizeHint(), qts.minimumSizeHint());
    }
}

void TstOneLineText::cursorPositionsAsQt_data()
{
    addFontRows();
}

void TstOneLineText::cursorPositionsAsQt()
{
    QFETCH(QFont, font);
    QRandomGenerator random(0xc0de);
    for (int i = 0; i < 30; ++i) {
        const QString text = randomText(random, i % 2 ? kPrintable : kLatin1,
                                        1 + random.bounded(i % 3 ? 300 : 10000));
        const OneLineText line(font, text);
        QTextLayout layout(text, font);
        const QTextLine qt = qtLine(layout);
        for (int k = 0; k < 50; ++k) {
            const int position = random.bounded(int(text.size()) + 1);
            QCOMPARE(line.cursorToX(position), qt.cursorToX(position));
            const qreal x = random.bounded(qt.naturalTextWidth() + 20) - 10;
            QCOMPARE(line.xToCursor(x), qsizetype(qt.xToCursor(x)));
        }
    }
}

void TstOneLineText::longLabelDrawnAsQLabel_data()
{
    addFontRows();
}

void TstOneLineText::longLabelDrawnAsQLabel()
{
    QFETCH(QFont, font);
    QRandomGenerator random(0xd1a0);
    for (int i = 0; i < 6; ++i) {
        const QString text =
            randomText(random, i % 2 ? kPrintable : kLatin1, ClassicLabel::kLongText + 50 * i);
        ClassicLabel ours;
        QLabel qts;
        for (QLabel *label : {static_cast<QLabel *>(&ours), &qts}) {
            label->setFont(font);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->resize(label->sizeHint());
        }
        QCOMPARE(ours.size(), qts.size());
        // The whole label, and pieces of it: the label draws only the part
        // that shows, which must look the same as that part of the whole.
        const int width = ours.width();
        const QRect areas[] = {ours.rect(), QRect(width / 3, 0, 200, ours.height()),
                               QRect(width - 150, 0, 150, ours.height()),
                               QRect(7, 3, 1, 5)};
        for (const QRect &area : areas) {
            const QImage mine = rendered(ours, area);
            QVERIFY2(mine == rendered(qts, area),
                     qPrintable(QStringLiteral("%1 characters, area %2,%3 %4x%5")
                                    .arg(text.size())
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height())));
        }
        // Something was drawn at all.
        QImage blank(ours.size(), QImage::Format_ARGB32);
        blank.fill(Qt::white);
        QVERIFY(rendered(ours, ours.rect()) != blank);
    }
}

void TstOneLineText::beyondQtsLineStaysOneLine()
{
    // Qt's own layout starts a second line past 8,388,607 px; this one
    // doesn't, and its width goes on adding up.
    const QFont font = pixelFont(QStringLiteral("Consolas"), 12);
    const QString unit = QStringLiteral("0123456789");
    const OneLineText one(font, unit);
    const OneLineText many(font, unit.repeated(150000));
    QVERIFY(many.width() > 8388607);
    QCOMPARE(many.height(), one.height());
    // In a fixed-pitch font every character advances the same: each copy
    // adds the advance of one.
    const qreal advance = one.cursorToX(unit.size());
    QCOMPARE(many.cursorToX(many.text().size()), advance * 150000);
    QCOMPARE(many.cursorToX(500000), advance * 50000);
    QCOMPARE(many.xToCursor(advance * 140000 + 0.1), qsizetype(1400000));
    QVERIFY(many.naturalWidth64() >= qint64(advance * 64) * 150000);
}

QTEST_MAIN(TstOneLineText)
#include "tst_onelinetext.moc"

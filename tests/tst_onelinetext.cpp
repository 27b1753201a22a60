// SPDX-License-Identifier: MIT
// Long one-line text measured and drawn without Qt laying all of it out must
// come out exactly as Qt lays it out: the same width and height as Qt's own
// bounding rectangle and QLabel's size, the same cursor positions, the same
// pixels. Checked on thousands of random texts in the fonts the window uses
// (and their substitutes on this machine), and in fonts that Qt shapes in
// ways of their own, whatever those fonts do: kerning by GPOS or by an old
// kern table, ligatures, Graphite rules, features HarfBuzz applies of its own
// accord, glyphs from fallback fonts.
#include "ownwarnings.h"
#include "classic.h"
#include "onelinetext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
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

QImage rendered(QWidget &widget, const QRect &area, qreal ratio = 1)
{
    QImage image(area.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    return image;
}

// Fonts that Qt shapes beyond pairs of glyphs: kerned by an old kern table
// (whose values HarfBuzz splits across both glyphs), by Graphite rules, by a
// feature HarfBuzz applies unasked; and fonts kerned and joined through GPOS
// and GSUB. Each comes with the Debian package that tools/packages installs
// for the tests.
struct TestFont
{
    const char *name;
    const char *family;
    const char *package;
};
const TestFont kTestFonts[] = {
    {"Open Sans (a kern table, GPOS without kern)", "Open Sans", "fonts-open-sans"},
    {"Bitstream Vera Sans (a kern table only)", "Bitstream Vera Sans", "ttf-bitstream-vera"},
    {"Liberation Sans", "Liberation Sans", "fonts-liberation2"},
    {"Padauk (Graphite)", "Padauk", "fonts-sil-padauk"},
    {"Tagmukay (Graphite)", "Tagmukay", "fonts-sil-tagmukay"},
    {"Fira Code (GPOS, contextual ligatures)", "Fira Code", "fonts-firacode"},
    {"Inter (GPOS)", "Inter", "fonts-inter"},
    {"EB Garamond (GPOS, ligatures)", "EB Garamond", "fonts-ebgaramond"},
    // Made at the test's start (initTestCase) from DejaVu Sans.
    {"DejaVu Sans with its liga feature named HARF", "Tarnek HARF", "python3-fonttools"},
};

// In a build given the barcode font (the set-up and CI), every test font
// must be installed: a missing one fails its rows instead of skipping them.
bool fontsRequired()
{
    return qEnvironmentVariable("TARNEK_TEST_FONTS_REQUIRED") == QLatin1String("1");
}

// Why the font's family is not what Qt gives for it, or empty.
QString missingFont(const QFont &font, const QString &package)
{
    if (package.isEmpty() || QFontInfo(font).family() == font.family())
        return QString();
    return QStringLiteral("font \"%1\" is not installed (%2)").arg(font.family(), package);
}

#define REQUIRE_FONT(font, package)                                                           \
    do {                                                                                      \
        const QString why = missingFont(font, package);                                       \
        if (!why.isEmpty()) {                                                                 \
            if (fontsRequired())                                                              \
                QFAIL(qPrintable(why));                                                       \
            QSKIP(qPrintable(why));                                                           \
        }                                                                                     \
    } while (false)

// The window's fonts, and with withTestFonts the test fonts at a size each.
void addFontRows(bool withTestFonts)
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("package");
    // "Segoe UI" and "Consolas" stand for whatever this machine substitutes
    // (DejaVu Sans, which forms ligatures, and DejaVu Sans Mono on Debian).
    QTest::newRow("Segoe UI 19 px") << pixelFont(QStringLiteral("Segoe UI"), 19) << QString();
    QTest::newRow("Segoe UI 11 px bold")
        << pixelFont(QStringLiteral("Segoe UI"), 11, true) << QString();
    QTest::newRow("Consolas 12 px") << pixelFont(QStringLiteral("Consolas"), 12) << QString();
    QTest::newRow("Code 128 64 px") << pixelFont(QStringLiteral("Code 128"), 64) << QString();
    QTest::newRow("DejaVu Serif 13 px")
        << pixelFont(QStringLiteral("DejaVu Serif"), 13) << QString();
    if (!withTestFonts)
        return;
    int size = 11;
    for (const TestFont &f : kTestFonts) {
        QTest::addRow("%s %d px", f.name, size)
            << pixelFont(QLatin1String(f.family), size) << QString::fromLatin1(f.package);
        size += 2;
    }
}

qint64 fixed64(qreal x)
{
    return qRound64(x * 64);
}

} // namespace

class TstOneLineText : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void initTestCase();
    void hardCasesAsQt_data();
    void hardCasesAsQt();
    void randomTextsAsQt_data();
    void randomTextsAsQt();
    void fontsDifferingInKerningOrHintingAsQt_data();
    void fontsDifferingInKerningOrHintingAsQt();
    void widthAndHeightAsQt_data();
    void widthAndHeightAsQt();
    void longLabelSizedAsQLabel_data();
    void longLabelSizedAsQLabel();
    void cursorPositionsAsQt_data();
    void cursorPositionsAsQt();
    void longLabelDrawnAsQLabel_data();
    void longLabelDrawnAsQLabel();
    void beyondQtsLineStaysOneLine();
    void drawnAsQLabelAtRatios_data();
    void drawnAsQLabelAtRatios();
    void shaperAgreesWithThisQt_data();
    void shaperAgreesWithThisQt();
    void shaperThatDiffersHandsOverToQt_data();
    void shaperThatDiffersHandsOverToQt();

private:
    QTemporaryDir m_fonts;
};

// The crafted font: DejaVu Sans whose liga feature is named HARF, which
// HarfBuzz applies to every text of its own accord (tests/harf_font.py).
// Added to Qt's fonts; a failure shows in the rows of its family.
void TstOneLineText::initTestCase()
{
    failOnOwnWarnings();
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("--format=%{file}"), QStringLiteral("DejaVu Sans:style=Book")});
    match.waitForFinished();
    const QString source = QString::fromLocal8Bit(match.readAllStandardOutput());
    const QString crafted = m_fonts.filePath(QStringLiteral("harf.ttf"));
    QProcess python;
    python.start(QStringLiteral(TARNEK_PYTHON3),
                 {QStringLiteral(TARNEK_TESTS_DIR "/harf_font.py"), source, crafted});
    python.waitForFinished(60000);
    if (python.exitCode() != 0 || QFontDatabase::addApplicationFont(crafted) < 0)
        qWarning("the crafted font was not made: %s",
                 python.readAllStandardError().constData());
    // A colour bitmap font, whose strikes Qt scales and, with full hinting,
    // rounds otherwise than its outline metrics say (found by the build in
    // its package's files).
#ifdef TARNEK_EMOJI_FONT
    QFontDatabase::addApplicationFont(QStringLiteral(TARNEK_EMOJI_FONT));
#endif
}

// Short texts whose shaping goes beyond pairs: an old kern table whose values
// HarfBuzz 6 splits across both glyphs (Open Sans, Bitstream Vera Sans;
// Liberation Sans for text with no Latin letter, where GPOS has no kern for
// the script), Graphite rules (Tagmukay, Padauk), a feature HarfBuzz applies
// unasked (HARF). Qt's own layout is the oracle: the width to 1/64 px, the
// height, every cursor position; alone, and repeated into a long label's
// text.
void TstOneLineText::hardCasesAsQt_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, const char *family, int size, const char *package,
                  const char *text) {
        QTest::newRow(name) << pixelFont(QLatin1String(family), size)
                            << QString::fromLatin1(package) << QString::fromLatin1(text);
    };
    row("Open Sans 13 px: rW", "Open Sans", 13, "fonts-open-sans", "rW");
    row("Open Sans 13 px: kerned pairs", "Open Sans", 13, "fonts-open-sans", "AVAWATToYoP.");
    row("Bitstream Vera Sans 13 px: v.", "Bitstream Vera Sans", 13, "ttf-bitstream-vera", "v.");
    row("Bitstream Vera Sans 11 px: kerned pairs", "Bitstream Vera Sans", 11,
        "ttf-bitstream-vera", "AVAWATToYoP.v,");
    row("Liberation Sans 11 px: 11 (no Latin letter)", "Liberation Sans", 11,
        "fonts-liberation2", "11");
    row("Liberation Sans 11 px: digits and punctuation", "Liberation Sans", 11,
        "fonts-liberation2", "1.1,17'71\"(1)");
    row("Tagmukay 11 px: BB", "Tagmukay", 11, "fonts-sil-tagmukay", "BB");
    row("Padauk 11 px: BB", "Padauk", 11, "fonts-sil-padauk", "BB");
    row("Tarnek HARF 13 px: fl", "Tarnek HARF", 13, "python3-fonttools", "fl");
    row("Tarnek HARF 13 px: ffi and fl", "Tarnek HARF", 13, "python3-fonttools",
        "office, flaw, fifty");
    // Its "1" is 10.625 px by its metrics and 11 px in Qt's layout.
    for (const int size : {8, 11, 20}) {
        QFont emoji = pixelFont(QStringLiteral("Noto Color Emoji"), size);
        emoji.setHintingPreference(QFont::PreferFullHinting);
        QTest::addRow("Noto Color Emoji %d px, full hinting: digits (colour bitmaps)", size)
            << emoji << QStringLiteral("fonts-noto-color-emoji") << QStringLiteral("1 11 #1*0");
    }
}

void TstOneLineText::hardCasesAsQt()
{
    QFETCH(QFont, font);
    QFETCH(QString, package);
    QFETCH(QString, text);
    REQUIRE_FONT(font, package);
    // The colour bitmaps' advances are not what the shaper gets: its
    // self-check hands the font to Qt, and says so.
    if (font.family() == QLatin1String("Noto Color Emoji"))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Tarnek: the text shaper differs from Qt's layout in Noto Color Emoji")));
    for (const QString &t : {text, text.repeated(int(ClassicLabel::kLongText / text.size()) + 1)}) {
        const OneLineText line(font, t);
        QTextLayout layout(t, font);
        const QTextLine qt = qtLine(layout);
        QCOMPARE(line.naturalWidth64(), fixed64(qt.naturalTextWidth()));
        QCOMPARE(line.lineHeight(), qt.ascent() + qt.descent());
        for (int position = 0; position <= t.size(); ++position)
            QCOMPARE(line.cursorToX(position), qt.cursorToX(position));
        for (qreal x = -3; x < qt.naturalTextWidth() + 3; x += 0.7)
            QCOMPARE(line.xToCursor(x), qsizetype(qt.xToCursor(x)));
    }
    // The crafted font must really join f and l under HARF in Qt's layout,
    // or its rows test nothing.
    if (font.family() == QLatin1String("Tarnek HARF")) {
        auto width = [&](const QString &t) {
            QTextLayout layout(t, font);
            return fixed64(qtLine(layout).horizontalAdvance());
        };
        QVERIFY(width(QStringLiteral("fl")) != width(QStringLiteral("f")) + width(QStringLiteral("l")));
    }
}

// Random texts of 256 to 20,000 characters at random sizes of 11 to 32 px in
// the window's fonts and the test fonts: the width to 1/64 px and the height
// as Qt's own layout of the whole line gives them, and the x of cursor
// positions and the positions under x at random.
void TstOneLineText::randomTextsAsQt_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("alphabet");
    struct Kind
    {
        const char *name;
        QString alphabet;
    };
    const Kind kinds[] = {
        {"Latin-1", kLatin1},
        {"digits and punctuation only", kCommon},
        {"ligature and kerning letters", QStringLiteral("fiflffi AVTWYLPkvwyoaer.,;-'")},
    };
    struct Family
    {
        const char *name;
        const char *package;
    };
    QList<Family> families = {{"Segoe UI", ""}, {"Consolas", ""}, {"Code 128", ""},
                              {"DejaVu Serif", ""}};
    for (const TestFont &f : kTestFonts)
        families.append(Family{f.family, f.package});
    for (const Family &f : families)
        for (const Kind &k : kinds)
            QTest::addRow("%s, %s", f.name, k.name) << QString::fromLatin1(f.name)
                                                     << QString::fromLatin1(f.package) << k.alphabet;
}

void TstOneLineText::randomTextsAsQt()
{
    QFETCH(QString, family);
    QFETCH(QString, package);
    QFETCH(QString, alphabet);
    REQUIRE_FONT(QFont(family), package);
    QRandomGenerator random(qHash(family + alphabet));
    for (int i = 0; i < 12; ++i) {
        const QFont font = pixelFont(family, 11 + random.bounded(22));
        // Most of a few hundred characters, every fourth across Qt's items.
        const int size = 256 + random.bounded(i % 4 == 0 ? 19745 : 1745);
        QString text = randomText(random, alphabet, size);
        if (i % 3 == 0)
            text += QLatin1Char(' '); // which changes how Qt counts the last glyph
        const OneLineText line(font, text);
        QTextLayout layout(text, font);
        const QTextLine qt = qtLine(layout);
        const QString where = QStringLiteral("%1 px, %2 characters: \"%3\"")
                                  .arg(font.pixelSize())
                                  .arg(text.size())
                                  .arg(text.left(40));
        QVERIFY2(line.naturalWidth64() == fixed64(qt.naturalTextWidth()),
                 qPrintable(QStringLiteral("width %1/64, Qt %2/64, %3")
                                .arg(line.naturalWidth64())
                                .arg(fixed64(qt.naturalTextWidth()))
                                .arg(where)));
        QVERIFY2(line.lineHeight() == qt.ascent() + qt.descent(), qPrintable(where));
        for (int k = 0; k < 25; ++k) {
            const int position = random.bounded(int(text.size()) + 1);
            QVERIFY2(line.cursorToX(position) == qt.cursorToX(position),
                     qPrintable(QStringLiteral("cursor %1, %2").arg(position).arg(where)));
            const qreal x = random.bounded(qt.naturalTextWidth() + 20) - 10;
            QVERIFY2(line.xToCursor(x) == qt.xToCursor(x),
                     qPrintable(QStringLiteral("x %1, %2").arg(x).arg(where)));
        }
    }
}

// Two fonts that differ only in kerning, or only in hinting, shape
// differently in Qt; each must give Qt's own width, however the two follow
// one another.
void TstOneLineText::fontsDifferingInKerningOrHintingAsQt_data()
{
    QTest::addColumn<QFont>("first");
    QTest::addColumn<QFont>("second");
    QTest::addColumn<QString>("package");
    QFont kerned = pixelFont(QStringLiteral("Open Sans"), 13);
    QFont unkerned = kerned;
    unkerned.setKerning(false);
    QTest::newRow("Open Sans 13 px, kerned and not") << kerned << unkerned
                                                      << QStringLiteral("fonts-open-sans");
    QFont gposKerned = pixelFont(QStringLiteral("DejaVu Sans"), 15);
    QFont gposUnkerned = gposKerned;
    gposUnkerned.setKerning(false);
    QTest::newRow("DejaVu Sans 15 px, kerned and not") << gposKerned << gposUnkerned << QString();
    QFont full = pixelFont(QStringLiteral("DejaVu Sans"), 13);
    full.setHintingPreference(QFont::PreferFullHinting);
    QFont none = full;
    none.setHintingPreference(QFont::PreferNoHinting);
    QTest::newRow("DejaVu Sans 13 px, full and no hinting") << full << none << QString();
    QFont vertical = pixelFont(QStringLiteral("Inter"), 17);
    vertical.setHintingPreference(QFont::PreferVerticalHinting);
    QFont whole = vertical;
    whole.setHintingPreference(QFont::PreferFullHinting);
    QTest::newRow("Inter 17 px, vertical and full hinting") << vertical << whole
                                                             << QStringLiteral("fonts-inter");
}

void TstOneLineText::fontsDifferingInKerningOrHintingAsQt()
{
    QFETCH(QFont, first);
    QFETCH(QFont, second);
    QFETCH(QString, package);
    REQUIRE_FONT(first, package);
    QRandomGenerator random(0x6b65);
    const QString text = randomText(random, QStringLiteral("rWAVTo.,v yY"), 600);
    auto qtWidth = [&](const QFont &font) {
        QTextLayout layout(text, font);
        return fixed64(qtLine(layout).naturalTextWidth());
    };
    // Or the row could not tell one font's measure from the other's.
    QVERIFY(qtWidth(first) != qtWidth(second));
    for (const QFont &font : {first, second, first, second})
        QCOMPARE(OneLineText(font, text).naturalWidth64(), qtWidth(font));
}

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
    addFontRows(true);
}

void TstOneLineText::longLabelSizedAsQLabel()
{
    QFETCH(QFont, font);
    QFETCH(QString, package);
    REQUIRE_FONT(font, package);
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
    addFontRows(false);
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
    addFontRows(true);
}

void TstOneLineText::longLabelDrawnAsQLabel()
{
    QFETCH(QFont, font);
    QFETCH(QString, package);
    REQUIRE_FONT(font, package);
    QRandomGenerator random(0xd1a0);
    // Texts of one of Qt's items, and one of three.
    for (int i = 0; i < 7; ++i) {
        const qsizetype size = i < 6 ? ClassicLabel::kLongText + 50 * i : 9000;
        const QString text = randomText(random, i % 2 ? kPrintable : kLatin1, size);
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
        QTextLayout layout(text, font);
        const int secondItem = int(qtLine(layout).cursorToX(std::min<int>(4096, int(size))));
        const QRect areas[] = {i < 6 ? ours.rect() : QRect(0, 0, 300, ours.height()),
                               QRect(width / 3, 0, 200, ours.height()),
                               QRect(width - 150, 0, 150, ours.height()),
                               QRect(secondItem - 60, 0, 120, ours.height()),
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
    // QFontMetrics and drawText break a line past 8,388,607 px; this one
    // does not, and its width goes on adding up.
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

// Long text drawn as QLabel draws it, pixel for pixel, at the pixel ratios
// of scaled screens, aligned left, centred and right in a label wider than
// the text (which puts the text's origin between pixels and between 1/64 px
// steps), and centred vertically in a label taller than the line.
void TstOneLineText::drawnAsQLabelAtRatios_data()
{
    addFontRows(true);
}

void TstOneLineText::drawnAsQLabelAtRatios()
{
    QFETCH(QFont, font);
    QFETCH(QString, package);
    REQUIRE_FONT(font, package);
    // Ending in letters whose ink may reach past their advance.
    const QString text = QStringLiteral("Welcome! ").repeated(40) + QStringLiteral("Tarnek, off");
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const Qt::Alignment alignment :
             {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter,
              Qt::AlignRight | Qt::AlignVCenter}) {
            ClassicLabel ours;
            QLabel qts;
            for (QLabel *label : {static_cast<QLabel *>(&ours), &qts}) {
                label->setFont(font);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(alignment);
                label->setText(text);
            }
            // At its size hint, and wider and taller by odd numbers of
            // pixels.
            for (const QSize grown : {QSize(0, 0), QSize(7, 3)}) {
            for (QLabel *label : {static_cast<QLabel *>(&ours), &qts})
                label->resize(label->sizeHint() + grown);
            const QRect areas[] = {QRect(0, 0, 200, ours.height()),
                                   QRect(ours.width() - 200, 0, 200, ours.height())};
            for (const QRect &area : areas)
                QVERIFY2(rendered(ours, area, ratio) == rendered(qts, area, ratio),
                         qPrintable(QStringLiteral("ratio %1, alignment %2, area at %3")
                                        .arg(ratio)
                                        .arg(int(alignment))
                                        .arg(area.x())));
            }
        }
    }
}

// On the Qt this runs on, every font gets its shaper: the probe finds the
// shaper and Qt's layout alike (where it does not, long text still comes out
// right, but slowly, and this fails to say so).
void TstOneLineText::shaperAgreesWithThisQt_data()
{
    addFontRows(true);
}

void TstOneLineText::shaperAgreesWithThisQt()
{
    QFETCH(QFont, font);
    QFETCH(QString, package);
    REQUIRE_FONT(font, package);
    if (qEnvironmentVariable("TARNEK_TEXT_LAYOUT") == QLatin1String("qt"))
        QSKIP("TARNEK_TEXT_LAYOUT=qt: every font is laid out by Qt");
    const std::shared_ptr<TextShaper> shaper = TextShaper::forFont(font);
    QVERIFY(shaper);
    QVERIFY(shaper->agreesWithQt(font));
}

void TstOneLineText::shaperThatDiffersHandsOverToQt_data()
{
    using Fault = TextShaper::Fault;
    QTest::addColumn<int>("fault");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("text");
    // Each at a size that no other test uses, so that its shaper is made
    // afresh.
    const QString latin = QStringLiteral("office AVATAR Towa, ").repeated(40);
    const auto row = [&](const char *name, Fault fault, const char *family, int size,
                         const char *package, const QString &text) {
        QTest::newRow(name) << int(fault) << pixelFont(QLatin1String(family), size)
                            << QString::fromLatin1(package) << text;
    };
    row("every advance wider", Fault::Advances, "DejaVu Sans", 29, "", latin);
    row("the item's advance alone wider", Fault::Total, "DejaVu Sans", 31, "", latin);
    row("a glyph out of its place", Fault::Positions, "DejaVu Sans", 33, "", latin);
    row("glyphs lower than Qt's", Fault::YOffsets, "DejaVu Sans", 35, "", latin);
    row("a character in the wrong cluster", Fault::Clusters, "DejaVu Sans", 37, "", latin);
    row("kerned with kerning off", Fault::KerningAlwaysOn, "DejaVu Sans", 39, "", latin);
    row("nothing can be shaped, the probe neither", Fault::Unshapeable, "DejaVu Sans", 43, "",
        latin);
    // Liberation Sans kerns "11" in Latin text, not in figures alone.
    row("figures alone shaped as Latin", Fault::ScriptAlwaysLatin, "Liberation Sans", 41,
        "fonts-liberation2", QStringLiteral("1111 1.1,17'71 ").repeated(40));
}

// A shaper that shapes otherwise than Qt in any one respect is found out by
// its probe when it is made, and the font's text is laid out by Qt instead:
// the width is Qt's, to 1/64 px, and so is every cursor position.
void TstOneLineText::shaperThatDiffersHandsOverToQt()
{
    QFETCH(int, fault);
    QFETCH(QFont, font);
    QFETCH(QString, package);
    QFETCH(QString, text);
    REQUIRE_FONT(font, package);
    if (qEnvironmentVariable("TARNEK_TEXT_LAYOUT") == QLatin1String("qt"))
        QSKIP("TARNEK_TEXT_LAYOUT=qt: every font is laid out by Qt");
    TextShaper::setFaultForTesting(TextShaper::Fault(fault));
    const auto mended = qScopeGuard([] { TextShaper::setFaultForTesting(TextShaper::Fault::None); });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("text shaper differs from Qt's layout")));
    QVERIFY(!TextShaper::forFont(font));
    font.setKerning(fault != int(TextShaper::Fault::KerningAlwaysOn));
    const OneLineText line(font, text);
    QTextLayout layout(text, font);
    const QTextLine qt = qtLine(layout);
    QCOMPARE(line.naturalWidth64(), fixed64(qt.naturalTextWidth()));
    for (int position = 0; position <= text.size(); position += 7)
        QCOMPARE(line.cursorToX(position), qt.cursorToX(position));
}

QTEST_MAIN(TstOneLineText)
#include "tst_onelinetext.moc"

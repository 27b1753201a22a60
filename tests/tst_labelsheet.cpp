// SPDX-License-Identifier: MIT
// The sheet of labels as printed: each PDF is rendered at 300 dpi with
// pdftoppm and its ink measured against the stock's geometry, which the
// tables below give from the stocks' published sheets (not from the code);
// its text is read back with pdftotext and its fonts with pdffonts. Expected
// widths are worked by hand: data of n characters in set B is Start, the
// data, the check character (11 modules each) and Stop (13), 11n + 35
// modules, and 20 more of quiet zone; nothing is printed within 2 mm of a
// label's edge.
//
// Run as "tst_labelsheet noBarcodeFont" under a fontconfig without the
// barcode font for the one test that needs that.
#include "code128setb.h"
#include "labelsheet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr double kdDpi = 300;
constexpr double kdInsetMm = 2;

double pxOf(double dMm) { return dMm * kdDpi / 25.4; }
double mmOf(double dPx) { return dPx * 25.4 / kdDpi; }

// A stock's geometry in millimetres, from its maker's sheet.
struct Geometry
{
    double dPageWidth = 0, dPageHeight = 0;
    int iColumns = 0, iRows = 0;
    double dWidth = 0, dHeight = 0;
    double dLeft = 0, dTop = 0;
    double dGapAcross = 0, dGapDown = 0;

    QRectF labelMm(int iSlot) const
    {
        const int iColumn = iSlot % iColumns, iRow = iSlot / iColumns;
        return QRectF(dLeft + iColumn * (dWidth + dGapAcross), dTop + iRow * (dHeight + dGapDown), dWidth, dHeight);
    }
};
// 3 x 7 labels of 63.5 x 38.1 mm on A4: 15.15 mm from the top, 7.25 mm
// from the left, 66.0 mm apart across (a gap of 2.5 mm), 38.1 mm down.
const Geometry kA4_21{210, 297, 3, 7, 63.5, 38.1, 7.25, 15.15, 2.5, 0};
// 3 x 10 labels of 2.625 x 1 in on Letter: 1/2 in from the top, 3/16 in
// from the left, 2.75 in apart across (a gap of 1/8 in), 1 in down.
const Geometry kLetter30{215.9, 279.4, 3, 10, 66.675, 25.4, 4.7625, 12.7, 3.175, 0};

QString tool(const char *sName)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(sName));
}

// A tool's standard output; fails the test when it cannot run.
QByteArray run(const QString &sProgram, const QStringList &arguments)
{
    QProcess process;
    process.start(sProgram, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(sProgram), process.readAllStandardError().constData());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The labels of the data, one line each from line 1, as tarnek-codes makes them.
QList<SheetLabel> labelsOf(const QStringList &data)
{
    QList<SheetLabel> labels;
    TCode128SetB encoder;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const TBarcodeText code = encoder.Generate(data.at(i).toUtf8());
        labels.append({i + 1, QString::fromUtf8(code.sTo), data.at(i)});
    }
    return labels;
}

// What a rendered label holds: the runs of rows with ink (the bars, then the
// line under them) and, across the bars' middle row, their first and last
// dark pixel, in page pixels.
struct LabelInk
{
    QList<std::pair<int, int>> rowRuns;
    int iBarsLeft = -1, iBarsRight = -1;
    QRect bounds;

    bool empty() const { return rowRuns.isEmpty(); }
};

bool dark(const QImage &page, int x, int y)
{
    return qGray(page.pixel(x, y)) < 128;
}

LabelInk inkIn(const QImage &page, const QRect &area)
{
    LabelInk ink;
    int iRunStart = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool bInk = false;
        if (y <= area.bottom()) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (dark(page, x, y)) {
                    bInk = true;
                    ink.bounds |= QRect(x, y, 1, 1);
                }
            }
        }
        if (bInk && iRunStart < 0)
            iRunStart = y;
        if (!bInk && iRunStart >= 0) {
            ink.rowRuns.append({iRunStart, y - 1});
            iRunStart = -1;
        }
    }
    if (!ink.rowRuns.isEmpty()) {
        const int y = (ink.rowRuns.first().first + ink.rowRuns.first().second) / 2;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (dark(page, x, y)) {
                if (ink.iBarsLeft < 0)
                    ink.iBarsLeft = x;
                ink.iBarsRight = x;
            }
        }
    }
    return ink;
}

QRect pixelsOf(const QRectF &mm)
{
    return QRect(QPoint(qRound(pxOf(mm.left())), qRound(pxOf(mm.top()))),
                 QPoint(qRound(pxOf(mm.right())) - 1, qRound(pxOf(mm.bottom())) - 1));
}

// A word that pdftotext found, in points from the page's top left.
struct Word
{
    int iPage = 0;
    QRectF box;
    QString sText;
};

// The pages of a PDF at 300 dpi in grey, in order, as files in the folder.
QStringList rendered(const QString &sPdf, const QTemporaryDir &dir)
{
    run(tool("pdftoppm"), {QStringLiteral("-r"), QString::number(kdDpi), QStringLiteral("-gray"), sPdf,
                           dir.filePath(QStringLiteral("page"))});
    QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files, QDir::Name);
    for (QString &sPage : pages)
        sPage = dir.filePath(sPage);
    return pages;
}

QList<Word> wordsOf(const QString &sPdf)
{
    const QString sHtml = QString::fromUtf8(run(tool("pdftotext"), {QStringLiteral("-bbox"), sPdf, QStringLiteral("-")}));
    QList<Word> words;
    int iPage = -1;
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(sHtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++iPage;
            continue;
        }
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        words.append({iPage, box, m.captured(5)});
    }
    return words;
}

} // namespace

Q_DECLARE_METATYPE(Geometry)

class TstLabelSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void stocks_data();
    void stocks();
    void badStocks_data();
    void badStocks();
    void helpNamesEveryStock();

    void sheet_data();
    void sheet();
    void labelTooLow();
    void lineWiderThanLabelMadeSmaller();
    void barcodeFontEmbedded();
    void replacesOnlyWhenWritten();
    void unwritableFolder();
    void noBarcodeFont();

private:
    // Fails, or skips where the build does not ask for it, without a tool.
    bool needTools(const QList<const char *> &names);
    QString write(const QString &sStock, const QStringList &data, QList<SheetProblem> *problems);

    QTemporaryDir m_dir;
    bool m_bRequired = false;
};

void TstLabelSheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bRequired = qEnvironmentVariable("TARNEK_E2E_REQUIRED") == QLatin1String("1");
}

bool TstLabelSheet::needTools(const QList<const char *> &names)
{
    for (const char *sName : names) {
        if (!tool(sName).isEmpty())
            continue;
        const QByteArray sWhy = QByteArray(sName) + " (poppler-utils) is not installed";
        if (m_bRequired)
            QTest::qFail(sWhy.constData(), __FILE__, __LINE__);
        else
            QTest::qSkip(sWhy.constData(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

QString TstLabelSheet::write(const QString &sStock, const QStringList &data, QList<SheetProblem> *problems)
{
    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(sStock, &sError);
    if (!stock) {
        qWarning("%s: %s", qPrintable(sStock), qPrintable(sError));
        return QString();
    }
    const QString sPath = m_dir.filePath(QStringLiteral("sheet.pdf"));
    if (!writeLabelSheet(sPath, *stock, labelsOf(data), problems, &sError)) {
        qWarning("%s", qPrintable(sError));
        return QString();
    }
    return sPath;
}

void TstLabelSheet::stocks_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSizeF>("label");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<QSizeF>("gap");

    // The stocks' sheets: margins left and right, top and bottom equal.
    QTest::newRow("a4-21") << "a4-21" << "a4-21" << QSizeF(210, 297) << 3 << 7 << QSizeF(63.5, 38.1)
                           << QMarginsF(7.25, 15.15, 7.25, 15.15) << QSizeF(2.5, 0);
    QTest::newRow("letter-30") << "letter-30" << "letter-30" << QSizeF(215.9, 279.4) << 3 << 10
                               << QSizeF(66.675, 25.4) << QMarginsF(4.7625, 12.7, 4.7625, 12.7)
                               << QSizeF(3.175, 0);
    QTest::newRow("a name in capitals") << " Letter-30" << "letter-30" << QSizeF(215.9, 279.4) << 3 << 10
                                        << QSizeF(66.675, 25.4) << QMarginsF(4.7625, 12.7, 4.7625, 12.7)
                                        << QSizeF(3.175, 0);
    // 3 x 70 mm fill A4's 210 mm; 8 x 37 mm leave 1 mm of 297, half above.
    QTest::newRow("grid without margin: centred") << "cols=3,rows=8,label=70x37,page=a4" << "custom"
                                                  << QSizeF(210, 297) << 3 << 8 << QSizeF(70, 37)
                                                  << QMarginsF(0, 0.5, 0, 0.5) << QSizeF(0, 0);
    // 0.17 in = 4.318 mm, 4 in = 101.6, 0.19 in = 4.826; 215.9 - 4.318 -
    // 2 x 101.6 - 4.826 = 3.556 left at the right; 279.4 - 12.7 - 5 x 50.8 =
    // 12.7 at the bottom.
    QTest::newRow("grid in inches on Letter") << "cols=2,rows=5,label=4x2in,page=letter,margin=0.17x0.5in,gap=0.19x0in"
                                              << "custom" << QSizeF(215.9, 279.4) << 2 << 5 << QSizeF(101.6, 50.8)
                                              << QMarginsF(4.318, 12.7, 3.556, 12.7) << QSizeF(4.826, 0);
    // 5 + 4 x 45 + 3 x 3 = 194 of 200 across; 10 + 3 x 30 + 2 x 5 = 110 of 150 down.
    QTest::newRow("grid on a page of its own size, keys in any order")
        << "page=200x150mm,gap=3x5,margin=5x10,label=45x30,rows=3,cols=4" << "custom" << QSizeF(200, 150) << 4
        << 3 << QSizeF(45, 30) << QMarginsF(5, 10, 6, 40) << QSizeF(3, 5);
    // 1 cm = 10 mm, 72 pt = 1 in: 1 x 2 cm on 1 in, a margin of 2.7 mm either way.
    QTest::newRow("grid in cm and points") << "cols=1,rows=1,label=2x2cm,page=72x72pt" << "custom"
                                           << QSizeF(25.4, 25.4) << 1 << 1 << QSizeF(20, 20)
                                           << QMarginsF(2.7, 2.7, 2.7, 2.7) << QSizeF(0, 0);
}

void TstLabelSheet::stocks()
{
    QFETCH(QString, option);
    QFETCH(QString, name);
    QFETCH(QSizeF, page);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QSizeF, label);
    QFETCH(QMarginsF, margins);
    QFETCH(QSizeF, gap);

    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(option, &sError);
    QVERIFY2(stock, qPrintable(sError));
    QCOMPARE(stock->sName, name);
    const QSizeF pageMm = stock->pageSize.size(QPageSize::Millimeter);
    QCOMPARE(pageMm.width(), page.width());
    QCOMPARE(pageMm.height(), page.height());
    QCOMPARE(stock->iColumns, columns);
    QCOMPARE(stock->iRows, rows);
    QCOMPARE(stock->labelSize.width(), label.width());
    QCOMPARE(stock->labelSize.height(), label.height());
    QVERIFY(qAbs(stock->pageMargins.left() - margins.left()) < 1e-9);
    QVERIFY(qAbs(stock->pageMargins.top() - margins.top()) < 1e-9);
    QVERIFY(qAbs(stock->pageMargins.right() - margins.right()) < 1e-9);
    QVERIFY(qAbs(stock->pageMargins.bottom() - margins.bottom()) < 1e-9);
    QCOMPARE(stock->gap.width(), gap.width());
    QCOMPARE(stock->gap.height(), gap.height());
}

void TstLabelSheet::badStocks_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown name") << "a4-24"
                                  << "unknown label stock \"a4-24\": use a4-21, letter-30 or a grid such as "
                                     "cols=3,rows=8,label=70x37,page=a4";
    QTest::newRow("empty") << ""
                           << "unknown label stock \"\": use a4-21, letter-30 or a grid such as "
                              "cols=3,rows=8,label=70x37,page=a4";
    QTest::newRow("part without =") << "cols=3,rows=8,70x37,page=a4"
                                    << "\"70x37\" in the label grid is not NAME=VALUE";
    QTest::newRow("unknown key") << "cols=3,rows=8,label=70x37,page=a4,colour=red"
                                 << "unknown \"colour\" in the label grid (it knows cols, rows, label, page, margin, gap)";
    QTest::newRow("key twice") << "cols=3,rows=8,cols=2,label=70x37,page=a4"
                               << "\"cols\" is given twice in the label grid";
    QTest::newRow("no page") << "cols=3,rows=8,label=70x37"
                             << "the label grid lacks page= (it needs cols, rows, label and page)";
    QTest::newRow("no columns") << "rows=8,label=70x37,page=a4"
                                << "the label grid lacks cols= (it needs cols, rows, label and page)";
    QTest::newRow("0 columns") << "cols=0,rows=8,label=70x37,page=a4"
                               << "cols= must be a whole number from 1 to 100, not \"0\"";
    QTest::newRow("101 rows") << "cols=3,rows=101,label=70x37,page=a4"
                              << "rows= must be a whole number from 1 to 100, not \"101\"";
    QTest::newRow("fractional rows") << "cols=3,rows=2.5,label=70x37,page=a4"
                                     << "rows= must be a whole number from 1 to 100, not \"2.5\"";
    QTest::newRow("label of one length") << "cols=3,rows=8,label=70,page=a4"
                                         << "label= must be WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt), "
                                            "neither of them 0, not \"70\"";
    QTest::newRow("label of width 0") << "cols=3,rows=8,label=0x37,page=a4"
                                      << "label= must be WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt), "
                                         "neither of them 0, not \"0x37\"";
    QTest::newRow("negative label") << "cols=3,rows=8,label=-70x37,page=a4"
                                    << "label= must be WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt), "
                                       "neither of them 0, not \"-70x37\"";
    QTest::newRow("label of infinite width") << "cols=3,rows=8,label=infx37,page=a4"
                                             << "label= must be WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt), "
                                                "neither of them 0, not \"infx37\"";
    QTest::newRow("label with no room inside its 2 mm edges") << "cols=3,rows=8,label=70x4,page=a4"
                                                            << "label= must be more than 4 mm each way (nothing is "
                                                               "printed within 2 mm of a label's edges), not \"70x4\"";
    QTest::newRow("unknown unit") << "cols=3,rows=8,label=70x37px,page=a4"
                                  << "label= must be WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt), "
                                     "neither of them 0, not \"70x37px\"";
    QTest::newRow("unknown page") << "cols=3,rows=8,label=70x37,page=b4"
                                  << "page= must be a3, a4, a5, a6, letter, legal or WIDTHxHEIGHT in mm, or with a "
                                     "unit (mm, cm, in, pt) (at most 200 in), not \"b4\"";
    // 201 in = 5105.4 mm.
    QTest::newRow("page over 200 in") << "cols=1,rows=1,label=70x37,page=201x10in"
                                      << "page= must be a3, a4, a5, a6, letter, legal or WIDTHxHEIGHT in mm, or with "
                                         "a unit (mm, cm, in, pt) (at most 200 in), not \"201x10in\"";
    QTest::newRow("bad gap") << "cols=3,rows=8,label=70x37,page=a4,gap=2"
                             << "gap= must be ACROSSxDOWN in mm, or with a unit (mm, cm, in, pt), not \"2\"";
    QTest::newRow("bad margin") << "cols=3,rows=8,label=70x37,page=a4,margin=left"
                                << "margin= must be LEFTxTOP in mm, or with a unit (mm, cm, in, pt), not \"left\"";
    // 3 x 70 = 210, and 1 mm of margin: 211 of 210.
    QTest::newRow("wider than the page") << "cols=3,rows=8,label=70x37,page=a4,margin=1x0"
                                         << "the labels do not fit across the page: 3 of 70 mm with their gaps and "
                                            "margin take 211 mm, the page is 210 mm wide";
    // Centred, 3 x 70 + 2 x 1 = 212 of 210.
    QTest::newRow("wider than the page, centred") << "cols=3,rows=8,label=70x37,page=a4,gap=1x0"
                                                  << "the labels do not fit across the page: 3 of 70 mm with their "
                                                     "gaps and margin take 212 mm, the page is 210 mm wide";
    // 10 x 1 in = 254 mm and 1 in of margin: 279.4 of Letter's 279.4 fits; 2 in does not.
    QTest::newRow("higher than the page") << "cols=1,rows=10,label=2x1in,page=letter,margin=0x2in"
                                          << "the labels do not fit down the page: 10 of 25.4 mm with their gaps and "
                                             "margin take 304.8 mm, the page is 279.4 mm high";
    QTest::newRow("label wider than its page") << "cols=1,rows=1,label=5x2.5cm,page=72x72pt"
                                               << "the labels do not fit across the page: 1 of 50 mm with their gaps "
                                                  "and margin take 50 mm, the page is 25.4 mm wide";
}

void TstLabelSheet::badStocks()
{
    QFETCH(QString, option);
    QFETCH(QString, message);
    QString sError;
    QVERIFY(!labelStockFromOption(option, &sError));
    QCOMPARE(sError, message);
}

void TstLabelSheet::helpNamesEveryStock()
{
    const QString sHelp = labelStockHelp();
    for (const char *sName : {"a4-21", "letter-30", "cols=", "rows=", "label=", "page=", "margin=", "gap="})
        QVERIFY2(sHelp.contains(QLatin1String(sName)), sName);
    // Each of its examples is a stock.
    static const QRegularExpression example(QStringLiteral("cols=\\S+rows=\\S+"));
    for (auto it = example.globalMatch(sHelp); it.hasNext();) {
        const QString sExample = it.next().captured(0);
        if (sExample.contains(QLatin1Char('[')))
            continue;
        QString sError;
        QVERIFY2(labelStockFromOption(sExample, &sError), qPrintable(sExample + QLatin1String(": ") + sError));
    }
}

void TstLabelSheet::sheet_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<QList<qsizetype>>("problemLines");
    QTest::addColumn<QStringList>("problemMessages");
    QTest::addColumn<bool>("heightBound");

    // 45 labels: two full pages of 21 and three on a third. The printed
    // width of a label is 63.5 - 4 = 59.5 mm: 16 characters, 11 x 16 + 35 +
    // 20 = 231 modules, fit at 0.258 mm; 17 need 242 x 0.25 = 60.5 mm.
    QStringList a4;
    for (int i = 1; i <= 45; ++i)
        a4 << QStringLiteral("ITEM-%1").arg(i, 5, 10, QLatin1Char('0'));
    a4[5] = QStringLiteral("SIXTEEN-CHARS-16");
    a4[6] = QStringLiteral("SEVENTEEN-CHARS17");
    a4[29] = QStringLiteral("SEVENTEEN-CHARS30");
    QTest::newRow("a4-21") << "a4-21" << kA4_21 << a4 << QList<qsizetype>{7, 30}
                           << QStringList{"needs 60.5 mm, the label has 59.5 mm", "needs 60.5 mm, the label has 59.5 mm"}
                           << false;

    // 65 labels over three pages. Printed width 66.675 - 4 = 62.675 mm: 17
    // characters (242 + 20 modules) fit, 18 need 253 x 0.25 = 63.25 mm.
    QStringList letter;
    for (int i = 1; i <= 65; ++i)
        letter << QStringLiteral("L%1").arg(i * 7919, 8, 10, QLatin1Char('0'));
    letter[0] = QStringLiteral("SEVENTEEN-CHARS-1");
    letter[30] = QStringLiteral("EIGHTEEN-CHARS-031");
    QTest::newRow("letter-30") << "letter-30" << kLetter30 << letter << QList<qsizetype>{31}
                               << QStringList{"needs 63.3 mm, the label has 62.7 mm"} << false;

    // One character, 66 modules with the quiet zones: on 62.7 mm a module
    // of 0.95 mm would make bars taller than the 21.4 mm printed height
    // holds with the line under them: the height sets the size.
    QTest::newRow("letter-30, short codes") << "letter-30" << kLetter30 << QStringList{"A", "7", "x"}
                                            << QList<qsizetype>{} << QStringList{} << true;

    // 12 a page of 200 x 150 mm, 26 labels; 41 mm printed: 9 characters
    // fit (99 + 55 = 154 modules x 0.25 = 38.5 mm), 10 need 165 x 0.25 =
    // 41.25 mm.
    const Geometry custom{200, 150, 4, 3, 45, 30, 5, 10, 3, 5};
    QStringList grid;
    for (int i = 1; i <= 26; ++i)
        grid << QStringLiteral("CODE-%1").arg(i, 3, 10, QLatin1Char('0'));
    grid[12] = QStringLiteral("NINE-9999");
    grid[13] = QStringLiteral("TEN-CHARS!");
    QTest::newRow("custom grid") << "cols=4,rows=3,label=45x30,page=200x150,margin=5x10,gap=3x5" << custom << grid
                                 << QList<qsizetype>{14} << QStringList{"needs 41.3 mm, the label has 41.0 mm"}
                                 << false;
}

void TstLabelSheet::sheet()
{
    QFETCH(QString, stock);
    QFETCH(Geometry, geometry);
    QFETCH(QStringList, data);
    QFETCH(QList<qsizetype>, problemLines);
    QFETCH(QStringList, problemMessages);
    QFETCH(bool, heightBound);
    if (!needTools({"pdftoppm", "pdftotext"}))
        return;

    QList<SheetProblem> problems;
    const QString sPdf = write(stock, data, &problems);
    QVERIFY(!sPdf.isEmpty());
    QList<qsizetype> lines;
    QStringList messages;
    for (const SheetProblem &p : problems) {
        lines << p.iLine;
        messages << p.sMessage;
    }
    QCOMPARE(lines, problemLines);
    QCOMPARE(messages, problemMessages);

    QTemporaryDir dir;
    const QStringList pages = rendered(sPdf, dir);
    const int iPerPage = geometry.iColumns * geometry.iRows;
    const int iPages = int((data.size() + iPerPage - 1) / iPerPage);
    QCOMPARE(pages.size(), iPages);
    const QList<Word> words = wordsOf(sPdf);

    for (int iPage = 0; iPage < iPages; ++iPage) {
        QImage page(pages.at(iPage));
        QVERIFY(!page.isNull());
        // Within 2 pixels: Qt's A4 is 595 x 842 points, 0.04 mm more than 297 mm.
        QVERIFY(qAbs(page.width() - pxOf(geometry.dPageWidth)) <= 2);
        QVERIFY(qAbs(page.height() - pxOf(geometry.dPageHeight)) <= 2);
        QImage outside = page.convertToFormat(QImage::Format_Grayscale8);
        for (int iSlot = 0; iSlot < iPerPage; ++iSlot) {
            const qsizetype i = qsizetype(iPage) * iPerPage + iSlot;
            const QRectF labelMm = geometry.labelMm(iSlot);
            const QRect label = pixelsOf(labelMm);
            const LabelInk ink = inkIn(page, label);
            // Whited out, so that what is left is ink outside every label.
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x)
                    outside.setPixel(x, y, 0xffffffff);
            const QByteArray sWhere = QStringLiteral("page %1, label %2").arg(iPage + 1).arg(iSlot + 1).toUtf8();
            if (i >= data.size() || problemLines.contains(i + 1)) {
                QVERIFY2(ink.empty(), sWhere + " should be empty");
                continue;
            }
            const QString &sData = data.at(i);
            QVERIFY2(!ink.empty(), sWhere + " is empty");
            // Inside the label less 2 mm all round (a pixel for rendering).
            const QRect printed = pixelsOf(labelMm.adjusted(kdInsetMm, kdInsetMm, -kdInsetMm, -kdInsetMm));
            QVERIFY2(printed.adjusted(-1, -1, 1, 1).contains(ink.bounds), sWhere);
            // The bars, then the line under them.
            QCOMPARE(ink.rowRuns.size(), 2);
            const int iModules = 11 * int(sData.size()) + 35;
            const double dModuleMm = mmOf(ink.iBarsRight - ink.iBarsLeft + 1) / iModules;
            QVERIFY2(dModuleMm >= 0.25 - mmOf(1) / iModules, sWhere + " module " + QByteArray::number(dModuleMm));
            // The largest size: the bars and their quiet zones fill the
            // printed width, or the bars and the line the printed height,
            // to within a pixel and a half.
            if (heightBound) {
                QVERIFY2(qAbs(ink.rowRuns.first().first - pxOf(labelMm.top() + kdInsetMm)) <= 1.5, sWhere);
            } else {
                const double dFilled = mmOf(ink.iBarsRight - ink.iBarsLeft + 1) * (iModules + 20) / iModules;
                QVERIFY2(qAbs(pxOf(dFilled) - printed.width()) <= 1.5 * (iModules + 20) / iModules,
                         sWhere + " fills " + QByteArray::number(dFilled) + " mm");
            }
            // Centred across: ten modules of white and the 2 mm either side.
            const double dQuietPx = pxOf(10 * dModuleMm + kdInsetMm) - 1.5;
            QVERIFY2(ink.iBarsLeft - label.left() >= dQuietPx, sWhere);
            QVERIFY2(label.right() - ink.iBarsRight >= dQuietPx, sWhere);
            QVERIFY2(qAbs((ink.iBarsLeft - label.left()) - (label.right() - ink.iBarsRight)) <= 2, sWhere);
            // The data as text, in the band under the bars.
            const auto word = std::find_if(words.begin(), words.end(), [&](const Word &w) {
                return w.iPage == iPage && w.sText == sData;
            });
            QVERIFY2(word != words.end(), sWhere + " has no text \"" + sData.toUtf8() + "\"");
            const QRectF textPx(word->box.topLeft() * kdDpi / 72, word->box.bottomRight() * kdDpi / 72);
            QVERIFY2(label.contains(textPx.center().toPoint()), sWhere + " has its text elsewhere");
            QVERIFY2(textPx.center().y() > ink.rowRuns.first().second, sWhere + " has its text over the bars");
        }
        int iStray = 0;
        for (int y = 0; y < outside.height(); ++y)
            for (int x = 0; x < outside.width(); ++x)
                iStray += dark(outside, x, y);
        QVERIFY2(iStray == 0, qPrintable(QStringLiteral("%1 dark pixels outside the labels on page %2")
                                             .arg(iStray).arg(iPage + 1)));
    }
    // No text of a label left empty.
    const qsizetype iTexts = std::count_if(words.begin(), words.end(), [&](const Word &w) {
        return data.contains(w.sText);
    });
    QCOMPARE(iTexts, data.size() - problemLines.size());
}

// A label too low for bars of 0.25 mm modules and the line under them says
// how much height the code needs.
void TstLabelSheet::labelTooLow()
{
    QList<SheetProblem> problems;
    const QString sPdf = write(QStringLiteral("cols=1,rows=1,label=60x8,page=a4"), {QStringLiteral("A")}, &problems);
    QVERIFY(!sPdf.isEmpty());
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().iLine, 1);
    // 8 mm print 4: the line under the bars gets a quarter of it, 2.36 pt,
    // in DejaVu Sans (1.164 em a line) 0.97 mm, at whole pixels up to 1.1;
    // with the 1 mm gap and bars of 590 / 30 = 19.67 modules (Libre
    // Barcode 128's glyphs are 590 units high, a module 30 units) at
    // 0.25 mm, 4.92 mm, it needs 6.89 to 7.02 mm, rounded up.
    static const QRegularExpression message(
        QStringLiteral("^needs (6\\.9|7\\.0|7\\.1) mm of height, the label has 4\\.0 mm$"));
    QVERIFY2(message.match(problems.first().sMessage).hasMatch(), qPrintable(problems.first().sMessage));
}

// The line under the bars is the caller's: one wider than the label is set
// smaller to fit it, whole.
void TstLabelSheet::lineWiderThanLabelMadeSmaller()
{
    if (!needTools({"pdftoppm", "pdftotext"}))
        return;
    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(QStringLiteral("letter-30"), &sError);
    QVERIFY(stock);
    QList<SheetLabel> labels = labelsOf({QStringLiteral("A1")});
    const QString sLong = QStringLiteral("Spare parts, shelf 12, the bin on the left of the door");
    labels[0].sHumanReadable = sLong;
    QList<SheetProblem> problems;
    const QString sPdf = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY2(writeLabelSheet(sPdf, *stock, labels, &problems, &sError), qPrintable(sError));
    QVERIFY(problems.isEmpty());
    QTemporaryDir dir;
    const QStringList pages = rendered(sPdf, dir);
    QCOMPARE(pages.size(), 1);
    const QImage page(pages.first());
    QVERIFY(!page.isNull());
    const QRectF labelMm = kLetter30.labelMm(0);
    const LabelInk ink = inkIn(page, pixelsOf(labelMm));
    QVERIFY(pixelsOf(labelMm.adjusted(kdInsetMm, kdInsetMm, -kdInsetMm, -kdInsetMm)).adjusted(-1, -1, 1, 1)
                .contains(ink.bounds));
    QCOMPARE(ink.rowRuns.size(), 2);
    QStringList line;
    for (const Word &w : wordsOf(sPdf)) {
        if (w.box.top() * kdDpi / 72 > ink.rowRuns.first().second)
            line << w.sText;
    }
    QCOMPARE(line.join(QLatin1Char(' ')), sLong);
}

void TstLabelSheet::barcodeFontEmbedded()
{
    if (!needTools({"pdffonts"}))
        return;
    QList<SheetProblem> problems;
    const QString sPdf = write(QStringLiteral("a4-21"), {QStringLiteral("PJJ123C")}, &problems);
    QVERIFY(!sPdf.isEmpty());
    const QStringList lines = QString::fromUtf8(run(tool("pdffonts"), {sPdf})).split(QLatin1Char('\n'));
    // name, type (two words), encoding, then emb, sub, uni: the suite's
    // barcode font is Libre Barcode 128.
    const auto font = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("LibreBarcode128"));
    });
    QVERIFY2(font != lines.end(), qPrintable(lines.join(QLatin1Char('\n'))));
    const QStringList fields = font->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY(fields.size() >= 6);
    QCOMPARE(fields.at(fields.size() - 5), QStringLiteral("yes"));
}

// The sheet is written beside the file and renamed over it: a sheet that
// fails leaves the old one, and neither leaves another file behind.
void TstLabelSheet::replacesOnlyWhenWritten()
{
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("labels.pdf"));
    {
        QFile old(sPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old sheet");
    }
    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(QStringLiteral("a4-21"), &sError);
    QVERIFY(stock);
    QList<SheetProblem> problems;
    QVERIFY2(writeLabelSheet(sPath, *stock, labelsOf({QStringLiteral("A1")}), &problems, &sError), qPrintable(sError));
    QFile sheet(sPath);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QVERIFY(sheet.readAll().startsWith("%PDF-"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"labels.pdf"});
}

void TstLabelSheet::unwritableFolder()
{
    const QString sPath = m_dir.filePath(QStringLiteral("no such folder/labels.pdf"));
    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(QStringLiteral("a4-21"), &sError);
    QVERIFY(stock);
    QList<SheetProblem> problems;
    QVERIFY(!writeLabelSheet(sPath, *stock, labelsOf({QStringLiteral("A1")}), &problems, &sError));
    QVERIFY2(sError.startsWith(QStringLiteral("cannot write %1: ").arg(QDir::toNativeSeparators(sPath))),
             qPrintable(sError));
    QVERIFY(!QFile::exists(sPath));
    QVERIFY(problems.isEmpty());
}

void TstLabelSheet::noBarcodeFont()
{
    // Run on its own under a fontconfig without the barcode font (see the
    // tests' CMakeLists.txt).
    if (qEnvironmentVariable("TARNEK_TEST_NO_BARCODE_FONT") != QLatin1String("1"))
        QSKIP("needs the fonts without the barcode font: tst_labelsheet_without_barcode_font");
    QTemporaryDir dir;
    const QString sOld = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(sOld);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old sheet");
    }
    QString sError;
    const std::optional<LabelStock> stock = labelStockFromOption(QStringLiteral("letter-30"), &sError);
    QVERIFY(stock);
    for (const QString &sName : {QStringLiteral("new.pdf"), QStringLiteral("old.pdf")}) {
        QList<SheetProblem> problems;
        QVERIFY(!writeLabelSheet(dir.filePath(sName), *stock, labelsOf({QStringLiteral("A1")}), &problems, &sError));
        QCOMPARE(sError, QStringLiteral("no barcode font: install \"Libre Barcode 128\", or a font that answers to "
                                        "\"Code 128\"; nothing was written"));
        QVERIFY(problems.isEmpty());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    QFile old(sOld);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old sheet"));
}

QTEST_MAIN(TstLabelSheet)
#include "tst_labelsheet.moc"

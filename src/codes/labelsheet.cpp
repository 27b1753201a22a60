// SPDX-License-Identifier: MIT
#include "labelsheet.h"

#include "classicfonts.h"
#include "code128setb.h"

#include <QDir>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double kdMmPerInch = 25.4;
constexpr double kdMmPerPoint = kdMmPerInch / 72;
// The PDF's units an inch. Lengths are rounded to them nowhere (the font
// engine's metrics are kept to 1/64 of one, 0.0013 mm), but Qt keeps a
// glyph's metrics only up to 255 units high: at 1200 a barcode glyph is
// measured afresh each time it is laid out, and 10,000 labels took 440 ms
// rather than 230.
constexpr int kiResolution = 300;
// A symbol is 11 modules wide, Stop 13 (with its final bar); the quiet zone
// either side of the bars is 10 modules.
constexpr int kiSymbolModules = 11;
constexpr int kiStopModules = 13;
constexpr int kiQuietZoneModules = 10;
// Nothing is printed nearer a label's edge than this: a sheet feeds a
// millimetre or so off true, and die-cut labels are cut about as far off.
constexpr double kdLabelInsetMm = 2.0;
// Between the bars and the line under them.
constexpr double kdTextGapMm = 1.0;
// The line under the bars: at most this size, and at most a quarter of the
// label's printed height.
constexpr double kdTextPoints = 9.0;
// The size the barcode font is laid out at, then scaled to each code's own
// size: 300 pixels an em at 300 a inch, a whole number (see SheetPainter).
// Its glyphs, 0.59 em high, are 177 units high (see kiResolution).
constexpr double kdMeasurePoints = 72.0;

const QString ksA4_21 = QStringLiteral("a4-21");
const QString ksLetter30 = QStringLiteral("letter-30");

// A stock laid out from its left and top margins; the right and bottom ones
// are what is left of the page.
LabelStock stockOnPage(const QString &sName, const QPageSize &pageSize, int iColumns, int iRows,
                       QSizeF labelSize, double dLeft, double dTop, QSizeF gap)
{
    LabelStock stock;
    stock.sName = sName;
    stock.pageSize = pageSize;
    stock.iColumns = iColumns;
    stock.iRows = iRows;
    stock.labelSize = labelSize;
    stock.gap = gap;
    const QSizeF page = pageSize.size(QPageSize::Millimeter);
    const double dRight = page.width() - dLeft - iColumns * labelSize.width() - (iColumns - 1) * gap.width();
    const double dBottom = page.height() - dTop - iRows * labelSize.height() - (iRows - 1) * gap.height();
    stock.pageMargins = QMarginsF(dLeft, dTop, dRight, dBottom);
    return stock;
}

// The common 21-label A4 sheet: 3 x 7 labels of 63.5 x 38.1 mm, 15.15 mm
// from the top and bottom, 7.25 mm from either side, 2.5 mm apart across and
// touching down (the makers' published templates for this layout: 7.2-7.25 mm
// side margins, a pitch of 66.0-66.04 mm across and 38.1 mm down).
LabelStock a4_21()
{
    return stockOnPage(ksA4_21, QPageSize(QPageSize::A4), 3, 7, QSizeF(63.5, 38.1), 7.25, 15.15,
                       QSizeF(2.5, 0));
}

// The common 30-label Letter sheet: 3 x 10 labels of 2.625 x 1 in, 1/2 in
// from the top and bottom, 3/16 in from either side, 1/8 in apart across and
// touching down (its published layout: a pitch of 2.75 in across and 1 in down).
LabelStock letter30()
{
    return stockOnPage(ksLetter30, QPageSize(QPageSize::Letter), 3, 10,
                       QSizeF(2.625 * kdMmPerInch, 1 * kdMmPerInch), 3.0 / 16 * kdMmPerInch,
                       0.5 * kdMmPerInch, QSizeF(0.125 * kdMmPerInch, 0));
}

// A length in a message: millimetres, as short as they are exact.
QString mm(double d)
{
    return QString::number(d, 'g', 6) + QStringLiteral(" mm");
}

// Millimetres a unit; an empty unit is millimetres.
double unitMm(const QString &sUnit)
{
    if (sUnit == QLatin1String("cm"))
        return 10;
    if (sUnit == QLatin1String("in"))
        return kdMmPerInch;
    if (sUnit == QLatin1String("pt"))
        return kdMmPerPoint;
    return 1;
}

// "WIDTHxHEIGHT" with a unit after either or both numbers (one unit given
// serves both), in millimetres. Plain decimals only: no sign, exponent or
// "inf".
std::optional<QSizeF> parsePair(const QString &sValue)
{
    static const QRegularExpression pair(QStringLiteral(
        "^(\\d+(?:\\.\\d*)?|\\.\\d+)(mm|cm|in|pt)?[x\u00d7](\\d+(?:\\.\\d*)?|\\.\\d+)(mm|cm|in|pt)?$"));
    const QRegularExpressionMatch m = pair.match(sValue);
    if (!m.hasMatch())
        return std::nullopt;
    const QString sFirstUnit = m.captured(2).isEmpty() ? m.captured(4) : m.captured(2);
    const QString sSecondUnit = m.captured(4).isEmpty() ? m.captured(2) : m.captured(4);
    return QSizeF(m.captured(1).toDouble() * unitMm(sFirstUnit), m.captured(3).toDouble() * unitMm(sSecondUnit));
}

// The custom grid's page sizes by name.
std::optional<QPageSize> namedPage(const QString &sName)
{
    static const QList<std::pair<QString, QPageSize::PageSizeId>> pages = {
        {QStringLiteral("a3"), QPageSize::A3},       {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5},       {QStringLiteral("a6"), QPageSize::A6},
        {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal},
    };
    for (const auto &[sPage, id] : pages) {
        if (sPage == sName)
            return QPageSize(id);
    }
    return std::nullopt;
}

// The largest page a PDF viewer must show: 200 in either way.
constexpr double kdMaxPageMm = 200 * kdMmPerInch;

// A grid of the user's own: "cols=3,rows=8,label=70x37,page=a4[,margin=LxT][,gap=AxD]".
std::optional<LabelStock> customStock(const QString &sValue, QString *sError)
{
    QHash<QString, QString> values;
    const QStringList known = {QStringLiteral("cols"), QStringLiteral("rows"), QStringLiteral("label"),
                               QStringLiteral("page"), QStringLiteral("margin"), QStringLiteral("gap")};
    for (const QString &sPart : sValue.split(QLatin1Char(','))) {
        const qsizetype iEquals = sPart.indexOf(QLatin1Char('='));
        if (iEquals < 0) {
            *sError = QStringLiteral("\"%1\" in the label grid is not NAME=VALUE").arg(sPart);
            return std::nullopt;
        }
        const QString sKey = sPart.left(iEquals).trimmed().toLower();
        if (!known.contains(sKey)) {
            *sError = QStringLiteral("unknown \"%1\" in the label grid (it knows %2)")
                          .arg(sKey, known.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        if (values.contains(sKey)) {
            *sError = QStringLiteral("\"%1\" is given twice in the label grid").arg(sKey);
            return std::nullopt;
        }
        values.insert(sKey, sPart.mid(iEquals + 1).trimmed().toLower());
    }
    for (const QString &sKey : {QStringLiteral("cols"), QStringLiteral("rows"), QStringLiteral("label"),
                                QStringLiteral("page")}) {
        if (!values.contains(sKey)) {
            *sError = QStringLiteral("the label grid lacks %1= (it needs cols, rows, label and page)").arg(sKey);
            return std::nullopt;
        }
    }
    int counts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString sKey = i == 0 ? QStringLiteral("cols") : QStringLiteral("rows");
        static const QRegularExpression whole(QStringLiteral("^\\d{1,3}$"));
        const QString &sCount = values.value(sKey);
        counts[i] = whole.match(sCount).hasMatch() ? sCount.toInt() : 0;
        if (counts[i] < 1 || counts[i] > 100) {
            *sError = QStringLiteral("%1= must be a whole number from 1 to 100, not \"%2\"").arg(sKey, sCount);
            return std::nullopt;
        }
    }
    const QString sPairHelp = QStringLiteral("WIDTHxHEIGHT in mm, or with a unit (mm, cm, in, pt)");
    const std::optional<QSizeF> label = parsePair(values.value(QStringLiteral("label")));
    if (!label || label->width() <= 0 || label->height() <= 0) {
        *sError = QStringLiteral("label= must be %1, neither of them 0, not \"%2\"")
                      .arg(sPairHelp, values.value(QStringLiteral("label")));
        return std::nullopt;
    }
    // Nothing is printed within the inset of a label's edges.
    if (label->width() <= 2 * kdLabelInsetMm || label->height() <= 2 * kdLabelInsetMm) {
        *sError = QStringLiteral("label= must be more than %1 each way (nothing is printed within %2 of a label's "
                                 "edges), not \"%3\"")
                      .arg(mm(2 * kdLabelInsetMm), mm(kdLabelInsetMm), values.value(QStringLiteral("label")));
        return std::nullopt;
    }
    const QString &sPage = values.value(QStringLiteral("page"));
    std::optional<QPageSize> pageSize = namedPage(sPage);
    if (!pageSize) {
        const std::optional<QSizeF> page = parsePair(sPage);
        if (!page || page->width() <= 0 || page->height() <= 0 || page->width() > kdMaxPageMm
            || page->height() > kdMaxPageMm) {
            *sError = QStringLiteral("page= must be a3, a4, a5, a6, letter, legal or %1 (at most 200 in), not \"%2\"")
                          .arg(sPairHelp, sPage);
            return std::nullopt;
        }
        // Exactly as given: Qt would otherwise take a standard size within
        // 3 points of it.
        pageSize = QPageSize(*page, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    QSizeF gap(0, 0);
    if (values.contains(QStringLiteral("gap"))) {
        const std::optional<QSizeF> given = parsePair(values.value(QStringLiteral("gap")));
        if (!given) {
            *sError = QStringLiteral("gap= must be ACROSSxDOWN in mm, or with a unit (mm, cm, in, pt), not \"%1\"")
                          .arg(values.value(QStringLiteral("gap")));
            return std::nullopt;
        }
        gap = *given;
    }
    const QSizeF page = pageSize->size(QPageSize::Millimeter);
    const QSizeF grid(counts[0] * label->width() + (counts[0] - 1) * gap.width(),
                      counts[1] * label->height() + (counts[1] - 1) * gap.height());
    // Without a margin the grid is centred on the page.
    QPointF first((page.width() - grid.width()) / 2, (page.height() - grid.height()) / 2);
    if (values.contains(QStringLiteral("margin"))) {
        const std::optional<QSizeF> given = parsePair(values.value(QStringLiteral("margin")));
        if (!given) {
            *sError = QStringLiteral("margin= must be LEFTxTOP in mm, or with a unit (mm, cm, in, pt), not \"%1\"")
                          .arg(values.value(QStringLiteral("margin")));
            return std::nullopt;
        }
        first = QPointF(given->width(), given->height());
    }
    // A thousandth of a millimetre for the rounding of lengths given in
    // inches or points.
    constexpr double kdSlack = 0.001;
    if (first.x() + grid.width() > page.width() + kdSlack || first.x() < 0) {
        *sError = QStringLiteral("the labels do not fit across the page: %1 of %2 with their gaps and margin take %3, "
                                 "the page is %4 wide")
                      .arg(counts[0])
                      .arg(mm(label->width()), mm(std::max(first.x(), 0.0) + grid.width()), mm(page.width()));
        return std::nullopt;
    }
    if (first.y() + grid.height() > page.height() + kdSlack || first.y() < 0) {
        *sError = QStringLiteral("the labels do not fit down the page: %1 of %2 with their gaps and margin take %3, "
                                 "the page is %4 high")
                      .arg(counts[1])
                      .arg(mm(label->height()), mm(std::max(first.y(), 0.0) + grid.height()), mm(page.height()));
        return std::nullopt;
    }
    return stockOnPage(QStringLiteral("custom"), *pageSize, counts[0], counts[1], *label, first.x(), first.y(), gap);
}

// The barcode font: the family that answers to "Code 128", else "Libre
// Barcode 128", as the window finds it; nothing when neither is installed
// (a stand-in would print letters, not bars).
std::optional<QFont> barcodeFont(QString *sError)
{
    QFont font;
    font.setFamilies({QStringLiteral("Code 128"), QStringLiteral("Libre Barcode 128")});
    bool bInstalled = false;
    font.setFamilies(ClassicFonts::installedFamilies(font, &bInstalled));
    if (!bInstalled) {
        *sError = QStringLiteral("no barcode font: install \"Libre Barcode 128\", or a font that answers to "
                                 "\"Code 128\"; nothing was written");
        return std::nullopt;
    }
    // The bars are the font's glyphs at their advances, nothing else: no
    // glyph of another font in place of one it lacks, no kerning, and
    // metrics that scale linearly.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(kdMeasurePoints);
    const QRawFont raw = QRawFont::fromFont(font);
    for (const char *sFrame : {ksStartCodeB, ksStopCode}) {
        if (!raw.supportsCharacter(QString::fromUtf8(sFrame).at(0))) {
            *sError = QStringLiteral("the barcode font \"%1\" has no %2 character; nothing was written")
                          .arg(raw.familyName(), QString::fromUtf8(sFrame));
            return std::nullopt;
        }
    }
    return font;
}

// Lays a text out on one line, however long.
void layOutOneLine(QTextLayout *layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine().setLineWidth(1e6);
    layout->endLayout();
}

// Lays out and draws the labels on one PDF, in its device units.
class SheetPainter
{
public:
    SheetPainter(QPdfWriter *writer, QPainter *painter, const LabelStock &stock, const QFont &barFont)
        : m_writer(writer), m_painter(painter), m_stock(stock), m_barFont(barFont),
          m_raw(QRawFont::fromFont(barFont))
    {
        m_textFont.setFamily(QStringLiteral("sans-serif"));
        m_textFont.setStyleHint(QFont::SansSerif);
        const double dPrintedHeightMm = stock.labelSize.height() - 2 * kdLabelInsetMm;
        m_textFont.setPointSizeF(std::min(kdTextPoints, dPrintedHeightMm / 4 / kdMmPerPoint / 1.2));
        m_painter->setPen(Qt::black);
    }

    // The label in slot iSlot of the page (row by row from the top left).
    void draw(int iSlot, const SheetLabel &label, QList<SheetProblem> *problems);

private:
    double px(double dMm) const { return dMm * kiResolution / kdMmPerInch; }
    double toMm(double dPx) const { return dPx * kdMmPerInch / kiResolution; }
    static QString mm1(double dMm) { return QString::number(dMm, 'f', 1) + QStringLiteral(" mm"); }

    QPdfWriter *m_writer;
    QPainter *m_painter;
    const LabelStock &m_stock;
    QFont m_barFont;
    QFont m_textFont;
    QRawFont m_raw;
};

void SheetPainter::draw(int iSlot, const SheetLabel &label, QList<SheetProblem> *problems)
{
    const int iColumn = iSlot % m_stock.iColumns;
    const int iRow = iSlot / m_stock.iColumns;
    const QRectF labelMm(m_stock.pageMargins.left() + iColumn * (m_stock.labelSize.width() + m_stock.gap.width()),
                         m_stock.pageMargins.top() + iRow * (m_stock.labelSize.height() + m_stock.gap.height()),
                         m_stock.labelSize.width(), m_stock.labelSize.height());
    const QRectF printedMm = labelMm.adjusted(kdLabelInsetMm, kdLabelInsetMm, -kdLabelInsetMm, -kdLabelInsetMm);
    const QString &sBars = label.sBarcodeText;
    const auto problem = [&](const QString &sMessage) { problems->append({label.iLine, sMessage}); };
    // Start, at least the check character, and Stop.
    if (sBars.size() < 3) {
        problem(QStringLiteral("\"%1\" is not a barcode text").arg(sBars));
        return;
    }
    for (const QChar ch : sBars) {
        if (!m_raw.supportsCharacter(ch)) {
            problem(QStringLiteral("the barcode font \"%1\" has no \"%2\"").arg(m_raw.familyName(), QString(ch)));
            return;
        }
    }
    const int iModules = kiSymbolModules * int(sBars.size() - 1) + kiStopModules;

    // The line under the bars, made smaller where it is wider than the label.
    QTextLayout text(label.sHumanReadable, m_textFont, m_writer);
    layOutOneLine(&text);
    double dTextWidth = text.lineAt(0).naturalTextWidth();
    if (dTextWidth > px(printedMm.width())) {
        QFont smaller = m_textFont;
        smaller.setPointSizeF(m_textFont.pointSizeF() * px(printedMm.width()) / dTextWidth);
        text.setFont(smaller);
        layOutOneLine(&text);
        dTextWidth = text.lineAt(0).naturalTextWidth();
    }
    const double dTextHeight = text.lineAt(0).height();

    // The bars as the text is laid out in the font (with its substitutions:
    // this font draws a space's bars in place of the blank space glyph), at
    // the measuring size: their advance and their ink. Without hinting they
    // scale with the size, which follows from the label's width with the
    // quiet zones, and from its height with the line under the bars.
    QTextLayout bars(sBars, m_barFont, m_writer);
    layOutOneLine(&bars);
    const double dAdvanceAtMeasure = bars.lineAt(0).naturalTextWidth();
    const QList<QGlyphRun> runs = bars.glyphRuns();
    QRectF inkAtMeasure;
    for (const QGlyphRun &run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            inkAtMeasure |= raw.boundingRect(glyphs.at(i)).translated(positions.at(i));
    }
    const double dModuleAtMeasure = dAdvanceAtMeasure / iModules;
    const double dBarsRoom = px(printedMm.height() - kdTextGapMm) - dTextHeight;
    const double dByWidth = px(printedMm.width()) / (iModules + 2 * kiQuietZoneModules) / dModuleAtMeasure;
    const double dByHeight = std::max(dBarsRoom, 0.0) / inkAtMeasure.height();
    const double dScale = std::min(dByWidth, dByHeight);
    if (toMm(dModuleAtMeasure * dScale) < kdMinModuleMm) {
        // What the code needs at the smallest module, rounded up.
        const auto needed = [](double dMm) { return std::ceil(dMm * 10 - 1e-9) / 10; };
        if (dByWidth <= dByHeight) {
            problem(QStringLiteral("needs %1, the label has %2")
                        .arg(mm1(needed((iModules + 2 * kiQuietZoneModules) * kdMinModuleMm)),
                             mm1(printedMm.width())));
        } else {
            const double dBarsMm = inkAtMeasure.height() / dModuleAtMeasure * kdMinModuleMm;
            problem(QStringLiteral("needs %1 of height, the label has %2")
                        .arg(mm1(needed(dBarsMm + kdTextGapMm + toMm(dTextHeight))), mm1(printedMm.height())));
        }
        return;
    }

    // The bars and the line under them, centred on the label together.
    const double dBarsWidth = dAdvanceAtMeasure * dScale;
    const double dInkHeight = inkAtMeasure.height() * dScale;
    const double dBlock = dInkHeight + px(kdTextGapMm) + dTextHeight;
    const QPointF centre(px(labelMm.center().x()), px(labelMm.center().y()));
    const double dTop = centre.y() - dBlock / 2;
    // The bars are drawn as laid out at the measuring size, scaled, rather
    // than laid out at their own size: FreeType sizes this font to whole
    // pixels an em, and Qt would place the glyphs by the advances of that
    // size but draw their outlines at the size asked for, up to 0.5 % apart
    // (a gap or an overlap at every glyph's edge, and bars 0.3 mm short at
    // 19 glyphs).
    m_painter->save();
    m_painter->translate(centre.x() - dBarsWidth / 2, dTop);
    m_painter->scale(dScale, dScale);
    for (const QGlyphRun &run : runs)
        m_painter->drawGlyphRun(QPointF(0, -inkAtMeasure.top()), run);
    m_painter->restore();
    text.draw(m_painter, QPointF(centre.x() - dTextWidth / 2, dTop + dInkHeight + px(kdTextGapMm)));
}

} // namespace

std::optional<LabelStock> labelStockFromOption(const QString &sValue, QString *sError)
{
    const QString sName = sValue.trimmed().toLower();
    if (sName == ksA4_21)
        return a4_21();
    if (sName == ksLetter30)
        return letter30();
    if (sName.contains(QLatin1Char('=')))
        return customStock(sName, sError);
    *sError = QStringLiteral("unknown label stock \"%1\": use a4-21, letter-30 or a grid such as "
                             "cols=3,rows=8,label=70x37,page=a4")
                  .arg(sValue);
    return std::nullopt;
}

QString labelStockHelp()
{
    return QStringLiteral(
        "  a4-21      A4, 3 x 7 labels of 63.5 x 38.1 mm (the common 21-label sheet)\n"
        "  letter-30  Letter, 3 x 10 labels of 2.625 x 1 in (the common 30-label sheet)\n"
        "  cols=C,rows=R,label=WxH,page=P[,margin=LxT][,gap=AxD]\n"
        "             a grid of your own: C columns and R rows (1 to 100) of labels W\n"
        "             wide and H high on a page P (a3, a4, a5, a6, letter, legal, or\n"
        "             WxH); the first label L from the page's left edge and T from its\n"
        "             top (without a margin the grid is centred), A across and D down\n"
        "             between labels (without a gap they touch). Lengths in mm, or\n"
        "             with a unit (mm, cm, in, pt):\n"
        "             cols=3,rows=7,label=2.5x1.5in,page=letter,gap=0.1x0in\n");
}

bool writeLabelSheet(const QString &sPath, const LabelStock &stock, const QList<SheetLabel> &labels,
                     QList<SheetProblem> *problems, QString *sError)
{
    const std::optional<QFont> barFont = barcodeFont(sError);
    if (!barFont)
        return false;
    const QString sShownPath = QDir::toNativeSeparators(sPath);
    // Written beside the file and renamed over it when complete: an error
    // leaves no half sheet, and a sheet already there as it was.
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *sError = QStringLiteral("cannot write %1: %2").arg(sShownPath, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kiResolution);
        writer.setPageLayout(QPageLayout(stock.pageSize, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("tarnek-codes"));
        writer.setTitle(QStringLiteral("Labels"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            *sError = QStringLiteral("cannot write %1: the PDF could not be begun").arg(sShownPath);
            return false;
        }
        SheetPainter sheet(&writer, &painter, stock, *barFont);
        const int iPerPage = stock.iColumns * stock.iRows;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (i > 0 && i % iPerPage == 0)
                writer.newPage();
            sheet.draw(int(i % iPerPage), labels.at(i), problems);
        }
        painter.end();
    }
    if (!file.commit()) {
        *sError = QStringLiteral("cannot write %1: %2").arg(sShownPath, file.errorString());
        return false;
    }
    return true;
}

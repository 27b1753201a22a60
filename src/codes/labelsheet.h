// SPDX-License-Identifier: MIT
// A PDF sheet of barcode labels: one code a label, in input order, page after
// page, the bars in the barcode font (embedded in the PDF) and the data in
// plain text under them. Each code is set at the largest size that fits its
// label with a quiet zone of ten modules on either side; a code whose module
// would be narrower than the minimum is reported and leaves its label empty.
#ifndef LABELSHEET_H
#define LABELSHEET_H

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>

// A sheet of label stock, every length in millimetres.
struct LabelStock
{
    QString sName;           // "a4-21", "letter-30", or "custom"
    QPageSize pageSize;      // the sheet
    int iColumns = 0;
    int iRows = 0;
    QSizeF labelSize;        // one label
    QMarginsF pageMargins;   // left and top place the first label; right and bottom are what is left
    QSizeF gap;              // between neighbouring labels, across and down
};

// One label to print: the barcode text (Start, data, check, Stop, as UTF-8
// decoded to a QString) and the line under the bars.
struct SheetLabel
{
    qsizetype iLine = 0;     // the input line (1-based) the code came from
    QString sBarcodeText;
    QString sHumanReadable;
};

// A code that was not printed, and why ("needs 71.3 mm, the label has 59.5 mm").
struct SheetProblem
{
    qsizetype iLine = 0;
    QString sMessage;
};

// The stock that a --labels value names: a stock's name or a custom grid.
// On failure returns nothing and sets *sError to a message for the user.
std::optional<LabelStock> labelStockFromOption(const QString &sValue, QString *sError);

// The names --labels knows and the custom grid's syntax, with a line of
// description each, for --help.
QString labelStockHelp();

// Writes the sheet to sPath (beside it first, then renamed into place, so
// that no half-written file is left). Needs a QGuiApplication. Codes that
// cannot be printed large enough go to *problems (appended in the labels'
// order), their labels left empty.
// Returns false, with *sError set, when nothing could be written (no
// barcode font, an output error); then no file is left at sPath.
bool writeLabelSheet(const QString &sPath, const LabelStock &stock, const QList<SheetLabel> &labels,
                     QList<SheetProblem> *problems, QString *sError);

// The minimum module, in millimetres, below which a code is not printed.
inline constexpr double kdMinModuleMm = 0.25;

#endif // LABELSHEET_H

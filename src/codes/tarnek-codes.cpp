// SPDX-License-Identifier: MIT
// tarnek-codes: the codes of whole files, a line or a table's column at a
// time, on the window's engine; and a printable sheet of labels.
#include "batchcoder.h"
#include "bytestreams.h"
#include "labelsheet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The numeric order matters: main() joins the batch's status and the sheet's with std::max, so a
// worse outcome needs a larger number.
constexpr int kExitAllCoded = 0;
constexpr int kExitSomeNotCoded = 1;
constexpr int kExitError = 2;

// The options are objects shared by two parsers: main() fills a first one to look for --sheet and
// a second one for the real reading. Both go through addTo(), so they cannot disagree about which
// options exist or which of them take a value.
struct Options
{
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write the codes to FILE (whole or not at all), not to "
                                             "standard output."),
                              QStringLiteral("FILE")};
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("Read every input as CSV (comma-separated, with a header row).")};
    QCommandLineOption tsv{QStringLiteral("tsv"),
                           QStringLiteral("Read every input as TSV (tab-separated, with a header row).")};
    QCommandLineOption column{QStringLiteral("column"),
                              QStringLiteral("The column of a table that holds the data: a name in the "
                                             "header row, or a number counted from 1 (default 1)."),
                              QStringLiteral("NAME|N")};
    QCommandLineOption encoding{QStringLiteral("encoding"),
                                QStringLiteral("The encoding of the input and the output: utf-8 (default) "
                                               "or windows-1252."),
                                QStringLiteral("ENCODING")};
    QCommandLineOption set{QStringLiteral("set"),
                           QStringLiteral("Code in code set A (control characters, space, digits, upper "
                                          "case and punctuation), B (printable ASCII: the window's codes, "
                                          "the default) or C (an even number of digits, two a symbol)."),
                           QStringLiteral("A|B|C")};
    QCommandLineOption shortest{QStringLiteral("shortest"),
                                QStringLiteral("Code in the fewest symbols, switching among sets A, B and C "
                                               "where that saves width: a run of digits takes half as "
                                               "many in set C. Any ASCII character.")};
    QCommandLineOption gs1{QStringLiteral("gs1"),
                           QStringLiteral("Code GS1-128: data with its Application Identifiers in "
                                          "parentheses, such as (01)09501101530003(17)251231(10)AB-123, "
                                          "checked against GS1's rules and coded in the fewest symbols. A "
                                          "table gets a third cell, \"Human-readable\", and the sheet prints "
                                          "that line under the bars.")};
    QCommandLineOption gs1CheckDigit{QStringLiteral("gs1-check-digit"),
                                     QStringLiteral("With --gs1: a GTIN, SSCC, GSIN or GLN that lacks only its "
                                                    "check digit gets it.")};
    QCommandLineOption sheet{QStringLiteral("sheet"),
                             QStringLiteral("Write a PDF sheet of labels, one for each code, to FILE.pdf; "
                                            "the codes as text then go only to --output."),
                             QStringLiteral("FILE.pdf")};
    QCommandLineOption labels{QStringLiteral("labels"),
                              QStringLiteral("The label stock of the sheet (default a4-21; see "
                                             "\"Label stocks\" below)."),
                              QStringLiteral("STOCK")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral(
            "Writes the Code 128 barcode text of each line of the input, or of one column of a CSV or "
            "TSV table, for printing in the \"Code 128\" barcode font. Plain text gives one line of "
            "barcode text per input line. A table (a file named .csv or .tsv, or --csv, --tsv) gives "
            "each row as it was with two cells appended: \"Code 128\" and \"Check character\". A row "
            "that cannot be coded gets empty cells and a message on standard error.\n"
            "With no FILE, or when FILE is -, reads standard input.\n"
            "Exit status: 0 when every row with data was coded, 1 when some could not be, 2 on a "
            "usage, input or output error."));
        // These two register the names "help", "help-all" and "version" that main() asks for.
        // Since main() calls parse() and not process(), Qt does not act on them by itself.
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({output, csv, tsv, column, encoding, set, shortest, gs1, gs1CheckDigit, sheet, labels});
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The input files."),
                                     QStringLiteral("[FILE...]"));
    }
};

// Returns the exit status so that main() can print the message and leave in one statement.
int usageError(const QString &sMessage)
{
    printMessage(QStringLiteral("tarnek-codes: %1\nTry 'tarnek-codes --help' for more information.")
                     .arg(sMessage));
    return kExitError;
}

// Stands in for QCoreApplication::arguments(), which needs an application object, while main() has
// yet to decide which kind to make. Just the presence of --sheet is read from this list; the
// options' values come from the second parse.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Draws the sheet: Qt's text and PDF drawing need a QGuiApplication. The
// codes that could not be printed large enough are counted in *iNotPrinted.
int writeSheet(const QString &sPath, const LabelStock &stock, const BatchCoder &batch,
               qsizetype *iNotPrinted)
{
    QList<SheetProblem> problems;
    QString sError;
    // On failure *iNotPrinted is left as it was; main() then keeps that count out of its summary.
    if (!writeLabelSheet(sPath, stock, batch.labels(), &problems, &sError)) {
        printMessage(QStringLiteral("tarnek-codes: %1").arg(sError));
        return kExitError;
    }
    *iNotPrinted = problems.size();
    // The problems come in the labels' order: each is the next label of its line.
    const QList<SheetLabel> &labels = batch.labels();
    qsizetype iLabel = 0;
    for (const SheetProblem &problem : problems) {
        qsizetype i = iLabel;
        while (i < labels.size() && labels[i].iLine != problem.iLine)
            ++i;
        // labelFiles() runs parallel to labels(), so one index serves both. When no label of that
        // line is left, the message names the sheet's own path and iLabel keeps its place, so that
        // the next search starts where this one did.
        const QString sFile = i < labels.size() ? batch.labelFiles()[i] : sPath;
        if (i < labels.size())
            iLabel = i + 1;
        printMessage(QStringLiteral("%1:%2: %3").arg(sFile).arg(problem.iLine).arg(problem.sMessage));
    }
    return problems.isEmpty() ? kExitAllCoded : kExitSomeNotCoded;
}

// Qt's notices about a bare environment (cron, a service, a container, a
// server's shell): from 6.5 on, when it starts in a locale whose encoding is
// not UTF-8, that it uses UTF-8 instead; and, for a sheet, that there is no
// XDG_RUNTIME_DIR and it takes a folder in /tmp. tarnek-codes reads and
// writes bytes, says its own messages in ASCII and keeps no runtime files, so
// those notices would only stand among its messages: they are the ones left
// out.
QtMessageHandler qtHandler = nullptr;
// A message handler is a plain function with no object to keep state in, so the handler it
// replaced is held in qtHandler, and whatever is not left out is passed on to it.
void leaveOutEnvironmentNotices(QtMsgType type, const QMessageLogContext &context, const QString &sMessage)
{
    // Both the type and the start of the text must match. A notice that Qt words differently is
    // passed on like the others, which errs on the side of showing too much.
    if (type == QtWarningMsg
        && (sMessage.startsWith(QLatin1String("Detected locale \""))
            || sMessage.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    qtHandler(type, context, sMessage);
}

} // namespace

// The order of the steps matters. The kind of application is settled first, then help and version
// are answered, then all options are checked, and only after that are the inputs and then the
// output opened, so a usage error leaves an existing output file alone. The sheet is drawn once
// every input has been coded and the text output is finished.
int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // Bytes in and out as they are: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
    // Both modes are set before anything goes through the streams. In text mode, standard input
    // would also end at the first 0x1A byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Options options;
    // A sheet needs Qt's GUI (fonts, PDF drawing), plain codes only Qt Core:
    // the options are read once before the application is made, to know
    // which one.
    bool boSheet = false;
    {
        QCommandLineParser parser;
        options.addTo(parser);
        // A faulty command line gives false here and no message: the plain application is enough
        // to report it, which the second parse below does.
        boSheet = parser.parse(argumentsOf(argc, argv)) && parser.isSet(options.sheet);
    }
    // Declared at the level of main() so that it lives until the return: writeSheet(), near the
    // end, still draws with it.
    std::unique_ptr<QCoreApplication> app;
    // Installed before the application is made, because the notices come while it starts. The
    // returned handler has to be in qtHandler before the first message arrives, since
    // leaveOutEnvironmentNotices() calls it without a test.
    qtHandler = qInstallMessageHandler(leaveOutEnvironmentNotices);
    if (boSheet) {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
        // The sheet is drawn off screen: it works on a server with no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // The platform plugin is chosen in this constructor, so QT_QPA_PLATFORM has to be set
        // before it; a value that the user has set is kept. The application holds on to argc and
        // argv, which as main()'s own parameters outlive it.
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarnek-codes"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNEK_VERSION));

    QCommandLineParser parser;
    options.addTo(parser);
    // parse() and not process(), which on a bad option would end the program itself with status 1,
    // the status that here means that some rows could not be coded.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Printed here rather than by QCommandLineParser, which on Windows shows
    // a message box when it finds no console (a window that would wait for
    // a click in a script).
    const bool boHelp = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    // Answered before the options are checked against each other, so --help works even beside a
    // combination that would be refused below. With both given, help wins over version.
    if (boHelp || parser.isSet(QStringLiteral("version"))) {
        const QByteArray sText = boHelp ? (parser.helpText() + QStringLiteral("\nLabel stocks:\n") +
                                           labelStockHelp())
                                              .toLocal8Bit()
                                     : QByteArrayLiteral("tarnek-codes " TARNEK_VERSION "\n");
        std::fwrite(sText.data(), 1, sText.size(), stdout);
        // fwrite may just have filled the buffer; the flush is what brings out a failed write,
        // such as one to a full disk.
        return std::fflush(stdout) == 0 ? kExitAllCoded : kExitError;
    }

    // The options below only override these defaults. --set B and --encoding utf-8 assign nothing,
    // so they rely on the defaults being set B and UTF-8.
    BatchOptions batchOptions;
    if (parser.isSet(options.csv) && parser.isSet(options.tsv))
        return usageError(QStringLiteral("--csv and --tsv exclude each other"));
    if (parser.isSet(options.csv))
        batchOptions.format = InputFormat::Csv;
    if (parser.isSet(options.tsv))
        batchOptions.format = InputFormat::Tsv;
    if (parser.isSet(options.column)) {
        batchOptions.sColumn = parser.value(options.column);
        bool boNumber = false;
        const qlonglong iNumber = batchOptions.sColumn.toLongLong(&boNumber);
        // "0" is a number below 1 and is refused; "Name" is no number and passes, since its
        // presence in a header row can be checked only once a table is read. A number too long for
        // 64 bits makes toLongLong() report failure, so it passes as a name too. The text itself
        // is handed on, not iNumber.
        if (batchOptions.sColumn.isEmpty() || (boNumber && iNumber < 1))
            return usageError(QStringLiteral("--column wants a header's name or a number from 1 on, "
                                             "not \"%1\"")
                                  .arg(batchOptions.sColumn));
    }
    if (parser.isSet(options.encoding)) {
        // Compared in lower case, so "UTF-8" works too; the error message quotes the value as it
        // was typed.
        const QString sEncoding = parser.value(options.encoding).toLower();
        if (sEncoding == QLatin1String("windows-1252") || sEncoding == QLatin1String("cp1252"))
            batchOptions.encoding = TextEncoding::Windows1252;
        else if (sEncoding != QLatin1String("utf-8") && sEncoding != QLatin1String("utf8"))
            return usageError(QStringLiteral("unknown encoding \"%1\" (utf-8 or windows-1252)")
                                  .arg(parser.value(options.encoding)));
    }
    // Counts how many of the three are given. Even --set B with --shortest makes 2 and is refused,
    // although B is the default.
    if (int(parser.isSet(options.set)) + int(parser.isSet(options.shortest)) + int(parser.isSet(options.gs1)) > 1)
        return usageError(QStringLiteral("--set, --shortest and --gs1 exclude each other"));
    if (parser.isSet(options.gs1CheckDigit) && !parser.isSet(options.gs1))
        return usageError(QStringLiteral("--gs1-check-digit goes with --gs1"));
    if (parser.isSet(options.set)) {
        const QString sSet = parser.value(options.set).toUpper();
        if (sSet == QLatin1String("A"))
            batchOptions.coding = RowCoding::SetA;
        else if (sSet == QLatin1String("C"))
            batchOptions.coding = RowCoding::SetC;
        else if (sSet != QLatin1String("B"))
            return usageError(QStringLiteral("--set wants A, B or C, not \"%1\"").arg(parser.value(options.set)));
    }
    // At most one of --set, --shortest and --gs1 has come this far, so these assignments cannot
    // overwrite the one made for --set.
    if (parser.isSet(options.shortest))
        batchOptions.coding = RowCoding::Shortest;
    if (parser.isSet(options.gs1))
        batchOptions.coding = parser.isSet(options.gs1CheckDigit) ? RowCoding::Gs1CheckDigit : RowCoding::Gs1;
    // Holds a stock exactly when boSheet is true, once the checks below have passed; that is why
    // *stock can be read without a test where the sheet is written.
    std::optional<LabelStock> stock;
    if (parser.isSet(options.labels) && !boSheet)
        return usageError(QStringLiteral("--labels is the stock of --sheet"));
    if (boSheet) {
        QString sError;
        // An empty result means that the option named no usable stock; sError then holds the text
        // for the usage error.
        stock = labelStockFromOption(
            parser.isSet(options.labels) ? parser.value(options.labels) : QStringLiteral("a4-21"), &sError);
        if (!stock)
            return usageError(sError);
        // The sheet is drawn after the last input has been coded, so the batch has to keep the
        // labels until then.
        batchOptions.boCollectLabels = true;
    }
    const QString sOutput = parser.value(options.output);
    // Without --sheet the text is always written, to standard output if --output is absent. With
    // --sheet alone no text is written, and with both options the text goes to the file and the
    // labels to the sheet.
    batchOptions.boWriteText = !boSheet || !sOutput.isEmpty();

    // Every input is opened before anything is written.
    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        files.append(QStringLiteral("-"));
    // Held by pointer, so that a growing vector moves the pointers and each reader stays where it
    // was opened.
    std::vector<std::unique_ptr<ByteReader>> inputs;
    for (const QString &sFile : files) {
        auto input = std::make_unique<ByteReader>();
        if (!input->open(sFile)) {
            printMessage(QStringLiteral("tarnek-codes: cannot open %1: %2").arg(sFile, input->errorString()));
            return kExitError;
        }
        inputs.push_back(std::move(input));
    }
    ByteWriter writer;
    // When no text is wanted the writer is never opened. The batch still gets its address, and the
    // same flag guards finish() below.
    if (batchOptions.boWriteText && !writer.open(sOutput)) {
        printMessage(QStringLiteral("tarnek-codes: cannot write %1: %2").arg(writer.name(), writer.errorString()));
        return kExitError;
    }

    BatchCoder batch(batchOptions, &writer);
    for (const auto &input : inputs) {
        // The help promises the output file whole or not at all, so one failed input abandons the
        // output instead of finishing it, even if earlier inputs were coded in full. Neither sheet
        // nor summary follows.
        if (!batch.codeFile(*input)) {
            writer.abandon();
            return kExitError;
        }
        // Once writing has failed, coding more rows is wasted work. The loop just stops; the
        // message and the exit status are left to the finish() test below.
        if (writer.failed())
            break;
    }
    // The text is finished before the sheet is begun: if it cannot be written, the program ends
    // here with status 2 and draws no sheet.
    if (batchOptions.boWriteText && !writer.finish()) {
        printMessage(QStringLiteral("tarnek-codes: cannot write %1: %2").arg(writer.name(), writer.errorString()));
        return kExitError;
    }
    // Empty rows are counted in the summary but do not raise the status: an input with nothing but
    // empty rows ends with 0.
    int iExit = batch.notCodable() > 0 ? kExitSomeNotCoded : kExitAllCoded;
    // The summary comes last, after the sheet's own messages; with a sheet it
    // also counts the codes left off it.
    QString sSummary = QStringLiteral("%1 coded, %2 empty, %3 not codable")
                           .arg(batch.coded())
                           .arg(batch.empty())
                           .arg(batch.notCodable());
    if (boSheet) {
        qsizetype iNotPrinted = 0;
        const int iSheetExit = writeSheet(parser.value(options.sheet), *stock, batch, &iNotPrinted);
        // After a failed sheet iNotPrinted was never set, and a "0 too large" in the summary would
        // claim something that nobody counted.
        if (iSheetExit != kExitError)
            sSummary += QStringLiteral(", %1 too large for the sheet").arg(iNotPrinted);
        // The worse of the two counts: all rows coded (0) but one label too large (1) gives 1, and
        // some rows not codable (1) with a sheet that could not be written (2) gives 2.
        iExit = std::max(iExit, iSheetExit);
    }
    // Printed even when the sheet failed, since the rows were coded by then; failures of the
    // inputs or the text output have returned earlier without a summary.
    printMessage(sSummary);
    return iExit;
}

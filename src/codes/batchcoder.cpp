// SPDX-License-Identifier: MIT
#include "batchcoder.h"

#include "windows1252.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

void printMessage(const QString &sMessage)
{
    const QByteArray s = (sMessage + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A record of a table: the bytes of its cells, its line end, and the cell of
// the column asked for, unquoted.
struct BatchCoder::CsvRecord
{
    const char *rowEnd = nullptr; // where the cells end and the line end starts
    const char *next = nullptr;   // after the line end
    QByteArrayView data;
    qsizetype iCells = 0;
    qint64 iLines = 1;            // the lines of the file it spans
};

BatchCoder::BatchCoder(const BatchOptions &options, ByteWriter *out)
    : options(options), out(out), codes(options.coding)
{
}

InputFormat BatchCoder::formatOf(const ByteReader &in) const
{
    if (options.format != InputFormat::ByName)
        return options.format;
    const QString sSuffix = QFileInfo(in.name()).suffix().toLower();
    if (sSuffix == QLatin1String("csv"))
        return InputFormat::Csv;
    if (sSuffix == QLatin1String("tsv") || sSuffix == QLatin1String("tab"))
        return InputFormat::Tsv;
    return InputFormat::Plain;
}

bool BatchCoder::codeFile(ByteReader &in)
{
    const InputFormat format = formatOf(in);
    const bool boOk = format == InputFormat::Plain ? codePlain(in)
                                                   : codeTable(in, format == InputFormat::Csv ? ',' : '\t');
    boFirstFile = false;
    return boOk;
}

bool BatchCoder::readError(const ByteReader &in)
{
    printMessage(QStringLiteral("tarnek-codes: cannot read %1: %2").arg(in.name(), in.errorString()));
    return false;
}

// A UTF-8 byte order mark is no part of the first line's data. The first
// file's stays in the output; one at the start of a later file would land
// in the middle of it, so it is left out.
bool BatchCoder::skipByteOrderMark(ByteReader &in)
{
    while (in.end() - in.begin() < 3 && in.fill()) {
    }
    if (in.failed())
        return readError(in);
    if (options.encoding == TextEncoding::Utf8 && in.end() - in.begin() >= 3 &&
        std::memcmp(in.begin(), kByteOrderMark, 3) == 0) {
        if (boFirstFile && options.boWriteText)
            out->write(kByteOrderMark, 3);
        in.consume(in.begin() + 3);
    }
    return true;
}

bool BatchCoder::codeData(const ByteReader &in, qint64 iLine, QByteArrayView sData)
{
    if (sData.isEmpty()) {
        ++iEmpty;
        return false;
    }
    QByteArrayView sUtf8 = sData;
    bool boValidText = true;
    if (options.encoding == TextEncoding::Windows1252) {
        // Only text beyond ASCII differs from its UTF-8.
        if (std::any_of(sData.begin(), sData.end(), [](char ch) { return ch & 0x80; })) {
            sOutScratch.resize(0);
            appendUtf8FromWindows1252(sData, &sOutScratch);
            sUtf8 = sOutScratch;
        }
    }
    if (codes.code(sUtf8)) {
        ++iCoded;
        if (options.boCollectLabels) {
            sheetLabels.append(SheetLabel{iLine, QString::fromUtf8(codes.barcode()),
                                          QString::fromUtf8(codes.humanReadable())});
            sheetLabelFiles.append(in.name());
        }
        return true;
    }
    ++iNotCodable;
    if (options.encoding == TextEncoding::Utf8)
        boValidText = sData.isValidUtf8();
    printMessage(QStringLiteral("%1:%2: %3%4")
                     .arg(in.name())
                     .arg(iLine)
                     .arg(QString::fromUtf8(codes.error()),
                          boValidText ? QString() : QStringLiteral(" (the line is not valid UTF-8)")));
    return false;
}

// Text of the barcode in the output's encoding. Its characters (printable
// ASCII and the font's few letters of Latin-1) are all in Windows-1252.
void BatchCoder::writeText(QByteArrayView sUtf8)
{
    if (options.encoding == TextEncoding::Utf8) {
        out->write(sUtf8);
        return;
    }
    sOutScratch.resize(0);
    appendWindows1252FromUtf8(sUtf8, &sOutScratch);
    out->write(sOutScratch);
}

// A cell, quoted when it holds the separator or a quote (RFC 4180).
void BatchCoder::writeCell(QByteArrayView sUtf8, char chSep)
{
    const bool boQuote = std::any_of(sUtf8.begin(), sUtf8.end(), [chSep](char ch) {
        return ch == chSep || ch == '"' || ch == '\n' || ch == '\r';
    });
    if (!boQuote) {
        writeText(sUtf8);
        return;
    }
    out->put('"');
    qsizetype iFrom = 0;
    for (qsizetype i = 0; i < sUtf8.size(); ++i) {
        if (sUtf8[i] == '"') {
            writeText(sUtf8.sliced(iFrom, i + 1 - iFrom));
            out->put('"');
            iFrom = i + 1;
        }
    }
    writeText(sUtf8.sliced(iFrom));
    out->put('"');
}

bool BatchCoder::codePlain(ByteReader &in)
{
    if (!skipByteOrderMark(in))
        return false;
    const bool boWrite = options.boWriteText;
    // Set B's or the shortest text in UTF-8, the commonest output, is
    // written straight into the writer's block; a line that this cannot code
    // (empty, too long for a block, or not codable) takes the way of every
    // other, with its count and message.
    const bool boInPlace = boWrite && codes.textRoom(0) > 0 && options.encoding == TextEncoding::Utf8 &&
                           !options.boCollectLabels;
    qint64 iLine = 0;
    // One line: its data, and its line end as it was.
    auto line = [&](const char *p, const char *eol, const char *next) {
        ++iLine;
        if (boInPlace && p < eol) {
            const QByteArrayView sData(p, eol);
            if (char *pTo = out->room(codes.textRoom(sData.size()))) {
                if (const qsizetype iSize = codes.writeText(sData, pTo)) {
                    out->commit(iSize);
                    out->write(eol, next - eol);
                    ++iCoded;
                    return;
                }
            }
        }
        if (codeData(in, iLine, QByteArrayView(p, eol)) && boWrite)
            writeText(codes.barcode());
        if (boWrite)
            out->write(eol, next - eol);
    };
    for (;;) {
        const char *p = in.begin();
        const char *const end = in.end();
        while (const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p))) {
            line(p, nl > p && nl[-1] == '\r' ? nl - 1 : nl, nl + 1);
            p = nl + 1;
        }
        in.consume(p);
        if (!in.fill())
            break;
    }
    if (in.failed())
        return readError(in);
    // The last line, without a line end (or with a lone CR).
    const char *p = in.begin();
    if (p < in.end())
        line(p, in.end()[-1] == '\r' ? in.end() - 1 : in.end(), in.end());
    in.consume(in.end());
    return true;
}

static void unquote(QByteArrayView sRaw, QByteArray *sOut)
{
    sOut->resize(0);
    for (qsizetype i = 0; i < sRaw.size(); ++i) {
        sOut->append(sRaw[i]);
        if (sRaw[i] == '"')
            ++i; // the second of a doubled quote
    }
}

// One record of [p, end): cells separated by chSep, each plain or quoted
// ("..." with "" for a quote, which may hold separators and line breaks),
// ended by LF or CR LF, or at boEof by the end of the input. The cell
// iColumn (0-based) goes to r->data; with cells, every cell goes there.
BatchCoder::Parse BatchCoder::parseRecord(const char *p, const char *end, bool boEof, char chSep,
                                          qsizetype iColumn, CsvRecord *r, QList<QByteArray> *cells)
{
    const char *s = p;
    const char *nl = nullptr; // the next LF, for plain cells
    r->iCells = 0;
    r->iLines = 1;
    r->data = {};
    if (cells)
        cells->clear();
    for (;;) {
        QByteArrayView cell;
        if (s < end && *s == '"') {
            const char *q = s + 1;
            const char *close;
            bool boDoubled = false;
            for (;;) {
                close = static_cast<const char *>(std::memchr(q, '"', end - q));
                if (!close)
                    return boEof ? Parse::Unclosed : Parse::NeedMore;
                if (close + 1 == end && !boEof)
                    return Parse::NeedMore; // the next byte tells a doubled quote
                if (close + 1 < end && close[1] == '"') {
                    boDoubled = true;
                    q = close + 2;
                    continue;
                }
                break;
            }
            const QByteArrayView sRaw(s + 1, close);
            r->iLines += std::count(sRaw.begin(), sRaw.end(), '\n');
            cell = sRaw;
            if (boDoubled && (r->iCells == iColumn || cells)) {
                unquote(sRaw, &sScratch);
                cell = sScratch;
            }
            s = close + 1;
            nl = nullptr;
            if (s < end && *s != chSep && *s != '\n' && *s != '\r')
                return Parse::StrayText;
        } else {
            if (!nl) {
                nl = static_cast<const char *>(std::memchr(s, '\n', end - s));
                if (!nl) {
                    if (!boEof)
                        return Parse::NeedMore;
                    nl = end;
                }
            }
            const char *sep = static_cast<const char *>(std::memchr(s, chSep, nl - s));
            const char *cellEnd = sep ? sep : nl;
            // The CR of a CR LF line end.
            if (!sep && nl < end && cellEnd > s && cellEnd[-1] == '\r')
                --cellEnd;
            cell = QByteArrayView(s, cellEnd);
            s = cellEnd;
        }
        if (r->iCells == iColumn)
            r->data = cell;
        if (cells)
            cells->append(cell.toByteArray());
        ++r->iCells;
        if (s < end && *s == chSep) {
            ++s;
            continue;
        }
        r->rowEnd = s;
        if (s == end) {
            r->next = end;
        } else if (*s == '\n') {
            r->next = s + 1;
        } else if (s + 1 == end) { // a CR: the line end if an LF follows
            if (!boEof)
                return Parse::NeedMore;
            r->next = end;
        } else if (s[1] == '\n') {
            r->next = s + 2;
        } else {
            return Parse::StrayText;
        }
        return Parse::Record;
    }
}

// The column that --column names, by a header's name or by its number.
bool BatchCoder::columnFromHeader(const ByteReader &in, const QList<QByteArray> &cells,
                                  qsizetype *iColumn)
{
    const QString &sColumn = options.sColumn;
    bool boNumber = true;
    const qsizetype iNumber = sColumn.isEmpty() ? 1 : sColumn.toLongLong(&boNumber);
    if (boNumber) {
        if (iNumber > cells.size()) {
            printMessage(QStringLiteral("%1:1: there is no column %2: the header has %3")
                             .arg(in.name())
                             .arg(iNumber)
                             .arg(cells.size()));
            return false;
        }
        *iColumn = iNumber - 1;
        return true;
    }
    QStringList names;
    for (const QByteArray &sCell : cells) {
        QByteArray sName;
        if (options.encoding == TextEncoding::Windows1252)
            appendUtf8FromWindows1252(sCell, &sName);
        else
            sName = sCell;
        names.append(QString::fromUtf8(sName));
    }
    *iColumn = names.indexOf(sColumn);
    if (*iColumn >= 0)
        return true;
    printMessage(QStringLiteral("%1:1: no column is named \"%2\"; the header names %3")
                     .arg(in.name(), sColumn,
                          names.isEmpty() ? QStringLiteral("none")
                                          : QLatin1Char('"') + names.join(QLatin1String("\", \"")) +
                                                QLatin1Char('"')));
    return false;
}

bool BatchCoder::codeTable(ByteReader &in, char chSep)
{
    if (!skipByteOrderMark(in))
        return false;
    const bool boWrite = options.boWriteText;
    bool boEof = false;
    bool boHeader = true;
    qsizetype iColumn = -1;
    qint64 iLine = 1;
    QList<QByteArray> headerCells;
    CsvRecord r;
    for (;;) {
        const char *p = in.begin();
        const char *const end = in.end();
        while (p < end) {
            const Parse result =
                parseRecord(p, end, boEof, chSep, iColumn, &r, boHeader ? &headerCells : nullptr);
            if (result == Parse::NeedMore)
                break;
            if (result == Parse::Unclosed) {
                printMessage(QStringLiteral("%1:%2: the quoted cell that starts here has no closing quote")
                                 .arg(in.name())
                                 .arg(iLine));
                return false;
            }
            if (result == Parse::StrayText) {
                printMessage(QStringLiteral("%1:%2: text after a quoted cell's closing quote (a quote "
                                            "inside a quoted cell is written twice)")
                                 .arg(in.name())
                                 .arg(iLine + r.iLines - 1));
                return false;
            }
            if (boHeader) {
                if (!columnFromHeader(in, headerCells, &iColumn))
                    return false;
                boHeader = false;
                // The same header again, in a later file, is not repeated.
                const QByteArrayView sRow(p, r.rowEnd);
                const bool boRepeated = boHaveHeader && sRow == sFirstHeader;
                if (!boHaveHeader) {
                    sFirstHeader = sRow.toByteArray();
                    boHaveHeader = true;
                }
                if (boWrite && !boRepeated) {
                    out->write(sRow);
                    out->put(chSep);
                    out->write("Code 128");
                    out->put(chSep);
                    out->write("Check character");
                    if (codes.boGs1()) {
                        out->put(chSep);
                        out->write("Human-readable");
                    }
                    out->write(r.rowEnd, r.next - r.rowEnd);
                }
            } else {
                const bool boCoded = codeData(in, iLine, r.data);
                if (boWrite) {
                    out->write(p, r.rowEnd - p);
                    out->put(chSep);
                    if (boCoded) {
                        writeCell(codes.barcode(), chSep);
                        out->put(chSep);
                        writeCell(codes.check(), chSep);
                    } else {
                        out->put(chSep);
                    }
                    // GS1-128's line under the bars, "(01)09501101530003...".
                    if (codes.boGs1()) {
                        out->put(chSep);
                        if (boCoded)
                            writeCell(codes.humanReadable(), chSep);
                    }
                    out->write(r.rowEnd, r.next - r.rowEnd);
                }
            }
            iLine += r.iLines;
            p = r.next;
        }
        in.consume(p);
        if (boEof)
            break;
        if (!in.fill()) {
            if (in.failed())
                return readError(in);
            boEof = true;
        }
    }
    return true;
}

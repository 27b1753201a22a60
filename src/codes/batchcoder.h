// SPDX-License-Identifier: MIT
// The codes of a whole file, streamed: plain text (a code a line) or a CSV
// or TSV table (RFC 4180 quoting, a header row, the codes appended to each
// row as two cells). Rows that cannot be coded get empty cells and a
// message on standard error with the file and line.
#ifndef BATCHCODER_H
#define BATCHCODER_H

#include "bytestreams.h"
#include "labelsheet.h"
#include "rowcoder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class InputFormat { ByName, Plain, Csv, Tsv };
enum class TextEncoding { Utf8, Windows1252 };

struct BatchOptions
{
    InputFormat format = InputFormat::ByName; // ByName: by the file's extension
    QString sColumn;                          // a header's name or a 1-based number; empty: 1
    TextEncoding encoding = TextEncoding::Utf8;
    bool boWriteText = true;                  // write the codes to the writer
    bool boCollectLabels = false;             // keep every coded row for a sheet
    RowCoding coding = RowCoding::SetB;       // the code set, the shortest, or GS1-128
};

class BatchCoder
{
public:
    BatchCoder(const BatchOptions &options, ByteWriter *out);

    // Codes one input to the writer. False on an input error or an unknown
    // column, after a message on standard error.
    bool codeFile(ByteReader &in);

    qint64 coded() const { return iCoded; }
    qint64 empty() const { return iEmpty; }
    qint64 notCodable() const { return iNotCodable; }
    // The coded rows, for a sheet, and the name of the file of each.
    const QList<SheetLabel> &labels() const { return sheetLabels; }
    const QStringList &labelFiles() const { return sheetLabelFiles; }

private:
    struct CsvRecord;
    enum class Parse { Record, NeedMore, Unclosed, StrayText };

    InputFormat formatOf(const ByteReader &in) const;
    bool skipByteOrderMark(ByteReader &in);
    bool codePlain(ByteReader &in);
    bool codeTable(ByteReader &in, char chSep);
    Parse parseRecord(const char *p, const char *end, bool boEof, char chSep, qsizetype iColumn,
                      CsvRecord *r, QList<QByteArray> *cells);
    bool columnFromHeader(const ByteReader &in, const QList<QByteArray> &cells, qsizetype *iColumn);
    // Codes one row's data; true when a code was made (codes.barcode()...).
    bool codeData(const ByteReader &in, qint64 iLine, QByteArrayView sData);
    void writeText(QByteArrayView sUtf8);
    void writeCell(QByteArrayView sUtf8, char chSep);
    bool readError(const ByteReader &in);

    BatchOptions options;
    ByteWriter *out;
    RowCoder codes;
    QByteArray sScratch;     // the data converted or unquoted
    QByteArray sOutScratch;  // a cell in the output's encoding
    QByteArray sFirstHeader; // the first table's header row, written once
    bool boHaveHeader = false;
    bool boFirstFile = true;
    qint64 iCoded = 0;
    qint64 iEmpty = 0;
    qint64 iNotCodable = 0;
    QList<SheetLabel> sheetLabels;
    QStringList sheetLabelFiles;
};

// A line on standard error.
void printMessage(const QString &sMessage);

#endif // BATCHCODER_H

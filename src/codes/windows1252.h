// SPDX-License-Identifier: MIT
// Windows-1252, what spreadsheets on Windows save as "CSV", to and from
// UTF-8. Qt's QStringConverter knows this encoding only through ICU, which
// a Qt built for Windows here has not, so the 32 characters where it differs
// from Latin-1 (0x80 to 0x9F) are in a table of our own.
#ifndef WINDOWS1252_H
#define WINDOWS1252_H

#include <QByteArray>
#include <QByteArrayView>

// Appends the UTF-8 of sText (Windows-1252) to *sOut. The five bytes that
// Windows-1252 leaves undefined become the C1 controls of the same number,
// as Windows itself reads them.
void appendUtf8FromWindows1252(QByteArrayView sText, QByteArray *sOut);

// Appends the Windows-1252 of sText (UTF-8) to *sOut; false, with *sOut
// unchanged, when sText has a character that Windows-1252 has not.
bool appendWindows1252FromUtf8(QByteArrayView sText, QByteArray *sOut);

#endif // WINDOWS1252_H

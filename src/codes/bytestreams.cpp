// SPDX-License-Identifier: MIT
#include "bytestreams.h"

#include <QFileInfo>

#include <cstdio>

// Moves bytes between files or standard streams and block buffers. The reader's fill() adds data
// after whatever the caller has not consumed; once it returns false, failed() tells an error from
// the end of input. The writer's pieces all leave through writeOut(), whose first error sticks in
// boFailed, and finish() or abandon() settles what becomes of the file.
ByteReader::ByteReader() : buffer(kBlock) {}

bool ByteReader::open(const QString &sPath)
{
    // Unbuffered: the blocks are read straight into our buffer.
    if (sPath == QLatin1String("-")) {
        sName = QStringLiteral("(standard input)");
        return file.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    sName = sPath;
    file.setFileName(sPath);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ByteReader::fill()
{
    if (boFailed)
        return false;
    const qsizetype iKept = iStop - iStart;
    // Moving the kept bytes to the front invalidates pointers taken earlier from begin() or end().
    // It also means the buffer doubles, say from 256 to 512 KiB, only when unconsumed bytes fill
    // it entirely.
    if (iStart > 0) {
        std::memmove(buffer.data(), buffer.data() + iStart, iKept);
        iStart = 0;
        iStop = iKept;
    }
    // A record longer than the buffer: the buffer grows to hold it.
    if (iStop == qsizetype(buffer.size()))
        buffer.resize(buffer.size() * 2);
    const qint64 iRead = file.read(buffer.data() + iStop, qint64(buffer.size()) - iStop);
    if (iRead < 0) {
        boFailed = true;
        return false;
    }
    iStop += iRead;
    return iRead > 0;
}

ByteWriter::ByteWriter() : buffer(new char[kBlock]) {}

bool ByteWriter::open(const QString &sPath)
{
    if (sPath.isEmpty()) {
        sName = QStringLiteral("standard output");
        device = &stdOut;
        return stdOut.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    sName = sPath;
    // A device or a pipe (/dev/stdout, a FIFO) has no place to rename into:
    // it is written as it is.
    const QFileInfo info(sPath);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        stdOut.setFileName(sPath);
        device = &stdOut;
        return stdOut.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    saveFile.setFileName(sPath);
    device = &saveFile;
    return saveFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void ByteWriter::writeOut(const char *p, qsizetype n)
{
    if (boFailed)
        return;
    while (n > 0) {
        const qint64 iWritten = device->write(p, n);
        // A write may take only part of the data, hence the loop; zero counts as failure, or it
        // would never end.
        if (iWritten <= 0) {
            boFailed = true;
            return;
        }
        p += iWritten;
        n -= iWritten;
    }
}

void ByteWriter::flush()
{
    writeOut(buffer.get(), iUsed);
    // Reset even after a failure, because write(), room() and put() rely on an empty block after
    // flushing.
    iUsed = 0;
}

bool ByteWriter::finish()
{
    flush();
    if (device == &saveFile) {
        if (boFailed) {
            // After cancelWriting(), commit() discards the temporary file instead of renaming it.
            saveFile.cancelWriting();
            saveFile.commit();
            return false;
        }
        if (!saveFile.commit())
            boFailed = true;
        return !boFailed;
    }
    return !boFailed;
}

void ByteWriter::abandon()
{
    if (device == &saveFile) {
        saveFile.cancelWriting();
        saveFile.commit();
    } else {
        flush();
    }
}

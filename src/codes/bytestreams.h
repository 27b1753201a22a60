// SPDX-License-Identifier: MIT
// Input and output in large blocks, for files of any size in constant
// memory: a reader that keeps the bytes not yet used and adds the next block
// after them, and a writer that gathers small pieces into one block.
#ifndef BYTESTREAMS_H
#define BYTESTREAMS_H

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

// A file, or standard input for "-", read a block at a time.
class ByteReader
{
public:
    static constexpr qsizetype kBlock = 256 * 1024;

    ByteReader();
    bool open(const QString &sPath);
    // How the file is named in messages.
    QString name() const { return sName; }
    QString errorString() const { return file.errorString(); }

    // The bytes read and not yet consumed.
    const char *begin() const { return buffer.data() + iStart; }
    const char *end() const { return buffer.data() + iStop; }
    void consume(const char *upTo) { iStart = upTo - buffer.data(); }
    // Reads more after the unconsumed bytes (growing the buffer when they
    // fill it). False at the end of the input or on a read error.
    bool fill();
    bool failed() const { return boFailed; }

private:
    QFile file;
    QString sName;
    std::vector<char> buffer;
    qsizetype iStart = 0;
    qsizetype iStop = 0;
    bool boFailed = false;
};

// Standard output, or a file written beside its place and renamed into it
// only when everything was written.
class ByteWriter
{
public:
    static constexpr qsizetype kBlock = 256 * 1024;

    ByteWriter();
    bool open(const QString &sPath); // empty: standard output
    QString name() const { return sName; }
    QString errorString() const { return device->errorString(); }

    void write(const char *p, qsizetype n)
    {
        if (n > kBlock - iUsed) {
            flush();
            if (n > kBlock) {
                writeOut(p, n);
                return;
            }
        }
        std::memcpy(buffer.get() + iUsed, p, n);
        iUsed += n;
    }
    void write(QByteArrayView s) { write(s.data(), s.size()); }
    // Room for n bytes to be written in place (then kept with commit), or
    // null when n is more than a block.
    char *room(qsizetype n)
    {
        if (n > kBlock)
            return nullptr;
        if (n > kBlock - iUsed)
            flush();
        return buffer.get() + iUsed;
    }
    void commit(qsizetype n) { iUsed += n; }
    void put(char ch)
    {
        if (iUsed == kBlock)
            flush();
        buffer[iUsed++] = ch;
    }
    void flush();
    bool failed() const { return boFailed; }
    // Writes what is left and, for a file, renames it into place. False,
    // with nothing left at the file's place, when anything failed.
    bool finish();
    // Stops on an error: a file is left as it was before; standard output
    // gets what came before the error.
    void abandon();

private:
    void writeOut(const char *p, qsizetype n);

    QFile stdOut; // standard output, or a device
    QSaveFile saveFile;
    QIODevice *device = nullptr;
    QString sName;
    std::unique_ptr<char[]> buffer;
    qsizetype iUsed = 0;
    bool boFailed = false;
};

#endif // BYTESTREAMS_H

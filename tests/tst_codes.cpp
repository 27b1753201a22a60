// SPDX-License-Identifier: MIT
// tarnek-codes run as a user runs it: bytes in (standard input or files),
// and the bytes it writes, its messages and its exit status compared with
// texts worked by hand from the symbology. The check value is
// (104 + sum of position * value) modulo 103, a value v printing as the
// ASCII character v + 32 up to 94, and 95 to 102 as Ã to Ê. Every code of
// the table is then drawn in the barcode font, by Qt and by Pango, and read
// back by two decoders (zbar and ZXing).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Start B (Ì) and Stop (Î) in UTF-8; in Windows-1252 they are 0xCC and 0xCE.
#define START "\xc3\x8c"
#define STOP "\xc3\x8e"

namespace {

// The codes of the table, each with its sum worked out.
struct HandCode
{
    const char *data;
    const char *text;
};
const HandCode kCodes[] = {
    // P48 J42 J42 1:17 2:18 3:19 C35: 104+48+84+126+68+90+114+245 = 879 = 8*103+55, "W"
    {"PJJ123C", START "PJJ123CW" STOP},
    // B34 B34: 104+34+68 = 206 = 2*103, value 0, a space
    {"BB", START "BB " STOP},
    // L44 9:25: 104+44+50 = 198 = 103+95, "Ã"
    {"L9", START "L9\xc3\x83" STOP},
    // A33 A33: 104+33+66 = 203 = 103+100, "È"
    {"AA", START "AA\xc3\x88" STOP},
    // A33 B34: 104+33+68 = 205 = 103+102, "Ê"
    {"AB", START "AB\xc3\x8a" STOP},
    // H40 e69 l76 l76 o79 space0 W55 o79 r82 l76 d68:
    // 104+40+138+228+304+395+0+385+632+738+760+748 = 4472 = 43*103+43, "K"
    {"Hello World", START "Hello WorldK" STOP},
    // !1: 104+1 = 105 = 103+2, a quote
    {"!", START "!\"" STOP},
    // +11: 104+11 = 115 = 103+12, a comma
    {"+", START "+," STOP},
    // a65 ,12 b66: 104+65+24+198 = 391 = 3*103+82, "r"
    {"a,b", START "a,br" STOP},
    // x88 "2 y89: 104+88+4+267 = 463 = 4*103+51, "S"
    {"x\"y", START "x\"yS" STOP},
};

QByteArray codeOf(const char *data)
{
    for (const HandCode &code : kCodes) {
        if (qstrcmp(code.data, data) == 0)
            return code.text;
    }
    qFatal("no hand-worked code for %s", data);
}

const char kNotCodable[] = "Code 128 (scheme B) cannot put one of those characters in a barcode";

QByteArray notCodable(const char *where)
{
    return QByteArray(where) + ": " + kNotCodable + "\n";
}

QByteArray summary(int coded, int empty, int notCodable)
{
    return QStringLiteral("%1 coded, %2 empty, %3 not codable\n").arg(coded).arg(empty).arg(notCodable).toUtf8();
}

struct Run
{
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// The program of the same build: in the build's top folder, where the test
// programs' folder is tests/ (Linux) or that same folder (Windows).
QString program()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tarnek-codes.exe");
#else
    const QString name = QStringLiteral("tarnek-codes");
#endif
    const QDir here(QCoreApplication::applicationDirPath());
    return QFileInfo::exists(here.filePath(name)) ? here.filePath(name) : here.filePath(QStringLiteral("../") + name);
}

// Standard error's lines end in CR LF on Windows, as a console's do.
QByteArray lfLines(QByteArray s)
{
#ifdef Q_OS_WIN
    s.replace("\r\n", "\n");
#endif
    return s;
}

Run run(const QString &dir, const QStringList &args, const QByteArray &input, const QString &outputFile = {},
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program(), args);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program()));
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    Run r;
    r.out = process.readAllStandardOutput();
    r.err = lfLines(process.readAllStandardError());
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return r;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestCodes : public QObject
{
    Q_OBJECT

private slots:
    void output_data();
    void output();
    void unreadableFile();
    void outputFileWholeOrUntouched();
    void fullDisk();
    void bareEnvironment();
    void helpAndVersion();
    void codesScan_data();
    void codesScan();
};

void TestCodes::output_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("files");        // written in the run's folder, given after args
    QTest::addColumn<QByteArrayList>("contents");  // of those files
    QTest::addColumn<QByteArray>("input");         // standard input
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    const QStringList none;
    const QByteArrayList noContents;

    // Plain text: a code a line, the line ends as they were.
    QTest::newRow("plain, LF line ends")
        << none << none << noContents << QByteArray("PJJ123C\nBB\n")
        << codeOf("PJJ123C") + "\n" + codeOf("BB") + "\n" << summary(2, 0, 0) << 0;
    QTest::newRow("plain, CR LF line ends")
        << none << none << noContents << QByteArray("L9\r\nAA\r\n")
        << codeOf("L9") + "\r\n" + codeOf("AA") + "\r\n" << summary(2, 0, 0) << 0;
    QTest::newRow("plain, no line end after the last line")
        << none << none << noContents << QByteArray("AB\nHello World")
        << codeOf("AB") + "\n" + codeOf("Hello World") << summary(2, 0, 0) << 0;
    QTest::newRow("plain, a byte order mark stays and is no data")
        << none << none << noContents << QByteArray("\xef\xbb\xbf" "BB\n")
        << "\xef\xbb\xbf" + codeOf("BB") + "\n" << summary(1, 0, 0) << 0;
    QTest::newRow("plain, empty lines stay empty")
        << none << none << noContents << QByteArray("\nBB\n\r\n")
        << "\n" + codeOf("BB") + "\n\r\n" << summary(1, 2, 0) << 0;
    QTest::newRow("plain, a character beyond set B: an empty line, a message, the rest")
        << none << none << noContents << QByteArray("ab\xc3\xa9\nBB\n")
        << "\n" + codeOf("BB") + "\n" << notCodable("(standard input):1") + summary(1, 0, 1) << 1;
    QTest::newRow("plain, invalid UTF-8")
        << none << none << noContents << QByteArray("BB\nA\xff" "B\r\n")
        << codeOf("BB") + "\n\r\n"
        << "(standard input):2: " + QByteArray(kNotCodable) + " (the line is not valid UTF-8)\n" +
               summary(1, 0, 1)
        << 1;
    QTest::newRow("plain, a tab is no character of set B")
        << none << none << noContents << QByteArray("A\tB\n")
        << QByteArray("\n") << notCodable("(standard input):1") + summary(0, 0, 1) << 1;
    {
        // More text than one of the writer's blocks (256 KiB): the codes run
        // on across them, with an empty line and one not codable among them.
        QByteArray input;
        QByteArray out;
        for (int i = 0; i < 30000; ++i) {
            input += "PJJ123C\n";
            out += codeOf("PJJ123C") + "\n";
            if (i == 19999) {
                input += "\nA\tB\n";
                out += "\n\n";
            }
        }
        QTest::newRow("plain, many blocks of codes")
            << none << none << noContents << input << out
            << notCodable("(standard input):20002") + summary(30000, 1, 1) << 1;
        // A line longer than a block. B34 at every position 1 to 300,000:
        // 104 + 34 * 300000 * 300001 / 2 = 1530005100104 = 14854418447 * 103 + 63, "_"
        const QByteArray sLong(300000, 'B');
        QTest::newRow("plain, a line longer than a block")
            << none << none << noContents << sLong + "\nBB\n"
            << START + sLong + "_" STOP "\n" + codeOf("BB") + "\n" << summary(2, 0, 0) << 0;
    }
    QTest::newRow("plain, a file named in the messages")
        << none << QStringList{"items.txt"} << QByteArrayList{"x\xc3\xa9\nAA"} << QByteArray()
        << "\n" + codeOf("AA") << notCodable("items.txt:1") + summary(1, 0, 1) << 1;
    QTest::newRow("plain, several files and standard input, in order")
        << none << QStringList{"a.txt", "-", "b.txt"} << QByteArrayList{"BB\n", "", "AA\n"}
        << QByteArray("L9\n")
        << codeOf("BB") + "\n" + codeOf("L9") + "\n" + codeOf("AA") + "\n" << summary(3, 0, 0) << 0;
    QTest::newRow("plain, Windows-1252 in and out")
        << QStringList{"--encoding", "windows-1252"} << none << noContents
        << QByteArray("caf\xe9\r\nAA\r\n")
        << QByteArray("\r\n\xcc" "AA\xc8\xce\r\n") << notCodable("(standard input):1") + summary(1, 0, 1) << 1;

    // Tables: each row as it was, two cells appended.
    QTest::newRow("CSV, quoted commas, quotes and line breaks, a named column")
        << QStringList{"--column", "data"} << QStringList{"t.csv"}
        << QByteArrayList{"id,data\n"
                          "1,\"a,b\"\n"
                          "2,\"x\"\"y\"\n"
                          "3,\"two\nlines\"\n"
                          "4,!\n"
                          "5,+\n"
                          "6,BB\n"
                          "7,\xc3\xa9\n"}
        << QByteArray()
        << QByteArray("id,data,Code 128,Check character\n"
           "1,\"a,b\",\"" START "a,br" STOP "\",r\n"
           "2,\"x\"\"y\",\"" START "x\"\"yS" STOP "\",S\n"
           "3,\"two\nlines\",,\n"
           "4,!,\"" START "!\"\"" STOP "\",\"\"\"\"\n"
           "5,+,\"" START "+," STOP "\",\",\"\n"
           "6,BB," START "BB " STOP ", \n"
           "7,\xc3\xa9,,\n")
        << notCodable("t.csv:4") + notCodable("t.csv:9") + summary(5, 0, 2) << 1;
    QTest::newRow("CSV, CR LF, byte order mark, empty cells, no last line end")
        << QStringList{"--column", "Code"} << QStringList{"s.csv"}
        << QByteArrayList{"\xef\xbb\xbf" "Code,Name\r\nAB,Widget\r\n,Bolt\r\n\r\nL9"}
        << QByteArray()
        << "\xef\xbb\xbf" "Code,Name,Code 128,Check character\r\n"
           "AB,Widget," + codeOf("AB") + ",\xc3\x8a\r\n"
           ",Bolt,,\r\n"
           ",,\r\n"
           "L9," + codeOf("L9") + ",\xc3\x83"
        << summary(2, 2, 0) << 0;
    QTest::newRow("TSV, a column by its number")
        << QStringList{"--column", "2"} << QStringList{"t.tsv"}
        << QByteArrayList{"a\tb\n1\tPJJ123C\n2\t\"x\ty\"\n"} << QByteArray()
        << "a\tb\tCode 128\tCheck character\n1\tPJJ123C\t" + codeOf("PJJ123C") + "\tW\n2\t\"x\ty\"\t\t\n"
        << notCodable("t.tsv:3") + summary(1, 0, 1) << 1;
    QTest::newRow("CSV on standard input, the first column")
        << QStringList{"--csv"} << none << noContents << QByteArray("data\nBB\n")
        << "data,Code 128,Check character\nBB," + codeOf("BB") + ", \n" << summary(1, 0, 0) << 0;
    QTest::newRow("CSV in Windows-1252, a column named beyond ASCII")
        << QStringList{"--column", QStringLiteral("C\u00f3digo"), "--encoding", "windows-1252"}
        << QStringList{"w.csv"}
        << QByteArrayList{"C\xf3" "digo,Descripci\xf3n\r\nAA,Caf\xe9\r\nx\xe9,T\xe9\r\n"} << QByteArray()
        << QByteArray("C\xf3" "digo,Descripci\xf3n,Code 128,Check character\r\n"
                      "AA,Caf\xe9,\xcc" "AA\xc8\xce,\xc8\r\n"
                      "x\xe9,T\xe9,,\r\n")
        << notCodable("w.csv:3") + summary(1, 0, 1) << 1;
    QTest::newRow("CSV, two tables with one header")
        << none << QStringList{"a.csv", "b.csv"} << QByteArrayList{"data\nBB\n", "data\nAA\n"} << QByteArray()
        << "data,Code 128,Check character\nBB," + codeOf("BB") + ", \nAA," + codeOf("AA") + ",\xc3\x88\n"
        << summary(2, 0, 0) << 0;

    // The other code sets, the shortest text and GS1-128 (the texts worked
    // as in tst_code128sets and tst_gs1: Start A 103 "Ë", Start C 105 "Í",
    // Code B 100 "È", Code C 99 "Ç", FNC1 102 "Ê").
    QTest::newRow("plain, --set B is the default's")
        << QStringList{"--set", "B"} << none << noContents << QByteArray("PJJ123C\n")
        << codeOf("PJJ123C") + "\n" << summary(1, 0, 0) << 0;
    // A 33, tab 73, B 34: 103 + 33 + 146 + 102 = 384 = 75 mod 103, "k".
    QTest::newRow("plain, --set A codes a tab, not lower case")
        << QStringList{"--set", "a"} << none << noContents << QByteArray("A\tB\nab\n")
        << QByteArray("\xc3\x8b" "AiBk" STOP "\n\n")
        << "(standard input):2: Code 128 set A cannot code \"a\" (byte 1 of the data): it codes control "
           "characters, space, digits, upper case and punctuation up to \"_\"\n" + summary(1, 0, 1)
        << 1;
    // 12 34 56: 105 + 12 + 68 + 168 = 353 = 44 mod 103, "L".
    QTest::newRow("plain, --set C, an odd count not codable")
        << QStringList{"--set", "C"} << none << noContents << QByteArray("123456\r\n123\r\n")
        << QByteArray("\xc3\x8d,BXL" STOP "\r\n\r\n")
        << "(standard input):2: Code 128 set C codes digits in pairs: 3 digits are an odd number\n" +
               summary(1, 0, 1)
        << 1;
    // 1234ab: Start C, 12, 34, Code B, a, b: 1075 = 45 mod 103, "M".
    QTest::newRow("plain, --shortest: C for digits, B where that is as short")
        << QStringList{"--shortest"} << none << noContents << QByteArray("123456\nPJJ123C\n1234ab\ncaf\xff")
        << "\xc3\x8d,BXL" STOP "\n" + codeOf("PJJ123C") + "\n\xc3\x8d,B\xc3\x88" "abM" STOP "\n"
        << "(standard input):4: Code 128 cannot code the byte 0xFF (byte 4 of the data): it codes ASCII "
           "characters only (the line is not valid UTF-8)\n" + summary(3, 0, 1)
        << 1;
    // Start B, FNC1, 1 0 A B 1, FNC1, Code C, 21, 12: 2507 = 35 mod 103, "C".
    QTest::newRow("plain, --gs1: FNC1 after Start and between the fields")
        << QStringList{"--gs1"} << none << noContents << QByteArray("(10)AB1(21)12\n")
        << QByteArray(START "\xc3\x8a" "10AB1\xc3\x8a\xc3\x87" "5,C" STOP "\n") << summary(1, 0, 0) << 0;
    // Start C, FNC1, 01 09 50 11 01 53 00 03 17 25 12 31 10, Code B,
    // AB-123: 5949 = 78 mod 103, "n". The text holds a comma: quoted.
    QTest::newRow("CSV, --gs1: the human-readable line in a third cell")
        << QStringList{"--gs1", "--column", "gs1"} << QStringList{"g.csv"}
        << QByteArrayList{"item,gs1\r\nBolt,(01)09501101530003(17)251231(10)AB-123\r\nNut,(01)0950110153000\r\n"
                          "Pin,\r\n"}
        << QByteArray()
        << QByteArray("item,gs1,Code 128,Check character,Human-readable\r\n"
                      "Bolt,(01)09501101530003(17)251231(10)AB-123,"
                      "\"\xc3\x8d\xc3\x8a!)R+!U #19,?*\xc3\x88" "AB-123n" STOP "\",n,"
                      "(01)09501101530003(17)251231(10)AB-123\r\n"
                      "Nut,(01)0950110153000,,,\r\n"
                      "Pin,,,,\r\n")
        << "g.csv:3: GS1 (01): the field has 14 digits, not 13\n" + summary(1, 1, 1) << 1;
    QTest::newRow("CSV, --gs1 --gs1-check-digit: the digit added, in the human-readable line too")
        << QStringList{"--gs1", "--gs1-check-digit", "--column", "2"} << QStringList{"g.csv"}
        << QByteArrayList{"item,gs1\nBolt,(01)0950110153000(17)251231(10)AB-123\n"} << QByteArray()
        << QByteArray("item,gs1,Code 128,Check character,Human-readable\n"
                      "Bolt,(01)0950110153000(17)251231(10)AB-123,"
                      "\"\xc3\x8d\xc3\x8a!)R+!U #19,?*\xc3\x88" "AB-123n" STOP "\",n,"
                      "(01)09501101530003(17)251231(10)AB-123\n")
        << summary(1, 0, 0) << 0;
    QTest::newRow("--set wants A, B or C")
        << QStringList{"--set", "D"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: --set wants A, B or C, not \"D\"\n"
                      "Try 'tarnek-codes --help' for more information.\n")
        << 2;
    QTest::newRow("--set and --shortest")
        << QStringList{"--set", "A", "--shortest"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: --set, --shortest and --gs1 exclude each other\n"
                      "Try 'tarnek-codes --help' for more information.\n")
        << 2;
    QTest::newRow("--gs1-check-digit alone")
        << QStringList{"--gs1-check-digit"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: --gs1-check-digit goes with --gs1\n"
                      "Try 'tarnek-codes --help' for more information.\n")
        << 2;

    // Errors of use and of input: status 2.
    QTest::newRow("a column that the header does not name")
        << QStringList{"--column", "c"} << QStringList{"t.csv"} << QByteArrayList{"a,b\n1,2\n"} << QByteArray()
        << QByteArray() << QByteArray("t.csv:1: no column is named \"c\"; the header names \"a\", \"b\"\n") << 2;
    QTest::newRow("a column number beyond the header")
        << QStringList{"--column", "3"} << QStringList{"t.csv"} << QByteArrayList{"a,b\n1,2\n"} << QByteArray()
        << QByteArray() << QByteArray("t.csv:1: there is no column 3: the header has 2\n") << 2;
    QTest::newRow("a quoted cell without its closing quote")
        << none << QStringList{"t.csv"} << QByteArrayList{"a\nBB\n\"open\nBB\n"} << QByteArray()
        << "a,Code 128,Check character\nBB," + codeOf("BB") + ", \n"
        << QByteArray("t.csv:3: the quoted cell that starts here has no closing quote\n") << 2;
    QTest::newRow("text after a closing quote")
        << none << QStringList{"t.csv"} << QByteArrayList{"a\n\"x\"y\n"} << QByteArray()
        << QByteArray("a,Code 128,Check character\n")
        << QByteArray("t.csv:2: text after a quoted cell's closing quote (a quote inside a quoted cell "
                      "is written twice)\n")
        << 2;
    QTest::newRow("an unknown option")
        << QStringList{"--bogus"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: Unknown option 'bogus'.\nTry 'tarnek-codes --help' for more information.\n")
        << 2;
    QTest::newRow("an unknown encoding")
        << QStringList{"--encoding", "latin-9"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: unknown encoding \"latin-9\" (utf-8 or windows-1252)\n"
                      "Try 'tarnek-codes --help' for more information.\n")
        << 2;
    QTest::newRow("column 0")
        << QStringList{"--column", "0"} << none << noContents << QByteArray() << QByteArray()
        << QByteArray("tarnek-codes: --column wants a header's name or a number from 1 on, not \"0\"\n"
                      "Try 'tarnek-codes --help' for more information.\n")
        << 2;
}

void TestCodes::output()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    QFETCH(QByteArrayList, contents);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i] != QLatin1String("-"))
            writeFile(dir.filePath(files[i]), contents[i]);
    }
    const Run r = run(dir.path(), args + files, input);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, status);
}

void TestCodes::unreadableFile()
{
    // Nothing is written when an input cannot be opened, not even the
    // codes of the inputs before it.
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "BB\n");
    const Run r = run(dir.path(), {"a.txt", "missing.txt"}, {});
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("tarnek-codes: cannot open missing.txt: "), r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
    QCOMPARE(r.status, 2);
}

void TestCodes::outputFileWholeOrUntouched()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("codes.csv");
    // Rows enough that the first codes reach the disk before the error at the end.
    QByteArray table = "data\n";
    QByteArray want = "data,Code 128,Check character\n";
    for (int i = 0; i < 30000; ++i) {
        table += "BB\n";
        want += "BB," + codeOf("BB") + ", \n";
    }
    writeFile(dir.filePath("good.csv"), table);
    writeFile(dir.filePath("bad.csv"), table + "\"not closed\n");
    writeFile(out, "the file as it was\n");

    Run r = run(dir.path(), {"-o", "codes.csv", "bad.csv"}, {});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(readFile(out), QByteArray("the file as it was\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"bad.csv", "codes.csv", "good.csv"}));

    r = run(dir.path(), {"-o", "codes.csv", "good.csv"}, {});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, summary(30000, 0, 0));
    QCOMPARE(readFile(out), want);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"bad.csv", "codes.csv", "good.csv"}));

    // A folder that is not there: nothing written, a message, status 2.
    r = run(dir.path(), {"-o", "no/such/folder/codes.csv", "good.csv"}, {});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("tarnek-codes: cannot write no/such/folder/codes.csv: "), r.err.constData());
}

void TestCodes::fullDisk()
{
#ifdef Q_OS_WIN
    QSKIP("no /dev/full on Windows");
#else
    QTemporaryDir dir;
    Run r = run(dir.path(), {}, "BB\n", "/dev/full");
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("tarnek-codes: cannot write standard output: No space left on device\n"));
    r = run(dir.path(), {"-o", "/dev/full"}, "BB\n");
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("tarnek-codes: cannot write /dev/full: No space left on device\n"));
#endif
}

// Codes as text need Qt Core alone: no display, no GUI platform, even one
// that cannot start here (X11 with no X server); and in the C locale of a
// bare environment (cron, a service) standard error holds nothing but the
// program's own lines.
void TestCodes::bareEnvironment()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no display to go without");
#else
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    for (const QString &name : environment.keys()) {
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    }
    environment.insert("LC_ALL", "C");
    QTemporaryDir dir;
    writeFile(dir.filePath("t.csv"), "data\nBB\n");
    Run r = run(dir.path(), {}, "BB\n", {}, environment);
    QCOMPARE(r.out, codeOf("BB") + "\n");
    QCOMPARE(r.err, summary(1, 0, 0));
    QCOMPARE(r.status, 0);
    r = run(dir.path(), {"t.csv"}, {}, {}, environment);
    QCOMPARE(r.out, "data,Code 128,Check character\nBB," + codeOf("BB") + ", \n");
    QCOMPARE(r.status, 0);
#endif
}

void TestCodes::helpAndVersion()
{
    QTemporaryDir dir;
    Run r = run(dir.path(), {"--help"}, {});
    QCOMPARE(r.status, 0);
    for (const char *option : {"--output", "--csv", "--tsv", "--column", "--encoding", "--set", "--shortest",
                               "--gs1", "--gs1-check-digit", "--sheet", "--labels"})
        QVERIFY2(r.out.contains(option), option);
    // The stocks that --labels knows, as the sheet's library names them.
    for (const char *stock : {"a4-21", "letter-30", "cols="})
        QVERIFY2(r.out.contains(stock), stock);
    r = run(dir.path(), {"--version"}, {});
    QCOMPARE(r.status, 0);
    QCOMPARE(lfLines(r.out), QByteArray("tarnek-codes " TARNEK_VERSION "\n"));
}

void TestCodes::codesScan_data()
{
#ifdef Q_OS_WIN
    QSKIP("the decoders run on Linux");
#endif
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    for (const HandCode &code : kCodes)
        QTest::newRow(code.data) << QByteArray(code.data) << QByteArray(code.text);
}

// The codes of the table, drawn in the barcode font at 300 dpi, by Qt and
// by Pango as GTK programs draw text, scan as their data.
void TestCodes::codesScan()
{
#ifndef Q_OS_WIN
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    const bool boRequired = qEnvironmentVariable("TARNEK_TEST_FONTS_REQUIRED") == QLatin1String("1");
    for (const char *tool : {"zbarimg", "pango-view", "convert", "python3"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            if (boRequired)
                QFAIL(tool);
            QSKIP(tool);
        }
    }
    QFont font(QStringLiteral("Code 128"));
    font.setPixelSize(200);
    const QString family = QFontInfo(font).family();
    if (!family.contains(QLatin1String("128"))) {
        if (boRequired)
            QFAIL("no barcode font");
        QSKIP("no barcode font");
    }
    QTemporaryDir dir;
    const QString sText = QString::fromUtf8(text);
    // Qt: the text with a margin of white as quiet zone.
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(sText) + 400, metrics.height() + 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(200, 100 + metrics.ascent(), sText);
    }
    QVERIFY(image.save(dir.filePath("qt.pgm")));
    // Pango.
    writeFile(dir.filePath("text.txt"), text);
    QCOMPARE(QProcess::execute("pango-view", {"--no-display", "--dpi=300", "--margin=80", "--font=Code 128 48",
                                              "--output=" + dir.filePath("pango.png"), dir.filePath("text.txt")}),
             0);
    QCOMPARE(QProcess::execute("convert", {dir.filePath("pango.png"), "-colorspace", "Gray", "-depth", "8",
                                           dir.filePath("pango.pgm")}),
             0);
    const QString zxing = QStringLiteral(TARNEK_TESTS_DIR "/zxing_read.py");
    for (const char *drawn : {"qt.pgm", "pango.pgm"}) {
        QProcess zbar;
        zbar.start("zbarimg", {"--quiet", "--raw", dir.filePath(drawn)});
        QVERIFY(zbar.waitForFinished(-1));
        QCOMPARE(zbar.readAllStandardOutput(), data + "\n");
        QProcess zx;
        zx.start("/usr/bin/python3", {zxing, dir.filePath(drawn)});
        QVERIFY(zx.waitForFinished(-1));
        QCOMPARE(zx.readAllStandardError(), QByteArray());
        QCOMPARE(zx.readAllStandardOutput(), data + "\n");
    }
#endif
}

QTEST_MAIN(TestCodes)
#include "tst_codes.moc"

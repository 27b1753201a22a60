// SPDX-License-Identifier: MIT
// Draws barcode texts in the barcode font, for the decoders to read back.
//
//   code128_render OUTDIR < LINES
//
// Each line of standard input is a way to code and the data in hexadecimal:
// "A", "B", "C" (one code set), "S" (the shortest), "G" (GS1-128) or "g"
// (GS1-128, a missing check digit added), a tab, the hex bytes. For line N
// (from 1) it writes OUTDIR/N.pgm, the barcode text drawn in the "Code 128"
// font with a quiet zone of 15 modules either side, and prints "N<TAB>ok<TAB>"
// and the human-readable line in hex (GS1) or the data again; or
// "N<TAB>error<TAB>" and the encoder's message. Exits with 77 when no barcode
// font answers to "Code 128".
#include "code128sets.h"
#include "gs1.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <cmath>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: code128_render OUTDIR < LINES\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QFont font(QStringLiteral("Code 128"));
    font.setPixelSize(100);
    const QString family = QFontInfo(font).family();
    if (!family.contains(QLatin1String("128"))) {
        std::printf("no barcode font: \"Code 128\" is %s\n", qPrintable(family));
        return 77;
    }

    TCode128Sets sets;
    TGs1128 gs1;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    int line = 0;
    while (!in.atEnd()) {
        const QList<QByteArray> fields = in.readLine().trimmed().split('\t');
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        ++line;
        const QByteArray data = QByteArray::fromHex(fields.value(1));
        const char mode = fields[0][0];
        TCode128Text code;
        QByteArray readable = data;
        if (mode == 'G' || mode == 'g') {
            const TGs1Text text = gs1.Generate(data, mode == 'g');
            code = text;
            readable = text.sHumanReadable;
        } else {
            const TCodeSetChoice choice = mode == 'A' ? TCodeSetChoice::A
                                          : mode == 'B' ? TCodeSetChoice::B
                                          : mode == 'C' ? TCodeSetChoice::C
                                                        : TCodeSetChoice::Shortest;
            code = sets.Generate(data, choice);
        }
        if (!code.boSucceeded()) {
            std::printf("%d\terror\t%s\n", line, code.sErr.constData());
            continue;
        }
        // Three pixels a module: the font's advance for the text is its
        // width in modules.
        const QString text = QString::fromUtf8(code.sTo);
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        const double module = width / code.iModules();
        QFont drawn = font;
        drawn.setPixelSize(int(std::lround(100 * 3.0 / module)));
        const QFontMetricsF metrics(drawn);
        const int quiet = 15 * 3;
        QImage image(int(std::ceil(metrics.horizontalAdvance(text))) + 2 * quiet,
                     int(std::ceil(metrics.height())) + 40, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(drawn);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(quiet, 20 + metrics.ascent()), text);
        painter.end();
        if (!image.save(QStringLiteral("%1/%2.pgm").arg(outDir).arg(line))) {
            std::fprintf(stderr, "cannot write %s/%d.pgm\n", qPrintable(outDir), line);
            return 2;
        }
        std::printf("%d\tok\t%s\n", line, readable.toHex().constData());
    }
    return 0;
}

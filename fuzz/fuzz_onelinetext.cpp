// SPDX-License-Identifier: MIT
// Differential fuzzing of the one-line text against Qt's own layout: for any
// Latin-1 text in one of the window's fonts or the test fonts, at any size
// from 6 to 70 px, kerned or not, OneLineText must give Qt's width (to
// 1/64 px), the x of every cursor position, and the same cursor for points
// along the line. The input's first bytes choose the font, the size and the
// kerning; the rest is the text, one byte a character.
//
// Run with the suite's fontconfig set-up (FONTCONFIG_FILE=build/tests/
// fonts.conf) and QT_QPA_PLATFORM=offscreen, as tools/robustness does.
#include "fuzzcheck.h"
#include "onelinetext.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// The window's families and fonts that shape beyond pairs (kern tables,
// GPOS, ligatures, Graphite).
const char *const kFamilies[] = {"Segoe UI", "Consolas", "Code 128", "DejaVu Serif", "Open Sans",
                                 "Bitstream Vera Sans", "Liberation Sans", "Fira Code", "Inter",
                                 "EB Garamond", "Padauk", "Tagmukay"};

qint64 fixed64(qreal x)
{
    return qRound64(x * 64);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    QFont font(QString::fromLatin1(kFamilies[data[0] % std::size(kFamilies)]));
    font.setPixelSize(6 + data[1] % 65);
    font.setKerning(data[2] & 1);
    font.setBold(data[2] & 2);
    // Latin-1, with the line breaks and tabs that a label shows as spaces
    // left out: the long labels hold one line.
    QString text;
    for (size_t i = 3; i < size && text.size() < 600; ++i)
        if (data[i] >= 0x20 && data[i] != 0x7F)
            text += QChar(char16_t(data[i]));
    if (text.isEmpty())
        return 0;

    const OneLineText line(font, text);
    QTextLayout layout(text, font);
    const QTextLine qt = layOutOneLine(layout);

    check(line.naturalWidth64() == fixed64(qt.naturalTextWidth()), "the width is Qt's");
    for (int i = 0; i <= text.size(); ++i)
        check(fixed64(line.cursorToX(i)) == fixed64(qt.cursorToX(i)), "every cursor's x is Qt's");
    const qreal width = qt.naturalTextWidth();
    for (int step = 0; step <= 16; ++step) {
        const qreal x = width * step / 16 + 0.25;
        check(line.xToCursor(x) == qt.xToCursor(x), "the cursor at a point is Qt's");
    }
    return 0;
}

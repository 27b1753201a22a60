// SPDX-License-Identifier: MIT
#include "tarneku1.h"

#include "classicfonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!ClassicApplication::findDesktopSession(argc, argv))
        return 1;
    ClassicApplication::setScaled();
    ClassicApplication::setClassicFontEngine();
    // The window's families (some of which Linux desktops lack, and the
    // barcode font's name, which only an alias may give) resolved while Qt
    // connects to the display.
    ClassicFonts::loadAhead(QStringLiteral(":/tarneku1.ui"));
    QApplication Application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnek.Tarnek"));
    TTarnekf1 Tarnekf1;
    Tarnekf1.show();
    return Application.exec();
}

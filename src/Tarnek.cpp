// SPDX-License-Identifier: MIT
#include "tarneku1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ClassicApplication::setScaled();
    ClassicApplication::setClassicFontEngine();
    QApplication Application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnek.Tarnek"));
    TTarnekf1 Tarnekf1;
    Tarnekf1.show();
    return Application.exec();
}

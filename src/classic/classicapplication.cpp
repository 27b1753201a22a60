// SPDX-License-Identifier: MIT
#include "classicapplication.h"

#include "classicform.h"
#include "classicmessagebox.h"

#include <QApplication>
#include <QScreen>

#include <cmath>

namespace ClassicApplication {

namespace {
QString g_title;
MessageObserver g_observer;
} // namespace

void setClassicFontEngine()
{
#if defined(Q_OS_WIN) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=gdi");
#endif
}

void setScaled()
{
    // A user who set it keeps Qt's scaling by the resolution; Qt then reports
    // only what it has not scaled by (96 pixels per inch unless its factor is
    // rounded), so screenScale() takes nothing twice.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

double screenScale(const QScreen *screen)
{
    return screen ? screen->logicalDotsPerInch() / ClassicForm::kDesignDpi : 1.0;
}

void setTitle(const QString &title)
{
    g_title = title;
}

QString title()
{
    return g_title;
}

void showMessage(const QString &text)
{
    ClassicMessageBox box(text, QApplication::activeWindow());
    if (g_observer)
        g_observer(box);
    else
        box.exec();
}

void setMessageObserver(MessageObserver observer)
{
    g_observer = std::move(observer);
}

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

} // namespace ClassicApplication

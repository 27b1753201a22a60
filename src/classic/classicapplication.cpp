// SPDX-License-Identifier: MIT
#include "classicapplication.h"

#include "classicform.h"
#include "classicmessagebox.h"

#include <QApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>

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

bool findDesktopSession(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    // Qt tries the platforms of a list in turn; a platform's options follow
    // its name after a colon.
    bool x11 = platform.isEmpty();
    bool wayland = platform.isEmpty();
    for (const QByteArray &entry : platform.split(';')) {
        const QByteArray name = entry.split(':').value(0).trimmed();
        if (name == "xcb")
            x11 = true;
        else if (name.startsWith("wayland"))
            wayland = true;
        else if (!name.isEmpty())
            return true; // a platform of its own: Qt's to judge
    }
    // A Wayland client finds a compositor's default socket without the
    // variable: asked for explicitly, Wayland is left to Qt.
    if ((x11 && !qEnvironmentVariableIsEmpty("DISPLAY")) || (wayland && !x11)
        || (wayland && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return true;
    const char *missing = wayland ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : "DISPLAY is not set";
    std::fprintf(stderr, "Tarnek needs a desktop session (X11 or Wayland): %s.\n", missing);
    return false;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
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

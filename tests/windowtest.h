// SPDX-License-Identifier: MIT
// Shared by the tests that drive the real main window.
#ifndef WINDOWTEST_H
#define WINDOWTEST_H

#include "ownwarnings.h"
#include "tarneku1.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstddef>

// The program switches Qt's own high-DPI scaling off before the application
// exists; the tests must start the same way.
#define TARNEK_WINDOW_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                          \
    {                                                                                         \
        ClassicApplication::setScaled();                                                      \
        QApplication app(argc, argv);                                                         \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&tc, argc, argv);                                                 \
    }

// A window shown and active, as the user first meets it.
inline std::unique_ptr<TTarnekf1> shownWindow()
{
    auto window = std::make_unique<TTarnekf1>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

// Lets the event loop take what is posted, as it does before the user sees
// anything: the window lays its controls out again then.
inline void letEventLoopRun()
{
    QCoreApplication::processEvents();
}

template <class T = QLabel>
T *control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QString caption(const QWidget *window, const char *name)
{
    return control(window, name)->text();
}

// Input as the user gives it: to the window, whose Qt window hands it on.
inline QWindow *windowOf(const QWidget *widget)
{
    return widget->window()->windowHandle();
}

// A point of the widget in its window's coordinates.
inline QPoint inWindow(const QWidget *widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

// A key as the user presses it: to the window, which hands it to the control
// with the focus.
inline void press(const QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(windowOf(widget), key, modifiers);
}

// Types into the focused control key by key, the character as the key's
// text, which also types characters outside ASCII.
inline void type(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
}

// The clipboard's plain text as another program reads it: its bytes.
inline QByteArray clipboardBytes()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
}

// The widget and its children as drawn, on white.
inline QImage drawn(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// In a build given the barcode font (the set-up and CI) every font the
// tests use must be there: a missing one fails instead of skipping.
inline bool testFontsRequired()
{
    return qEnvironmentVariable("TARNEK_TEST_FONTS_REQUIRED") == QLatin1String("1");
}

// A test of the bars needs a barcode font: where the window says it has none
// (a plain build on a machine without one), it is skipped with the reason.
#define REQUIRE_BARCODE_FONT(window)                                                          \
    do {                                                                                      \
        if (control<ClassicLabel>(window, "laBarcode")->hasStandIn()) {                      \
            const char *why = "no font answers to \"Code 128\" or \"Libre Barcode 128\" "     \
                              "(tools/code128-font user installs one)";                       \
            if (testFontsRequired())                                                          \
                QFAIL(why);                                                                   \
            QSKIP(why);                                                                       \
        }                                                                                     \
    } while (false)

// The row of a table of screens, each row with the dpi and dpr that Qt
// reports for its screen, that describes the screen the test runs on; nullptr
// if none does.
template <class Row, std::size_t N>
const Row *rowForThisScreen(const Row (&rows)[N])
{
    const QScreen *s = QGuiApplication::primaryScreen();
    for (const Row &row : rows)
        if (qFuzzyCompare(row.dpi, s->logicalDotsPerInch()) && qFuzzyCompare(row.dpr, s->devicePixelRatio()))
            return &row;
    return nullptr;
}

#endif // WINDOWTEST_H

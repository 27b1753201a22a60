// SPDX-License-Identifier: MIT
// Shared by the tests that drive the real main window.
#ifndef WINDOWTEST_H
#define WINDOWTEST_H

#include "tarneku1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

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

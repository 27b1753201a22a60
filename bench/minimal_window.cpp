// SPDX-License-Identifier: MIT
// The floor for start-up: a Qt Widgets program showing a QLabel window of the
// main window's size.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Welcome!"));
    window.resize(425, 341);
    window.move(140, 100);
    window.show();
    return app.exec();
}
